/*
 * Calls performHttp and allowedDurationMs directly with hand-built HttpRequest values, without the
 * client library or its signals. The tests expect a server that stops answering to end a call
 * through either the stall limit or the total limit. They expect a body-size allowance to lengthen
 * the deadline only when it is asked for, and only up to a cap. An unreadable trust file must fail
 * the call with its path in the error.
 */
#include "service/HttpCall.h"
#include "service/FailureText.h"
#include "tests/service/RecordingHttpsServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

// A hung service must end a call through the time-outs, never hang it.
TEST(HttpCall, AServiceThatStopsAnsweringEndsTheCallWithATimeOut) {
    TestCertificate certificate;
    RecordingHttpsServer server(certificate);
    server.setResponder([](const RecordedRequest &) {
        // Each reply takes 2.5 s. That is past both the 1 s stall limit of the first case and the
        // 500 ms total of the second, so each case is cut off by the one limit it isolates.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        return CannedReply();
    });
    const struct {
        const char *name;
        long stallSeconds;
        long totalMs;
    } cases[] = {{"no data for a second", 1, 180000}, {"whole exchange over half a second", 30, 500}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.url = server.baseUrl() + "/api/wl/listBanner";
        request.caFile = certificate.certificateFile();
        request.stallTimeoutSeconds = c.stallSeconds;
        request.totalTimeoutMs = c.totalMs;
        const HttpResponse response = performHttp(request);
        EXPECT_EQ(response.error.rfind(std::string(FailureWords::NoAnswer) + " (Timeout was reached", 0), 0u)
            << response.error;
        EXPECT_FALSE(response.completed());
    }
}

TEST(HttpCall, ADeadlineGrowsWithTheBodyOnlyWhenAskedAndNeverPastTheLargestAcceptedBody) {
    HttpRequest call;
    // With bytesPerExtraSecond left unset, a 1 GiB body gets the same deadline as an empty one.
    EXPECT_EQ(allowedDurationMs(call, std::int64_t(1) << 30), allowedDurationMs(call, 0));
    HttpRequest download;
    // Here each further 16 KiB of body should add time, so a 100 MiB body must get a longer
    // deadline than a 10 MiB one.
    download.bytesPerExtraSecond = 16 * 1024;
    download.maxBodyBytes = std::size_t(1) << 30;
    EXPECT_EQ(allowedDurationMs(download, 0), download.totalTimeoutMs);
    EXPECT_GT(allowedDurationMs(download, 100 << 20), allowedDurationMs(download, 10 << 20));
    // An INT64_MAX size must give the same deadline as maxBodyBytes (1 << 30), and the result must
    // stay positive.
    EXPECT_EQ(allowedDurationMs(download, INT64_MAX), allowedDurationMs(download, std::int64_t(1) << 30));
    EXPECT_GT(allowedDurationMs(download, INT64_MAX), 0);
}

TEST(HttpCall, AnUnreadableTrustFileIsAFailedCall) {
    HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(closedPort());
    // One path does not exist, and the other exists but holds no certificates; either way the call
    // fails and the error text must name the file.
    for (const char *file : {"/nonexistent/ca.pem", "/etc/hostname"}) {
        request.caFile = file;
        const HttpResponse response = performHttp(request);
        EXPECT_FALSE(response.completed());
        EXPECT_NE(response.error.find(file), std::string::npos) << response.error;
    }
}

} // namespace
