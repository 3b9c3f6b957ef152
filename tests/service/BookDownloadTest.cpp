/*
 * Drives BookDownload against the test bed's HTTPS server. The responder set in SetUp maps four
 * request targets to a plain reply, a redirect, a slowly trickled body and a 404. Each test starts
 * a download by file name, waits on the completed, failed or progress signal through QSignalSpy,
 * and then inspects the requests the server recorded. Together the tests expect completion on the
 * calling thread, redirects followed with their cookies, error statuses reported as completions,
 * refused names and connections reported as failures, a new start superseding the running one, and
 * no worker thread outliving its download.
 */
#include "service/BookDownload.h"
#include "service/FailureText.h"
#include "tests/service/ServiceTestBed.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class BookDownloads : public testing::Test {
protected:
    void SetUp() override {
        // Every reply carries a PDF content type and a cookie, and the redirect test depends on
        // that cookie being sent back on the second request.
        bed.server.setResponder([](const RecordedRequest &request) {
            CannedReply reply;
            reply.headers = {{"Content-Type", "application/pdf"}, {"Set-Cookie", "rvs=1; Path=/"}};
            if (request.target == "/pc/rvs/lama.pdf") {
                reply.status = 302;
                // The redirect points at the percent-encoded target below, so the second request
                // must match it exactly to get the 300009-byte body.
                reply.headers.emplace_back("Location", "/pc/rvs/Buku%20Baru.pdf");
                reply.body.clear();
            } else if (request.target == "/pc/rvs/lambat.pdf") {
                // A 9-byte header plus 2000 filler bytes with a 20 ms trickle, so the thread test
                // can catch this download while it is still running.
                reply.body = "%PDF-1.4 " + std::string(2000, 'c');
                reply.trickle = std::chrono::milliseconds(20);
            } else if (request.target == "/pc/rvs/Buku%20Baru.pdf") {
                reply.body = "%PDF-1.4 " + std::string(300000, 'b');
            } else {
                reply.status = 404;
                reply.body = "no such book";
            }
            return reply;
        });
    }
    ServiceTestBed bed;
};

TEST_F(BookDownloads, CompletesOnTheUiThreadWithStatusAndBody) {
    BookDownload download(bed.endpoint);
    QSignalSpy completed(&download, &BookDownload::completed);
    QSignalSpy progress(&download, &BookDownload::progress);
    QThread *completedOn = nullptr;
    // A functor connected without a context object runs directly on the emitting thread, so this
    // records which thread emitted completed; it must be the test's own thread.
    QObject::connect(&download, &BookDownload::completed, [&] { completedOn = QThread::currentThread(); });
    // The space in the name must go out as %20 to match the responder's target; any other form
    // would get the 404.
    download.start("Buku Baru.pdf");
    ASSERT_TRUE(completed.wait(20000));
    EXPECT_EQ(completedOn, QThread::currentThread());
    EXPECT_EQ(completed[0][0].toInt(), 200);
    const QByteArray body = completed[0][1].toByteArray();
    // The served body is the 9-byte "%PDF-1.4 " header plus 300000 filler bytes, 300009 in all.
    EXPECT_EQ(body.size(), 9 + 300000);
    EXPECT_TRUE(body.startsWith("%PDF-1.4 "));
    ASSERT_FALSE(progress.isEmpty());
    // The first argument of the last progress report must equal the whole body size, so progress
    // ends at the full byte count.
    EXPECT_EQ(progress.last()[0].toLongLong(), body.size());
    const auto sent = bed.server.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_TRUE(customHeaders(sent[0]).empty()) << "a book is fetched without custom headers";
}

TEST_F(BookDownloads, FollowsRedirectsCarryingCookies) {
    BookDownload download(bed.endpoint);
    QSignalSpy completed(&download, &BookDownload::completed);
    download.start("lama.pdf");
    ASSERT_TRUE(completed.wait(20000));
    EXPECT_EQ(completed[0][0].toInt(), 200);
    const auto sent = bed.server.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].target, "/pc/rvs/Buku%20Baru.pdf");
    // The cookie set by the 302 reply, with Path=/, must go with the request to the redirect
    // target.
    EXPECT_EQ(sent[1].header("Cookie"), "rvs=1");
}

TEST_F(BookDownloads, AnErrorStatusStillCompletesWithThatStatus) {
    BookDownload download(bed.endpoint);
    QSignalSpy completed(&download, &BookDownload::completed);
    download.start("hilang.pdf");
    ASSERT_TRUE(completed.wait(20000));
    // A 404 still arrives through completed, with the status as its first argument, and not
    // through failed.
    EXPECT_EQ(completed[0][0].toInt(), 404);
}

TEST_F(BookDownloads, FailuresArriveAsErrors) {
    // Each case pairs an endpoint and a file name with the start of the expected failure text. The
    // cases are two names that leave the book folder or carry a scheme, an endpoint on a port
    // where the connection is refused, and the bed server reached with an empty second endpoint
    // field, so its certificate is not trusted.
    const struct {
        ServiceEndpoint endpoint;
        std::string name;
        QString errorStart;
    } cases[] = {
        {bed.endpoint, "../../etc/passwd", "Invalid book file name: ../../etc/passwd"},
        {bed.endpoint, "file:///etc/passwd", "Invalid book file name"},
        {{"https://127.0.0.1:" + std::to_string(closedPort()), {}},
         "a.pdf",
         QString::fromUtf8(FailureWords::NoConnection) + " (Couldn't connect"},
        {{bed.server.baseUrl(), {}},
         "Buku Baru.pdf",
         QString::fromUtf8(FailureWords::NotSecure) + " (SSL peer certificate"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BookDownload download(c.endpoint);
        QSignalSpy failed(&download, &BookDownload::failed);
        QSignalSpy completed(&download, &BookDownload::completed);
        download.start(c.name);
        // Each case must fail within the wait, with the expected text at the start and no
        // completed signal at all.
        ASSERT_TRUE(failed.wait(20000));
        EXPECT_TRUE(failed[0][0].toString().startsWith(c.errorStart))
            << failed[0][0].toString().toStdString();
        EXPECT_TRUE(completed.isEmpty());
    }
    // All four cases use the same bed server, and none may leave a recorded request, not even the
    // one whose TLS connection reaches it.
    EXPECT_TRUE(bed.server.requests().empty());
}

TEST_F(BookDownloads, ANewStartAbandonsTheRunningDownload) {
    BookDownload download(bed.endpoint);
    QSignalSpy completed(&download, &BookDownload::completed);
    download.start("hilang.pdf");
    download.start("Buku Baru.pdf");
    ASSERT_TRUE(completed.wait(20000));
    QTest::qWait(300); // a late answer of the first download would arrive now
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed[0][0].toInt(), 200);
}

// Counts this process's threads as the entries of /proc/self/task, so the thread test depends on
// Linux.
int threadsOfThisProcess() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A window closed during a download takes the download's thread with it: nothing of it is left running
// (inside the transfer library) once the object has gone, and a finished one leaves no thread either.
TEST_F(BookDownloads, NoThreadOutlivesItsDownload) {
    const int before = threadsOfThisProcess();
    {
        BookDownload download(bed.endpoint);
        QSignalSpy progress(&download, &BookDownload::progress);
        download.start("lambat.pdf");
        // Waiting for the first progress report makes sure the download's thread is running before
        // the count is compared.
        ASSERT_TRUE(progress.wait(20000));
        EXPECT_GT(threadsOfThisProcess(), before);
    }
    EXPECT_LE(threadsOfThisProcess(), before); // pool threads of earlier tests may expire meanwhile

    BookDownload download(bed.endpoint);
    QSignalSpy completed(&download, &BookDownload::completed);
    // Three downloads run one after another and leave ended threads behind for the next start to
    // reclaim.
    for (int round = 0; round < 3; ++round) {
        download.start("Buku Baru.pdf");
        ASSERT_TRUE(completed.wait(20000));
    }
    QTest::qWait(50);
    download.start("Buku Baru.pdf"); // joins the threads of the downloads that ended
    ASSERT_TRUE(completed.wait(20000));
    // One extra thread is allowed for the download that just completed, which no later start has
    // joined yet.
    EXPECT_LE(threadsOfThisProcess(), before + 1);
}

} // namespace
