/*
 * Builds the export text of a member's notes for one book and saves it to disk. groupByPage reads
 * the "data" entries of the annotation document and the copied-text document and turns each into
 * an Item (quote, own note or mark). It files each Item under a PageGroup keyed by zero-based page
 * index, and collects copied passages whose label names no page into label groups placed after the
 * numbered pages. notesDocument then drives one NotesWriter in a fixed order (begin, title
 * heading, reference or author lines, one level-2 heading per group with its items, end) and
 * returns the writer's accumulated out. writeNotesFile saves that text separately.
 */
#include "annotations/NotesExport.h"

#include "annotations/AnnotationValues.h"
#include "annotations/CitationMarkup.h"
#include "annotations/NoteDate.h"
#include "annotations/PageLabel.h"
#include "model/DetailBook.h"

#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

// What an exported entry is: the book's own words quoted, the member's note, or a mark without text.
enum class ItemKind { Quote, OwnNote, Mark };

// One exported entry; date is filled only for own notes and stays empty for quotes and marks,
// which is how noteHeading picks its form.
struct Item {
    ItemKind kind;
    QString text;
    QString date; // a note's, in Indonesian
};

// The entries of one page in the order they were added; label is the printed page label for a
// placed page, or the copied passage's raw label for an unplaced one.
struct PageGroup {
    QString label;
    std::vector<Item> items;

    // A passage quoted twice on one page (highlighted and copied) is shown once.
    void add(Item item) {
        // Only two quotes with exactly equal text count as a repeat; marks and own notes are
        // always kept, even when the same text appears twice.
        const bool repeated =
            item.kind == ItemKind::Quote && std::any_of(items.begin(), items.end(), [&](const Item &shown) {
                return shown.kind == ItemKind::Quote && shown.text == item.text;
            });
        if (!repeated)
            items.push_back(std::move(item));
    }
};

// Reads the service's bytes as UTF-8, as QString::fromStdString does.
QString q(const std::string &text) {
    return QString::fromStdString(text);
}

// Lines separated by LF whatever the source used (notes keep CR LF).
QStringList linesOf(const QString &text) {
    QString lf = text;
    // CR LF is replaced first so it becomes one break rather than two; a lone CR left afterwards
    // is then a break of its own. Example: "a\r\nb\rc" gives "a", "b", "c".
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Empty lines are kept, so a text ending in a break yields a trailing empty line.
    return lf.split(QLatin1Char('\n'));
}

// The page index a copied passage's printed label names, when it names one.
std::optional<int> pageIndexOfLabel(const std::string &label, int romanPages) {
    // An all-digit label of at most nine digits fits an int for std::stoi and counts after the
    // front matter. Example with romanPages 4: "3" gives 3 - 1 + 4 = index 6. A negative
    // romanPages counts as zero.
    if (!label.empty() && label.size() < 10 &&
        std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::stoi(label) - 1 + std::max(romanPages, 0);
    // Otherwise the label is compared with each front-matter page's upper-case numeral, over at
    // most 4000 pages; a lower-case numeral or any other label yields nothing.
    for (int index = 0; index < std::min(romanPages, 4000); ++index)
        if (romanNumeral(index + 1) == label)
            return index;
    return std::nullopt;
}

// The same four types annotationItem handles; hasNotes uses it to tell whether an annotation
// document has an entry worth exporting.
bool exportedKind(const std::string &type) {
    return type == "HIGHLIGHT" || type == "RECTANGLE" || type == "INK" || type == "NOTES";
}

// A highlight without text is left out; a frame around no text and a pen stroke are marked by their page.
std::optional<Item> annotationItem(const JsonDocument &entry, const CoveredText &coveredText) {
    // coveredText is consulted only for highlights and frames; the entry's own "text" field is
    // read only for NOTES.
    const std::string type = textAt(entry, "type");
    if (type == "HIGHLIGHT" || type == "RECTANGLE") {
        const QString text = coveredText(entry).trimmed();
        if (!text.isEmpty())
            return Item{ItemKind::Quote, text, {}};
        if (type == "RECTANGLE")
            return Item{ItemKind::Mark, QStringLiteral("(kotak tanpa teks)"), {}};
        return std::nullopt;
    }
    if (type == "INK")
        return Item{ItemKind::Mark, QStringLiteral("(coretan pulpen)"), {}};
    if (type == "NOTES")
        return Item{ItemKind::OwnNote, q(textAt(entry, "text")), noteDateInIndonesian(textAt(entry, "date"))};
    return std::nullopt;
}

// The entries of both documents by page: pages in order, then passages whose label names no page.
std::vector<PageGroup> groupByPage(const TDetailBook &book, const JsonDocument &annotations,
                                   const JsonDocument &textCopy, const CoveredText &coveredText) {
    // std::map keeps placed pages sorted by index, which gives the export its page order; unplaced
    // groups keep the order in which their labels first appear.
    std::map<int, PageGroup> pages;
    std::vector<PageGroup> unplaced;
    // Creates the group on first use and sets its label on every call, from the index and the
    // book's front-matter count.
    auto pageGroup = [&](int index) -> PageGroup & {
        PageGroup &group = pages[index];
        group.label = q(printedPageLabel(index, book.halaman_romawi));
        return group;
    };
    // Annotations are placed first, so on each page they come before copied passages, and a copied
    // passage equal to a quote already on that page is dropped by add.
    for (const JsonDocument &entry : memberAt(annotations, "data"))
        if (std::optional<Item> item = annotationItem(entry, coveredText))
            pageGroup(integerAt(entry, "page")).add(std::move(*item));
    for (const JsonDocument &entry : memberAt(textCopy, "data")) {
        const std::string label = textAt(entry, "page");
        Item item{ItemKind::Quote, q(textAt(entry, "text")).trimmed(), {}};
        // Blank passages are skipped before any group is made, so they never produce an empty page
        // heading.
        if (item.text.isEmpty())
            continue;
        if (std::optional<int> index = pageIndexOfLabel(label, book.halaman_romawi)) {
            pageGroup(*index).add(std::move(item));
            continue;
        }
        // Passages with the same unresolvable label share one group, found by a linear search.
        auto same = std::find_if(unplaced.begin(), unplaced.end(),
                                 [&](const PageGroup &group) { return group.label == q(label); });
        if (same == unplaced.end())
            same = unplaced.insert(unplaced.end(), PageGroup{q(label), {}});
        same->add(std::move(item));
    }
    std::vector<PageGroup> ordered;
    for (auto &[index, group] : pages)
        ordered.push_back(std::move(group));
    ordered.insert(ordered.end(), unplaced.begin(), unplaced.end());
    return ordered;
}

// The book's citation to head the export: its APA form when the service has one.
std::optional<std::vector<CitationRun>> reference(const TDetailBook &book) {
    // An empty or "N/A" field, or one that citationRuns splits into no runs, makes notesDocument
    // fall back to the author, publisher and year lines.
    if (book.apa_style.empty() || book.apa_style == "N/A")
        return std::nullopt;
    std::vector<CitationRun> runs = citationRuns(q(book.apa_style));
    if (runs.empty())
        return std::nullopt;
    return runs;
}

QString noteHeading(const Item &note) {
    // Without a date the heading is the bare label; with one, a comma and the date follow it.
    return note.date.isEmpty() ? QStringLiteral("Catatan saya")
                               : QStringLiteral("Catatan saya, ") + note.date;
}

// The blocks of an export file in one format.
class NotesWriter {
public:
    virtual ~NotesWriter() = default;
    // Called once, before any other block, with the book's title; only HtmlWriter uses it.
    virtual void begin(const QString &title) = 0;
    virtual void heading(int level, const QString &text) = 0;
    virtual void lines(const QStringList &lines) = 0;
    virtual void reference(const std::vector<CitationRun> &runs) = 0;
    virtual void quote(const QString &text) = 0;
    virtual void ownNote(const QString &heading, const QString &text) = 0;
    virtual void mark(const QString &text) = 0;
    virtual void end() = 0;
    // The text built so far; every block call appends to it, and notesDocument returns it after
    // end().
    QString out;
};

// Markdown shows every text as it is: nothing of the book's fields or the notes is escaped.
class MarkdownWriter : public NotesWriter {
public:
    void begin(const QString &) override {}
    void heading(int level, const QString &text) override {
        // One '#' per level, then a space: level 2 gives "## Halaman 5".
        block(QString(level, QLatin1Char('#')) + QLatin1Char(' ') + text);
    }
    // Two spaces before each LF make a Markdown hard line break, keeping all the lines in one
    // paragraph.
    void lines(const QStringList &lines) override { block(lines.join(QStringLiteral("  \n"))); }
    // Italics as *...*, with the spaces at a run's ends kept outside the marks.
    void reference(const std::vector<CitationRun> &runs) override {
        QString text = QStringLiteral("Sumber : ");
        for (const CitationRun &run : runs) {
            const QString inner = run.text.trimmed();
            if (!run.italic || inner.isEmpty()) {
                text += run.text;
                continue;
            }
            // indexOf finds where the trimmed text starts after the leading spaces. Example: run "
            // Title " gives lead 1 and " *Title* ".
            const qsizetype lead = run.text.indexOf(inner);
            text += run.text.left(lead) + QLatin1Char('*') + inner + QLatin1Char('*') +
                    run.text.mid(lead + inner.size());
        }
        block(text);
    }
    void quote(const QString &text) override {
        QStringList quoted;
        for (const QString &line : linesOf(text))
            quoted << QStringLiteral("> ") + line;
        lines(quoted);
    }
    void ownNote(const QString &heading, const QString &text) override {
        // The bold heading is the first line of the same paragraph as the note's lines.
        lines(QStringList{QStringLiteral("**") + heading + QStringLiteral(":**")} + linesOf(text));
    }
    void mark(const QString &text) override { block(QLatin1Char('*') + text + QLatin1Char('*')); }
    void end() override {}

private:
    void block(const QString &text) {
        // Every block after the first is preceded by an empty line so blocks stay separate
        // paragraphs; the text ends with one LF.
        out += (out.isEmpty() ? QString() : QStringLiteral("\n")) + text + '\n';
    }
};

// A page to print or hand in: the member's notes boxed apart from the quoted book text.
class HtmlWriter : public NotesWriter {
public:
    void begin(const QString &title) override {
        // Assigns rather than appends, so begin must be the first call on the writer.
        out =
            QStringLiteral("<!DOCTYPE html>\n<html lang=\"id\">\n<head>\n<meta charset=\"utf-8\">\n<title>") +
            title.toHtmlEscaped() +
            QStringLiteral(
                "</title>\n<style>\n"
                "blockquote { margin: 0.6em 0 0.6em 1.5em; font-style: italic; }\n"
                ".catatan { margin: 0.6em 0; padding: 0.4em 0.8em; border-left: 4px solid #F1C40F; "
                "background: #FFF9E0; }\n"
                ".catatan p { margin: 0.2em 0; }\n"
                ".tanda { color: #666666; }\n"
                "</style>\n</head>\n<body>\n");
    }
    void heading(int level, const QString &text) override {
        const QString tag = QStringLiteral("h%1").arg(level);
        // The two-string arg substitutes both markers in one pass, so a "%1" inside the text is
        // not replaced again.
        out += QStringLiteral("<%1>%2</%1>\n").arg(tag, text.toHtmlEscaped());
    }
    void lines(const QStringList &lines) override { out += QStringLiteral("<p>%1</p>\n").arg(joined(lines)); }
    void reference(const std::vector<CitationRun> &runs) override {
        QString text;
        for (const CitationRun &run : runs)
            text += run.italic ? QStringLiteral("<i>%1</i>").arg(run.text.toHtmlEscaped())
                               : run.text.toHtmlEscaped();
        out += QStringLiteral("<p class=\"sumber\">Sumber : %1</p>\n").arg(text);
    }
    void quote(const QString &text) override {
        out += QStringLiteral("<blockquote>%1</blockquote>\n").arg(joined(linesOf(text)));
    }
    void ownNote(const QString &heading, const QString &text) override {
        // The box's class is the one whose style begin wrote into the page head.
        out += QStringLiteral("<div class=\"catatan\">\n<p><strong>%1</strong></p>\n<p>%2</p>\n</div>\n")
                   .arg(heading.toHtmlEscaped(), joined(linesOf(text)));
    }
    void mark(const QString &text) override {
        out += QStringLiteral("<p class=\"tanda\">%1</p>\n").arg(text.toHtmlEscaped());
    }
    // Closes the body and html elements that begin opened.
    void end() override { out += QStringLiteral("</body>\n</html>\n"); }

private:
    // Escapes each line before joining, so the <br> breaks are the only markup added.
    static QString joined(const QStringList &lines) {
        QStringList escaped;
        for (const QString &line : lines)
            escaped << line.toHtmlEscaped();
        return escaped.join(QStringLiteral("<br>\n"));
    }
};

// Sends one item to the writer call for its kind; an own note's heading is built here from its
// date.
void writeItem(NotesWriter &writer, const Item &item) {
    switch (item.kind) {
    case ItemKind::Quote:
        writer.quote(item.text);
        break;
    case ItemKind::OwnNote:
        writer.ownNote(noteHeading(item), item.text);
        break;
    case ItemKind::Mark:
        writer.mark(item.text);
        break;
    }
}

} // namespace

NotesFormat notesFormatOf(const QString &path) {
    // Compared case-insensitively, so "NOTES.HTML" is HTML; any other extension, or none, is
    // Markdown.
    return path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) ||
                   path.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive)
               ? NotesFormat::Html
               : NotesFormat::Markdown;
}

bool hasNotes(const JsonDocument &annotations, const JsonDocument &textCopy) {
    const JsonDocument &entries = memberAt(annotations, "data");
    // An annotation counts by its type alone, without looking at covered text; a copied-text
    // document counts as soon as its data member has any entry.
    const bool annotated = std::any_of(entries.begin(), entries.end(), [](const JsonDocument &entry) {
        return exportedKind(textAt(entry, "type"));
    });
    return annotated || !memberAt(textCopy, "data").empty();
}

QString notesDocument(const TDetailBook &book, const JsonDocument &annotations, const JsonDocument &textCopy,
                      NotesFormat format, const CoveredText &coveredText) {
    MarkdownWriter markdown;
    HtmlWriter html;
    // Both writers are built, and the one matching format is used through the base reference; the
    // other stays empty.
    NotesWriter &writer = format == NotesFormat::Html ? static_cast<NotesWriter &>(html) : markdown;
    writer.begin(q(book.judul));
    writer.heading(1, q(book.judul));
    // A usable APA citation replaces the author, publisher and year, which otherwise appear as one
    // paragraph of three lines.
    if (const auto runs = reference(book))
        writer.reference(*runs);
    else
        writer.lines({QStringLiteral("Penulis : ") + q(book.penulis),
                      QStringLiteral("Penerbit : ") + q(book.penerbit),
                      QStringLiteral("Tahun Terbit : ") + q(book.tahun_terbit)});
    for (const PageGroup &page : groupByPage(book, annotations, textCopy, coveredText)) {
        // Each group gets a level-2 heading with its label, so an unplaced passage's group shows
        // its raw label.
        writer.heading(2, QStringLiteral("Halaman ") + page.label);
        for (const Item &item : page.items)
            writeItem(writer, item);
    }
    writer.end();
    return writer.out;
}

QString writeNotesFile(const QString &path, const QString &text) {
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    // A short write counts as failure, and commit is reached only after a full write; the error
    // string comes from whichever step failed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}
