// The annotation tools driven with real mouse and key events on a real book view, offscreen.
#include "tests/app/RecordingLibraryWindow.h"
#include "tests/pdfview/PdfFixture.h"

#include "annotation_tools/AnnotationTools.h"
#include "annotation_tools/FormAnnotSettings.h"
#include "annotation_tools/FormNotes.h"
#include "annotation_tools/FormSticky.h"
#include "annotation_tools/ShortNotice.h"
#include "annotations/CopiedPhrase.h"
#include "bridge/LibraryController.h"
#include "bridge/ProgramState.h"
#include "pdfview/PdfControl.h"
#include "prompts/FileDialogs.h"
#include "prompts/MessageBoxes.h"
#include "reader/ReaderController.h"
#include "reader/ReaderPanel.h"
#include "service/RuvasaLib.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLayout>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Builds the real controller chain over one reader panel. Message boxes are scripted, the service
// points at a local address, and a two-page PDF is loaded at 100% zoom in the panel's first sheet.
class AnnotationTools : public testing::Test {
protected:
    // boxes records each box shown and answers from its queue. scope routes message boxes to it
    // for the fixture's lifetime.
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scope{boxes};
    TRuvasaLib lib{ServiceEndpoint{"https://127.0.0.1:9", ""}};
    RecordingLibraryWindow window;
    ProgramState program;
    TLibraryController library{window, lib, program};
    QStackedWidget areas;
    // The panel is given areas as its parent and is not deleted here.
    ReaderPanel *panel = new ReaderPanel(&areas);
    TReaderController reader{window, library, *panel, lib};
    // Member order matters: each controller is built from references to members declared above it.
    TAnnotationTools tools{reader, *panel, &areas};
    // Created in SetUp inside the panel's first sheet.
    TPdfControl *view = nullptr;

    // One open book in the first page, as the reader leaves it once set up.
    void SetUp() override {
        // Shown and exposed before loading, so that pixel grabs and mapToGlobal have a real window
        // to work on.
        areas.addWidget(panel);
        areas.resize(1000, 1100);
        areas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&areas));
        QWidget *sheet = panel->sheet(0);
        view = new TPdfControl(sheet);
        sheet->layout()->addWidget(view);
        tools.attachInput(*view);
        panel->PageControl1->setTabVisible(0, true);
        panel->PageControl1->setCurrentIndex(0);
        view->LoadFromBytes(makeFixturePdf(
            {FixturePage{612,
                         792,
                         {FixtureText{72, 100, QStringLiteral("Hello world of books"), 24},
                          FixtureText{72, 160, QStringLiteral("second line here"), 24}}},
             FixturePage{612, 792, {FixtureText{72, 100, QStringLiteral("another page"), 24}}}}));
        view->SetScaleMode(TPdfControlScaleMode::smZoom);
        view->SetZoomPercentage(100);
        // Selection starts off, as with no tool chosen; tests that need it switch it on.
        view->SetAllowUserTextSelection(false);
        auto book = std::make_unique<TDetailBook>();
        book->id = "K1";
        book->TabSheet = sheet;
        book->judul = "Hikayat";
        book->penulis = "Andrea";
        book->penerbit = "Pustaka";
        book->tahun_terbit = "2020";
        // With one roman page, page index 0 prints as "I", which the citation and export checks
        // expect.
        book->halaman_romawi = 1;
        reader.readDict["K1"] = std::move(book);
        auto state = std::make_unique<TReaderSettings>();
        // The annotation document for "K1" starts with no entries, and the text-copy document
        // starts as a copy of it.
        state->AnnotationObject = JsonDocument{{"id_konten", "K1"}, {"data", JsonDocument::array()}};
        state->TextCopyObject = state->AnnotationObject;
        // The key "TabSheet1" is the one settings() looks up.
        reader.readerState["TabSheet1"] = std::move(state);
        program.readCount = 1;
        panel->showBookOpen(true);
        tools.attachPaint(*view);
        QApplication::processEvents();
    }
    // Some tests call releaseAll themselves, and this second call then finds readerState already
    // empty.
    void TearDown() override { reader.releaseAll(); }

    TReaderSettings &settings() { return *reader.readerState.at("TabSheet1"); }
    JsonDocument &entries() { return settings().AnnotationObject["data"]; }

    // Positions are in view coordinates, and the global position is derived from them so that
    // handlers reading either one agree.
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), QPointF(view->mapToGlobal(pos)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    void press(QPoint p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    // A move with the left button held carries NoButton as button and LeftButton in buttons, as Qt
    // reports drags.
    void drag(QPoint p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void hover(QPoint p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void release(QPoint p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    // Hovers first so tools that track the pointer see it before the press, then drags to the end
    // point before releasing there.
    void gesture(QPoint from, std::initializer_list<QPoint> through, QPoint to) {
        hover(from);
        press(from);
        for (QPoint p : through)
            drag(p);
        drag(to);
        release(to);
    }
    // Follows Qt's order for a double click: press, release, double-click event, release.
    void doubleClick(QPoint p) {
        hover(p);
        press(p);
        release(p);
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        release(p);
    }
    // Gives the character box in device coordinates, normalized because in page space top lies
    // above bottom.
    QRect charBox(int index) const {
        return view->PageToDevice(view->GetCurrentPage()->GetCharBox(index)).normalized();
    }
    QPoint pageCentre() const { return view->GetPageRect().center(); }
    QColor pixel(QPoint p) { return view->grab().toImage().pixelColor(p); }
    QColor indicator(QToolButton *button) const {
        return button->palette().color(QPalette::Active, QPalette::ButtonText);
    }
    // Calls the tools' handler with the button directly rather than clicking the button.
    void click(QToolButton *button) { tools.ButtonAnnotClick(button); }
};

// The colours the indicator reads from a tool button's text palette: On while its tool is active,
// Off otherwise.
const QColor On(0xD3, 0xD0, 0x06);
const QColor Off(Qt::black);

// Walks from tool to tool. Delete mode survives the other tools, each drawing tool switches the
// previous one off, and the text selection permission follows the tool.
TEST_F(AnnotationTools, ButtonsFollowTheSwitchOffTable) {
    click(panel->btnAnnotDelete);
    EXPECT_TRUE(settings().CurrentAnnotDeleteState);
    EXPECT_TRUE(settings().CurrentAnnotViewState);
    // Turning delete mode on also switches annotation view on, so the annotations being deleted
    // are visible.
    EXPECT_TRUE(panel->AnnotView->isChecked());
    EXPECT_EQ(indicator(panel->btnAnnotDelete), On);

    click(panel->btnAnnotPen); // no tool switches delete mode off
    EXPECT_TRUE(settings().CurrentPenAnnotState);
    EXPECT_TRUE(settings().CurrentAnnotDeleteState);
    EXPECT_FALSE(view->AllowUserTextSelection());

    click(panel->btnAnnotHighlight);
    EXPECT_FALSE(settings().CurrentPenAnnotState);
    EXPECT_EQ(indicator(panel->btnAnnotPen), Off);
    EXPECT_TRUE(view->AllowUserTextSelection());

    click(panel->btnAnnotText); // the note tool leaves the permission as it was
    EXPECT_FALSE(settings().CurrentHighlightAnnotState);
    EXPECT_TRUE(view->AllowUserTextSelection());

    click(panel->btnTextSelect);
    EXPECT_FALSE(settings().CurrentTextAnnotState);
    EXPECT_EQ(indicator(panel->btnAnnotText), Off);
    click(panel->btnTextSelect); // switching text selection off takes the permission away
    EXPECT_FALSE(settings().CurrentTextSelectState);
    EXPECT_FALSE(view->AllowUserTextSelection());

    click(panel->btnAnnotDelete);
    EXPECT_FALSE(settings().CurrentAnnotDeleteState);
    EXPECT_EQ(indicator(panel->btnAnnotDelete), Off);
}

TEST_F(AnnotationTools, AHighlightStoresTheSelectedTextsRectanglesAndSwitchesItselfOff) {
    click(panel->btnAnnotHighlight);
    // Characters 0 to 4 are "Hello" on the first line.
    const QRect first = charBox(0), last = charBox(4); // "Hello"
    // Pressing one pixel inside the first character makes the press land on text.
    const QPoint from(first.left() + 1, first.center().y()), to(last.right(), last.center().y());
    gesture(from, {QPoint(first.right(), from.y())}, to);

    ASSERT_EQ(entries().size(), 1u);
    const JsonDocument &entry = entries()[0];
    EXPECT_EQ(entry["type"], "HIGHLIGHT");
    EXPECT_EQ(entry["page"], 0);
    EXPECT_EQ(entry["color"], 0xffff);
    ASSERT_EQ(entry["draw_data"].size(), 1u);
    ASSERT_EQ(entry["point_data"].size(), 1u);
    const JsonDocument &band = entry["draw_data"][0];
    // draw_data holds device-space band corners with right and bottom exclusive, so one is taken
    // off each before building the QRect.
    const QRect r(QPoint(band["left"], band["top"]),
                  QPoint(band["right"].get<int>() - 1, band["bottom"].get<int>() - 1));
    EXPECT_TRUE(r.contains(first.center()) && r.contains(last.center()));
    // One line of text: the box takes the line's height, and its width also holds press and release.
    const TPdfRect box = view->DeviceToPage(
        QRect(std::min(from.x(), r.left()), r.top(),
              std::max(to.x(), r.left() + r.width()) - std::min(from.x(), r.left()), r.height()));
    // Each coordinate of "point" must equal the device box converted back to page space, compared
    // as doubles.
    EXPECT_DOUBLE_EQ(entry["point"]["top"].get<double>(), box.Top);
    EXPECT_DOUBLE_EQ(entry["point"]["bottom"].get<double>(), box.Bottom);
    EXPECT_DOUBLE_EQ(entry["point"]["left"].get<double>(), box.Left);
    EXPECT_FALSE(settings().CurrentHighlightAnnotState);
    EXPECT_EQ(indicator(panel->btnAnnotHighlight), Off);

    view->ClearSelection();
    QApplication::processEvents();
    // Reads a pixel just inside the band's top edge, after clearing the selection so only the
    // highlight tints it.
    const QColor tinted = pixel(QPoint(r.center().x(), r.top() + 1));
    EXPECT_LT(tinted.blue(), 200) << "yellow over the white page";
    // Turning the view checkbox off must repaint the page without the highlight.
    panel->AnnotView->setChecked(false);
    QApplication::processEvents();
    EXPECT_GT(pixel(QPoint(r.center().x(), r.top() + 1)).blue(), 240) << "hidden with Tampilkan Anotasi off";
}

// No tool leaves a selection on the page that the member could neither change nor clear by clicking: not the
// text a highlight took, nor a passage selected for copying before a rectangle is drawn; and a pointer that
// only passes over the text afterwards selects nothing.
TEST_F(AnnotationTools, NoSelectionStaysAfterAHighlightOrARectangle) {
    const QRect first = charBox(0), last = charBox(4); // "Hello"
    const QPoint from(first.left() + 1, first.center().y()), to(last.right(), last.center().y());
    // This point is well below both text lines, so a press there lands on no character.
    const QPoint below = pageCentre() + QPoint(0, 200);
    const struct {
        const char *label;
        std::function<void()> use;
    } uses[] = {
        {"a highlight",
         [&] {
             click(panel->btnAnnotHighlight);
             gesture(from, {}, to);
         }},
        {"a rectangle over a passage selected for copying",
         [&] {
             click(panel->btnTextSelect);
             // A passage reaching to character 30 is selected for copying before the rectangle is
             // drawn.
             gesture(from, {}, charBox(30).center());
             ASSERT_TRUE(view->SelectionActive());
             click(panel->btnAnnotRect);
             gesture(pageCentre(), {}, pageCentre() + QPoint(120, 80));
         }},
    };
    for (const auto &u : uses) {
        SCOPED_TRACE(u.label);
        u.use();
        EXPECT_FALSE(view->SelectionActive());
        // A plain click below the text must not bring a selection back either.
        press(below);
        release(below);
        EXPECT_FALSE(view->SelectionActive());
        click(panel->btnTextSelect); // selection allowed again: a pointer passing over selects nothing
        hover(to);
        hover(charBox(30).center());
        EXPECT_FALSE(view->SelectionActive());
        // The second click switches selection off again for the next use.
        click(panel->btnTextSelect);
        view->ClearSelection();
    }
    // Each use stored one entry: one highlight and one rectangle.
    EXPECT_EQ(entries().size(), 2u);
}

// A drag over blank page area stores a highlight with only its point box and no text bands.
TEST_F(AnnotationTools, AHighlightWithoutTextKeepsOnlyItsBox) {
    click(panel->btnAnnotHighlight);
    const QPoint c = pageCentre();
    gesture(c, {}, c + QPoint(40, 20));
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_FALSE(entries()[0].contains("draw_data"));
    EXPECT_FALSE(entries()[0].contains("point_data"));
    EXPECT_TRUE(entries()[0].contains("point"));
}

TEST_F(AnnotationTools, ARectangleDraggedUpLeftIsStoredAndPaintedButNeverHit) {
    click(panel->btnAnnotRect);
    const QPoint start = pageCentre(), end = start - QPoint(120, 80);
    // Dragged 120 pixels left and 80 up from the start, through a midpoint.
    gesture(start, {start - QPoint(60, 40)}, end);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0]["type"], "RECTANGLE");
    EXPECT_EQ(entries()[0]["color"], 255);
    // left greater than right shows the reversed drag is stored as it is.
    EXPECT_GT(entries()[0]["point"]["left"].get<double>(), entries()[0]["point"]["right"].get<double>());
    EXPECT_FALSE(settings().CurrentRectAnnotState);
    QApplication::processEvents();
    // The rectangle's top edge on screen is at end.y(), and it is drawn red there.
    EXPECT_EQ(pixel(QPoint(start.x() - 60, end.y())), QColor(Qt::red));

    click(panel->btnAnnotDelete);
    // Double-clicks inside the box at its midpoint. The hit test skips reversed corners, so no
    // question appears.
    doubleClick(start - QPoint(60, 40));
    EXPECT_TRUE(boxes.shown.empty()) << "reversed corners are never found";
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(AnnotationTools, ARectangleIsDeletedOnlyWithOkAndDeleteModeStaysOn) {
    click(panel->btnAnnotRect);
    const QPoint start = pageCentre(), end = start + QPoint(120, 80);
    gesture(start, {}, end);
    click(panel->btnAnnotDelete);
    // Cancel is queued first, so the first double click's question keeps the entry.
    boxes.answers = {MsgAnswer::Cancel};
    doubleClick(start + QPoint(60, 40));
    QApplication::processEvents(); // the question comes from the event loop
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Hapus Anotasi?");
    EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(entries().size(), 1u);
    boxes.answers = {MsgAnswer::Ok};
    doubleClick(start + QPoint(60, 40));
    QApplication::processEvents();
    EXPECT_TRUE(entries().empty());
    // Delete mode stays on after a deletion, unlike the drawing tools.
    EXPECT_TRUE(settings().CurrentAnnotDeleteState);
}

// The book goes back while "Hapus Anotasi?" is up (its return completes in the box's event loop): the
// answer then deletes nothing and nothing freed is used.
TEST_F(AnnotationTools, ADeletionAnsweredAfterTheBookWentBackDoesNothing) {
    click(panel->btnAnnotRect);
    const QPoint start = pageCentre();
    gesture(start, {}, start + QPoint(120, 80));
    click(panel->btnAnnotDelete);
    boxes.answers = {MsgAnswer::Ok};
    // whileShown runs while the question is up and hands the book back under it.
    boxes.whileShown = [&] { reader.releaseAll(); };
    doubleClick(start + QPoint(60, 40));
    QApplication::processEvents();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // An empty readerState shows the return finished, leaving the Ok answer no entries to delete.
    EXPECT_TRUE(reader.readerState.empty());
}

// The book goes back while the export's save dialog is up: nothing is written, and the member is told.
TEST_F(AnnotationTools, AnExportWhoseBookWentBackDuringTheDialogWritesNothing) {
    // A note is added directly so the export has something to write and goes on to the dialog.
    entries().push_back({{"page", 0}, {"type", "NOTES"}, {"text", "ingat"}});
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Catatan.md"));
    ScriptedFileDialogs dialogs;
    dialogs.answers = {path};
    // The book is handed back while the save dialog is up.
    dialogs.whileShown = [&] { reader.releaseAll(); };
    ScopedFileDialogs dialogScope{dialogs};
    tools.exportNotes();
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Buku sudah dikembalikan, catatannya tidak diekspor."));
}

TEST_F(AnnotationTools, AnInkStrokesBoxLeavesOutThePenDownPoint) {
    click(panel->btnAnnotPen);
    const QPoint down = pageCentre();
    // The stroke ends with a drag to the last through point again, which gives draw_data three
    // points.
    gesture(down, {down + QPoint(30, 10), down + QPoint(60, 40)}, down + QPoint(60, 40));
    ASSERT_EQ(entries().size(), 1u);
    const JsonDocument &ink = entries()[0];
    EXPECT_EQ(ink["type"], "INK");
    EXPECT_EQ(ink["draw_data"].size(), 3u);
    // The stored x keeps the pen-down point. The box's left and top instead come from the first
    // dragged point (down + 30, down + 10).
    const TPdfPoint pen = view->DeviceToPage(down.x(), down.y());
    EXPECT_DOUBLE_EQ(ink["point"]["x"].get<double>(), pen.X);
    const TPdfPoint corner = view->DeviceToPage(down.x() + 30, down.y() + 10);
    EXPECT_DOUBLE_EQ(ink["point"]["left"].get<double>(), corner.X);
    EXPECT_DOUBLE_EQ(ink["point"]["top"].get<double>(), corner.Y);
    EXPECT_FALSE(settings().CurrentPenAnnotState);

    click(panel->btnAnnotPen); // a press and release with nothing drawn keeps nothing
    press(down);
    release(down);
    EXPECT_EQ(entries().size(), 1u);
    // The pen switches itself off even though nothing was stored.
    EXPECT_FALSE(settings().CurrentPenAnnotState);
}

TEST_F(AnnotationTools, APressBesideThePageStartsNothing) {
    click(panel->btnAnnotRect);
    const QRect page = view->GetPageRect();
    // The press lands twenty pixels left of the page: nothing is stored, and the rectangle tool
    // stays on for a real drag.
    const QPoint beside(page.left() - 20, page.center().y());
    gesture(beside, {}, beside + QPoint(-10, 30));
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(settings().CurrentRectAnnotState) << "the tool stays on";
}

TEST_F(AnnotationTools, ANoteIsSavedWhereItWasPlacedAndOpenedAndDeletedByItsViewer) {
    click(panel->btnAnnotText);
    const QPoint spot = pageCentre();
    // A press and release at one spot opens the note editor there.
    gesture(spot, {}, spot);
    ASSERT_TRUE(tools.FormSticky->isVisible());
    EXPECT_FALSE(settings().CurrentTextAnnotState);
    tools.FormSticky->RichEdit1->setPlainText(QStringLiteral("baris satu\nbaris dua"));
    tools.FormSticky->btnSaveNotesClick();
    ASSERT_EQ(entries().size(), 1u);
    const JsonDocument &note = entries()[0];
    EXPECT_EQ(note["type"], "NOTES");
    EXPECT_EQ(note["note_id"], "");
    EXPECT_EQ(note["color"], 374470);
    // Newlines typed in the editor are stored as CRLF.
    EXPECT_EQ(note["text"], "baris satu\r\nbaris dua");
    EXPECT_EQ(note["font"], "Tahoma");
    // The note's square is 50 by 50 device pixels from the click spot, converted to page space.
    const TPdfRect square = view->DeviceToPage(QRect(spot.x(), spot.y(), 50, 50));
    EXPECT_DOUBLE_EQ(note["point"]["left"].get<double>(), square.Left);
    EXPECT_DOUBLE_EQ(note["point"]["bottom"].get<double>(), square.Bottom);
    EXPECT_FALSE(tools.FormSticky->isVisible());

    click(panel->btnAnnotDelete); // a note is not deleted by delete mode: its viewer opens
    // The double click lands inside the note's square. In delete mode a note opens its viewer
    // instead of asking a question.
    doubleClick(spot + QPoint(10, 10));
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_TRUE(tools.FormNotes->isVisible());
    // The viewer shows the stored CRLF as plain newlines.
    EXPECT_EQ(tools.FormNotes->RichEdit1->toPlainText(),
              QStringLiteral("baris satu\r\nbaris dua").replace("\r\n", "\n"));
    boxes.answers = {MsgAnswer::Cancel};
    // Button2 asks before deleting, and Cancel keeps both the note and the viewer.
    tools.FormNotes->Button2Click();
    EXPECT_TRUE(tools.FormNotes->isVisible());
    EXPECT_EQ(entries().size(), 1u);
    boxes.answers = {MsgAnswer::Ok};
    tools.FormNotes->Button2Click();
    EXPECT_TRUE(entries().empty());
    EXPECT_FALSE(tools.FormNotes->isVisible());
}

TEST_F(AnnotationTools, TheNoteEditorSpeaksIndonesian) {
    EXPECT_EQ(tools.FormSticky->windowTitle(), QStringLiteral("Catatan Saya"));
    EXPECT_EQ(tools.FormSticky->btnSettings->toolTip(), QStringLiteral("Pengaturan Huruf"));
    EXPECT_EQ(tools.FormSticky->btnSaveNotes->toolTip(), QStringLiteral("Simpan Catatan"));
}

// How a note window is closed without its save button: the title-bar cross (a close event) or Escape.
enum class Closing { Cross, Escape };

// Escape is typed into the active note window, as the member would, after the reader had the keys.
void closeWindow(QWidget *window, Closing how) {
    if (how == Closing::Cross) {
        window->close();
        return;
    }
    // Activating the window gives it focus, so the Escape reaches the editor's focus widget.
    QApplication::setActiveWindow(window);
    ASSERT_EQ(QApplication::activeWindow(), window);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// A note typed and closed without the save button: Ya stores it, Tidak drops it, Batal keeps the editor
// open with the text, whichever way the window was closed.
TEST_F(AnnotationTools, ClosingTheEditorWithTypedTextAsksWhetherToSaveIt) {
    struct Case {
        Closing how;
        MsgAnswer answer;
        std::size_t stored;
        bool staysOpen;
    };
    const Case cases[] = {{Closing::Cross, MsgAnswer::Yes, 1, false},
                          {Closing::Cross, MsgAnswer::No, 0, false},
                          {Closing::Cross, MsgAnswer::Cancel, 0, true},
                          {Closing::Escape, MsgAnswer::Yes, 1, false},
                          {Closing::Escape, MsgAnswer::Cancel, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << int(c.answer) << ", closed by " << int(c.how));
        // Each round starts with no entries and no recorded boxes.
        entries() = JsonDocument::array();
        boxes.shown.clear();
        click(panel->btnAnnotText);
        gesture(pageCentre(), {}, pageCentre());
        ASSERT_TRUE(tools.FormSticky->isVisible());
        tools.FormSticky->RichEdit1->setPlainText(QStringLiteral("jangan hilang\nbaris dua"));
        boxes.answers = {c.answer};
        closeWindow(tools.FormSticky, c.how);

        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].kind, MsgKind::Confirmation);
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Simpan catatan?"));
        EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::YesNoCancel);
        ASSERT_EQ(entries().size(), c.stored);
        if (c.stored) {
            EXPECT_EQ(entries()[0]["text"], "jangan hilang\r\nbaris dua");
        }
        EXPECT_EQ(tools.FormSticky->isVisible(), c.staysOpen);
        if (c.staysOpen) {
            EXPECT_EQ(tools.FormSticky->RichEdit1->toPlainText(), QStringLiteral("jangan hilang\nbaris dua"));
        }
        // No is queued because this close may ask again; answering No drops the text and hides the
        // editor for the next round.
        boxes.answers = {MsgAnswer::No};
        tools.FormSticky->close();
    }
}

TEST_F(AnnotationTools, AnEditorWithNothingTypedOrAlreadySavedClosesWithoutAQuestion) {
    // An empty text and one holding only whitespace both count as nothing typed, so closing asks
    // nothing.
    for (const QString &typed : {QString(), QStringLiteral("  \n ")}) {
        click(panel->btnAnnotText);
        gesture(pageCentre(), {}, pageCentre());
        tools.FormSticky->RichEdit1->setPlainText(typed);
        tools.FormSticky->close();
        EXPECT_FALSE(tools.FormSticky->isVisible());
    }
    click(panel->btnAnnotText);
    gesture(pageCentre(), {}, pageCentre());
    tools.FormSticky->RichEdit1->setPlainText(QStringLiteral("disimpan"));
    // Saving with the button leaves nothing unsaved, so the editor closes without a question.
    tools.FormSticky->btnSaveNotes->click();
    EXPECT_FALSE(tools.FormSticky->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(entries().size(), 1u);
}

// Placing a second note while the first is still being written must not wipe the first one's text.
TEST_F(AnnotationTools, PlacingAnotherNoteFirstAsksAboutTheOneBeingWritten) {
    click(panel->btnAnnotText);
    gesture(pageCentre(), {}, pageCentre());
    tools.FormSticky->RichEdit1->setPlainText(QStringLiteral("catatan pertama"));
    // Cancel on the question about the first note keeps the editor with its text, and the second
    // placement does not start.
    boxes.answers = {MsgAnswer::Cancel};
    click(panel->btnAnnotText);
    gesture(pageCentre() + QPoint(60, 60), {}, pageCentre() + QPoint(60, 60));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(tools.FormSticky->RichEdit1->toPlainText(), QStringLiteral("catatan pertama"));
    EXPECT_TRUE(tools.FormSticky->isVisible());

    // Yes stores the first note, then opens the editor empty for the second spot.
    boxes.answers = {MsgAnswer::Yes};
    click(panel->btnAnnotText);
    gesture(pageCentre() + QPoint(60, 60), {}, pageCentre() + QPoint(60, 60));
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0]["text"], "catatan pertama");
    EXPECT_TRUE(tools.FormSticky->isVisible());
    EXPECT_TRUE(tools.FormSticky->RichEdit1->toPlainText().isEmpty()) << "the new note starts empty";
}

// Text added to a stored note in its viewer: closing asks; Ya replaces the note's text in place (its
// position, font and spot stay), Tidak keeps the stored text, Batal keeps the viewer open.
TEST_F(AnnotationTools, ClosingTheViewerWithAnEditAsksAndYaKeepsTheEditInPlace) {
    // The note sits at position 1, behind an ink entry, so a save must replace the text at
    // position 1 and leave every other field as it was.
    const JsonDocument note{{"page", 0},
                            {"type", "NOTES"},
                            {"note_id", ""},
                            {"color", 374470},
                            {"font", "Tahoma"},
                            {"size", 8},
                            {"font_color", 0},
                            {"date", "01/02/2026"},
                            {"text", "lama\r\nbaris"},
                            {"point", {{"left", 1}, {"top", 2}, {"right", 3}, {"bottom", 1}}}};
    struct Case {
        MsgAnswer answer;
        const char *stored;
        bool staysOpen;
    };
    const Case cases[] = {{MsgAnswer::Yes, "lama\r\nbaris\r\ntambahan", false},
                          {MsgAnswer::No, "lama\r\nbaris", false},
                          {MsgAnswer::Cancel, "lama\r\nbaris", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        entries() = JsonDocument::array({JsonDocument{{"page", 0}, {"type", "INK"}}, note});
        boxes.shown.clear();
        tools.FormNotes->showNote("TabSheet1", 1, view, note);
        // append adds the text on a new line, which is stored with a CRLF before it.
        tools.FormNotes->RichEdit1->append(QStringLiteral("tambahan"));
        boxes.answers = {c.answer};
        tools.FormNotes->Button1->click();

        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Simpan catatan?"));
        ASSERT_EQ(entries().size(), 2u);
        EXPECT_EQ(entries()[1]["text"], c.stored);
        EXPECT_EQ(entries()[1]["point"], note["point"]);
        EXPECT_EQ(entries()[1]["font"], "Tahoma");
        EXPECT_EQ(tools.FormNotes->isVisible(), c.staysOpen);
        boxes.answers = {MsgAnswer::No};
        tools.FormNotes->close();
    }

    boxes.shown.clear();
    tools.FormNotes->showNote("TabSheet1", 1, view, entries()[1]);
    // Closing the viewer with no edit asks nothing.
    tools.FormNotes->Button1->click(); // nothing changed: no question
    EXPECT_FALSE(tools.FormNotes->isVisible());
    tools.FormNotes->showNote("TabSheet1", 1, view, entries()[1]);
    tools.FormNotes->RichEdit1->setPlainText(QStringLiteral("baru"));
    tools.FormNotes->btnSaveNote->click(); // its own save button asks nothing
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(entries()[1]["text"], "baru");
    EXPECT_FALSE(tools.FormNotes->isVisible());
}

TEST_F(AnnotationTools, AnOpenEditorOrViewerNeverWritesIntoAnotherBook) {
    click(panel->btnAnnotText);
    gesture(pageCentre(), {}, pageCentre());
    // A different IdBaca makes the sheet belong to another loan, so the editor's save must refuse,
    // say so and close.
    settings().IdBaca = "another loan"; // the page now holds another loan
    tools.FormSticky->btnSaveNotesClick();
    EXPECT_TRUE(entries().empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(tools.FormSticky->isVisible());

    JsonDocument note{{"page", 0}, {"type", "NOTES"}, {"text", "a"}};
    entries().push_back(note);
    tools.FormNotes->showNote("TabSheet1", 0, view, note);
    // The stored note now differs from the one the viewer opened, so Ok on the deletion removes
    // nothing.
    entries()[0]["text"] = "changed underneath";
    boxes.answers = {MsgAnswer::Ok};
    tools.FormNotes->Button2Click();
    EXPECT_EQ(entries().size(), 1u);
}

// While the book's return is on its way, its documents are packed for the service: the editor and the
// viewer refuse to change them, say so, and stay open with the member's text.
TEST_F(AnnotationTools, NoteWindowsChangeNothingWhileTheBooksReturnIsOnItsWay) {
    JsonDocument stored{{"page", 0}, {"type", "NOTES"}, {"text", "a"}};
    entries().push_back(stored);
    click(panel->btnAnnotText);
    gesture(pageCentre(), {}, pageCentre());
    tools.FormSticky->RichEdit1->setPlainText(QStringLiteral("catatan baru"));
    // Returning marks the book's return as under way.
    settings().Returning = true;
    tools.FormSticky->btnSaveNotesClick();
    EXPECT_TRUE(tools.FormSticky->isVisible());
    EXPECT_EQ(tools.FormSticky->RichEdit1->toPlainText(), QStringLiteral("catatan baru"));

    tools.FormNotes->showNote("TabSheet1", 0, view, stored);
    tools.FormNotes->RichEdit1->setPlainText(QStringLiteral("diubah"));
    tools.FormNotes->btnSaveNoteClick();
    boxes.answers = {MsgAnswer::Ok};
    tools.FormNotes->Button2Click();
    EXPECT_TRUE(tools.FormNotes->isVisible());
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0], stored);
    const QString refused = QStringLiteral(
        "Buku ini sedang dikembalikan, catatan belum dapat disimpan. Tunggu hingga pengembaliannya selesai.");
    // The boxes come in this order: the editor's refusal, the viewer's save refusal, the deletion
    // question, then its refusal at index 3.
    ASSERT_EQ(boxes.shown.size(), 4u); // three refusals and the deletion's question
    for (std::size_t i : {0u, 1u, 3u})
        EXPECT_EQ(boxes.shown[i].text, refused);

    settings().Returning = false; // the return failed: the book stays, and the note goes in
    tools.FormSticky->btnSaveNotesClick();
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(AnnotationTools, CtrlCCopiesTheCitationAndRecordsEachPassageOnce) {
    view->SetAllowUserTextSelection(true);
    view->SelectText(0, 5); // "Hello"
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Pressing twice records the passage only once.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QString expected =
        QStringLiteral("Judul : Hikayat\r\nPenulis : Andrea\r\nPenerbit : Pustaka\r\nTahun Terbit : "
                       "2020\r\nHalaman : I\r\nFrase : Hello");
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    // The page is recorded by its printed label, "I", since the book has one roman page.
    EXPECT_EQ(settings().TextCopyObject["data"].dump(), R"([{"page":"I","text":"Hello"}])");

    view->SetPageIndex(1);
    view->SelectText(0, 7); // "another"
    // A "JURNAL" book leaves the clipboard alone but still records the phrase. Its page is "1",
    // because index 1 is past the one roman page.
    reader.readDict.at("K1")->dept = "JURNAL";
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"))
        << "a journal leaves the clipboard";
    EXPECT_EQ(settings().TextCopyObject["data"].size(), 2u);
    EXPECT_EQ(settings().TextCopyObject["data"][1]["page"], "1");
}

TEST_F(AnnotationTools, TheCopyKeysCopyOnThePressWhicheverKeyGoesUpFirstAndSaySoBriefly) {
    view->SetAllowUserTextSelection(true);
    view->SelectText(0, 5); // "Hello"
    const QString citation =
        QStringLiteral("Judul : Hikayat\r\nPenulis : Andrea\r\nPenerbit : Pustaka\r\nTahun Terbit : "
                       "2020\r\nHalaman : I\r\nFrase : Hello");
    QClipboard &clipboard = *QApplication::clipboard();
    clipboard.setText(QStringLiteral("before"));
    // Ctrl goes up before C, so the copy must already have happened on the C press.
    QTest::keyPress(view, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(view, Qt::Key_C, Qt::ControlModifier);
    QTest::keyRelease(view, Qt::Key_Control, Qt::NoModifier); // Ctrl goes up first
    QTest::keyRelease(view, Qt::Key_C, Qt::NoModifier);
    EXPECT_EQ(clipboard.text(), citation);
    EXPECT_EQ(settings().TextCopyObject["data"].dump(), R"([{"page":"I","text":"Hello"}])");

    // The notice is looked for among the children of the view's parent.
    ShortNotice *notice = view->parentWidget()->findChild<ShortNotice *>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->isWindow()) << "a label over the page, no window of its own";
    EXPECT_TRUE(view->geometry().contains(notice->geometry()));
    EXPECT_EQ(notice->text(), QStringLiteral("Teks disalin beserta kutipan"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(boxes.shown.empty());
    QTimer *hide = notice->findChild<QTimer *>();
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(hide->isActive() && hide->isSingleShot());
    // Firing the timer's timeout signal directly ends the notice's time without waiting.
    QMetaObject::invokeMethod(hide, "timeout"); // its time is up
    EXPECT_FALSE(notice->isVisible());

    clipboard.setText(QStringLiteral("held"));
    // The final true marks the event as auto-repeat.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"), true);
    EXPECT_TRUE(QApplication::sendEvent(view, &repeat)) << "a held key is still taken";
    EXPECT_EQ(clipboard.text(), QStringLiteral("held")) << "but copies nothing more";
    EXPECT_FALSE(notice->isVisible());

    // Ctrl+Insert copies as Ctrl+C does and shows the same notice again.
    QTest::keyClick(view, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), citation);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(view->parentWidget()->findChildren<ShortNotice *>().size(), 1) << "one notice, shown again";

    reader.readDict.at("K1")->dept = "JURNAL";
    clipboard.setText(QStringLiteral("before"));
    // Six characters in is "world".
    view->SelectText(6, 5); // "world"
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), QStringLiteral("before"));
    EXPECT_EQ(settings().TextCopyObject["data"].size(), 2u);
    EXPECT_EQ(notice->text(), QStringLiteral("Teks jurnal tidak disalin, frasa dicatat"));
}

TEST_F(AnnotationTools, APassageOverThreeLinesIsCopiedWithSpacesAndItsWrappedWordWhole) {
    view->LoadFromBytes(makeFixturePdf(
        {FixturePage{612,
                     792,
                     {FixtureText{72, 100, QStringLiteral("Kapal itu bersandar di pelabuhan"), 20},
                      FixtureText{72, 140, QStringLiteral("di tepi danau yang te-"), 20},
                      FixtureText{72, 180, QStringLiteral("nang sekali."), 20}}}}));
    view->SetAllowUserTextSelection(true);
    TPdfPage &page = *view->GetCurrentPage();
    const QString text = page.ReadText(0, page.GetCharCount());
    // Extraction puts CRLF between lines and U+FFFE where "te-" was broken.
    ASSERT_TRUE(text.contains(QStringLiteral("pelabuhan\r\ndi tepi")));
    ASSERT_TRUE(text.contains(QStringLiteral("te") + QChar(0xFFFE) + QStringLiteral("nang")))
        << "a wrapped word";
    // The selection runs from the start of "di pelabuhan" to the end of "nang", over three lines.
    const int from = text.indexOf(QStringLiteral("di pelabuhan")),
              to = text.indexOf(QStringLiteral("nang")) + 4;
    view->SelectText(from, to - from);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);

    const QString phrase = QStringLiteral("di pelabuhan di tepi danau yang tenang");
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("\r\nFrase : ") + phrase))
        << QApplication::clipboard()->text().toStdString();
    ASSERT_EQ(settings().TextCopyObject["data"].size(), 1u);
    EXPECT_EQ(settings().TextCopyObject["data"][0]["text"], phrase.toStdString());
}

TEST_F(AnnotationTools, TheColourWindowAppliesRectangleAndInkAtOnceAndTheHighlighterWithSimpan) {
    TFormAnnotSettings &colours = *tools.FormAnnotSettings;
    // Every pick of the colour picker returns (1, 2, 3).
    colours.pickColor = [](const QColor &) { return std::optional<QColor>(QColor(1, 2, 3)); };
    // The highlighter's pick waits for Simpan, so its stored value is still 0xffff.
    colours.btnColorClick(colours.btnColorHighlighter);
    EXPECT_EQ(program.clHighlighter, 0xffffu);
    colours.btnColorClick(colours.btnColorPen);
    // (1, 2, 3) is stored as 0x030201, with red in the lowest byte.
    EXPECT_EQ(program.clPen, 0x030201u);
    colours.btnSimpanClick();
    EXPECT_EQ(program.clHighlighter, 0x030201u);
    EXPECT_EQ(program.clRectangle, 255u) << "the rectangle swatch starts red";

    // A fresh window saved at once writes its starting swatches back to the program.
    TFormAnnotSettings fresh{program};
    fresh.btnSimpanClick();
    EXPECT_EQ(program.clHighlighter, 7727856u);
    EXPECT_EQ(program.clPen, 255u);
}

TEST_F(AnnotationTools, EksporCatatanRefusesABookWithNothingToExportWithoutAskingForAFile) {
    ScriptedFileDialogs dialogs;
    ScopedFileDialogs dialogScope{dialogs};
    panel->btnExportNotes->click();
    // The refusal comes before any file dialog is asked.
    EXPECT_TRUE(dialogs.asked.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, MsgKind::Information);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Buku ini belum memiliki anotasi atau teks yang disalin, "
                                                  "tidak ada catatan untuk diekspor."));
}

TEST_F(AnnotationTools, EksporCatatanWritesTheHighlightedTextInTheChosenTypeOrSaysWhyNot) {
    click(panel->btnAnnotHighlight);
    const QRect first = charBox(0), last = charBox(4); // "Hello"
    gesture(QPoint(first.left() + 1, first.center().y()), {}, QPoint(last.right(), last.center().y()));
    ASSERT_EQ(entries().size(), 1u);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hikayat.html"));
    const QString taken = dir.filePath(QStringLiteral("diambil"));
    ASSERT_TRUE(QDir().mkpath(taken)); // a folder holds the second answer's name
    ScriptedFileDialogs dialogs;
    // The first answer is the HTML path. The second names an existing folder, which cannot be
    // written as a file.
    dialogs.answers = {path, taken};
    ScopedFileDialogs dialogScope{dialogs};

    panel->btnExportNotes->click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    // The proposed name is Markdown, but the .html extension of the chosen path decides the format
    // written.
    EXPECT_TRUE(dialogs.asked[0].save);
    EXPECT_EQ(dialogs.asked[0].filters,
              (QStringList{QStringLiteral("Markdown (*.md)"), QStringLiteral("HTML File (*.html)")}));
    EXPECT_EQ(dialogs.asked[0].proposedName, QStringLiteral("Catatan Hikayat.md"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE html>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<h2>Halaman I</h2>\n<blockquote>Hello</blockquote>\n")))
        << text.toStdString();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Informasi"));
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Berhasil Disimpan Di : ") + path);

    panel->btnExportNotes->click();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].kind, MsgKind::Error);
    EXPECT_TRUE(boxes.shown[1].text.startsWith(QStringLiteral("Catatan gagal disimpan : ")));
    // The failed write leaves no file, whole or partial, inside the folder.
    EXPECT_EQ(QDir(taken).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The book's words an annotation covers, as the export quotes them: the words cut at either end made
// whole, a highlight's lines and a frame's lines run together, nothing for a frame around no text.
TEST_F(AnnotationTools, AnExportedHighlightOrFrameHoldsWholeWords) {
    TPdfPage &page = *view->GetCurrentPage();
    const QString text = page.ReadText(0, page.GetCharCount());
    const int second = int(text.indexOf(QStringLiteral("second")));
    ASSERT_GT(second, 0);
    // The page-space box of characters first..last, as a highlight's "point_data" holds it.
    auto box = [&](int first, int last) {
        // Top takes the higher and bottom the lower of the two characters' edges, so the box spans
        // both.
        const TPdfRect a = page.GetCharBox(first), b = page.GetCharBox(last);
        return JsonDocument{{"left", a.Left},
                            {"top", std::max(a.Top, b.Top)},
                            {"right", b.Right},
                            {"bottom", std::min(a.Bottom, b.Bottom)}};
    };
    auto highlight = [](JsonDocument rects, int pageIndex = 0) {
        return JsonDocument{{"page", pageIndex}, {"type", "HIGHLIGHT"}, {"point_data", std::move(rects)}};
    };
    auto frame = [](JsonDocument point) {
        return JsonDocument{{"page", 0}, {"type", "RECTANGLE"}, {"point", std::move(point)}};
    };
    // A frame from inside "Hello" down into "second", to the right of the first line's end.
    JsonDocument bothLines = box(2, 19);
    // The bottom and left move into "second" on the next line, while the right stays at the end of
    // "books".
    bothLines["bottom"] = page.GetCharBox(second + 2).Bottom;
    bothLines["left"] = page.GetCharBox(second + 2).Left;
    // box(2, 8) covers "llo wo", which the export widens to "Hello world"; box(7, 12) covers "orld
    // o", which becomes "world of".
    const std::pair<JsonDocument, QString> cases[] = {
        {highlight(JsonDocument::array({box(2, 8)})), QStringLiteral("Hello world")},
        {highlight(JsonDocument::array({box(8, 19), box(second, second + 2)})),
         QStringLiteral("world of books second")},
        {frame(box(7, 12)), QStringLiteral("world of")},
        {frame(bothLines), QStringLiteral("Hello world of books second line here")},
        {frame(JsonDocument{{"left", 300}, {"top", 300}, {"right", 400}, {"bottom", 200}}), QString()},
        {JsonDocument{{"page", 0}, {"type", "INK"}}, QString()},
        {highlight(JsonDocument::array({box(2, 8)}), 7), QString()}};
    // The last three cases give nothing: a frame over a blank area, an ink entry, and a highlight
    // on page 7, which this two-page document lacks.
    for (const auto &[entry, expected] : cases)
        EXPECT_EQ(coveredPhrase(*view->Document(), entry), expected) << entry.dump();
}

} // namespace
