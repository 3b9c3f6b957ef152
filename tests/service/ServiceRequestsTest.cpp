/*
 * Checks every request method of the client library object against a shared recording HTTPS
 * server. The catalogue in endpointCases lists, for each method, the verb, path, body, content
 * type, header set and failure prefix the server must see, and expectEveryCallAsSent replays it
 * with and without a session. Further tests feed the responder chosen statuses and bodies, showing
 * which replies pass through unchanged and which become made-up code 500 replies. Others cover
 * redirects, the size limit, charset decoding and key order. The last three tests keep swapping
 * the session on another thread while requests are built, and expect each request to carry one
 * member's values whole.
 */
#include "service/ReplyEnvelope.h"
#include "tests/service/ServiceTestBed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// The custom headers a call must carry: all six, the three device ones, the three device ones in
// login order, or none.
enum class Headers { Full, Device, Login, None };

// One row of the catalogue holds the call to make and what the server must record for it. It also
// holds the prefix the made-up msg must start with when the service cannot be reached, which is
// empty for methods that add none.
struct EndpointCase {
    const char *name;
    std::function<JsonPtr(TRuvasaLib &)> call;
    const char *verb;
    const char *path;
    std::string body;
    Headers headers;
    const char *failurePrefix;
    const char *contentType;
};

// Content-Type values the server must record. GET rows expect an empty string, since they send no
// body.
const char *form = "application/x-www-form-urlencoded";
const char *json = "application/json; charset=utf-8";

// Builds the catalogue with the device UUID and the user id put into the bodies that contain them,
// since these differ between library objects and between tests.
std::vector<EndpointCase> endpointCases(const std::string &uuid, const std::string &userId) {
    // The bodies show the form encoding: a space becomes "+", and "&", "=" and "@" are
    // percent-escaped, so the user "a b&c=d" goes out as "a+b%26c%3Dd". The three chart kinds
    // share the #527 prefix, but each maps to its own path.
    return {
        {"checkAppVersionRequest", [](TRuvasaLib &l) { return l.checkAppVersionRequest(); }, "POST",
         "/api/wl/checkAppVersion", "kode=QMT3074d18&os=WIN&versi=4", Headers::None, "#301 ", form},
        {"getClientJson", [](TRuvasaLib &l) { return l.getClientJson(); }, "GET", "/api/wl/mitra", "",
         Headers::Device, "#355 ", ""},
        {"LoginRequest", [](TRuvasaLib &l) { return l.LoginRequest("a b&c=d", "p\xC3\xA4ss wort"); }, "POST",
         "/api/wl/executeLogin", "user=a+b%26c%3Dd&pass=p%C3%A4ss+wort&uuid=" + uuid, Headers::Login,
         " #387 ", form},
        {"BannerRequest", [](TRuvasaLib &l) { return l.BannerRequest(); }, "GET", "/api/wl/listBanner", "",
         Headers::Full, "#410 ", ""},
        {"CategoryRequest", [](TRuvasaLib &l) { return l.CategoryRequest(); }, "GET", "/api/wl/menu", "",
         Headers::Full, "#431 ", ""},
        {"HomeRequest", [](TRuvasaLib &l) { return l.HomeRequest(3); }, "POST", "/api/wl/listHomepage",
         "page=3&limit=10", Headers::Full, "#457 ", form},
        {"HomeDetailRequest", [](TRuvasaLib &l) { return l.HomeDetailRequest("7"); }, "POST",
         "/api/wl/listHomepageDetail", "id_homepage=7&page=1", Headers::Full, "#484 ", form},
        {"CategoryContentRequest", [](TRuvasaLib &l) { return l.CategoryContentRequest("D1", "K 2"); },
         "POST", "/api/wl/listContentCategory", "id_dept=D1&id_kategori=K+2", Headers::Full, "#512 ", form},
        {"SubCategoryContentRequest", [](TRuvasaLib &l) { return l.SubCategoryContentRequest("D1", "S3"); },
         "POST", "/api/wl/listContentSubCategory", "id_dept=D1&id_sub_kategori=S3", Headers::Full, "#540 ",
         form},
        {"ChartContentRequest topRead", [](TRuvasaLib &l) { return l.ChartContentRequest("topRead", 2); },
         "POST", "/api/wl/listTopRead", "page=2", Headers::Full, "#527 ", form},
        {"ChartContentRequest lastRead", [](TRuvasaLib &l) { return l.ChartContentRequest("lastRead", 1); },
         "POST", "/api/wl/listLastRead", "page=1", Headers::Full, "#527 ", form},
        {"ChartContentRequest lastView", [](TRuvasaLib &l) { return l.ChartContentRequest("lastView", 4); },
         "POST", "/api/wl/listLastView", "page=4", Headers::Full, "#527 ", form},
        {"DetailContentRequest", [](TRuvasaLib &l) { return l.DetailContentRequest("K-9"); }, "POST",
         "/api/wl/detailKonten", "id_konten=K-9", Headers::Full, "", form},
        {"SearchContentRequest",
         [](TRuvasaLib &l) { return l.SearchContentRequest("penulis", "Ani & Budi", 2); }, "POST",
         "/api/wl/searching", "page=2&keyword=Ani+%26+Budi&field=penulis", Headers::Full, "", form},
        {"SearchKalimatRequest", [](TRuvasaLib &l) { return l.SearchKalimatRequest("kata=kunci", 1); },
         "POST", "/api/wl/searchingKalimat", "page=1&keyword=kata%3Dkunci", Headers::Full, "", form},
        {"ReadPermissionRequest", [](TRuvasaLib &l) { return l.ReadPermissionRequest("55"); }, "POST",
         "/api/wl/requestBaca", "id_konten=55", Headers::Full, "", form},
        {"BookReturnRequest", [](TRuvasaLib &l) { return l.BookReturnRequest("B1", "K2", 12); }, "POST",
         "/api/wl/bookReturn", "id_konten=K2&id_baca=B1&page_index=12", Headers::Full, "", form},
        {"SaveAnnotationRequest",
         [](TRuvasaLib &l) {
             // The annotation JSON, newlines and non-ASCII bytes included, must be sent as the
             // body exactly as passed in.
             return l.SaveAnnotationRequest("{\n  \"id_konten\": \"K2\", \"data\": [\"\xC3\xA9\"]\n}");
         },
         "POST", "/api/wl/saveAnotasi", "{\n  \"id_konten\": \"K2\", \"data\": [\"\xC3\xA9\"]\n}",
         Headers::Full, "", json},
        {"SaveCopyText", [](TRuvasaLib &l) { return l.SaveCopyText(R"({"id_konten":"K2","data":[]})"); },
         "POST", "/api/wl/copyText", R"({"id_konten":"K2","data":[]})", Headers::Full, "", json},
        {"ForgotPasswordRequest", [](TRuvasaLib &l) { return l.ForgotPasswordRequest("ani@x.id"); }, "POST",
         "/api/wl/forgotPassword", "username=ani%40x.id", Headers::Device, "", form},
        {"UpdateReadStatusRequest", [](TRuvasaLib &l) { return l.UpdateReadStatusRequest("B1", 0); }, "POST",
         "/api/wl/updateReadStatus", "id_baca=B1&status=0", Headers::Full, "", form},
        {"Logoutrequest", [](TRuvasaLib &l) { return l.Logoutrequest(); }, "POST", "/api/wl/executeLogout",
         "id_user=" + userId, Headers::Full, "", form},
    };
}

// Expected header pairs in the order they must appear. Login lists OS before CLIENTID, unlike
// Device. Full puts KEY, USERID and USERLEVEL at positions 3 to 5, which headersMember relies on.
HeaderPairs expectedHeaders(Headers set, const std::string &uuid, const std::string &key,
                            const std::string &userId, const std::string &level) {
    switch (set) {
    case Headers::Full:
        return {{"CLIENTID", "338"}, {"OS", "WIN"},      {"UUID", uuid},
                {"KEY", key},        {"USERID", userId}, {"USERLEVEL", level}};
    case Headers::Device:
        return {{"CLIENTID", "338"}, {"OS", "WIN"}, {"UUID", uuid}};
    case Headers::Login:
        return {{"OS", "WIN"}, {"CLIENTID", "338"}, {"UUID", uuid}};
    case Headers::None:
        break;
    }
    return {};
}

class ServiceRequests : public testing::Test {
protected:
    static void SetUpTestSuite() { bed = new ServiceTestBed; }
    static void TearDownTestSuite() { delete bed; }
    // Clears the responder and the three session fields, so each test starts logged out whatever
    // the previous test set.
    void SetUp() override {
        bed->server.setResponder(nullptr);
        bed->lib.FToken = "";
        bed->lib.FUserId = "";
        bed->lib.FUserLevel = "";
    }

    // Makes every call of the catalogue and checks what reached the server.
    void expectEveryCallAsSent(const std::string &key, const std::string &userId, const std::string &level) {
        TRuvasaLib &lib = bed->lib;
        lib.checkDataFolder(); // another client of this run may have removed the shared data folder
        // Each call is told apart from the others by the count of earlier requests, and must
        // produce exactly one request that matches its row.
        for (const EndpointCase &c : endpointCases(lib.DevUUID, userId)) {
            SCOPED_TRACE(c.name);
            const size_t before = bed->server.requests().size();
            const JsonPtr reply = c.call(lib);
            ASSERT_TRUE(reply);
            // The whole reply is printed when its code is not "200".
            EXPECT_EQ(jsonText(*reply, "code"), "200") << reply->dump();
            const auto sent = bed->requestsAfter(before);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].method, c.verb);
            EXPECT_EQ(sent[0].target, c.path);
            EXPECT_EQ(sent[0].body, c.body);
            EXPECT_EQ(sent[0].header("Content-Type"), c.contentType);
            EXPECT_EQ(customHeaders(sent[0]), expectedHeaders(c.headers, lib.DevUUID, key, userId, level));
        }
    }

    static ServiceTestBed *bed;
};

ServiceTestBed *ServiceRequests::bed = nullptr;

TEST_F(ServiceRequests, BeforeALoginEveryCallSendsItsRequestWithTheLastThreeHeadersEmpty) {
    // With no session, KEY, USERID and USERLEVEL are still sent, but empty.
    expectEveryCallAsSent("", "", "");
}

TEST_F(ServiceRequests, AfterALoginTheSessionHeadersCarryTheSession) {
    // The token contains a space, which the KEY header must carry unchanged.
    bed->lib.FToken = "t0k en";
    bed->lib.FUserId = "U7";
    bed->lib.FUserLevel = "2";
    expectEveryCallAsSent("t0k en", "U7", "2");
}

TEST_F(ServiceRequests, AnUnreachableServiceGivesEachMethodItsMadeUpReply) {
    // A second library object on a port where the connection is refused. Every method must still
    // return a reply, with code 500.
    TRuvasaLib unreachable(ServiceEndpoint{"https://127.0.0.1:" + std::to_string(closedPort()), {}});
    for (const EndpointCase &c : endpointCases(unreachable.DevUUID, "")) {
        SCOPED_TRACE(c.name);
        const JsonPtr reply = c.call(unreachable);
        ASSERT_TRUE(reply);
        EXPECT_EQ(jsonText(*reply, "code"), "500");
        const std::string msg = jsonText(*reply, "msg");
        EXPECT_EQ(msg.rfind(c.failurePrefix, 0), 0u) << msg;
        // A prefix alone is not enough: some failure text must follow it.
        EXPECT_GT(msg.size(), std::string(c.failurePrefix).size()) << "the failure text follows the prefix";
        // Methods that have no prefix must not put a "#" anywhere in their msg.
        if (std::string(c.failurePrefix).empty()) {
            EXPECT_EQ(msg.find('#'), std::string::npos) << msg;
        }
    }
    // After the calls above, FClientJson must hold a reply whose msg carries the #355 prefix of
    // getClientJson.
    EXPECT_EQ(jsonText(*unreachable.FClientJson.load(), "msg").rfind("#355 ", 0), 0u);
}

TEST_F(ServiceRequests, ErrorStatusesAndBodiesThatAreNotObjectsBecomeMadeUpReplies) {
    // Only a 2xx status with a body that is exactly one JSON object passes through. A 500 is
    // replaced even when its body says code 200, and a 200 whose body says code 500 passes as is.
    // Arrays, strings, an empty body, HTML and an object followed by more text are all replaced.
    const struct {
        int status;
        std::string body;
        bool passesThrough;
    } cases[] = {
        {500, R"({"code":"200","msg":"OK"})", false},
        {404, "Not here", false},
        {400, R"({"code":"400"})", false},
        {200, "<html><body>Gateway</body></html>", false},
        {200, "[1,2,3]", false},
        {200, "", false},
        {200, "\"text\"", false},
        {200, R"({"code":"200","msg":"OK"} trailing)", false},
        {200, R"({"code":"500","msg":"Auth Failed"})", true},
        {201, R"({"code":"200","data":{"x":1}})", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        // The responder captures c by reference; this holds because each call finishes before the
        // loop moves on.
        bed->server.setResponder([&](const RecordedRequest &) { return jsonReply(c.status, c.body); });
        const JsonPtr reply = bed->lib.HomeRequest(1);
        if (c.passesThrough) {
            EXPECT_EQ(*reply, JsonDocument::parse(c.body));
        } else {
            EXPECT_EQ(jsonText(*reply, "code"), "500");
            EXPECT_EQ(jsonText(*reply, "msg").rfind("#457 ", 0), 0u) << reply->dump();
        }
    }
}

TEST_F(ServiceRequests, AnHttpErrorNamesItsStatus) {
    bed->server.setResponder([](const RecordedRequest &) { return jsonReply(503, "{}"); });
    // A 503 reply gives the fixed service-trouble text with "(HTTP error 503)" appended.
    EXPECT_EQ(jsonText(*bed->lib.DetailContentRequest("1"), "msg"),
              "Server sedang mengalami gangguan. Silakan coba lagi nanti (HTTP error 503)");
}

TEST_F(ServiceRequests, RedirectsAreNotFollowed) {
    bed->server.setResponder([](const RecordedRequest &request) {
        // Every reply is a 302 whose body has code 302. Only /api/wl/menu also gets a Location
        // header, and it must not be followed.
        CannedReply reply = jsonReply(302, R"({"code":"302","msg":"moved"})");
        if (request.target == "/api/wl/menu")
            reply.headers.emplace_back("Location", "/elsewhere");
        return reply;
    });
    const size_t before = bed->server.requests().size();
    const JsonPtr reply = bed->lib.CategoryRequest();
    // The 302 body comes back as the reply, and exactly one request reaches the server.
    EXPECT_EQ(jsonText(*reply, "code"), "302");
    ASSERT_EQ(bed->requestsAfter(before).size(), 1u);
}

TEST_F(ServiceRequests, AnUnknownChartKindSendsNothing) {
    const size_t before = bed->server.requests().size();
    // Chart kinds are matched case-sensitively, so "topread" is unknown: no request is sent, and
    // the msg names the kind.
    const JsonPtr reply = bed->lib.ChartContentRequest("topread", 1);
    EXPECT_EQ(jsonText(*reply, "code"), "500");
    EXPECT_EQ(jsonText(*reply, "msg"), "#527 Unknown chart type: topread");
    EXPECT_TRUE(bed->requestsAfter(before).empty());
}

TEST_F(ServiceRequests, AnUntrustedCertificateIsAFailedCallThatSaysSo) {
    // Same server address, but the endpoint's second field is empty, so the server's test
    // certificate is not trusted.
    TRuvasaLib trustingNobody(ServiceEndpoint{bed->server.baseUrl(), {}});
    const size_t before = bed->server.requests().size();
    const JsonPtr reply = trustingNobody.HomeRequest(1);
    EXPECT_EQ(jsonText(*reply, "code"), "500");
    const QString msg = QString::fromStdString(jsonText(*reply, "msg"));
    EXPECT_TRUE(msg.startsWith("#457 ")) << msg.toStdString();
    EXPECT_TRUE(msg.contains("certificate", Qt::CaseInsensitive)) << msg.toStdString();
    EXPECT_TRUE(bed->requestsAfter(before).empty()) << "nothing may be sent over an unverified connection";
}

TEST_F(ServiceRequests, AReplyOverTheSizeLimitIsAFailedCall) {
    bed->server.setResponder([](const RecordedRequest &) {
        // The body is over 65 MiB (68157440 filler bytes), past the 67108864-byte (64 MiB) limit
        // named in the expected message.
        return jsonReply(200, "{\"code\":\"200\",\"msg\":\"" + std::string(65 * 1024 * 1024, 'x') + "\"}");
    });
    const JsonPtr reply = bed->lib.HomeRequest(1);
    EXPECT_EQ(jsonText(*reply, "code"), "500");
    EXPECT_EQ(jsonText(*reply, "msg"),
              "#457 Balasan server terlalu besar (Reply larger than 67108864 bytes)");
}

TEST_F(ServiceRequests, TheReplyIsDecodedFromItsDeclaredCharacterSet) {
    bed->server.setResponder([](const RecordedRequest &) {
        // The body holds one single-byte ISO-8859-1 character, and the expected msg holds its
        // two-byte UTF-8 form. The reply must therefore be decoded by its declared charset before
        // parsing.
        CannedReply reply = jsonReply(200, "{\"code\":\"200\",\"msg\":\"Selamat membaca, Andr\xE9\"}");
        reply.headers = {{"Content-Type", "application/json; charset=ISO-8859-1"}};
        return reply;
    });
    EXPECT_EQ(jsonText(*bed->lib.BannerRequest(), "msg"), "Selamat membaca, Andr\xC3\xA9");
}

TEST_F(ServiceRequests, KeysKeepTheServiceOrder) {
    bed->server.setResponder([](const RecordedRequest &) {
        return jsonReply(200, R"({"msg":"m","data":{"z":1,"a":2},"code":"200"})");
    });
    // dump() must give the keys back in the order they were received, msg before data before code
    // and z before a, not sorted.
    EXPECT_EQ(bed->lib.BannerRequest()->dump(), R"({"msg":"m","data":{"z":1,"a":2},"code":"200"})");
}

// Two members' sessions, every value different, so a mixed set of headers shows.
const SessionValues memberA{"Ani", "ani", "2", "2026-01-31", std::string(200, 'a'), "ani.jpg", "U-ani"};
// The two tokens are 200 and 300 characters long, so a token pieced together from both members
// matches neither.
const SessionValues memberB{"Budi", "budi", "1", "2027-02-28", std::string(300, 'b'), "", "U-budi"};

// Switches the session between the two members until `stop`, as logins in turn would.
std::thread switchingSessions(TRuvasaLib &lib, const std::atomic<bool> &stop) {
    // memberA is set before the thread starts, so reads made at once already see a complete
    // session.
    lib.setSession(memberA);
    // The thread holds references to lib and stop, so the caller must set stop and join the thread
    // before either goes out of scope.
    return std::thread([&lib, &stop] {
        for (int i = 0; !stop; ++i)
            lib.setSession(i % 2 ? memberA : memberB);
    });
}

// The member whose KEY, USERID and USERLEVEL the headers carry, or nullptr for a mixed set.
const SessionValues *headersMember(const HttpRequest &request) {
    // Matches only when all three session headers belong to the same member; any mix gives
    // nullptr.
    for (const SessionValues *member : {&memberA, &memberB})
        if (request.headers[3].second == member->token && request.headers[4].second == member->userId &&
            request.headers[5].second == member->userLevel)
            return member;
    return nullptr;
}

TEST_F(ServiceRequests, RequestsDuringASessionSwitchCarryOneMembersSession) {
    std::atomic<bool> stop{false};
    std::thread logins = switchingSessions(bed->lib, stop);
    for (int i = 0; i < 20000; ++i) {
        HttpRequest request;
        // setCustomParams fills the six headers from the session, which the other thread may be
        // replacing at that very moment.
        bed->lib.setCustomParams(request);
        ASSERT_EQ(request.headers.size(), 6u);
        // session() must also return one member's values whole, checked along with the headers.
        const SessionValues copy = bed->lib.session();
        const bool whole = headersMember(request) && (copy == memberA || copy == memberB);
        if (!whole) {
            // The thread is stopped and joined before FAIL returns from the test, because
            // destroying a joinable std::thread calls std::terminate.
            stop = true;
            logins.join();
            FAIL() << "a request mixed two sessions";
        }
    }
    stop = true;
    logins.join();
}

TEST_F(ServiceRequests, ALogoutDuringASessionSwitchNamesOneMemberInBodyAndHeaders) {
    std::atomic<bool> stop{false};
    std::thread logins = switchingSessions(bed->lib, stop);
    // Fifty logouts run while the session flips, and each must name the same member in its body
    // and in its headers.
    const size_t before = bed->server.requests().size();
    for (int i = 0; i < 50; ++i)
        bed->lib.Logoutrequest();
    stop = true;
    logins.join();
    const auto sent = bed->requestsAfter(before);
    ASSERT_EQ(sent.size(), 50u);
    for (const RecordedRequest &request : sent) {
        const std::string userId = request.header("USERID");
        EXPECT_EQ(request.body, "id_user=" + userId);
        EXPECT_TRUE(userId == memberA.userId || userId == memberB.userId) << userId;
        // KEY must be the token of the member that USERID names, so the headers cannot mix two
        // members.
        EXPECT_EQ(request.header("KEY"), userId == memberA.userId ? memberA.token : memberB.token);
    }
}

TEST_F(ServiceRequests, SessionHeadersReadWhileALoginWritesAreWholeValues) {
    const std::string first(200, 'a'), second(300, 'b');
    std::atomic<bool> done{false};
    // FToken is assigned directly from this thread, alternating between a 300-character and a
    // 200-character string, while headers are built on the test thread.
    std::thread login([&] {
        for (int i = 0; i < 20000; ++i)
            bed->lib.FToken = i % 2 ? first : second;
        done = true;
    });
    int reads = 0;
    // The loop runs until the writer finishes, and at least once, so a writer that finishes first
    // still leaves one read checked.
    while (!done || reads == 0) {
        HttpRequest request;
        bed->lib.setCustomParams(request);
        ASSERT_EQ(request.headers.size(), 6u);
        const std::string &key = request.headers[3].second;
        // SetUp left FToken empty, so only the empty string or one of the two full strings may
        // appear; the size is printed on failure.
        ASSERT_TRUE(key.empty() || key == first || key == second) << key.size();
        ++reads;
    }
    login.join();
}

} // namespace
