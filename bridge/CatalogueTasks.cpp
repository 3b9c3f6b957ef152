// The catalogue requests: bodies on pool threads, completions on the UI thread.
#include "bridge/LibraryController.h"
#include "bridge/ProgramState.h"
#include "pages/PageFile.h"
#include "pages/PageFiles.h"
#include "prompts/MessageBoxes.h"
#include "service/ReplyValues.h"
#include "service/RuvasaLib.h"
#include "web/BrowserView.h"

#include <algorithm>
#include <limits>

namespace {
// The running count of home sections, held within int's range however large the replies' totals.
int sectionsDelivered(int sum, int total) {
    // Adds in long long so the sum cannot overflow int, then clamps. For example, 2,000,000,000
    // plus a total of 500,000,000 gives 2,500,000,000, which is clamped to 2,147,483,647.
    const long long next = static_cast<long long>(sum) + total;
    return static_cast<int>(
        std::clamp<long long>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The home-section, category and chart members end a session with this text. The detail, borrowing
// and search members use the one below, which differs in one word.
const char *const AuthTextElsewhere = "Authentication Error : Akun Anda Digunakan Pada Perangkat Lain";
const char *const AuthTextOther = "Authentication Error : Akun Anda Digunakan Di Perangkat Lain";
} // namespace

// Joins the data folder held in lib.FPath with `name` through pagePath, then turns that path into
// an address with pageUrl.
std::string TLibraryController::localPageUrl(const char *name) const {
    return pageUrl(pagePath(lib.FPath, name));
}

void TLibraryController::loadLoginPage() {
    window.chromium(LibraryView::Chromium1).navigate(localPageUrl("login.html"));
}

void TLibraryController::loadLoadingPage(LibraryView view) {
    window.chromium(view).navigate(localPageUrl("loading.html"));
}

// The loading page alone is not enough: the view must also have an entry. Otherwise the origin is
// whatever view is in front now. For example, a second category click while Chromium5 still loads
// keeps Chromium4 as its origin, not Chromium5.
void TLibraryController::waitIn(LibraryView view) {
    // A view already waiting keeps the view the member first came from.
    const bool alreadyWaiting = window.shows(view, localPageUrl("loading.html")) && waiting.count(view);
    const LibraryView from = alreadyWaiting ? waiting.at(view).from : window.viewInFront();
    // The counter goes up before it is stored, so the first call is 1 and 0 stays free to mean
    // "none" in callIn.
    waiting[view] = {from, ++calls};
    // The view comes to the front before the load, so that viewInFront, read later by
    // leaveLoadingPage, names the waiting view.
    window.bringBrowserToFront(view);
    loadLoadingPage(view);
}

unsigned TLibraryController::callIn(LibraryView view) const {
    const auto found = waiting.find(view);
    return found == waiting.end() ? 0 : found->second.call;
}

// A loading page whose call is over is a dead end: it never ends by itself. An earlier call ending
// leaves the loading page of a later one alone.
void TLibraryController::leaveLoadingPage(LibraryView view, unsigned call) {
    // A stale completion returns here. For example, call 3 ending after call 5 started in the same
    // view leaves call 5's loading page in place.
    if (call != 0 && call != callIn(view))
        return;
    // This return keeps the view's waiting entry, so its call number and origin stay.
    if (!window.shows(view, localPageUrl("loading.html")))
        return; // the call brought its page
    auto ended = waiting.extract(view);
    // With no entry, the view counts as its own origin, which sends it down the second branch
    // below.
    const LibraryView cameFrom = ended ? ended.mapped().from : view;
    const bool inFront = window.viewInFront() == view;
    // This runs even for a view behind the others, so a hidden view does not keep a loading page
    // that never ends.
    const bool hasPage = window.showLastPage(view);
    // A view in front returns to its origin. A view that was its own origin and has no earlier
    // page gives way to the first view. A view that is not in front changes nothing about which
    // view is in front.
    if (inFront && cameFrom != view)
        window.bringBrowserToFront(cameFrom);
    else if (inFront && !hasPage)
        window.bringBrowserToFront(LibraryView::Chromium1);
}

TaskHandle TLibraryController::startTask(const QString &name, BackgroundTask::Body body,
                                         BackgroundTask::Completion completion) {
    // The new handle replaces any earlier one in the shared state. The completions reset it before
    // anything else.
    state.FTaskControl = BackgroundTask::start(name, this, std::move(body), std::move(completion));
    return state.FTaskControl;
}

// The common body: the previous reply is released and the new one stored by pointer swap, so an
// overlapping task of the same member never frees a document another still reads.
// The completion gets the reply its own body received, even when a later task has stored another
// in the field since.
void TLibraryController::startStoring(const QString &name, ReplyField &field,
                                      std::function<JsonPtr()> request, ReplyCompletion completion) {
    // The body writes this holder on a pool thread, and the completion reads it on the UI thread
    // once the body has finished.
    auto received = std::make_shared<JsonPtr>();
    startTask(
        name,
        [&field, request = std::move(request), received](TaskContext &) {
            // The field holds nothing while the request runs, so no reader gets a stale reply
            // mixed with the new one.
            field.reset();
            *received = request();
            field.store(*received);
        },
        [received, completion = std::move(completion)] { completion(*received); });
}

// ---- Home chain ----

void TLibraryController::startBannerRequest() {
    // The home-chain completions ignore the reply they are handed. Instead they load the field,
    // which holds whatever reply was stored last.
    startStoring(
        QStringLiteral("BannerRequest"), lib.FBannerJson, [&lib = lib] { return lib.BannerRequest(); },
        [this](const JsonPtr &) { BannerRequestTerminated(); });
}

void TLibraryController::startCategoryRequest() {
    startStoring(
        QStringLiteral("CategoryRequest"), lib.FCategoryJson, [&lib = lib] { return lib.CategoryRequest(); },
        [this](const JsonPtr &) { CategoryRequestTerminated(); });
}

void TLibraryController::startHomeRequest(const QString &name, int page) {
    startStoring(
        name, lib.FHomeContentJson, [&lib = lib, page] { return lib.HomeRequest(page); },
        [this](const JsonPtr &) { HomeRequestTerminated(); });
}

void TLibraryController::BannerRequestTerminated() {
    state.FTaskControl.reset();
    if (state.RequestCancelled)
        return;
    JsonPtr reply = lib.FBannerJson.load();
    // A reply without a "code" stops the chain silently, leaving the loading page as it was.
    if (!replyHasCode(reply))
        return;
    // The code is compared as text. Any answer other than "200" sends the member back to the login
    // page.
    if (replyText(reply, "code") != "200") {
        showWarning(replyMessage(reply));
        loadLoginPage();
        return;
    }
    startCategoryRequest();
}

void TLibraryController::CategoryRequestTerminated() {
    state.FTaskControl.reset();
    if (state.RequestCancelled)
        return;
    JsonPtr reply = lib.FCategoryJson.load();
    if (!replyHasCode(reply))
        return;
    if (replyText(reply, "code") != "200") {
        showWarning(replyMessage(reply));
        loadLoginPage();
        return;
    }
    // A new chain counts its sections afresh, so a second login in one run starts from zero.
    state.PageHome = 1;
    state.TotalHomeContent = 0;
    startHomeRequest(QStringLiteral("HomeRequest"), state.PageHome);
}

void TLibraryController::HomeRequestTerminated() {
    state.FTaskControl.reset();
    if (state.RequestCancelled)
        return;
    JsonPtr reply = lib.FHomeContentJson.load();
    if (!replyHasCode(reply))
        return;
    if (replyText(reply, "code") != "200") {
        homeRequestFailed(reply);
        return;
    }
    // The "more" button hides only when the running total equals the reply's count. For example,
    // with a count of 12, totals of 5 and then 7 leave it shown after the first page and hide it
    // after the second.
    state.CountHomeContent = replyInt(reply, "count");
    state.TotalHomeContent = sectionsDelivered(state.TotalHomeContent, replyInt(reply, "total"));
    // Rendering comes first so that the script waits for the load of this very page.
    lib.renderHomeHtmlFile(window.chromium(LibraryView::Chromium1), state.PageHome);
    window.runScriptAfterLoad(LibraryView::Chromium1, localPageUrl(PageFiles::Home),
                              state.TotalHomeContent == state.CountHomeContent ? "$(\"#btnMore\").hide();"
                                                                               : "$(\"#btnMore\").show();");
}

// A first page that does not come leaves the member before the loading page with nothing to do: the
// login page comes back, as when the banners or the menu fail. A further page that does not come
// leaves the home page as it was, its "more" button back for another try.
void TLibraryController::homeRequestFailed(const JsonPtr &reply) {
    showWarning(replyMessage(reply));
    // The first page failing is treated like a failed banner or menu request.
    if (state.PageHome <= 1) {
        loadLoginPage();
        return;
    }
    // The page number goes back one, undoing the step this failed request was made for.
    --state.PageHome;
    window.chromium(LibraryView::Chromium1).runScript("$(\"#btnMore\").show();");
}

// ---- Content members ----

void TLibraryController::finishContent(const JsonPtr &reply, const ContentMember &member,
                                       const std::function<void()> &render) {
    // The handle is cleared even for a completion that is then dropped because the request was
    // cancelled.
    state.FTaskControl.reset();
    if (state.RequestCancelled)
        return;
    if (replyText(reply, "code") == "200") {
        render();
        leaveLoadingPage(member.view, member.call); // only a render that failed left it there
        return;
    }
    // The loading page is left before the session message, so the view drops its dead page even
    // though the first view then takes the front.
    if (isAuthFailed(reply)) {
        leaveLoadingPage(member.view, member.call);
        showSessionEnded(member.authText);
        return;
    }
    showError(replyMessage(reply));
    leaveLoadingPage(member.view, member.call);
    // This is true for the home-section, category and chart members. The detail and search views
    // stay in front with their last page.
    if (member.homeOnFailure)
        window.bringBrowserToFront(LibraryView::Chromium1);
}

// The order is the message first, then the first view in front, then the login page loaded into
// it.
void TLibraryController::showSessionEnded(const char *text) {
    showError(QString::fromUtf8(text));
    window.bringBrowserToFront(LibraryView::Chromium1);
    loadLoginPage();
}

void TLibraryController::startHomeDetail(const std::string &idHomepage, const std::string &judul) {
    startStoring(
        QStringLiteral("HomeDetail"), lib.FHomeDetailJson,
        [&lib = lib, idHomepage] { return lib.HomeDetailRequest(idHomepage); },
        [this, judul, call = callIn(LibraryView::Chromium2)](const JsonPtr &reply) {
            BrowserView &view = window.chromium(LibraryView::Chromium2);
            finishContent(reply, {LibraryView::Chromium2, true, AuthTextElsewhere, call},
                          [&] { lib.renderHomeDetailHtmlFile(view, judul, reply); });
        });
}

void TLibraryController::startCategoryContent(const std::string &idDept, const std::string &idKategori,
                                              const std::string &nama) {
    startStoring(
        QStringLiteral("CategoryContentRequest"), lib.FCategoryContentJson,
        [&lib = lib, idDept, idKategori] { return lib.CategoryContentRequest(idDept, idKategori); },
        [this, nama, call = callIn(LibraryView::Chromium5)](const JsonPtr &reply) {
            BrowserView &view = window.chromium(LibraryView::Chromium5);
            finishContent(reply, {LibraryView::Chromium5, true, AuthTextElsewhere, call},
                          [&] { lib.renderCategoryContent(view, nama, reply); });
        });
}

void TLibraryController::startSubCategoryContent(const std::string &idDept, const std::string &idSubKategori,
                                                 const std::string &nama) {
    // This uses the same task name as the category request but stores into its own field.
    startStoring(
        QStringLiteral("CategoryContentRequest"), lib.FSubCategoryContentJson,
        [&lib = lib, idDept, idSubKategori] { return lib.SubCategoryContentRequest(idDept, idSubKategori); },
        [this, nama, call = callIn(LibraryView::Chromium5)](const JsonPtr &reply) {
            BrowserView &view = window.chromium(LibraryView::Chromium5);
            finishContent(reply, {LibraryView::Chromium5, true, AuthTextElsewhere, call},
                          [&] { lib.renderSubCategoryContent(view, nama, reply); });
        });
}

void TLibraryController::startChart(const std::string &type, int page) {
    startStoring(
        QStringLiteral("chartContentRequest"), lib.FChartContentJson,
        [&lib = lib, type, page] { return lib.ChartContentRequest(type, page); },
        [this, type, page, call = callIn(LibraryView::Chromium6)](const JsonPtr &reply) {
            // `type` and `page` ride along so that the completion can pick the renderer.
            ChartContentRequestTerminated(type, page, reply, call);
        });
}

void TLibraryController::ChartContentRequestTerminated(const std::string &type, int page,
                                                       const JsonPtr &reply, unsigned call) {
    BrowserView &view = window.chromium(LibraryView::Chromium6);
    finishContent(reply, {LibraryView::Chromium6, true, AuthTextElsewhere, call}, [&] {
        // A type not listed renders nothing. The completion still leaves the loading page, so the
        // view shows its last page again.
        if (type == "topRead")
            lib.renderTopChart(view, page, reply);
        else if (type == "lastRead")
            lib.renderLastRead(view, page, reply);
        else if (type == "lastView")
            lib.renderLastView(view, page, reply);
    });
}

void TLibraryController::startDetail(const std::string &idKonten, const std::string &from,
                                     std::optional<BorrowRequest> borrow) {
    startStoring(
        QStringLiteral("detail"), lib.FDetailContentJson,
        [&lib = lib, idKonten] { return lib.DetailContentRequest(idKonten); },
        [this, from, borrow, call = callIn(LibraryView::Chromium3)](const JsonPtr &reply) {
            // Borrowing bypasses finishContent: failures and cancellation are handled in
            // detailForReadingTerminated.
            if (borrow) {
                detailForReadingTerminated(*borrow, reply, call);
                return;
            }
            BrowserView &view = window.chromium(LibraryView::Chromium3);
            finishContent(reply, {LibraryView::Chromium3, false, AuthTextOther, call},
                          [&] { lib.renderDetailContent(view, from, reply); });
        });
}

void TLibraryController::startSearch(const std::string &field, const std::string &keyword, int page) {
    // The flag stays set from the start until the completion runs. It is cleared first there, even
    // when the request was cancelled.
    state.isSearchRunning = true;
    startStoring(
        QStringLiteral("SearchRequest"), lib.FSearchContentJson,
        [&lib = lib, field, keyword, page] {
            // Only the field "Kalimat" goes to the sentence search. Every other field goes to the
            // content search, with that field passed through.
            return field == "Kalimat" ? lib.SearchKalimatRequest(keyword, page)
                                      : lib.SearchContentRequest(field, keyword, page);
        },
        [this, field, keyword, page, call = callIn(LibraryView::Chromium7)](const JsonPtr &reply) {
            state.isSearchRunning = false;
            BrowserView &view = window.chromium(LibraryView::Chromium7);
            finishContent(reply, {LibraryView::Chromium7, false, AuthTextOther, call}, [&] {
                if (field == "Kalimat")
                    lib.renderSearchKalimatResult(view, page, keyword, reply);
                else
                    lib.renderSearchResult(view, page, keyword, field, reply);
            });
        });
}

// After a detail fetched for borrowing: the book's download starts, and the library returns to the
// list it came from once the book is open.
void TLibraryController::detailForReadingTerminated(BorrowRequest borrow, JsonPtr reply, unsigned call) {
    state.FTaskControl.reset();
    // Unlike the other completions, a cancelled borrow still tells the member with an error.
    if (state.RequestCancelled) {
        showError(QStringLiteral("Request Detail Error. Check Your Connection"));
        return;
    }
    if (replyText(reply, "code") != "200") {
        // The loading page is left first, as in finishContent, so the detail view does not stay on
        // a dead page.
        leaveLoadingPage(LibraryView::Chromium3, call);
        if (isAuthFailed(reply))
            showSessionEnded(AuthTextOther);
        else
            showError(replyMessage(reply));
        return;
    }
    // The detail view waits again under a fresh call number, keeping its origin while the loading
    // page still shows. This makes the earlier call's completion a stale one.
    waitIn(LibraryView::Chromium3);
    // `borrow` was taken by value, so the detail moves into this copy before the download starts.
    borrow.detail = std::move(reply);
    window.startBookDownload(borrow);
}
