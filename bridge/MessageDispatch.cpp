// The process messages of the pages, one row per message name.
#include "bridge/LibraryController.h"
#include "bridge/ProgramState.h"
#include "prompts/MessageBoxes.h"
#include "service/ReplyValues.h"
#include "service/RuvasaLib.h"
#include "web/BrowserView.h"

#include <charconv>
#include <optional>

namespace {
QString qs(const std::string &text) {
    return QString::fromStdString(text);
}

// Returns true only when the member presses OK in the OK/Cancel confirmation box; Cancel, or
// closing the box, counts as a refusal.
bool confirmed(const QString &text) {
    return messageBoxes().show(MsgKind::Confirmation, text, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

// The whole text as a decimal integer, or nothing.
std::optional<int> wholeNumber(const std::string &text) {
    // from_chars takes an optional minus sign and digits, with no plus sign and no spaces, and the
    // stop check makes the whole text count: "12" gives 12, "12a" stops at 'a' and gives nothing,
    // "" gives nothing, and a value past the int range fails with result_out_of_range and gives
    // nothing.
    int number = 0;
    const char *end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

// A jQuery call that hides the element with id btnMore. It is used on the view that sent
// "loadMore" and on the chart view.
const char *const HideMoreButton = "$(\"#btnMore\").hide()";
} // namespace

TLibraryController::TLibraryController(LibraryWindow &window, TRuvasaLib &lib, ProgramState &state,
                                       QObject *parent)
    : QObject(parent), state(state), window(window), lib(lib), rows(dispatchTable()) {
    // The lambda captures nothing, so it stays usable whatever happens to the controller. Each
    // render error the library reports becomes an error box.
    lib.OnRenderError = [](const std::string &text) { showError(QString::fromStdString(text)); };
}

void TLibraryController::ProcessMessageReceived(BrowserView &source, const ProcessMessage &message) {
    // The check comes before the lookup, so after cancellation no row runs, including the rows
    // that only bring a view to the front.
    if (state.RequestCancelled)
        return; // a message still queued when the window closed: the service client is gone
    auto row = rows.find(message.name);
    if (row == rows.end())
        return; // unknown names, such as "forgotPassRequest", are ignored
    // A std::exception thrown anywhere in a row becomes an error box prefixed "Error : ", so one
    // bad message does not escape into the event loop and later messages are still handled.
    try {
        row->second(source, message);
    } catch (const std::exception &error) {
        showError(QStringLiteral("Error : ") + QString::fromUtf8(error.what()));
    }
}

std::unordered_map<std::string, TLibraryController::Row> TLibraryController::dispatchTable() {
    using M = const ProcessMessage &;
    // Builds a row that only brings the given view to the front, with no call to the service. The
    // "back…" rows below each map to one view.
    auto front = [this](LibraryView view) {
        return [this, view](BrowserView &, M) { window.bringBrowserToFront(view); };
    };
    // The rows capture this, so the table, held in the controller's rows member, lives exactly as
    // long as the controller.
    return {
        {"login", [this](BrowserView &, M m) { loginMessage(m); }},
        {"logout", [this](BrowserView &, M) { logoutMessage(); }},
        {"account", [](BrowserView &, M) { showInformation(QStringLiteral("Under Construction")); }},
        {"register", [this](BrowserView &, M) { window.showRegistration(); }},
        {"forgotPass", [this](BrowserView &, M) { window.showForgotPassword(); }},
        {"loadMore", [this](BrowserView &source, M) { loadMoreMessage(source); }},
        {"homeDetail",
         [this](BrowserView &, M m) {
             // This is the pattern of most fetching rows: show the waiting state in the view that
             // will hold the result, drop the previous task handle, then start the call. Only the
             // chart and detail paths terminate the previous task first.
             waitIn(LibraryView::Chromium2);
             state.FTaskControl.reset();
             startHomeDetail(m.text(0), m.text(1));
         }},
        {"loadKategori",
         [this](BrowserView &, M) {
             waitIn(LibraryView::Chromium4);
             lib.renderCategoryHtmlFile(window.chromium(LibraryView::Chromium4));
             leaveLoadingPage(LibraryView::Chromium4); // only a render that failed left it there
         }},
        {"changeDept",
         [this](BrowserView &, M m) { lib.renderDept(window.chromium(LibraryView::Chromium4), m.text(0)); }},
        {"kategoriKonten",
         [this](BrowserView &, M m) {
             waitIn(LibraryView::Chromium5);
             state.FTaskControl.reset();
             startCategoryContent(m.text(0), m.text(1), m.text(3));
         }},
        {"subKategoriKonten",
         [this](BrowserView &, M m) {
             waitIn(LibraryView::Chromium5);
             state.FTaskControl.reset();
             startSubCategoryContent(m.text(0), m.text(1), m.text(3));
         }},
        {"topChart", [this](BrowserView &, M) { chartMessage("topRead", true); }},
        {"loadMoreChart", [this](BrowserView &, M m) { loadMoreChartMessage("topRead", m.integer(0)); }},
        {"lastRead", [this](BrowserView &, M) { chartMessage("lastRead", false); }},
        {"loadMoreLastRead", [this](BrowserView &, M m) { loadMoreChartMessage("lastRead", m.integer(0)); }},
        {"lastView", [this](BrowserView &, M) { chartMessage("lastView", false); }},
        {"loadMoreLastView", [this](BrowserView &, M m) { loadMoreChartMessage("lastView", m.integer(0)); }},
        {"detail", [this](BrowserView &, M m) { detailMessage(m.text(0), "home", true); }},
        {"detailFromSection", [this](BrowserView &, M m) { detailMessage(m.text(0), "homeSection", false); }},
        {"detailFromCategory", [this](BrowserView &, M m) { detailMessage(m.text(0), "category", false); }},
        {"detailFromChart", [this](BrowserView &, M m) { detailMessage(m.text(0), "chart", false); }},
        {"detailFromSearch", [this](BrowserView &, M m) { detailMessage(m.text(0), "search", false); }},
        {"back", front(LibraryView::Chromium1)},
        {"backToSection", front(LibraryView::Chromium2)},
        {"backToCategory", front(LibraryView::Chromium5)},
        {"backKategori", front(LibraryView::Chromium4)},
        {"backToChart", front(LibraryView::Chromium6)},
        {"backToSearch", front(LibraryView::Chromium7)},
        {"searching", [this](BrowserView &, M m) { searchingMessage(m); }},
        {"openBanner", [this](BrowserView &, M m) { window.openExternal(qs(m.text(0))); }},
        {"baca", [this](BrowserView &, M m) { bacaMessage(m); }},
        {"bacaSection",
         [this](BrowserView &, M m) {
             // A book already open only comes to the front at page 0. Otherwise the limit is
             // checked before the detail is fetched from "home", with a borrow request built from
             // no detail reply and tied to the chart view.
             if (window.showOpenBook(m.text(0), 0))
                 return;
             if (!mayOpenAnotherBook())
                 return;
             state.FTaskControl.reset();
             startDetail(m.text(0), "home", BorrowRequest::from(nullptr, LibraryView::Chromium6));
         }},
        {"bacaKalimat", [this](BrowserView &, M m) { bacaMessage(m); }},
    };
}

void TLibraryController::loginMessage(const ProcessMessage &message) {
    const std::string username = message.text(0);
    const std::string password = message.text(1);
    // Both fields must be non-empty; otherwise no waiting page is shown and no call is made.
    if (username.empty() || password.empty()) {
        showError(QStringLiteral("Nama Pengguna Dan Kata Sandi Wajib Diisi"));
        return;
    }
    waitIn(LibraryView::Chromium1);
    startLogin(username, password);
}

// A book still out would be stranded: without the header its page cannot be reached, its return and
// annotations would never reach the service, and the window would refuse to close.
void TLibraryController::logoutMessage() {
    if (state.readCount > 0) {
        // Beside OK the member may return every book, after which the logout goes ahead.
        if (messageBoxes().show(MsgKind::Warning,
                                QStringLiteral("Harap kembalikan terlebih dahulu semua buku yang anda baca "
                                               "sebelum keluar dari akun anda"),
                                MsgButtons::OkReturnAll) == MsgAnswer::ReturnAll)
            window.returnAllBooks([this] { startLogout(); });
        // Both answers end here. After OK the member stays logged in; after ReturnAll the logout
        // runs only when returnAllBooks calls back.
        return;
    }
    // With no book out, a plain confirmation is enough.
    if (confirmed(QStringLiteral("Keluar dari akun anda?")))
        startLogout();
}

void TLibraryController::loadMoreMessage(BrowserView &source) {
    // Example: with TotalHomeContent 20 and CountHomeContent 20 there is nothing more to load, so
    // the button is hidden in the sending view and no call is made.
    if (state.TotalHomeContent >= state.CountHomeContent) {
        source.runScript(HideMoreButton);
        return;
    }
    // Otherwise the button is hidden in the home view whatever view sent the message. PageHome is
    // raised before the call, so with PageHome 1 the request asks for page 2.
    window.chromium(LibraryView::Chromium1).runScript("$(\"#btnMore\").hide();");
    ++state.PageHome;
    state.FTaskControl.reset();
    startHomeRequest(QStringLiteral("HomeContent"), state.PageHome);
}

void TLibraryController::chartMessage(const std::string &type, bool stopPrevious) {
    waitIn(LibraryView::Chromium6);
    // Only the "topChart" row passes true. Every chart row restarts at page 1.
    if (stopPrevious && state.FTaskControl)
        state.FTaskControl->terminate();
    state.FTaskControl.reset();
    startChart(type, 1);
}

void TLibraryController::loadMoreChartMessage(const std::string &type, int page) {
    // No waiting page is shown here, so the rows already listed stay visible while the next page
    // is fetched. The page number comes from the message's integer(0).
    window.chromium(LibraryView::Chromium6).runScript(HideMoreButton);
    state.FTaskControl.reset();
    startChart(type, page);
}

void TLibraryController::detailMessage(const std::string &idKonten, const std::string &from,
                                       bool waitForPrevious) {
    waitIn(LibraryView::Chromium3);
    // Only "detail" from the home view passes true. terminate then waitFor blocks the UI thread
    // until the previous task has ended, so the new detail call never overlaps it.
    if (waitForPrevious && state.FTaskControl) {
        state.FTaskControl->terminate();
        state.FTaskControl->waitFor();
    }
    state.FTaskControl.reset();
    startDetail(idKonten, from);
}

void TLibraryController::searchingMessage(const ProcessMessage &message) {
    const std::string keyword = message.text(0);
    const std::string field = message.text(1);
    // The checks run in order: empty keyword, search already running, then the sentence length.
    if (keyword.empty()) {
        showWarning(QStringLiteral("Kata Kunci Pencarian Wajib Diisi"));
        return;
    }
    if (state.isSearchRunning) {
        showInformation(QStringLiteral("Harap Tunggu..Sedang Memproses Pencarian Sebelumnya"));
        return;
    }
    const bool sentence = field == "Kalimat";
    // Length is counted in QString UTF-16 units: "ab" is refused, while "abc" is accepted.
    if (sentence && qs(keyword).length() < 3) {
        showWarning(QStringLiteral("Minimal masukkan 3-huruf"));
        return;
    }
    // Stored only for sentence searches; "bacaKalimat" later passes it with the hit's page when it
    // borrows the book.
    if (sentence)
        state.KalimatPencarian = keyword;
    waitIn(LibraryView::Chromium7);
    state.FTaskControl.reset();
    startSearch(field, keyword, message.integer(2));
}

bool TLibraryController::mayOpenAnotherBook() const {
    // readCount must be below MaxOpenBooks. At the limit the warning is shown and the caller
    // stops.
    if (state.readCount < MaxOpenBooks)
        return true;
    showWarning(QStringLiteral("Anda melebihi batas baca sebanyak 3 Buku"));
    return false;
}

// "baca" borrows the book whose detail is shown; "bacaKalimat" first fetches the detail of a
// sentence-search hit and opens the book at its page.
// A book already open is not borrowed again: its page comes to the front instead.
void TLibraryController::bacaMessage(const ProcessMessage &message) {
    // For "baca" the page is always 0 and the id comes from the detail reply stored in the
    // library. For "bacaKalimat" both come from the message.
    const bool fromSentence = message.name == "bacaKalimat";
    const std::optional<int> page = fromSentence ? wholeNumber(message.text(1)) : std::optional<int>(0);
    const JsonPtr shown = fromSentence ? nullptr : lib.FDetailContentJson.load();
    const std::string id = fromSentence ? message.text(0) : replyText(replyData(shown), "id");
    // An open book comes to the front even at the reading limit, since this check comes first.
    if (page && window.showOpenBook(id, *page))
        return;
    if (!mayOpenAnotherBook())
        return;
    // This runs after the limit check. Example: "bacaKalimat" with text(1) "7x" gives no page,
    // skips showOpenBook, passes the limit, then shows "'7x' is not a valid integer value".
    if (!page) {
        showError(QStringLiteral("'%1' is not a valid integer value").arg(qs(message.text(1))));
        return;
    }
    waitIn(LibraryView::Chromium3);
    // "baca" starts the download straight from the detail already shown. A sentence hit first
    // fetches its detail from "home", with the page, the sentence and the search view in the
    // borrow request.
    if (!fromSentence) {
        window.startBookDownload(BorrowRequest::from(shown));
        return;
    }
    state.FTaskControl.reset();
    startDetail(id, "home", BorrowRequest::atHit(*page, state.KalimatPencarian, LibraryView::Chromium7));
}
