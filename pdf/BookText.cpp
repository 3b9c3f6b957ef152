/*
 * Keeps each page's text folded for matching, one read per page, and walks pages to find the first
 * that holds a phrase. foldedPage and readPage share the pages map and the inHand set under one
 * mutex. A page another thread is reading is waited for through the condition variable, not read a
 * second time. searchBook and searchBookFromOtherEnd turn a start page and a direction into a
 * first and last page. walkPages then tests each page in turn, checking for cancellation before
 * each one.
 */
#include "pdf/BookText.h"

#include "pdf/BookWalk.h"
#include "pdf/PdfiumCore.h"
#include "pdf/TextMatcher.h"

#include <algorithm>
#include <exception>

std::u16string BookText::foldedPage(TPdfDocument &document, int pageIndex) {
    std::unique_lock lock(mutex);
    // The loop runs again after each wait. When woken, the page may have been kept, or its read
    // may have failed and left it neither kept nor in hand. In that case this thread reads it
    // itself.
    for (;;) {
        const auto found = pages.find(pageIndex);
        if (found != pages.end())
            return found->second;
        if (inHand.contains(pageIndex))
            changed.wait(lock);
        else
            readPage(lock, document, pageIndex);
    }
}

void BookText::readPage(std::unique_lock<std::mutex> &lock, TPdfDocument &document, int pageIndex) {
    // The page is marked in hand before the mutex is let go, so other callers for it wait instead
    // of reading it too.
    inHand.insert(pageIndex);
    lock.unlock();
    // Read without holding the mutex: a thread holding the document's lock may be waiting for it.
    std::u16string text;
    std::exception_ptr failure;
    // Every exception is caught so that inHand is cleared and waiters are woken before it is
    // rethrown. Without this, threads waiting on the page would wait forever.
    try {
        text = foldForMatching(document.ReadPageText(pageIndex).toStdU16String(), BookSearchMatchCase, false)
                   .units;
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    inHand.erase(pageIndex);
    if (!failure)
        pages.try_emplace(pageIndex, std::move(text));
    changed.notify_all();
    if (failure)
        std::rethrow_exception(failure);
}

namespace {

// Pages first to last (inclusive) in steps of `step`, each tested for the folded phrase.
BookSearchOutcome walkPages(TPdfDocument &document, BookText &text, const QString &keyword, int first,
                            int last, int step, const std::function<bool()> &cancelled) {
    const TextMatcher phrase(keyword.toStdU16String(), BookSearchMatchCase, BookSearchWholeWord);
    BookWalk walk(document, text, first, last, step);
    // The loop stops one step past last. Going backward from 5 to 0 tests pages 5, 4, 3, 2, 1 and
    // 0, then stops at -1. Both callers choose first so that last lies in the step's direction.
    for (int page = first; page != last + step; page += step) {
        if (cancelled && cancelled())
            return {BookSearchResult::Cancelled};
        try {
            if (phrase.occursIn(walk.foldedPage(page)))
                return {BookSearchResult::Found, page};
        } catch (const EPdfUnsupportedFeatureException &) {
            continue; // a page it cannot read holds no hit
        }
    }
    return {BookSearchResult::NotFound};
}

} // namespace

BookSearchOutcome searchBook(TPdfDocument &document, BookText &text, const QString &keyword, int fromPage,
                             int direction, const std::function<bool()> &cancelled) {
    const int count = document.PageCount();
    const int step = direction == 1 ? 1 : -1;
    // Take a 10-page book. Forward from page 4 gives pages 5 to 9. Forward from page 9 gives first
    // 10, which is NothingSearched. Backward from page 0 gives first -1, also NothingSearched.
    // Forward from -1 gives first 0, the whole book.
    const int first = step > 0 ? std::max(fromPage + 1, 0) : std::min(fromPage - 1, count - 1);
    const int last = step > 0 ? count - 1 : 0;
    if (first < 0 || first >= count)
        return {BookSearchResult::NothingSearched};
    return walkPages(document, text, keyword, first, last, step, cancelled);
}

BookSearchOutcome searchBookFromOtherEnd(TPdfDocument &document, BookText &text, const QString &keyword,
                                         int fromPage, int direction,
                                         const std::function<bool()> &cancelled) {
    const int count = document.PageCount();
    // An empty book answers NotFound, not NothingSearched.
    if (count <= 0)
        return {BookSearchResult::NotFound};
    const int step = direction == 1 ? 1 : -1;
    const int first = step > 0 ? 0 : count - 1;
    // fromPage is clamped into the book so that the loop's end is reachable. This walk also tests
    // fromPage itself.
    const int last = std::clamp(fromPage, 0, count - 1);
    return walkPages(document, text, keyword, first, last, step, cancelled);
}
