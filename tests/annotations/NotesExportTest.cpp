// The notes export file of a loan: its exact text in both formats, its dates and reference, the refusal of
// nothing, the writing.
#include "annotations/NotesExport.h"
#include "annotations/CitationMarkup.h"
#include "annotations/NoteDate.h"
#include "model/DetailBook.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A book with two Roman-numbered front pages, markup and "&" in its fields, and an APA citation with the
// service's italics and entities.
TDetailBook fixtureBook() {
    TDetailBook book;
    book.id = "K7";
    // The markup and the ampersand stay as typed in the Markdown heading but are escaped in the
    // HTML title and heading.
    book.judul = "<b>Kalkulus</b> & Aljabar";
    book.penulis = "A & B";
    book.penerbit = "Pustaka <Ilmu>";
    book.tahun_terbit = "2021";
    book.halaman_romawi = 2;
    // In Markdown its entities are decoded and the italic run becomes *Kalkulus & Aljabar*, with
    // the trailing space moved after the closing star. In HTML the <i> tags are kept and the
    // decoded text is escaped again.
    book.apa_style = "A &amp; B (2021). <i>Kalkulus &amp; Aljabar </i>. Pustaka &lt;Ilmu&gt;.";
    return book;
}

// Entries of each kind out of page order: highlights with and without text, frames around text and
// around none, a pen stroke, a note, an entry of no known kind; passages labelled by Roman numeral, by
// number (one repeating a framed text, one empty) and by a label that names no page.
const JsonDocument Annotations = JsonDocument::parse(R"({"id_konten": "K7", "data": [
  {"page": 3, "type": "NOTES", "note_id": "", "color": 374470, "font": "Tahoma", "size": 8, "font_color": 0,
   "date": "25/12/2026", "text": "baris satu\r\nbaris <dua> & tiga", "point": {"left": 1, "top": 2, "right": 3, "bottom": 4}},
  {"page": 0, "type": "HIGHLIGHT", "color": 65535, "point_data": [{"left": 72, "top": 700, "right": 200, "bottom": 680}],
   "point": {"left": 72, "top": 700, "right": 200, "bottom": 680}},
  {"page": 3, "type": "RECTANGLE", "color": 255, "point": {"left": 10, "top": 20, "right": 30, "bottom": 5}},
  {"page": 1, "type": "STAMP"},
  {"page": 2, "type": "INK", "color": 16711680, "point": {"x": 1, "y": 2, "left": 1, "top": 2, "right": 3, "bottom": 1},
   "draw_data": [{"x": 3, "y": 1}]},
  {"page": 0, "type": "HIGHLIGHT", "color": 65535, "point": {"left": 1, "top": 2, "right": 3, "bottom": 1}},
  {"page": 3, "type": "RECTANGLE", "color": 255, "point": {"left": 100, "top": 200, "right": 300, "bottom": 50}},
  {"page": 4, "type": "HIGHLIGHT", "color": 65535, "point": {"left": 1, "top": 2, "right": 3, "bottom": 1}}
]})");
// Passages name their page by its printed label, not by index. "II" lands under index 1. "2" lands
// under index 3, beside the frame holding the same words, and the export prints those words once.
// "xx" matches no page and gets its own heading after the numbered ones. The empty passage adds
// nothing.
const JsonDocument TextCopy = JsonDocument::parse(R"({"id_konten": "K7", "data": [
  {"page": "2", "text": "rumus a & b"},
  {"page": "II", "text": "kata pengantar"},
  {"page": "xx", "text": "lepas"},
  {"page": "1", "text": ""}
]})");

// The book's words under the highlight on the first page and the second frame; nothing elsewhere.
QString covered(const JsonDocument &entry) {
    // Only the highlight that carries point_data gets text. The other page-0 highlight and the
    // page-4 one get none, and the expected export shows no line for them and no heading for page
    // 4.
    if (entry["type"] == "HIGHLIGHT" && entry["page"] == 0 && entry.contains("point_data"))
        return QStringLiteral("teks <yang> disorot & ditandai");
    // The second frame is told apart by its left edge. It returns the same words as the passage
    // labelled "2", and the expected export shows them once.
    if (entry["type"] == "RECTANGLE" && entry["point"]["left"] == 100)
        return QStringLiteral("rumus a & b");
    return {};
}

// Everything in a folder; nothing may stay beside a name a write could not take, not a temporary file.
QStringList leftOver(const QString &folder) {
    // Hidden entries are listed too, so a hidden temporary file left by a failed write would show
    // up.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QString fixtureExport(NotesFormat format) {
    // The callback supplies the words under each annotation; both format tests build from the same
    // fixture.
    return notesDocument(fixtureBook(), Annotations, TextCopy, format, covered);
}

TEST(NotesExport, MarkdownHasTheReferenceOneHeadingPerPageAndTheNotesApartFromTheQuotes) {
    // Headings follow page order rather than entry order. The STAMP adds nothing under Halaman II,
    // and the text-less page-4 highlight gets no heading. Within Halaman 2 the note comes first,
    // then the empty frame, then the quote. The note's lines end in two spaces, the Markdown line
    // break, and its CRLF splits into two lines.
    const QString expected = QStringLiteral(R"(# <b>Kalkulus</b> & Aljabar

Sumber : A & B (2021). *Kalkulus & Aljabar* . Pustaka <Ilmu>.

## Halaman I

> teks <yang> disorot & ditandai

## Halaman II

> kata pengantar

## Halaman 1

*(coretan pulpen)*

## Halaman 2

**Catatan saya, 25 Desember 2026:**  
baris satu  
baris <dua> & tiga

*(kotak tanpa teks)*

> rumus a & b

## Halaman xx

> lepas
)");
    // Comparing std::string values makes a failure print both texts in full.
    EXPECT_EQ(fixtureExport(NotesFormat::Markdown).toStdString(), expected.toStdString());
}

TEST(NotesExport, HtmlEscapesMarkupAndAmpersandsAndBoxesTheNotes) {
    const QString html = fixtureExport(NotesFormat::Html);
    // The title carries the same escaped book title as the h1 below.
    const QString head =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"id\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>&lt;b&gt;Kalkulus&lt;/b&gt; &amp; Aljabar</title>\n<style>\n");
    EXPECT_TRUE(html.startsWith(head)) << html.toStdString();
    // .catatan is the class of the div that boxes the note in the body.
    EXPECT_TRUE(html.contains(QStringLiteral(".catatan {")));
    // Markers become paragraphs of class tanda with their words in brackets, and the note's lines
    // join with <br>. The citation keeps the service's <i> while its decoded text is escaped
    // again, so &lt;Ilmu&gt; stays escaped.
    const QString body =
        QStringLiteral(
            "<h1>&lt;b&gt;Kalkulus&lt;/b&gt; &amp; Aljabar</h1>\n"
            "<p class=\"sumber\">Sumber : A &amp; B (2021). <i>Kalkulus &amp; Aljabar </i>. Pustaka "
            "&lt;Ilmu&gt;.</p>\n"
            "<h2>Halaman I</h2>\n<blockquote>teks &lt;yang&gt; disorot &amp; ditandai</blockquote>\n"
            "<h2>Halaman II</h2>\n<blockquote>kata pengantar</blockquote>\n"
            "<h2>Halaman 1</h2>\n<p class=\"tanda\">(coretan pulpen)</p>\n"
            "<h2>Halaman 2</h2>\n"
            "<div class=\"catatan\">\n<p><strong>Catatan saya, 25 Desember 2026</strong></p>\n"
            "<p>baris satu<br>\nbaris &lt;dua&gt; &amp; tiga</p>\n</div>\n"
            "<p class=\"tanda\">(kotak tanpa teks)</p>\n"
            "<blockquote>rumus a &amp; b</blockquote>\n"
            "<h2>Halaman xx</h2>\n<blockquote>lepas</blockquote>\n") +
        QStringLiteral("</body>\n</html>\n");
    // Prefixing the end of the head and the start of the body pins the body as everything after
    // them, leaving the style rules unchecked.
    EXPECT_TRUE(html.endsWith(QStringLiteral("</head>\n<body>\n") + body)) << html.toStdString();
}

// Without an APA citation ("N/A" or none) the book is named by its author, publisher and year.
TEST(NotesExport, ABookWithoutAnApaCitationIsNamedByItsFields) {
    // Each of these counts as no citation: the service's N/A, an empty string, and italics with no
    // text inside.
    for (const std::string apa : {"N/A", "", "<i></i>"}) {
        TDetailBook book = fixtureBook();
        book.apa_style = apa;
        // No annotations, only the fixture passages; only the opening lines are checked.
        const QString text =
            notesDocument(book, JsonDocument::object(), TextCopy, NotesFormat::Markdown, covered);
        // The field lines end in two spaces so Markdown breaks the line; the last one ends the
        // paragraph instead.
        EXPECT_TRUE(text.startsWith(QStringLiteral("# <b>Kalkulus</b> & Aljabar\n\nPenulis : A & B  \n"
                                                   "Penerbit : Pustaka <Ilmu>  \nTahun Terbit : 2021\n\n")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Sumber")));
    }
}

TEST(NotesExport, APassageIsQuotedAsItIsWhateverItHolds) {
    // Backticks and a leading # would be Markdown syntax. The expected quote keeps them as
    // written, and it prefixes each line with "> " so the second line stays quoted text. The CRLF
    // becomes a line break.
    const JsonDocument copy =
        JsonDocument::parse(R"({"data": [{"page": "1", "text": "kode ```x``` ````\r\n# bukan judul"}]})");
    const QString text =
        notesDocument(fixtureBook(), JsonDocument::object(), copy, NotesFormat::Markdown, covered);
    EXPECT_TRUE(text.endsWith(QStringLiteral("## Halaman 1\n\n> kode ```x``` ````  \n> # bukan judul\n")))
        << text.toStdString();
}

TEST(NotesExport, NoteDatesAreWrittenInIndonesian) {
    // Dates are read day first unless the second number cannot be a month, so 12/31 is read month
    // first. A year of 26 becomes 2026, dots also separate, and outer spaces are dropped. Text
    // that is no date comes back as it is, and an empty string comes back as a null QString.
    const std::pair<std::string, QString> cases[] = {{"25/12/2026", QStringLiteral("25 Desember 2026")},
                                                     {"25/12/26", QStringLiteral("25 Desember 2026")},
                                                     {"2026-03-05", QStringLiteral("5 Maret 2026")},
                                                     {"12/31/2026", QStringLiteral("31 Desember 2026")},
                                                     {"1/1/2027", QStringLiteral("1 Januari 2027")},
                                                     {" 17.8.2026 ", QStringLiteral("17 Agustus 2026")},
                                                     {"kemarin", QStringLiteral("kemarin")},
                                                     {"", QString()}};
    for (const auto &[stored, expected] : cases)
        EXPECT_EQ(noteDateInIndonesian(stored), expected) << stored;
}

TEST(NotesExport, ACitationsItalicsAndEntitiesAreRead) {
    // Tags match without regard to case. <b> is dropped but its text is kept, an empty <i></i>
    // yields no run, and neighbouring plain text merges into one run. Decimal and hex references
    // are decoded. An unknown entity, &#0;, a lone < and a lone & stay as written, and a null
    // string gives no runs.
    const std::pair<QString, std::vector<CitationRun>> cases[] = {
        {QStringLiteral("Siregar (1996). <i>Laskar</i>. Pustaka."),
         {{QStringLiteral("Siregar (1996). "), false},
          {QStringLiteral("Laskar"), true},
          {QStringLiteral(". Pustaka."), false}}},
        {QStringLiteral("<EM>A &amp; B</EM> &#233;t&#xE9; <b>x</b><i></i>"),
         {{QStringLiteral("A & B"), true}, {QStringLiteral(" \u00e9t\u00e9 x"), false}}},
        {QStringLiteral("a < b & c &bogus; &#0;"), {{QStringLiteral("a < b & c &bogus; &#0;"), false}}},
        {QString(), {}}};
    for (const auto &[markup, expected] : cases)
        EXPECT_EQ(citationRuns(markup), expected) << markup.toStdString();
}

TEST(NotesExport, OnlyAnnotationsOfAKnownKindOrCopiedPassagesCount) {
    const JsonDocument empty = JsonDocument::parse(R"({"id_konten": "K7", "data": []})");
    const JsonDocument unknown =
        JsonDocument::parse(R"({"id_konten": "K7", "data": [{"page": 0, "type": "STAMP"}]})");
    const JsonDocument ink =
        JsonDocument::parse(R"({"id_konten": "K7", "data": [{"page": 0, "type": "INK"}]})");
    const JsonDocument copied =
        JsonDocument::parse(R"({"id_konten": "K7", "data": [{"page": "1", "text": ""}]})");
    // An empty data list, an unknown kind or no data at all counts as no notes. An INK entry
    // without points counts, and so does a copied passage with empty text.
    EXPECT_FALSE(hasNotes(empty, empty));
    EXPECT_FALSE(hasNotes(unknown, empty));
    EXPECT_FALSE(hasNotes(JsonDocument::object(), JsonDocument::object()));
    EXPECT_TRUE(hasNotes(ink, empty));
    EXPECT_TRUE(hasNotes(empty, copied));
}

TEST(NotesExport, TheFileTypeFollowsTheSuffix) {
    // The suffix is read without regard to case and .htm counts as HTML. A name that only ends in
    // html, with no dot, is Markdown, as is any other name.
    EXPECT_EQ(notesFormatOf(QStringLiteral("/tmp/a.html")), NotesFormat::Html);
    EXPECT_EQ(notesFormatOf(QStringLiteral("/tmp/a.HTM")), NotesFormat::Html);
    EXPECT_EQ(notesFormatOf(QStringLiteral("/tmp/a.md")), NotesFormat::Markdown);
    EXPECT_EQ(notesFormatOf(QStringLiteral("/tmp/html")), NotesFormat::Markdown);
}

TEST(NotesExport, AWriteReplacesTheFileInUtf8AndAFailedOneLeavesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("catatan.md"));
    // The first text is longer than the second, so an exact read-back shows that the second write
    // replaced the whole file. An empty QString means success.
    ASSERT_EQ(writeNotesFile(path, QStringLiteral("lama, lebih panjang")), QString());
    ASSERT_EQ(writeNotesFile(path, QStringLiteral("Çatatan ✓\n")), QString());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The non-ASCII characters must come out as UTF-8 bytes.
    EXPECT_EQ(written.readAll(), QStringLiteral("Çatatan ✓\n").toUtf8());

    const QString taken = dir.filePath(QStringLiteral("diambil"));
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/catatan.md"))); // a folder holds the name
    // A non-empty return is the failure message.
    EXPECT_NE(writeNotesFile(taken + QStringLiteral("/catatan.md"), QStringLiteral("isi")), QString());
    // Only the folder standing on the name is left, with no temporary file beside it.
    EXPECT_EQ(leftOver(taken), QStringList{QStringLiteral("catatan.md")});
}

TEST(NotesExport, AReadOnlyFolderGetsNoFile) {
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("terkunci"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // Owner read and search only, so creating a file in it fails for an ordinary user.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(locked + QStringLiteral("/probe"));
    // The probe tells whether the permissions bind this user; if they do not, no refusal can be
    // observed.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        GTEST_SKIP() << "a read-only folder stops no write of this user (root)";
    }
    EXPECT_NE(writeNotesFile(locked + QStringLiteral("/catatan.md"), QStringLiteral("isi")), QString());
    // Nothing is left in the folder, not even a temporary file.
    EXPECT_TRUE(leftOver(locked).isEmpty());
    // Write permission is given back so the temporary directory can remove the folder.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
