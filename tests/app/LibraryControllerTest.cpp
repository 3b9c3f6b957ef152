// The dispatch of the pages' messages against a recording window. The service client points at a
// closed loopback port, so every request fails fast with the client's own failure reply.
#include "bridge/LibraryController.h"
#include "RecordingLibraryWindow.h"
#include "bridge/ProgramState.h"
#include "prompts/MessageBoxes.h"
#include "service/RuvasaLib.h"
#include "tests/service/ServiceTestBed.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <map>

namespace {

using Args = std::vector<ProcessArgument>;

// Pumps the Qt event loop in slices of up to 10 ms until done() holds or 20 seconds pass, so
// queued completions get to run. The final call of done() lets the caller assert on a timeout.
template <typename Pred> bool processUntil(Pred done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// The controller against a recording window, talking to the service `Service` stands for.
template <typename Service> class ControllerTest : public ::testing::Test {
protected:
    // Fields are built in declaration order. The scoped hook needs the scripted boxes, lib refers
    // into service, and the controller needs window, lib and state, so all of these must stay
    // above it.
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scope{boxes};
    Service service;
    TRuvasaLib &lib = service.lib;
    RecordingLibraryWindow window;
    ProgramState state;
    TLibraryController controller{window, lib, state};

    // Waits for the background task bodies, then runs the completions they queued, so those
    // completions run while the window and state still exist.
    void TearDown() override {
        BackgroundTask::waitForAll();
        QCoreApplication::processEvents();
    }

    // Delivers a page message as if the given view sent it; by default that is the first view.
    void send(const std::string &name, Args args = {}, LibraryView source = LibraryView::Chromium1) {
        controller.ProcessMessageReceived(window.at(source), ProcessMessage{name, std::move(args)});
    }
    // Waits until the running task's completion has run.
    bool settle() {
        // FTaskControl is set while a task runs and is cleared once its completion has run, as the
        // login test checks.
        return processUntil([this] { return !state.FTaskControl; });
    }
    std::string loading() const { return controller.localPageUrl("loading.html"); }
    std::string login() const { return controller.localPageUrl("login.html"); }
};

// A service client pointing at a closed loopback port: every request fails fast.
struct UnreachableService {
    TRuvasaLib lib{ServiceEndpoint{"https://127.0.0.1:9", ""}};
};

class LibraryController : public ControllerTest<UnreachableService> {};

// openBooks goes into readCount and searchRunning into isSearchRunning before the message is sent.
struct RefusedInput {
    const char *label;
    std::string name;
    Args args;
    int openBooks;
    bool searchRunning;
    MsgKind kind;
    const char *text;
};

TEST_F(LibraryController, InputChecksShowTheirMessageAndChangeNothing) {
    // Three books out is already the limit for all three reading messages. The empty keyword is
    // refused with a warning even while a search runs, so that check comes before the busy check.
    // A Kalimat search needs at least three letters.
    const std::vector<RefusedInput> cases = {
        {"login without password",
         "login",
         {std::string("ani"), std::string()},
         0,
         false,
         MsgKind::Error,
         "Nama Pengguna Dan Kata Sandi Wajib Diisi"},
        {"login without user",
         "login",
         {std::string(), std::string("pw")},
         0,
         false,
         MsgKind::Error,
         "Nama Pengguna Dan Kata Sandi Wajib Diisi"},
        {"empty keyword, even while searching",
         "searching",
         {std::string(), std::string("Judul"), 1},
         0,
         true,
         MsgKind::Warning,
         "Kata Kunci Pencarian Wajib Diisi"},
        {"search already running",
         "searching",
         {std::string("fisika"), std::string("Judul"), 1},
         0,
         true,
         MsgKind::Information,
         "Harap Tunggu..Sedang Memproses Pencarian Sebelumnya"},
        {"sentence of two letters",
         "searching",
         {std::string("ab"), std::string("Kalimat"), 1},
         0,
         false,
         MsgKind::Warning,
         "Minimal masukkan 3-huruf"},
        {"baca over the limit",
         "baca",
         {std::string("7")},
         3,
         false,
         MsgKind::Warning,
         "Anda melebihi batas baca sebanyak 3 Buku"},
        {"bacaSection over the limit",
         "bacaSection",
         {std::string("7")},
         3,
         false,
         MsgKind::Warning,
         "Anda melebihi batas baca sebanyak 3 Buku"},
        {"bacaKalimat over the limit",
         "bacaKalimat",
         {std::string("7"), std::string("12")},
         3,
         false,
         MsgKind::Warning,
         "Anda melebihi batas baca sebanyak 3 Buku"},
    };
    for (const RefusedInput &c : cases) {
        SCOPED_TRACE(c.label);
        // Only the boxes are cleared between cases; window and state counts carry over, so the
        // zero counts must hold across every case together.
        boxes.shown.clear();
        state.readCount = c.openBooks;
        state.isSearchRunning = c.searchRunning;
        send(c.name, c.args);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, c.kind);
        EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.text));
        EXPECT_FALSE(state.FTaskControl);
        EXPECT_EQ(window.navigationCount(), 0u);
        EXPECT_EQ(window.frontChanges, 0);
        // A refused search stores no search sentence.
        EXPECT_TRUE(state.KalimatPencarian.empty());
    }
}

TEST_F(LibraryController, BackFamilyOnlySwitchesViews) {
    // Each back message only brings its view to the front; no page is loaded.
    const std::vector<std::pair<std::string, LibraryView>> cases = {
        {"backToSection", LibraryView::Chromium2}, {"backToCategory", LibraryView::Chromium5},
        {"backKategori", LibraryView::Chromium4},  {"backToChart", LibraryView::Chromium6},
        {"backToSearch", LibraryView::Chromium7},  {"back", LibraryView::Chromium1},
    };
    for (const auto &[name, view] : cases) {
        send(name);
        EXPECT_EQ(window.front, view) << name;
    }
    EXPECT_EQ(window.navigationCount(), 0u);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(state.FTaskControl);
}

TEST_F(LibraryController, MessagesWithoutTaskActAtOnce) {
    // Neither the reset request with an address nor an unknown message shows a box or changes the
    // front view.
    send("forgotPassRequest", {std::string("a@b.c")});
    send("noSuchMessage");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(window.frontChanges, 0);

    send("account");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, MsgKind::Information);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Under Construction"));

    // These hand off to the window as one registration, one password reset and one opened link,
    // none of them a navigation.
    send("register");
    send("forgotPass", {std::string("forgotPass")});
    send("openBanner", {std::string("https://example.org/promo")});
    EXPECT_EQ(window.registrations, 1);
    EXPECT_EQ(window.passwordResets, 1);
    EXPECT_EQ(window.opened, std::vector<QString>{QStringLiteral("https://example.org/promo")});
    EXPECT_EQ(window.navigationCount(), 0u);
}

TEST_F(LibraryController, LoadMoreWhenAllSectionsAreShownOnlyHidesTheButton) {
    // Count equal to Total means every section is shown, so the button is hidden in the sending
    // view and PageHome stays 2 with no task started.
    state.TotalHomeContent = 4;
    state.CountHomeContent = 4;
    state.PageHome = 2;
    send("loadMore", {}, LibraryView::Chromium2);
    EXPECT_EQ(window.at(LibraryView::Chromium2).scripts, std::vector<std::string>{"$(\"#btnMore\").hide()"});
    EXPECT_TRUE(window.at(LibraryView::Chromium1).scripts.empty());
    EXPECT_EQ(state.PageHome, 2);
    EXPECT_FALSE(state.FTaskControl);
}

TEST_F(LibraryController, LogoutCancelledDoesNothing) {
    // The queued Cancel answers the confirmation box.
    boxes.answers.push_back(MsgAnswer::Cancel);
    send("logout");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, MsgKind::Confirmation);
    EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Keluar dari akun anda?"));
    BackgroundTask::waitForAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.navigationCount(), 0u);
}

TEST_F(LibraryController, LogoutShowsTheLoginPageEvenWhenTheCallFails) {
    // Starts with the header shown and another view in front, to see the logout undo both.
    window.headerVisible = true;
    window.front = LibraryView::Chromium5;
    send("logout");
    // The logout call fails against the closed port, yet the first view still gets the login page.
    ASSERT_TRUE(processUntil([&] { return !window.at(LibraryView::Chromium1).navigations.empty(); }));
    EXPECT_EQ(window.at(LibraryView::Chromium1).last(), login());
    EXPECT_EQ(window.front, LibraryView::Chromium1);
    EXPECT_FALSE(window.headerVisible);
    EXPECT_EQ(boxes.shown.size(), 1u); // the confirmation only
}

// With books out the logout is refused; "Kembalikan semua" returns them and the logout then goes ahead.
TEST_F(LibraryController, LogoutWithBooksOutGoesAheadOnlyAfterReturningThemAll) {
    // With two books out, the refusal box offers OK and Return all. With no answer queued, nothing
    // is returned and no page loads.
    state.readCount = 2;
    send("logout");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::OkReturnAll);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Harap kembalikan terlebih dahulu semua buku yang anda "
                                                  "baca sebelum keluar dari akun anda"));
    BackgroundTask::waitForAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.returnAllRequests, 0);
    EXPECT_EQ(window.navigationCount(), 0u);

    // Choosing Return all asks the window to return the books and goes on to the login page
    // without asking again, so two boxes are shown in all.
    boxes.answers.push_back(MsgAnswer::ReturnAll);
    send("logout");
    EXPECT_EQ(window.returnAllRequests, 1);
    ASSERT_TRUE(processUntil([&] { return !window.at(LibraryView::Chromium1).navigations.empty(); }));
    EXPECT_EQ(window.at(LibraryView::Chromium1).last(), login());
    EXPECT_EQ(boxes.shown.size(), 2u); // no second question
}

TEST_F(LibraryController, BacaStartsTheDownloadOfTheHeldDetail) {
    // A held detail for book 7 lets baca go ahead without asking the service. The file name comes
    // from that detail, and the reading view shows the loading page.
    lib.FDetailContentJson.store(std::make_shared<const JsonDocument>(
        JsonDocument::parse(R"({"code":"200","data":{"id_konten":"7","nama_pc_file":"buku-7.pdf"}})")));
    send("baca", {std::string("7")});
    EXPECT_EQ(window.downloads, std::vector<std::string>{"buku-7.pdf"});
    EXPECT_EQ(window.front, LibraryView::Chromium3);
    EXPECT_EQ(window.at(LibraryView::Chromium3).last(), loading());
}

// A book already open is brought to the front, even with three books out: nothing is downloaded, no
// view changes and no box is shown.
TEST_F(LibraryController, ReadingABookAlreadyOpenBringsItsPageToTheFront) {
    lib.FDetailContentJson.store(std::make_shared<const JsonDocument>(
        JsonDocument::parse(R"({"code":"200","data":{"id":"7","nama_pc_file":"buku-7.pdf"}})")));
    // Book 7 is open, so with one or with three books out each message only shows it again; the
    // open-book check therefore comes before the limit. bacaKalimat passes its page, 40, and the
    // other two pass 0.
    window.openBooks = {"7"};
    struct Case {
        const char *name;
        Args args;
        int page;
    };
    const Case cases[] = {
        {"baca", {std::string("7")}, 0},
        {"bacaSection", {std::string("7")}, 0},
        {"bacaKalimat", {std::string("7"), std::string("40")}, 40},
    };
    for (const int open : {1, 3}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(open) + " open");
            state.readCount = open;
            window.shownBooks.clear();
            send(c.name, c.args);
            EXPECT_EQ(window.shownBooks, (std::vector<std::pair<std::string, int>>{{"7", c.page}}));
        }
    }
    EXPECT_TRUE(window.downloads.empty());
    EXPECT_EQ(window.navigationCount(), 0u);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(state.FTaskControl);
}

TEST_F(LibraryController, BacaKalimatWithAPageThatIsNoNumberStartsNothing) {
    // "12a" is not a number, and the page is checked before any task starts.
    send("bacaKalimat", {std::string("7"), std::string("12a")});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, MsgKind::Error);
    EXPECT_FALSE(state.FTaskControl);
    EXPECT_EQ(window.navigationCount(), 0u);
}

TEST_F(LibraryController, RefusedLoginWarnsAndBringsBackTheLoginPageWithTheEmailTyped) {
    // Against the closed port the login first shows the loading page and starts a task. Its
    // completion warns with the client's failure text, whose leading space and code the prefix
    // check pins.
    send("login", {std::string("ani"), std::string("rahasia")});
    EXPECT_EQ(window.at(LibraryView::Chromium1).last(), loading());
    ASSERT_TRUE(state.FTaskControl);
    ASSERT_TRUE(settle());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, MsgKind::Warning);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral(" #387 ")))
        << boxes.shown[0].text.toStdString();
    EXPECT_EQ(window.at(LibraryView::Chromium1).last(), login());
    // The e-mail the member typed is put back into the fresh form, once it has loaded.
    EXPECT_EQ(window.at(LibraryView::Chromium1).awaitedPages, std::vector<std::string>{login()});
    EXPECT_EQ(window.at(LibraryView::Chromium1).scripts,
              std::vector<std::string>{"document.getElementById('email').value = \"ani\";"});
    EXPECT_FALSE(window.headerVisible);
    // No token is kept from a failed login.
    EXPECT_TRUE(lib.FToken.empty());
}

struct FailedFetch {
    std::string name;
    Args args;
    LibraryView from;       // in front when the member asked
    LibraryView view;       // waits with the loading page
    std::string earlier;    // the page the waiting view showed before; empty: none
    LibraryView frontAfter; // the lists go home; the detail and search views go back where the member was
};

// A failed call never leaves its loading page behind: the view shows its earlier page again (or none).
TEST_F(LibraryController, FailedFetchShowsTheMessageAndLeavesTheLoadingPage) {
    // A URL the waiting view is given beforehand, so the test can see it restored.
    const std::string earlier = "file:///data/earlier.html";
    // For example, detailFromChart sent from the chart view waits in view 3. After the failure
    // view 6 is in front again and view 3 shows its earlier page. The lists always return home to
    // view 1.
    const std::vector<FailedFetch> cases = {
        {"homeDetail",
         {std::string("3"), std::string("Terbaru")},
         LibraryView::Chromium1,
         LibraryView::Chromium2,
         earlier,
         LibraryView::Chromium1},
        {"kategoriKonten",
         {std::string("1"), std::string("2"), std::string("1"), std::string("Fisika")},
         LibraryView::Chromium4,
         LibraryView::Chromium5,
         "",
         LibraryView::Chromium1},
        {"subKategoriKonten",
         {std::string("1"), std::string("5"), std::string("1"), std::string("Optik")},
         LibraryView::Chromium4,
         LibraryView::Chromium5,
         earlier,
         LibraryView::Chromium1},
        {"topChart", {}, LibraryView::Chromium1, LibraryView::Chromium6, earlier, LibraryView::Chromium1},
        {"lastView", {}, LibraryView::Chromium1, LibraryView::Chromium6, "", LibraryView::Chromium1},
        {"detailFromChart",
         {std::string("7")},
         LibraryView::Chromium6,
         LibraryView::Chromium3,
         earlier,
         LibraryView::Chromium6},
        {"detail",
         {std::string("7")},
         LibraryView::Chromium1,
         LibraryView::Chromium3,
         "",
         LibraryView::Chromium1},
        {"searching",
         {std::string("fisika"), std::string("Judul"), 1},
         LibraryView::Chromium7,
         LibraryView::Chromium7,
         earlier,
         LibraryView::Chromium7},
        {"searching",
         {std::string("fisika optik"), std::string("Kalimat"), 1},
         LibraryView::Chromium1,
         LibraryView::Chromium7,
         "",
         LibraryView::Chromium1},
        {"bacaKalimat",
         {std::string("7"), std::string("12")},
         LibraryView::Chromium7,
         LibraryView::Chromium3,
         earlier,
         LibraryView::Chromium7},
    };
    for (const FailedFetch &c : cases) {
        SCOPED_TRACE(c.name + " from view " + std::to_string(static_cast<int>(c.from)));
        boxes.shown.clear();
        // A fresh window per case keeps one case's earlier page and front view out of the next.
        window = RecordingLibraryWindow();
        if (!c.earlier.empty())
            window.at(c.view).navigate(c.earlier);
        window.front = c.from;
        send(c.name, c.args, c.from);
        // While the call runs, the waiting view is in front with the loading page.
        EXPECT_EQ(window.front, c.view);
        EXPECT_EQ(window.at(c.view).last(), loading());
        ASSERT_TRUE(settle());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, MsgKind::Error);
        EXPECT_FALSE(boxes.shown[0].text.isEmpty());
        EXPECT_EQ(window.front, c.frontAfter);
        // With no earlier page the view is left at about:blank instead of the loading page.
        EXPECT_EQ(window.at(c.view).last(), c.earlier.empty() ? std::string("about:blank") : c.earlier);
    }
    EXPECT_FALSE(state.isSearchRunning); // a finished search lets the next one in
}

// A further home page that does not come leaves the home page as it was, with its button for another try.
TEST_F(LibraryController, AFailedFurtherHomePageBringsTheMoreButtonBack) {
    // Total 10 below Count 25 means more sections remain, so loadMore asks for page 2 and hides
    // the button first.
    state.PageHome = 1;
    state.TotalHomeContent = 10;
    state.CountHomeContent = 25;
    send("loadMore");
    EXPECT_EQ(state.PageHome, 2);
    ASSERT_TRUE(settle());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, MsgKind::Warning);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("#457 "))) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(state.PageHome, 1); // the next try asks for the same page
    // The button is hidden when the request starts and shown again after the warning, so the
    // member can retry.
    EXPECT_EQ(window.at(LibraryView::Chromium1).scripts,
              (std::vector<std::string>{"$(\"#btnMore\").hide();", "$(\"#btnMore\").show();"}));
    EXPECT_EQ(window.navigationCount(), 0u);
}

// A failure after a later call has put its own page in the view leaves that page alone.
TEST_F(LibraryController, AFailureLeavesAPageThatReplacedTheLoadingPageAlone) {
    // The controller puts the loading page in view 3, and another page then replaces it before the
    // failed completion runs.
    send("detail", {std::string("7")});
    const std::string shown = "file:///data/detail.html";
    window.at(LibraryView::Chromium3).navigate(shown);
    window.front = LibraryView::Chromium3;
    ASSERT_TRUE(settle());
    // The completion finds a page other than its loading page and restores nothing.
    EXPECT_EQ(window.at(LibraryView::Chromium3).last(), shown);
    EXPECT_EQ(window.front, LibraryView::Chromium3);
}

TEST_F(LibraryController, CompletionsAfterTheWindowBeganClosingDoNothing) {
    // Cancelling between the send and the completion means the completion shows no error and the
    // loading page stays the only navigation.
    send("detail", {std::string("7")});
    state.RequestCancelled = true;
    ASSERT_TRUE(settle());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(window.at(LibraryView::Chromium3).navigations, std::vector<std::string>{loading()});
}

TEST_F(LibraryController, MessagesAndLogoutsThatArriveAfterTheWindowClosedDoNothing) {
    // Only the confirmation box of this logout is expected; RequestCancelled is set before its
    // background work finishes.
    send("logout");
    state.RequestCancelled = true;
    BackgroundTask::waitForAll();
    QCoreApplication::processEvents();
    // Every later message, whatever its kind, is ignored once RequestCancelled is set.
    for (const std::string name : {"loadKategori", "logout", "detail", "back", "account"})
        send(name, {std::string("7")});
    EXPECT_EQ(boxes.shown.size(), 1u); // the confirmation of the first logout only
    EXPECT_EQ(window.navigationCount(), 0u);
    EXPECT_EQ(window.frontChanges, 0);
    EXPECT_FALSE(state.FTaskControl);
}

// The controller against a recording service whose replies are set per path.
class LibraryAgainstService : public ControllerTest<ServiceTestBed> {
protected:
    void SetUp() override {
        lib.FClientJson.store(std::make_shared<const JsonDocument>(
            JsonDocument::parse(R"({"code":"200","data":{"nama":"Pustaka Uji","warna_header":"#123456"}})")));
    }
    // Every path answers its body from `replies`, others an empty success.
    void answer(std::map<std::string, std::string> replies) {
        service.server.setResponder([replies = std::move(replies)](const RecordedRequest &request) {
            const auto found = replies.find(request.target);
            return found == replies.end() ? CannedReply{} : jsonReply(200, found->second);
        });
    }
    // The paths requested since the count `since` was taken, in order.
    std::vector<std::string> pathsAfter(std::size_t since) const {
        std::vector<std::string> paths;
        for (const RecordedRequest &request : service.requestsAfter(since))
            paths.push_back(request.target);
        return paths;
    }
};

TEST_F(LibraryAgainstService, TheHomeChainStopsAtItsFirstFailureAsEachLinkSays) {
    // A reply with code 200 and an empty list lets the chain go on to its next link.
    const std::string ok = R"({"code":"200","msg":"OK","data":[]})";
    const struct {
        const char *label;
        std::string banner, menu, home;
        std::vector<std::string> paths;
        const char *warning; // nullptr: nothing is shown and the loading page stays
    } cases[] = {
        {"banners refused",
         R"({"code":"401","msg":"Banner ditolak"})",
         ok,
         ok,
         {"/api/wl/listBanner"},
         "Banner ditolak"},
        {"menu refused",
         ok,
         R"({"code":"500","msg":"Menu gagal"})",
         ok,
         {"/api/wl/listBanner", "/api/wl/menu"},
         "Menu gagal"},
        {"banners without code", R"({"msg":"tanpa kode"})", ok, ok, {"/api/wl/listBanner"}, nullptr},
        {"menu with a null code",
         ok,
         R"({"code":null,"msg":"x"})",
         ok,
         {"/api/wl/listBanner", "/api/wl/menu"},
         nullptr},
        {"home refused",
         ok,
         ok,
         R"({"code":"500","msg":"Beranda gagal"})",
         {"/api/wl/listBanner", "/api/wl/menu", "/api/wl/listHomepage"},
         "Beranda gagal"},
        {"home without code",
         ok,
         ok,
         R"({"count":3,"total":3})",
         {"/api/wl/listBanner", "/api/wl/menu", "/api/wl/listHomepage"},
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        boxes.shown.clear();
        window = RecordingLibraryWindow();
        // Each case answers the three paths of the chain; other paths get the default reply.
        answer(
            {{"/api/wl/listBanner", c.banner}, {"/api/wl/menu", c.menu}, {"/api/wl/listHomepage", c.home}});
        // Earlier requests are counted so that only this chain's paths are compared.
        const std::size_t since = service.server.requests().size();
        controller.startBannerRequest();
        ASSERT_TRUE(settle());
        EXPECT_EQ(pathsAfter(since), c.paths);
        // A warning comes with exactly one navigation, the login page in view 1. A reply without a
        // code or with a null code stops the chain silently.
        EXPECT_EQ(window.navigationCount(), c.warning ? 1u : 0u);
        // Even the home reply without a code runs no more-button script.
        EXPECT_TRUE(window.at(LibraryView::Chromium1).scripts.empty());
        if (!c.warning) {
            EXPECT_TRUE(boxes.shown.empty());
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, MsgKind::Warning);
        EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.warning));
        EXPECT_EQ(window.at(LibraryView::Chromium1).last(), login());
    }
}

TEST_F(LibraryAgainstService, HomeSectionCountsBeyondIntKeepTheMoreButtonRight) {
    // A count of 1e10 does not fit an int and is held at its maximum, while a total of 2e9 still
    // fits.
    answer({{"/api/wl/listHomepage", R"({"code":"200","count":1e10,"total":2000000000,"data":[]})"}});
    controller.startBannerRequest();
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.CountHomeContent, std::numeric_limits<int>::max());
    send("loadMore");
    ASSERT_TRUE(settle());
    EXPECT_EQ(state.TotalHomeContent,
              std::numeric_limits<int>::max()); // two totals of 2e9, held at the limit
    const RecordingView &home = window.at(LibraryView::Chromium1);
    // The button is shown after the first page because Total is below Count. It is hidden as
    // loadMore starts, and hidden again once the summed totals reach the same maximum.
    EXPECT_EQ(home.scripts, (std::vector<std::string>{"$(\"#btnMore\").show();", "$(\"#btnMore\").hide();",
                                                      "$(\"#btnMore\").hide();"}));
    // Each show/hide waits for the home page itself.
    EXPECT_EQ(home.awaitedPages, std::vector<std::string>(2, controller.localPageUrl("index.html")));
    send("loadMore"); // every section is shown now: no further request
    EXPECT_FALSE(state.FTaskControl);
}

struct Member {
    std::string user;
    std::string reply;     // the service's answer to this member's login
    bool accepted;         // the home chain follows
    SessionValues session; // the session afterwards
};

TEST_F(LibraryAgainstService, ALoginReplacesTheWholeSessionAndTheNextCallsCarryIt) {
    // Each member's expected session. Its token, user id and level are the values checked in the
    // request headers below.
    const SessionValues ani{"Ani", "ani", "2", "2026-01-31", "tok-ani", "ani.jpg", "U1"};
    const SessionValues budi{"Budi", "budi", "1", "2027-02-28", "tok-budi", "", "U2"};
    // The second reply gives level as a JSON number and no photo. The session still holds level
    // "1" as text and keeps no photo from before.
    const std::vector<Member> members = {
        {"ani",
         R"({"code":"200","data":{"nama":"Ani","username":"ani","level":"2","tgl_berakhir":"2026-01-31",)"
         R"("token":"tok-ani","photo":"ani.jpg","id_user":"U1"}})",
         true, ani},
        // No "photo": the second member's session holds none, not the first member's.
        {"budi",
         R"({"code":"200","data":{"id_user":"U2","token":"tok-budi","level":1,"nama":"Budi",)"
         R"("username":"budi","tgl_berakhir":"2027-02-28"}})",
         true, budi},
        // A refused login keeps the session it found.
        {"cici", R"({"code":"401","msg":"Kata sandi salah"})", false, budi},
    };
    std::map<std::string, std::string> logins;
    // The responder tells the logins apart by the whole form body, which includes the device id.
    for (const Member &m : members)
        logins["user=" + m.user + "&pass=rahasia&uuid=" + lib.DevUUID] = m.reply;
    service.server.setResponder([logins](const RecordedRequest &request) {
        const auto found = logins.find(request.body);
        return found == logins.end() ? CannedReply{} : jsonReply(200, found->second);
    });
    for (const Member &m : members) {
        SCOPED_TRACE(m.user);
        const std::size_t since = service.server.requests().size();
        send("login", {m.user, std::string("rahasia")});
        ASSERT_TRUE(settle());
        // After a refused login the session is the one found before it. After an accepted login
        // the session is wholly the new member's.
        EXPECT_EQ(lib.session(), m.session);
        const auto sent = service.requestsAfter(since);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].target, "/api/wl/executeLogin");
        // An accepted login is followed by the three requests of the home chain; a refused one
        // sends nothing more.
        EXPECT_EQ(sent.size(), m.accepted ? 4u : 1u);
        for (std::size_t i = 1; i < sent.size(); ++i) {
            SCOPED_TRACE(sent[i].target);
            // Each chain request carries the session just stored.
            EXPECT_EQ(sent[i].header("KEY"), m.session.token);
            EXPECT_EQ(sent[i].header("USERID"), m.session.userId);
            EXPECT_EQ(sent[i].header("USERLEVEL"), m.session.userLevel);
        }
    }
    // The header stays visible from the last accepted login. The refused login shows its message
    // and brings back the login page.
    EXPECT_TRUE(window.headerVisible);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Kata sandi salah"));
    EXPECT_EQ(window.at(LibraryView::Chromium1).last(), login());
}

} // namespace

// Each borrowing row hands the reader one value: the detail it borrows from, where the book opens and
// the list the library goes back to.
TEST_F(LibraryAgainstService, EachBorrowingRowHandsTheReaderItsBorrowingAsOneValue) {
    // The service answers with the detail for book 7, while the held detail is for book 5. baca
    // uses the held detail and the other two messages fetch from the service.
    answer({{"/api/wl/detailKonten", R"({"code":"200","data":{"id":"7","nama_pc_file":"buku-7.pdf"}})"}});
    lib.FDetailContentJson.store(std::make_shared<const JsonDocument>(
        JsonDocument::parse(R"({"code":"200","data":{"id":"5","nama_pc_file":"buku-5.pdf"}})")));
    // Only bacaKalimat passes this sentence on as the phrase.
    state.KalimatPencarian = "kunang-kunang menerangi";
    const struct {
        const char *name;
        Args args;
        std::string file;
        int startPage;
        std::string phrase;
        std::optional<LibraryView> backTo;
    } cases[] = {
        {"baca", {std::string("5")}, "buku-5.pdf", 0, "", std::nullopt},
        {"bacaSection", {std::string("7")}, "buku-7.pdf", 0, "", LibraryView::Chromium6},
        {"bacaKalimat",
         {std::string("7"), std::string("12")},
         "buku-7.pdf",
         12,
         "kunang-kunang menerangi",
         LibraryView::Chromium7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window.borrows.clear();
        send(c.name, c.args);
        // The borrow is handed over before the task ends. Settling afterwards keeps the next case
        // from starting while a task still runs.
        ASSERT_TRUE(processUntil([&] { return !window.borrows.empty(); }));
        const BorrowRequest &borrow = window.borrows.front();
        EXPECT_EQ(replyText(replyData(borrow.detail), "nama_pc_file"), c.file);
        EXPECT_EQ(borrow.startPage, c.startPage);
        EXPECT_EQ(borrow.phrase, c.phrase);
        EXPECT_EQ(borrow.backTo, c.backTo);
        ASSERT_TRUE(settle());
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// A completion goes on with the reply its own request received, even when another reply of the kind
// has been stored since.
TEST_F(LibraryAgainstService, ACompletionUsesTheReplyItsRequestReceived) {
    answer({{"/api/wl/detailKonten", R"({"code":"200","data":{"id":"7","nama_pc_file":"buku-7.pdf"}})"}});
    send("bacaSection", {std::string("7")});
    BackgroundTask::waitForAll(); // the body has stored its reply; the completion still waits
    // Another reply of the same kind is stored after the body finished; the completion must not
    // read it.
    lib.FDetailContentJson.store(std::make_shared<const JsonDocument>(
        JsonDocument::parse(R"({"code":"500","msg":"lain","data":{"id":"9","nama_pc_file":"buku-9.pdf"}})")));
    ASSERT_TRUE(processUntil([&] { return !window.borrows.empty(); }));
    // The download is still the file from the request's own reply, book 7.
    EXPECT_EQ(window.downloads, std::vector<std::string>{"buku-7.pdf"});
    EXPECT_TRUE(boxes.shown.empty());
}
