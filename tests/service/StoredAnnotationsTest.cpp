/*
 * Tests fetchStoredAnnotations, which downloads an address into tempAnnot.json under the data
 * folder and returns an empty string on success or failure text otherwise. Each case first leaves
 * a stale file there, so the test shows whether a fetch replaced it or removed it. The fake server
 * answers K1 with the annotations, refused with a 200 whose envelope carries code 404, and
 * anything else with an HTTP 404.
 */
#include "service/FailureText.h"
#include "tests/service/ServiceTestBed.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The leading three bytes are a byte-order mark, so the stored-file check shows that the bytes are
// written unchanged.
const std::string annotations = "\xEF\xBB\xBF{\"id_konten\":\"K1\",\"data\":[{\"type\":\"NOTES\"}]}";

class StoredAnnotations : public testing::Test {
protected:
    void SetUp() override {
        bed.lib.checkDataFolder();
        bed.lib.FToken = "tok";
        bed.lib.FUserId = "U1";
        bed.lib.FUserLevel = "1";
        bed.server.setResponder([](const RecordedRequest &request) {
            if (request.target == "/anotasi/K1.json")
                return jsonReply(200, annotations);
            // A 200 status with code "404" in the body must still count as a failure, reported as
            // "Refused:" plus the msg text.
            if (request.target == "/anotasi/refused.json")
                return jsonReply(200, R"({"code":"404","msg":"Anotasi tidak ditemukan","data":[]})");
            return jsonReply(404, "missing");
        });
    }
    QString target() const { return QString::fromStdString(bed.lib.FPath + "/tempAnnot.json"); }
    QByteArray stored() const {
        QFile file(target());
        // On a missing file this returns a marker that cannot equal any expected content, so the
        // mismatch is readable.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }
    void leaveStaleFile() const {
        QFile file(target());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"stale\":true}");
    }
    ServiceTestBed bed;
};

TEST_F(StoredAnnotations, AnAddressOnTheServiceIsFetchedWithTheSessionHeaders) {
    // Both the full service URL and a bare path must resolve to the same server and carry the
    // session headers.
    for (const std::string &address :
         {bed.server.baseUrl() + "/anotasi/K1.json", std::string("/anotasi/K1.json")}) {
        SCOPED_TRACE(address);
        leaveStaleFile();
        // Counting requests first lets each loop pass check only the request it caused.
        const size_t before = bed.server.requests().size();
        EXPECT_EQ(bed.lib.fetchStoredAnnotations(address), "");
        EXPECT_EQ(stored().toStdString(), annotations)
            << "the bytes are kept as sent, byte-order mark included";
        const auto sent = bed.requestsAfter(before);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "GET");
        const HeaderPairs session = {{"CLIENTID", "338"}, {"OS", "WIN"},    {"UUID", bed.lib.DevUUID},
                                     {"KEY", "tok"},      {"USERID", "U1"}, {"USERLEVEL", "1"}};
        EXPECT_EQ(customHeaders(sent[0]), session);
    }
}

TEST_F(StoredAnnotations, AnotherHostGetsNoSessionHeaders) {
    // This is the same listening server under another host name, so the fetch works but no session
    // headers may be sent.
    const std::string elsewhere =
        "https://localhost:" + std::to_string(bed.server.listeningPort()) + "/anotasi/K1.json";
    const size_t before = bed.server.requests().size();
    EXPECT_EQ(bed.lib.fetchStoredAnnotations(elsewhere), "");
    const auto sent = bed.requestsAfter(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(customHeaders(sent[0]).empty());
    EXPECT_EQ(stored().toStdString(), annotations);
}

TEST_F(StoredAnnotations, AFailedFetchLeavesNoFileBehind) {
    const struct {
        std::string address;
        std::string failureStart;
    } cases[] = {
        {"/anotasi/none.json", std::string(FailureWords::ServerFault) + " (HTTP error 404)"},
        {"/anotasi/refused.json", "Refused: Anotasi tidak ditemukan"},
        {"file:///etc/passwd", "Not an https address"},
        {"FILE:///etc/passwd", "Not an https address"},
        {"ftp://127.0.0.1/x", "Not an https address"},
        {"../tempAnnot.json", "Not an https address"},
        {"//evil.example/x", "Not an https address"},
        {"0", "Not an https address"},
        {"https://127.0.0.1:" + std::to_string(closedPort()) + "/a.json",
         std::string(FailureWords::NoConnection) + " (Couldn't connect"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        leaveStaleFile();
        const size_t before = bed.server.requests().size();
        const std::string failure = bed.lib.fetchStoredAnnotations(c.address);
        // rfind with position 0 returns 0 only when failure starts with the expected text.
        EXPECT_EQ(failure.rfind(c.failureStart, 0), 0u) << failure;
        EXPECT_FALSE(QFile::exists(target()));
        // Addresses rejected as non-https must fail before any request reaches the server.
        if (c.failureStart == "Not an https address") {
            EXPECT_EQ(bed.server.requests().size(), before);
        }
    }
}

} // namespace
