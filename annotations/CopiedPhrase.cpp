#include "annotations/CopiedPhrase.h"

#include "annotations/AnnotationValues.h"
#include "annotations/SelectionRectangles.h"
#include "pdf/TextModel.h"
#include "pdfview/PdfControl.h"

#include <algorithm>
#include <optional>

namespace {

constexpr QChar WrapMark(WrappedHyphen);
constexpr QChar SoftHyphen(0x00AD);

bool isHyphen(QChar c) {
    return c == u'-' || c == QChar(0x2010);
}

// A word repeated across the wrap ("kunang-" / "kunang", "berlari-" / "lari"): Indonesian writes the
// reduplication with its hyphen, which the text model took for a wrapped word's. Short pieces ("ma-" /
// "ma") are too often one word broken in two to tell.
bool isReduplication(const QString &before, const QString &next) {
    qsizetype start = before.size();
    while (start > 0 && before[start - 1].isLetter())
        --start;
    qsizetype end = 0;
    while (end < next.size() && next[end].isLetter())
        ++end;
    const QStringView word = QStringView(before).mid(start);
    const QStringView repeated = QStringView(next).left(end);
    return repeated.size() >= 3 && word.size() >= repeated.size() &&
           word.endsWith(repeated, Qt::CaseInsensitive);
}

// Puts what separates a line's text from the next line's at the end of `phrase`.
void breakLine(QString &phrase, const QString &next) {
    const QChar last = phrase.back();
    if (last == WrapMark || last == SoftHyphen) {
        phrase.chop(1);
        if (last == WrapMark && isReduplication(phrase, next))
            phrase += u'-';
        return;
    }
    if (last.isSpace() || next.front().isSpace())
        return;
    if (isHyphen(last) && phrase.size() >= 2 && !phrase[phrase.size() - 2].isSpace())
        return;
    phrase += u' ';
}

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c.isMark();
}

bool centreInside(const TPdfRect &box, const TPdfRect &rect) {
    const double x = (box.Left + box.Right) / 2, y = (box.Top + box.Bottom) / 2;
    return x >= std::min(rect.Left, rect.Right) && x <= std::max(rect.Left, rect.Right) &&
           y >= std::min(rect.Top, rect.Bottom) && y <= std::max(rect.Top, rect.Bottom);
}

// The lines of the page's text inside `rect`: on each line, the first and the last character whose box
// centre lies inside (spaces aside), as the text in a rectangle is read.
std::vector<std::pair<int, int>> linesInside(TPdfPage &page, const TPdfRect &rect) {
    std::vector<std::pair<int, int>> lines;
    const int count = page.GetCharCount();
    for (int i = 0; i < count; ++i) {
        if (page.ReadChar(i).isSpace() || !centreInside(page.GetCharBox(i), rect))
            continue;
        const int previous = lines.empty() ? -1 : lines.back().second;
        if (previous >= 0 && !page.ReadText(previous + 1, i - previous - 1).contains(QLatin1Char('\n')))
            lines.back().second = i;
        else
            lines.emplace_back(i, i);
    }
    return lines;
}

// The line's text from first to last with the words it cuts at either end made whole: a highlight or a
// frame ending inside "bambu" reads "bambu", not "bam".
QString wholeWords(TPdfPage &page, int first, int last) {
    while (first > 0 && isWordChar(page.ReadChar(first)) && isWordChar(page.ReadChar(first - 1)))
        --first;
    const int count = page.GetCharCount();
    while (last + 1 < count && isWordChar(page.ReadChar(last)) && isWordChar(page.ReadChar(last + 1)))
        ++last;
    return page.ReadText(first, last - first + 1);
}

// The book's text inside the rectangles, in their order, line by line in whole words, joined as a
// selection's pieces are.
QString textInRectangles(TPdfPage &page, const std::vector<TPdfRect> &rects) {
    std::vector<SelectionPiece> pieces;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        bool startsNewLine = i > 0 && startsLine(rects[i - 1], rects[i]);
        for (const auto &[first, last] : linesInside(page, rects[i])) {
            pieces.push_back({wholeWords(page, first, last), startsNewLine});
            startsNewLine = true;
        }
    }
    return joinSelectionPieces(pieces);
}

TPdfRect rectOf(const JsonDocument &box) {
    return {numberAt(box, "left"), numberAt(box, "top"), numberAt(box, "right"), numberAt(box, "bottom")};
}

} // namespace

bool startsLine(const TPdfRect &previous, const TPdfRect &next) {
    const double middle = (next.Top + next.Bottom) / 2;
    return middle < std::min(previous.Top, previous.Bottom) ||
           middle > std::max(previous.Top, previous.Bottom);
}

QString joinSelectionPieces(const std::vector<SelectionPiece> &pieces) {
    QString phrase;
    bool newLine = false;
    for (const SelectionPiece &piece : pieces) {
        newLine = newLine || piece.startsLine;
        if (piece.text.isEmpty())
            continue;
        if (newLine && !phrase.isEmpty())
            breakLine(phrase, piece.text);
        newLine = false;
        phrase += piece.text;
    }
    return phrase.remove(WrapMark);
}

QString selectedPhrase(TPdfControl &view) {
    std::vector<SelectionPiece> pieces;
    const std::vector<TPdfRect> rects = selectionPageRectangles(view);
    if (rects.empty())
        return {};
    TPdfDocumentLock lock(*view.Document()); // the conversions and text reads in one sequence
    for (std::size_t i = 0; i < rects.size(); ++i)
        pieces.push_back(
            {view.GetTextInRect(view.PageToDevice(rects[i])), i > 0 && startsLine(rects[i - 1], rects[i])});
    return joinSelectionPieces(pieces);
}

QString coveredPhrase(TPdfDocument &document, const JsonDocument &entry) {
    const int pageIndex = integerAt(entry, "page");
    const std::string type = textAt(entry, "type");
    std::vector<TPdfRect> rects;
    if (type == "HIGHLIGHT")
        for (const JsonDocument &box : memberAt(entry, "point_data"))
            rects.push_back(rectOf(box));
    else if (type == "RECTANGLE")
        rects.push_back(rectOf(memberAt(entry, "point")));
    TPdfDocumentLock lock(document);
    if (rects.empty() || pageIndex < 0 || pageIndex >= document.PageCount())
        return {};
    // A page loaded only for this read goes again: an export over many pages keeps none of them.
    return document.ReadFromPage(pageIndex,
                                 [&rects](TPdfPage &page) { return textInRectangles(page, rects); });
}
