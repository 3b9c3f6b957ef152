// Nothing the client sends goes out in clear text: not a call to an http base, not a download
// redirected to http, not a stored-annotation fetch from an http address.
#include "service/BookDownload.h"
#include "service/FailureText.h"
#include "service/ReplyEnvelope.h"
#include "tests/service/PlainListener.h"
#include "tests/service/ServiceTestBed.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <openssl/ssl.h>

namespace {

constexpr int hangGuardMs = 90000; // only keeps a broken build from hanging the run

// Aims three outgoing paths at a plain-text listener: a login through a library object built on an
// http base, a download whose HTTPS reply redirects to http, and a stored-annotation fetch from an
// http address. Each must refuse with its own text before connecting.
TEST(HttpsOnly, NothingReachesAPlainListenerAndEachRefusalSaysWhy) {
    ServiceTestBed bed;
    PlainListener plain;
    const std::string plainBase = "http://127.0.0.1:" + std::to_string(plain.listeningPort());
    // Every request to the HTTPS bed is answered with a 302 to the plain listener, so a download
    // that followed the redirect would reach it.
    bed.server.setResponder([&plainBase](const RecordedRequest &) {
        CannedReply moved = jsonReply(302, "");
        moved.headers = {{"Location", plainBase + "/pc/rvs/buku.pdf"}, {"Set-Cookie", "rvs=1; Path=/"}};
        return moved;
    });
    bed.lib.checkDataFolder();
    const struct {
        const char *name;
        std::function<std::string()> failure;
        std::string failureStart;
    } cases[] = {
        {"a login to an http base",
         [&] {
             TRuvasaLib clearText(ServiceEndpoint{plainBase, {}});
             // The refusal comes back as the msg of the login's made-up reply, after the login's "
             // #387 " prefix.
             return jsonText(*clearText.LoginRequest("ani", "rahasia"), "msg");
         },
         std::string(" #387 ") + FailureWords::AddressRefused + " (Only https addresses are allowed"},
        {"a download redirected to http",
         [&] {
             BookDownload download(bed.endpoint);
             QSignalSpy failed(&download, &BookDownload::failed);
             download.start("buku.pdf");
             // If no failure arrives within the guard, the returned text fails the prefix check
             // instead of hanging the run.
             return failed.wait(hangGuardMs) ? failed[0][0].toString().toStdString() : "no failure";
         },
         std::string(FailureWords::AddressRefused) + " (Only https addresses are allowed"},
        {"stored annotations at an http address",
         [&] { return bed.lib.fetchStoredAnnotations(plainBase + "/anotasi/K1.json"); },
         "Not an https address"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string failure = c.failure();
        EXPECT_EQ(failure.rfind(c.failureStart, 0), 0u) << failure;
    }
    // Stopping the listener first makes the counts final; zero connections shows that no case even
    // opened a TCP connection to it.
    plain.stop();
    EXPECT_EQ(plain.connections(), 0);
    EXPECT_EQ(plain.bytesReceived(), 0);
}

TEST(HttpsOnly, AServerOfferingNothingNewerThanTls11IsRefused) {
    TestCertificate certificate;
    // Limits the server to TLS 1.0 and then to TLS 1.1. The handshake must fail, so the server
    // never records a request.
    for (const int newest : {TLS1_VERSION, TLS1_1_VERSION}) {
        SCOPED_TRACE(newest);
        RecordingHttpsServer server(certificate, newest);
        HttpRequest request;
        request.url = server.baseUrl() + "/api/wl/listBanner";
        request.caFile = certificate.certificateFile();
        const HttpResponse response = performHttp(request);
        EXPECT_FALSE(response.completed());
        EXPECT_TRUE(server.requests().empty()) << "no request may go out over an old protocol";
    }
}

} // namespace
