/*
 * Reads a PDF's outline into a tree of OutlineEntry values and finds which entry marks a given
 * page. readOutline holds the document's lock for the whole read, gives an empty outline for a
 * closed document, and walks each level through its first child and next siblings, recursing one
 * depth per level. outlinePathOfPage works in two passes over the same tree. It first looks for an
 * entry that starts on the page itself. Failing that, it takes the furthest earlier page any entry
 * goes to.
 */
#include "pdf/BookOutline.h"

#include "pdf/PdfiumCore.h"

#include <algorithm>

namespace {

// Called first with no buffer, the engine gives the title's length in bytes, counting a two-byte
// terminator. Under 4 bytes there is no character before that terminator, so the title is empty.
// For "Intro" it gives 12 bytes, which is 6 UTF-16 units, and the sixth is the terminator dropped
// below.
QString bookmarkTitle(FPDF_BOOKMARK bookmark) {
    const unsigned long bytes = FPDFBookmark_GetTitle(bookmark, nullptr, 0);
    if (bytes < 4)
        return {};
    std::u16string text(bytes / 2, u'\0');
    FPDFBookmark_GetTitle(bookmark, text.data(), bytes);
    text.pop_back(); // the terminator
    return QString::fromStdU16String(text);
}

BookOutline readLevel(FPDF_DOCUMENT document, FPDF_BOOKMARK parent, int depth) {
    BookOutline level;
    // The top level is depth 0, so at most OutlineDepthLimit levels are read. Entries at the
    // deepest level read keep an empty child list, which also bounds the recursion.
    if (depth >= OutlineDepthLimit)
        return level;
    for (FPDF_BOOKMARK bookmark = FPDFBookmark_GetFirstChild(document, parent); bookmark;
         bookmark = FPDFBookmark_GetNextSibling(document, bookmark)) {
        OutlineEntry entry;
        entry.title = bookmarkTitle(bookmark);
        // The page index is -1 when the bookmark has no destination the engine can resolve, which
        // matches OutlineEntry's default.
        entry.pageIndex = FPDFDest_GetDestPageIndex(document, FPDFBookmark_GetDest(document, bookmark));
        entry.children = readLevel(document, bookmark, depth + 1);
        level.push_back(std::move(entry));
    }
    return level;
}

// Walks the entries in reading order, keeping the path of the last one going to the furthest page before
// `pageIndex` in `best`.
void findBefore(const BookOutline &level, int pageIndex, std::vector<int> &path, std::vector<int> &best,
                int &bestPage) {
    for (std::size_t i = 0; i < level.size(); ++i) {
        path.push_back(int(i));
        const int page = level[i].pageIndex;
        // Entries going to page -1 never count. Because of ">=", a later entry in reading order to
        // the same page replaces an earlier one. With entries to pages 3, 7 and 7 and pageIndex 9,
        // the third entry wins.
        if (page >= 0 && page < pageIndex && page >= bestPage) {
            best = path;
            bestPage = page;
        }
        // Children are visited right after their parent. A child going to the same page as its
        // parent therefore replaces the parent as the best.
        findBefore(level[i].children, pageIndex, path, best, bestPage);
        path.pop_back();
    }
}

// The first entry in reading order going to `pageIndex` itself, then down through its first child going
// there too; false when none goes there.
bool findStartingOn(const BookOutline &level, int pageIndex, std::vector<int> &path) {
    for (std::size_t i = 0; i < level.size(); ++i) {
        path.push_back(int(i));
        if (level[i].pageIndex == pageIndex) {
            // Descends from the matching entry: at each level it takes the first child going to
            // the same page, and stops, with success, where no child does.
            for (const BookOutline *children = &level[i].children;;) {
                const auto child =
                    std::find_if(children->begin(), children->end(),
                                 [pageIndex](const OutlineEntry &e) { return e.pageIndex == pageIndex; });
                if (child == children->end())
                    return true;
                path.push_back(int(child - children->begin()));
                children = &child->children;
            }
        }
        // A non-matching entry's subtree is searched before its next sibling, which is reading
        // order.
        if (findStartingOn(level[i].children, pageIndex, path))
            return true;
        path.pop_back();
    }
    return false;
}

} // namespace

BookOutline readOutline(const TPdfDocument &document) {
    TPdfDocumentLock lock(document);
    if (!document.Active())
        return {};
    return readLevel(document.Handle(), nullptr, 0);
}

std::vector<int> outlinePathOfPage(const BookOutline &outline, int pageIndex) {
    std::vector<int> path, best;
    if (pageIndex >= 0 && findStartingOn(outline, pageIndex, path))
        return path;
    // path is empty again here, because findStartingOn pops every index it pushed when it fails.
    // bestPage starts at 0, so with ">=" an entry to page 0 can qualify. For pageIndex 0 or below
    // no page lies before, and the answer is empty.
    int bestPage = 0;
    findBefore(outline, pageIndex, path, best, bestPage);
    return best;
}
