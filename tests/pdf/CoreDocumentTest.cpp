// Loading documents in every form, the failures each ends in, the page cache and closing.
#include "pdf/PdfiumCore.h"
#include "tests/pdf/CorePdfBuilder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace {

// Builds a three-page fixture with one line of text per page, numbered from 1, so a test can tell
// which page it holds by reading that page's text; for example, index 2 reads "Halaman 3".
std::string threePages() {
    std::vector<FixturePage> pages(3);
    for (int i = 0; i < 3; ++i)
        pages[i].content = fixtureText(72, 700, 12, "Halaman " + std::to_string(i + 1));
    return buildFixturePdf(pages);
}

// Returns the whole text of one page by reading from character 0 through the page's character
// count. GetPage raises EPdfException for an index outside the document, so callers that pass such
// an index must expect the throw.
QString firstText(TPdfDocument &doc, int index) {
    TPdfPage *page = doc.GetPage(index);
    return page->ReadText(0, page->GetCharCount());
}

// Writes the bytes to a file called name inside the temporary directory and returns its full path.
// A failed open is only a non-fatal expectation, so the path is returned anyway and the later load
// is what reports the missing or empty file.
QString writeFile(const QTemporaryDir &dir, const QString &name, const std::string &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
    return path;
}

// Turns the outcome of action into one comparable string: the message of an E, the message of any
// other std::exception prefixed with "other exception: ", or "no exception" when nothing is
// thrown. Because E is caught first, a single equality check tells the expected exception type
// apart from any other type.
template <class E> std::string messageOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const E &error) {
        return error.what();
    } catch (const std::exception &other) {
        return std::string("other exception: ") + other.what();
    }
    return "no exception";
}

// Loads one three-page document through all nine load forms. Each form must open it with three
// pages and readable text. Bytes() must equal the input only for forms marked whole, and Close
// must empty it every time.
TEST(CoreDocument, EveryLoadFormOpensTheSameDocument) {
    const std::string pdf = threePages();
    QTemporaryDir dir;
    const QString path = writeFile(dir, "book.pdf", pdf);
    QByteArray bytes = QByteArray::fromStdString(pdf);
    // Puts 7 bytes in front of the document and 4 behind it, so the byte-range form at index 7
    // with the document's length selects exactly the original bytes.
    QByteArray padded = "garbage" + bytes + "tail";
    // One buffer serves both the stream form and the active-stream form; the stream form rewinds
    // it with seek(0) before it loads.
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    int customReads = 0;
    // Custom carries the byte array and the read counter through the void pointer that
    // LoadFromCustom hands back to the callback.
    struct Custom {
        const QByteArray *bytes;
        int *reads;
    } custom{&bytes, &customReads};
    // Read callback for LoadFromCustom. It counts every call and copies size bytes from position.
    // It returns false for any request that would pass the end, for example position 10 with size
    // 5 on a 12-byte array.
    auto read = [](void *param, quint64 position, void *buffer, quint64 size) {
        auto *c = static_cast<Custom *>(param);
        ++*c->reads;
        if (position + size > quint64(c->bytes->size()))
            return false;
        std::memcpy(buffer, c->bytes->constData() + position, size);
        return true;
    };
    // `whole`: the engine reads a byte array the document holds, which it gives for a second document.
    const struct {
        const char *name;
        std::function<void(TPdfDocument &)> load;
        bool whole;
    } forms[] = {
        {"stream", [&](TPdfDocument &d) { stream.seek(0), d.LoadFromStream(&stream); }, true},
        {"file", [&](TPdfDocument &d) { d.LoadFromFile(path); }, true},
        {"mapped file", [&](TPdfDocument &d) { d.LoadFromFile(path, {}, dloMMF); }, false},
        {"file on demand", [&](TPdfDocument &d) { d.LoadFromFile(path, {}, dloOnDemand); }, false},
        {"active stream", [&](TPdfDocument &d) { d.LoadFromActiveStream(&stream); }, false},
        {"custom", [&](TPdfDocument &d) { d.LoadFromCustom(read, quint64(bytes.size()), &custom); }, false},
        {"active buffer", [&](TPdfDocument &d) { d.LoadFromActiveBuffer(bytes.constData(), bytes.size()); },
         false},
        {"bytes", [&](TPdfDocument &d) { d.LoadFromBytes(bytes); }, true},
        {"byte range", [&](TPdfDocument &d) { d.LoadFromBytes(padded, 7, bytes.size()); }, false},
    };
    // Each form gets a fresh document, so no state carries over from the form before; SCOPED_TRACE
    // adds the form's name to any failure.
    for (const auto &form : forms) {
        SCOPED_TRACE(form.name);
        TPdfDocument doc;
        form.load(doc);
        EXPECT_TRUE(doc.GetActive());
        EXPECT_EQ(doc.GetPageCount(), 3);
        EXPECT_EQ(firstText(doc, 2), "Halaman 3");
        // A whole form must hand back the input unchanged, and every other form must report an
        // empty array.
        EXPECT_EQ(doc.Bytes(), form.whole ? bytes : QByteArray());
        doc.Close();
        EXPECT_TRUE(doc.Bytes().isEmpty());
    }
    // The custom form must really have read through the callback, not just opened the document
    // some other way.
    EXPECT_GT(customReads, 0);
}

// FileName returns the path given to LoadFromFile while the document is open. Close resets it to
// empty, along with the active flag and the page count.
TEST(CoreDocument, FileNameIsKeptWhileOpen) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "book.pdf", threePages());
    TPdfDocument doc;
    doc.LoadFromFile(path);
    EXPECT_EQ(doc.FileName(), path);
    doc.Close();
    EXPECT_EQ(doc.FileName(), "");
    EXPECT_FALSE(doc.GetActive());
    EXPECT_EQ(doc.GetPageCount(), 0);
}

// A real document is loaded first, so loading the empty stream is seen to close it. An empty
// stream, an empty byte array and a null active stream each leave the document inactive without
// raising anything. After that, asking for a page reports that no document is open.
TEST(CoreDocument, EmptyInputLoadsNothingWithoutError) {
    QByteArray empty;
    QBuffer stream(&empty);
    stream.open(QIODevice::ReadOnly);
    TPdfDocument doc;
    doc.LoadFromBytes(QByteArray::fromStdString(threePages()));
    doc.LoadFromStream(&stream);
    EXPECT_FALSE(doc.GetActive());
    EXPECT_EQ(doc.GetPageCount(), 0);
    doc.LoadFromBytes(empty);
    EXPECT_FALSE(doc.GetActive());
    doc.LoadFromActiveStream(nullptr);
    EXPECT_FALSE(doc.GetActive());
    EXPECT_EQ(messageOf<EPdfException>([&] { doc.GetPage(0); }), "PDF document is not open");
}

// Each case loads its bytes with an optional password and compares the resulting message. A
// truncated file, an empty page tree, a missing password and a wrong password all fail, and only
// the right password loads.
TEST(CoreDocument, EngineErrorsBecomeTheirMessages) {
    const std::string pdf = threePages();
    const std::string locked = encryptFixturePdf(pdf, "rahasia");
    struct Case {
        const char *name;
        std::string bytes;
        QByteArray password;
        std::string expected;
    } cases[] = {
        {"not a PDF", std::string(2000, 'x'), {}, "File is not a PDF document or is corrupted"},
        {"cut after the header",
         pdf.substr(0, pdf.find("1 0 obj")),
         {},
         "File is not a PDF document or is corrupted"},
        {"cut before the first page",
         pdf.substr(0, pdf.find("3 0 obj")),
         {},
         "File is not a PDF document or is corrupted"},
        {"a page tree without pages", buildFixturePdf({}), {}, "File is not a PDF document or is corrupted"},
        {"no password", locked, {}, "Password required oder invalid password"},
        {"wrong password", locked, "salah", "Password required oder invalid password"},
        {"right password", locked, "rahasia", "no exception"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPdfDocument doc;
        EXPECT_EQ(messageOf<EPdfException>(
                      [&] { doc.LoadFromBytes(QByteArray::fromStdString(c.bytes), c.password); }),
                  c.expected);
        // The document must be active exactly when the load raised nothing, so every failed case
        // must also leave it closed.
        EXPECT_EQ(doc.GetActive(), c.expected == "no exception")
            << "a failed load leaves the document closed";
    }
    // The right password must also decrypt the content, so the page text is read and not just the
    // load checked.
    TPdfDocument doc;
    doc.LoadFromBytes(QByteArray::fromStdString(locked), "rahasia");
    EXPECT_EQ(firstText(doc, 0), "Halaman 1");
}

// Cuts the document at a quarter, at half, and 40 bytes before its end. A cut copy may load or
// fail. If it loads, a page may fail only with the page error message. If it fails, the document
// must be left inactive.
TEST(CoreDocument, TruncatedOrCorruptDocumentsFailCleanly) {
    const std::string pdf = threePages();
    for (size_t cut : {pdf.size() / 4, pdf.size() / 2, pdf.size() - 40}) {
        SCOPED_TRACE(cut);
        std::string damaged = pdf.substr(0, cut);
        TPdfDocument doc;
        try {
            doc.LoadFromBytes(QByteArray::fromStdString(damaged));
            for (int i = 0; i < doc.GetPageCount(); ++i) {
                try {
                    firstText(doc, i);
                } catch (const EPdfException &error) {
                    EXPECT_STREQ(error.what(), "Page does not exist or data error");
                }
            }
        } catch (const EPdfException &error) {
            EXPECT_FALSE(doc.GetActive());
        }
    }
}

// Damaged files: whatever the damage, every operation ends normally or in an EPdfException.
TEST(CoreDocument, MutatedDocumentsFailOnlyWithPdfExceptions) {
    // Two identical pages hold a word broken across two lines and a link annotation. This gives
    // drawing, text reading, link counting and search real work to do on every damaged copy.
    FixturePage page;
    page.content = fixtureText(72, 700, 12, "Kunjungi www.kelvara.id untuk buku-") +
                   fixtureText(72, 686, 12, "buku baru");
    page.annots.push_back("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] >>");
    const std::string pdf = buildFixturePdf({page, page});
    // The fixed seed makes the 150 rounds of damage the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(2024);
    QImage image(60, 80, QImage::Format_RGB32);
    int opened = 0;
    for (int round = 0; round < 150; ++round) {
        std::string damaged = pdf;
        // Each round overwrites 12 randomly chosen bytes with random values; the same position may
        // be hit twice.
        for (int i = 0; i < 12; ++i)
            damaged[random() % damaged.size()] = char(random() % 256);
        TPdfDocument doc;
        try {
            doc.LoadFromBytes(QByteArray::fromStdString(damaged));
            ++opened;
            for (int p = 0; p < doc.GetPageCount(); ++p) {
                try {
                    TPdfPage *pg = doc.GetPage(p);
                    QPainter painter(&image);
                    // The rotation cycles with round % 4, and the last BeginFind argument
                    // alternates with round % 2, so each combination runs over many different
                    // damaged copies.
                    pg->Draw(painter, 0, 0, 60, 80, TPdfPageRotation(round % 4), proAnnotations);
                    pg->ReadText(0, pg->GetCharCount());
                    pg->GetWebLinkCount();
                    int index = 0, count = 0;
                    // Drains every match. The index and count found are not checked; the loop only
                    // has to end without a non-PDF exception.
                    if (pg->BeginFind("buku", false, true, round % 2))
                        while (pg->FindNext(index, count)) {
                        }
                } catch (const EPdfException &) {
                }
            }
        } catch (const EPdfException &) {
            EXPECT_FALSE(doc.GetActive());
        }
    }
    // At least one damaged copy must open; otherwise the page-level operations above were never
    // exercised.
    EXPECT_GT(opened, 0);
}

// A missing file raises a std::runtime_error whose message names the file, and it is not an
// EPdfException. A file claiming 2^32 bytes is refused with the too-large message under the
// normal, mapped and on-demand options alike.
TEST(CoreDocument, FileFailures) {
    QTemporaryDir dir;
    TPdfDocument doc;
    const std::string missing =
        messageOf<std::runtime_error>([&] { doc.LoadFromFile(dir.filePath("missing.pdf")); });
    // The missing-file message must name the file.
    EXPECT_NE(missing.find("missing.pdf"), std::string::npos) << missing;
    EXPECT_EQ(messageOf<EPdfException>([&] { doc.LoadFromFile(dir.filePath("missing.pdf")); }),
              "other exception: " + missing)
        << "an operating-system error is raised as such";
    // A sparse file claiming 4 GiB is refused before anything is read.
    const QString big = dir.filePath("besar.pdf");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Resizing to 1 << 32, which is 4294967296 bytes, gives the file that length without
        // writing its contents.
        ASSERT_TRUE(file.resize(qint64(1) << 32));
    }
    for (TPdfDocumentLoadOption option : {dloNormal, dloMMF, dloOnDemand})
        EXPECT_EQ(messageOf<EPdfException>([&] { doc.LoadFromFile(big, {}, option); }),
                  "PDF file \"besar.pdf\" is too large");
    // None of the refused loads may leave the document open.
    EXPECT_FALSE(doc.GetActive());
}

// Index and count must describe a range inside the array. An index equal to the size, or -1, fails
// on Index. A count running past the end, such as 1 plus the size, or a negative count fails on
// Count. When both are wrong, as with index equal to the size and count 1, Index is the one
// reported.
TEST(CoreDocument, ByteRangeArguments) {
    const QByteArray bytes = QByteArray::fromStdString(threePages());
    TPdfDocument doc;
    struct Case {
        qint64 index, count;
        std::string expected;
    } cases[] = {
        {bytes.size(), 1, "Functions argument \"Index\" out of range"},
        {-1, 10, "Functions argument \"Index\" out of range"},
        {1, bytes.size(), "Functions argument \"Count\" out of range"},
        {0, -1, "Functions argument \"Count\" out of range"},
        {0, bytes.size(), "no exception"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(messageOf<EPdfArgumentOutOfRange>([&] { doc.LoadFromBytes(bytes, c.index, c.count); }),
                  c.expected)
            << c.index << "+" << c.count;
}

// The device claims 2^32 bytes through size() but holds only the document. The load must still
// find all three pages and not refuse the stream as too large.
TEST(CoreDocument, StreamClaimingMoreThanItHolds) {
    // A device that says it holds 4 GiB but delivers only the document.
    class Liar : public QBuffer {
    public:
        using QBuffer::QBuffer;
        qint64 size() const override { return qint64(1) << 32; }
    };
    QByteArray bytes = QByteArray::fromStdString(threePages());
    Liar stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TPdfDocument doc;
    doc.LoadFromStream(&stream);
    EXPECT_EQ(doc.GetPageCount(), 3);
}

// GetPage caches pages, so the same index returns the same object. Page::Close unloads a page but
// keeps the cached object. The next read reloads it in place. For three pages, indices -1 and 3
// are out of range.
TEST(CoreDocument, PageCacheAndPageClose) {
    TPdfDocument doc;
    doc.LoadFromBytes(QByteArray::fromStdString(threePages()));
    TPdfPage *page = doc.GetPage(1);
    EXPECT_EQ(doc.GetPage(1), page);
    EXPECT_TRUE(page->IsLoaded());
    page->Close();
    EXPECT_FALSE(page->IsLoaded());
    // A count of 100 is far past the 9 characters on this page, and only the page's own text comes
    // back.
    EXPECT_EQ(page->ReadText(0, 100), "Halaman 2") << "a closed page reopens on use";
    EXPECT_TRUE(page->IsLoaded());
    EXPECT_EQ(doc.GetPage(1), page);
    for (int index : {-1, 3})
        EXPECT_EQ(messageOf<EPdfException>([&] { doc.GetPage(index); }), "Page does not exist or data error");
}

// ReadPageText loads a page only for the read and releases it afterwards, unless the page was
// already loaded through GetPage, in which case it stays loaded.
TEST(CoreDocument, ReadPageTextReleasesOnlyPagesItLoaded) {
    TPdfDocument doc;
    doc.LoadFromBytes(QByteArray::fromStdString(threePages()));
    TPdfPage *shown = doc.GetPage(0);
    EXPECT_EQ(doc.ReadPageText(0), "Halaman 1");
    EXPECT_TRUE(shown->IsLoaded()) << "a page loaded before the read stays loaded";
    for (int index : {1, 2}) {
        EXPECT_EQ(doc.ReadPageText(index), QString("Halaman %1").arg(index + 1));
        // GetPage returns the cached object here without reloading it, so IsLoaded shows the state
        // ReadPageText left behind.
        EXPECT_FALSE(doc.GetPage(index)->IsLoaded()) << index;
    }
    // A page released by ReadPageText can be read again through the same call.
    EXPECT_EQ(doc.ReadPageText(1), "Halaman 2") << "a released page reads again";
    for (int index : {-1, 3})
        EXPECT_EQ(messageOf<EPdfException>([&] { doc.ReadPageText(index); }),
                  "Page does not exist or data error");
    doc.Close();
    EXPECT_EQ(messageOf<EPdfException>([&] { doc.ReadPageText(0); }), "PDF document is not open");
}

// An unsupported feature at document level, here an embedded-file name tree, makes the load fail
// and leaves the document inactive. A feature on a single page, here a sound annotation, fails
// only when that page is fetched. The document stays open, and the other page is still readable.
TEST(CoreDocument, UnsupportedFeaturesAreRaised) {
    FixturePage withSound;
    withSound.annots.push_back("<< /Type /Annot /Subtype /Sound /Rect [0 0 10 10] >>");
    FixturePage plain;
    const std::string pageFeature = buildFixturePdf({plain, withSound});
    const std::string docFeature =
        buildFixturePdf({plain}, "/Names << /EmbeddedFiles << /Names [(a.txt) << /Type /Filespec >>] >> >>");
    TPdfDocument doc;
    EXPECT_EQ(messageOf<EPdfUnsupportedFeatureException>(
                  [&] { doc.LoadFromBytes(QByteArray::fromStdString(docFeature)); }),
              "Function Attachment not supported");
    EXPECT_FALSE(doc.GetActive());
    doc.LoadFromBytes(QByteArray::fromStdString(pageFeature));
    // The plain fixture page has no content, so its text is empty.
    EXPECT_EQ(firstText(doc, 0), "");
    EXPECT_EQ(messageOf<EPdfUnsupportedFeatureException>([&] { doc.GetPage(1); }),
              "Function Sound not supported");
    EXPECT_TRUE(doc.GetActive());
}

TEST(CoreDocument, DocumentProperties) {
    QByteArray written;
    {
        // The inner block ends the painter and writer before the bytes are loaded, so written
        // holds the finished file.
        QBuffer out(&written);
        out.open(QIODevice::WriteOnly);
        QPdfWriter writer(&out);
        writer.setTitle("Sejarah Nusantara");
        writer.setCreator("Kelvara");
        QPainter painter(&writer);
        painter.drawText(100, 100, "x");
    }
    TPdfDocument doc;
    EXPECT_EQ(messageOf<EPdfException>([&] { doc.GetMetaText("Title"); }), "PDF document is not open");
    doc.LoadFromBytes(written);
    EXPECT_EQ(doc.GetMetaText("Title"), "Sejarah Nusantara");
    EXPECT_EQ(doc.GetMetaText("Creator"), "Kelvara");
    EXPECT_EQ(doc.GetMetaText("Keywords"), "");
    // An unencrypted document reports every permission bit set and a security handler revision of
    // -1; print scaling is on and one copy is requested.
    EXPECT_EQ(doc.GetPermissions(), 0xFFFFFFFFu);
    EXPECT_EQ(doc.GetSecurityHandlerRevision(), -1);
    EXPECT_TRUE(doc.GetPrintScaling());
    EXPECT_EQ(doc.GetNumberOfCopies(), 1);

    // The second document is encrypted, and its viewer preferences turn print scaling off and ask
    // for 3 copies. Its page turned by 270 degrees reports 792 by 612, the unturned size with
    // width and height swapped.
    FixturePage upright, turned;
    turned.rotate = 270;
    const std::string pdf =
        buildFixturePdf({upright, turned}, "/ViewerPreferences << /PrintScaling /None /NumCopies 3 >>");
    doc.LoadFromBytes(QByteArray::fromStdString(encryptFixturePdf(pdf, "kunci")), "kunci");
    EXPECT_EQ(doc.GetFileVersion(), 17);
    EXPECT_NE(doc.GetSecurityHandlerRevision(), -1);
    EXPECT_FALSE(doc.GetPrintScaling());
    EXPECT_EQ(doc.GetNumberOfCopies(), 3);
    EXPECT_EQ(doc.GetPageSize(0), (TPdfPoint{612, 792}));
    EXPECT_EQ(doc.GetPageSize(1), (TPdfPoint{792, 612}));
    // Asking for the size of page 2 when only pages 0 and 1 exist gives the page error.
    EXPECT_EQ(messageOf<EPdfException>([&] { doc.GetPageSize(2); }), "Page does not exist or data error");
}

// A page tree whose /Count claims more pages than the file's bytes could hold is counted leaf by leaf, so
// a claim of billions, or of a hundred in a file of a few hundred bytes, makes no page table of that
// length; a tree that lists itself among its kids is not followed round.
TEST(CoreDocument, APageCountBeyondTheFileIsCountedInstead) {
    // One page object text serves both object 3 and object 4; it is appended after "3" and after
    // "4" to make "3 0 obj" and "4 0 obj".
    const std::string page = " 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >> endobj\n";
    const struct {
        const char *name;
        std::string header;
        std::string kids;
        const char *count;
        int pages;
    } cases[] = {
        {"two pages", "%PDF-1.4", "3 0 R 4 0 R", "2000000000", 2},
        {"a cycle", "%PDF-1.4", "3 0 R 2 0 R 4 0 R", "2000000000", 2},
        {"one page", "%PDF-1.4", "3 0 R", "2000000000", 1},
        {"a broken header, repaired", "%PDFDF-1.4", "3 0 R", "2000000000", 1},
        {"a claim under the file's length in bytes", "%PDF-1.4", "3 0 R", "100", 1},
        {"a true count", "%PDF-1.4", "3 0 R 4 0 R", "2", 2},
    };
    // Every case must count the real leaf pages, whatever /Count claims, and must read page 0's
    // media box as 300 by 400.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Builds a file from a header, a catalog, a page tree whose kids and /Count come from the
        // case, the two page objects and a trailer; no cross-reference table is written.
        const std::string pdf = c.header +
                                "\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                "2 0 obj << /Type /Pages /Kids [" +
                                c.kids + "] /Count " + c.count + " >> endobj\n3" + page + "4" + page +
                                "trailer << /Size 5 /Root 1 0 R >>\n%%EOF\n";
        TPdfDocument doc;
        doc.LoadFromBytes(QByteArray::fromStdString(pdf));
        EXPECT_EQ(doc.PageCount(), c.pages);
        EXPECT_EQ(doc.GetPageSize(0), (TPdfPoint{300, 400}));
    }
}

// A page of zero width and height must give a non-negative width. Converting a device point to the
// page and back must give finite numbers, and drawing it must end normally.
TEST(CoreDocument, ZeroSizedPage) {
    FixturePage zero;
    zero.width = 0;
    zero.height = 0;
    zero.content = fixtureText(0, 0, 12, "x");
    TPdfDocument doc;
    doc.LoadFromBytes(QByteArray::fromStdString(buildFixturePdf({zero})));
    TPdfPage *page = doc.GetPage(0);
    EXPECT_GE(page->Width(), 0);
    const QPoint p = page->PageToDevice(0, 0, 100, 100, 5, 5);
    const TPdfPoint back = page->DeviceToPage(0, 0, 100, 100, p.x(), p.y());
    EXPECT_TRUE(std::isfinite(back.X) && std::isfinite(back.Y));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page->Draw(painter, 0, 0, 10, 10);
}

} // namespace
