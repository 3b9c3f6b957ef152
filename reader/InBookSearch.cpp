// Searching inside the book in front: the nearest page before or after the one shown that contains the
// phrase, found on a pool thread; the view then turns to it and marks the phrase there.
#include "bridge/ProgramState.h"
#include "pdf/BookText.h"
#include "pdfview/PdfControl.h"
#include "prompts/MessageBoxes.h"
#include "reader/ReaderController.h"
#include "reader/ReaderPanel.h"

#include <QLineEdit>

namespace {
// FoundBeyondEnd: nothing lay ahead, but the walk on from the other end of the book towards the page shown
// found the phrase.
enum SearchMessage { PageFound = 1, NothingFound = 3, FoundBeyondEnd = 4, SearchFailed = 13 };

// The message of a walk's outcome; NothingFound when it found nothing, -1 when it was cancelled.
int messageOf(const BookSearchOutcome &outcome, bool beyondEnd) {
    switch (outcome.result) {
    case BookSearchResult::Found:
        return beyondEnd ? FoundBeyondEnd : PageFound;
    case BookSearchResult::Cancelled:
        return -1;
    default:
        return NothingFound;
    }
}
} // namespace

void TReaderController::btnSearchNextClick() {
    startSearch(1);
}

void TReaderController::btnSearchPreviousClick() {
    startSearch(0);
}

void TReaderController::edSearchKeyPress(int key) {
    if (key == 13 && !panel.edSearch->text().isEmpty())
        btnSearchNextClick();
}

void TReaderController::edSearchChange() {
    TPdfControl *view = activeView();
    if (view && panel.edSearch->text().isEmpty())
        view->ClearHighlightText();
}

// The view's document stays open while the task reads it: a page is freed only after its search has
// ended (see stopSearchOn).
void TReaderController::startSearch(int direction) {
    startSearchWalk({panel.edSearch->text(), direction});
}

// A walk forward or backward from the page shown; when nothing lies that way, on from the other end of the
// book back to the page shown, so that the member hears either where the phrase is or that the book has
// it nowhere.
void TReaderController::startSearchWalk(const SearchWalk &walk) {
    TPdfControl *view = activeView();
    TReaderSettings *settings = settingsOf(activeSheet());
    const bool searching = state.isSearchRunning || (searchTask && !searchTask->finished());
    if (!view || !settings || !view->Document() || walk.keyword.isEmpty() || searching || settings->Returning)
        return; // a book on its way back is searched no more
    settings->CurrentSearchKeyWord = walk.keyword;
    TPdfDocument &document = *view->Document();
    std::shared_ptr<BookText> text = settings->Text;
    const int fromPage = view->PageIndex();
    searchView = view;
    state.isSearchRunning = true;
    searchTask = BackgroundTask::start(
        QStringLiteral("searchWorker"), this,
        [&document, text, walk, fromPage](TaskContext &task) {
            try {
                const auto cancelled = [&task] { return task.terminated(); };
                BookSearchOutcome outcome =
                    searchBook(document, *text, walk.keyword, fromPage, walk.direction, cancelled);
                int message = messageOf(outcome, false);
                if (message == NothingFound) {
                    outcome = searchBookFromOtherEnd(document, *text, walk.keyword, fromPage, walk.direction,
                                                     cancelled);
                    message = messageOf(outcome, true);
                }
                if (message == NothingFound)
                    task.postMessage(NothingFound, QStringLiteral("Tidak Ditemukan"));
                else if (message > 0)
                    task.postMessage(message, QString::number(outcome.page));
            } catch (const std::exception &error) {
                task.postMessage(SearchFailed, QStringLiteral("Error Exception #1338 : ") +
                                                   QString::fromUtf8(error.what()));
            }
        },
        [this] { state.isSearchRunning = false; },
        [this, target = QPointer<TPdfControl>(view), walk](int code, const QString &value) {
            SearchWorkerMessage(code, value, target, walk);
        });
}

// A result goes to the book it was searched in; once that book has gone back it changes nothing.
void TReaderController::SearchWorkerMessage(int code, const QString &text, const QPointer<TPdfControl> &view,
                                            const SearchWalk &walk) {
    if (!view)
        return;
    switch (code) {
    case PageFound:
        view->SetPageIndex(text.toInt());
        view->HightlightText(walk.keyword, BookSearchMatchCase, BookSearchWholeWord);
        break;
    case NothingFound:
        nothingAhead(*view, walk, -1);
        messageBoxes().show(MsgKind::Information,
                            QStringLiteral("%1. \"%2\" tidak ada di buku ini.").arg(text, walk.keyword),
                            MsgButtons::Ok);
        break;
    case FoundBeyondEnd:
        nothingAhead(*view, walk, text.toInt());
        break;
    case SearchFailed:
        messageBoxes().show(MsgKind::Error, text, MsgButtons::Ok);
        break;
    default:
        break;
    }
}

// Nothing lies ahead: the marks of another phrase go. When the phrase lies on `page` (from the other end of
// the book; -1: nowhere), the member may go on there.
void TReaderController::nothingAhead(TPdfControl &view, const SearchWalk &walk, int page) {
    if (view.HighlightedText().compare(walk.keyword, Qt::CaseInsensitive) != 0)
        view.ClearHighlightText();
    if (page < 0)
        return;
    const QString question = walk.direction == 1
                                 ? QStringLiteral("Tidak Ditemukan. Lanjutkan pencarian dari awal buku?")
                                 : QStringLiteral("Tidak Ditemukan. Lanjutkan pencarian dari akhir buku?");
    QPointer<TPdfControl> target(&view);
    if (messageBoxes().show(MsgKind::Confirmation, question, MsgButtons::YesNo) != MsgAnswer::Yes || !target)
        return;
    target->SetPageIndex(page);
    target->HightlightText(walk.keyword, BookSearchMatchCase, BookSearchWholeWord);
}

void TReaderController::stopSearchOn(const TPdfControl *view) {
    if (!searchTask || !view || searchView != view)
        return;
    searchTask->terminate();
    searchTask->waitFor();
    searchTask.reset();
}
