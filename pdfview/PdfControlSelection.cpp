// Selection, highlight and web links of the page view control.
#include "pdfview/PdfControl.h"

#include "pdfview/PdfControlMetrics.h"
#include "pdfview/PdfTextBoundaries.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QUrl>

#include <algorithm>
#include <cstdlib>

using namespace PdfControlMetrics;

namespace {

// Compares position and size exactly, so a rectangle shifted by one pixel counts as a different
// one.
bool containsRect(const std::vector<QRect> &rects, const QRect &r) {
    return std::find(rects.begin(), rects.end(), r) != rects.end();
}

} // namespace

// Repaints only rectangles found in one list but not the other, e.g. before {A,B} and after {B,C}
// repaints A and C and leaves B alone; each lookup is linear, so the cost grows with the product
// of both sizes.
void TPdfControl::InvalidateDifference(const std::vector<QRect> &before, const std::vector<QRect> &after) {
    for (const QRect &r : before)
        if (!containsRect(after, r))
            update(r);
    for (const QRect &r : after)
        if (!containsRect(before, r))
            update(r);
}

// ---------------------------------------------------------------------------------------------- selection

int TPdfControl::GetSelStart() const {
    // A drag can run backwards, so start and stop may be in either order and the smaller is the
    // start, e.g. start 10 and stop 4 gives 4.
    if (!FSelectionActive || !IsPageValid())
        return 0;
    return std::min(FSelStartCharIndex, FSelStopCharIndex);
}

int TPdfControl::GetSelLength() const {
    if (!FSelectionActive || !IsPageValid())
        return 0;
    // Both ends are inclusive: start 10 and stop 4 gives 7, and a selection of one character gives
    // 1.
    return std::abs(FSelStopCharIndex - FSelStartCharIndex) + 1;
}

QString TPdfControl::GetSelText() const {
    // The lock spans the length check and the read, so both see the same state of the engine page.
    const TPdfDocumentLock lock(*FDocument);
    const int length = GetSelLength();
    // GetSelLength returns 0 without a valid page, so the current page is dereferenced only when
    // it exists.
    return length > 0 ? GetCurrentPage()->ReadText(GetSelStart(), length) : QString();
}

std::vector<QRect> TPdfControl::SelectionRects() const {
    // The rectangles of a range are the engine's answer to the count just asked for.
    const TPdfDocumentLock lock(*FDocument);
    std::vector<TPdfRect> rects;
    const int length = GetSelLength();
    // Rectangles are collected in page space and converted to device space only at the end.
    if (length > 0) {
        TPdfPage *page = GetCurrentPage();
        const int count = page->GetTextRectCount(GetSelStart(), length);
        for (int i = 0; i < count; ++i)
            rects.push_back(page->GetTextRect(i));
    }
    return ToDeviceRects(rects);
}

void TPdfControl::SetSelection(bool Active, int StartIndex, int StopIndex) {
    // An active selection needs both ends non-negative, so the -1 ends used by ClearSelection
    // always make it inactive.
    Active = Active && StartIndex >= 0 && StopIndex >= 0;
    // An unchanged selection returns early, so repeated mouse moves over the same character cause
    // no repaint.
    if (Active == FSelectionActive && StartIndex == FSelStartCharIndex && StopIndex == FSelStopCharIndex)
        return;
    // The old rectangles must be read before the fields change; the repaint then covers only what
    // moved.
    const std::vector<QRect> before = SelectionRects();
    FSelectionActive = Active;
    FSelStartCharIndex = StartIndex;
    FSelStopCharIndex = StopIndex;
    InvalidateDifference(before, SelectionRects());
}

void TPdfControl::SetAllowUserTextSelection(bool Value) {
    FAllowUserTextSelection = Value;
    if (Value)
        return;
    // Dropping the pressed state ends the drag, and the drag-scroll timer stops with it.
    FMousePressed = false;
    StopScrollTimer();
}

void TPdfControl::ClearSelection() {
    SetSelection(false, -1, -1);
}

void TPdfControl::SelectText(int CharIndex, int Count) {
    const TPdfDocumentLock lock(*FDocument);
    TPdfPage *page = GetCurrentPage();
    // A count of 0, or no page, clears the selection.
    if (Count == 0 || !page) {
        ClearSelection();
        return;
    }
    const int charCount = page->GetCharCount();
    // A count of -1 means the whole page, from character 0 to the last.
    if (Count == -1) {
        CharIndex = 0;
        Count = charCount;
    }
    // The count is clipped to the characters left: on a page of 100 characters, SelectText(95, 10)
    // selects 95 to 99.
    if (CharIndex >= 0)
        Count = std::min(Count, charCount - CharIndex);
    // A start at or past the end leaves the count at zero or below and clears the selection, as
    // does a negative start or any negative count other than -1.
    if (Count <= 0 || CharIndex < 0) {
        ClearSelection();
        return;
    }
    // The stop index is inclusive, hence the minus one.
    SetSelection(true, CharIndex, CharIndex + Count - 1);
}

void TPdfControl::SelectAll() {
    SelectText(0, -1);
}

std::u16string TPdfControl::PageText() const {
    const TPdfDocumentLock lock(*FDocument);
    TPdfPage *page = GetCurrentPage();
    // Returns the whole page text as UTF-16 for the word and line lookups, or empty without a
    // page.
    return page ? page->ReadText(0, page->GetCharCount()).toStdU16String() : std::u16string();
}

bool TPdfControl::SelectWord(int CharIndex) {
    // The selection is cleared first, so a failed lookup leaves nothing selected.
    ClearSelection();
    TPdfTextRange word;
    if (!findWordAt(PageText(), CharIndex, word))
        return false;
    SetSelection(true, word.First, word.Last);
    return true;
}

bool TPdfControl::SelectLine(int CharIndex) {
    // As in SelectWord, a failed lookup leaves nothing selected.
    ClearSelection();
    TPdfTextRange line;
    if (!findLineAt(PageText(), CharIndex, line))
        return false;
    SetSelection(true, line.First, line.Last);
    return true;
}

void TPdfControl::CopyToClipboard() const {
    // With no selection, this puts an empty string on the clipboard, replacing its content.
    QApplication::clipboard()->setText(GetSelText());
}

QString TPdfControl::GetTextInRect(const QRect &R) const {
    const TPdfDocumentLock lock(*FDocument);
    TPdfPage *page = GetCurrentPage();
    // The device rectangle is turned into page space before the engine reads the text inside it.
    return page ? page->GetTextAt(DeviceToPage(R)) : QString();
}

int TPdfControl::CharIndexAt(int X, int Y, double Tolerance) const {
    const TPdfDocumentLock lock(*FDocument);
    TPdfPage *page = GetCurrentPage();
    if (!page)
        return -1;
    const TPdfPoint pt = DeviceToPage(X, Y);
    // The same tolerance applies on both axes, in page units; -1 comes back when there is no page.
    return page->GetCharIndexAt(pt.X, pt.Y, Tolerance, Tolerance);
}

bool TPdfControl::IsInCharBox(const QPoint &pt, int CharIndex) const {
    const TPdfDocumentLock lock(*FDocument);
    return PageToDevice(GetCurrentPage()->GetCharBox(CharIndex)).contains(pt);
}

bool TPdfControl::SetSelStopCharIndex(int X, int Y) {
    const TPdfDocumentLock lock(*FDocument); // the index found and its box are of one text model
    // NearestCharTolerance lets a point between characters still pick one; when none is near, the
    // selection stays as it is and false is returned.
    const int index = CharIndexAt(X, Y, NearestCharTolerance);
    if (index < 0)
        return false;
    bool active = true;
    // When the stop lands on the start character, the selection is active only if the press and
    // the current point lie on different sides of that character's box. Pressing inside and moving
    // out selects one character; both inside or both outside select nothing, so a plain click
    // selects nothing.
    if (index == FSelStartCharIndex)
        active = IsInCharBox(FMouseDownPt, index) != IsInCharBox(QPoint(X, Y), index);
    SetSelection(active, FSelStartCharIndex, index);
    return true;
}

// ---------------------------------------------------------------------------------------------- highlight

void TPdfControl::HightlightText(const QString &SearchText, bool MatchCase, bool MatchWholeWord) {
    // The text and options are stored so that UpdateHighlightRects can run the search again on
    // later pages.
    FHighlightText = SearchText;
    FHighlightMatchCase = MatchCase;
    FHighlightMatchWholeWord = MatchWholeWord;
    UpdateHighlightRects();
}

void TPdfControl::ClearHighlightText() {
    // An empty text makes FindHighlightRects return nothing, so clearing repaints only the old
    // hits.
    FHighlightText.clear();
    UpdateHighlightRects();
}

std::vector<QRect> TPdfControl::HighlightRects() const {
    // Hits are kept in page space and converted on each call, so they follow zoom, rotation and
    // scrolling.
    return ToDeviceRects(FHighlightTextRects);
}

void TPdfControl::UpdateHighlightRects() {
    // The before rectangles are taken first, as in SetSelection, so only changed hits are
    // repainted.
    const std::vector<QRect> before = HighlightRects();
    FHighlightTextRects = FindHighlightRects();
    InvalidateDifference(before, HighlightRects());
}

std::vector<TPdfRect> TPdfControl::FindHighlightRects() const {
    // The search's steps and each hit's rectangles are engine state of the page: one sequence.
    const TPdfDocumentLock lock(*FDocument);
    std::vector<TPdfRect> rects;
    TPdfPage *page = GetCurrentPage();
    if (!page || FHighlightText.isEmpty())
        return rects;
    if (page->BeginFind(FHighlightText, FHighlightMatchCase, FHighlightMatchWholeWord, false)) {
        int charIndex = 0, count = 0;
        // FindNext gives each hit's first index and length; its rectangles are read before the
        // next step, because GetTextRect indexes the latest count query.
        while (page->FindNext(charIndex, count)) {
            const int rectCount = page->GetTextRectCount(charIndex, count);
            for (int i = 0; i < rectCount; ++i)
                rects.push_back(page->GetTextRect(i));
        }
    }
    page->EndFind();
    return rects;
}

// ---------------------------------------------------------------------------------------------- web links

const std::vector<std::vector<TPdfRect>> &TPdfControl::WebLinksRects() const {
    // Built once and kept in the mutable cache; later calls return it without taking the lock.
    // Without a page the cache holds an empty list.
    if (!FWebLinksRects) {
        const TPdfDocumentLock lock(*FDocument);
        std::vector<std::vector<TPdfRect>> links;
        if (TPdfPage *page = GetCurrentPage()) {
            const int count = page->GetWebLinkCount();
            for (int link = 0; link < count; ++link) {
                std::vector<TPdfRect> rects;
                const int rectCount = page->GetWebLinkRectCount(link);
                for (int i = 0; i < rectCount; ++i)
                    rects.push_back(page->GetWebLinkRect(link, i));
                // The outer index equals the engine's link index, which IsWebLinkAt passes to
                // GetWebLinkURL.
                links.push_back(std::move(rects));
            }
        }
        FWebLinksRects = std::move(links);
    }
    return *FWebLinksRects;
}

bool TPdfControl::IsWebLinkAt(int X, int Y) const {
    QString url;
    return IsWebLinkAt(X, Y, url);
}

bool TPdfControl::IsWebLinkAt(int X, int Y, QString &Url) const {
    // A link's index stays the page's until its address is read.
    const TPdfDocumentLock lock(*FDocument);
    const std::vector<std::vector<TPdfRect>> &links = WebLinksRects();
    // The first link with any rectangle containing the device point wins; each rectangle is
    // converted through PageToDevice.
    for (std::size_t link = 0; link < links.size(); ++link)
        for (const TPdfRect &r : links[link])
            if (PageToDevice(r).contains(X, Y)) {
                Url = GetCurrentPage()->GetWebLinkURL(static_cast<int>(link));
                return true;
            }
    // The address is cleared on a miss, so a caller never sees one left from an earlier call.
    Url.clear();
    return false;
}

bool isOpenableWebLink(const QString &Url) {
    // Strict parsing makes malformed input fail isValid instead of being repaired; the scheme is
    // compared in lower case, so HTTPS passes and file does not.
    const QUrl url(Url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

void openWebLinkInBrowser(TPdfControl *, const QString &Url) {
    // Any other address is dropped without a message; it is parsed again in the same strict mode
    // as the check.
    if (isOpenableWebLink(Url))
        QDesktopServices::openUrl(QUrl(Url, QUrl::StrictMode));
}
