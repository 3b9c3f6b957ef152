/*
 * A frameless note viewer: a header with the note's date and save, delete and close buttons over a
 * text editor. showNote loads one NOTES entry, remembering the page key, its position in that
 * page's "data" array and a copy of the entry. Saving and deleting both go through
 * notesHoldingShown, which finds the array again and acts only while the same position still holds
 * the same, unchanged entry; otherwise the member is warned and the viewer closes.
 */
#include "annotation_tools/FormNotes.h"

#include "annotations/AnnotationValues.h"
#include "pdfview/PdfControl.h"
#include "prompts/MessageBoxes.h"
#include "reader/GlyphButton.h"
#include "reader/ReaderController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor NoteBackground = toQColor(12382963);
const QColor HeaderBackground = toQColor(7727856);

// Window colours a plain widget, once auto-fill is on, and Base colours the text area of an
// editor, so one helper serves the header, the window and the editor.
void paintBackground(QWidget *widget, const QColor &colour) {
    widget->setAutoFillBackground(true);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    colours.setColor(QPalette::Base, colour);
    widget->setPalette(colours);
}
} // namespace

TFormNotes::TFormNotes(TReaderController &reader, QWidget *parent)
    : TNoteWindow(parent, Qt::Dialog | Qt::FramelessWindowHint), reader(reader) {
    setFixedSize(372, 297);
    paintBackground(this, NoteBackground);
    auto *header = new QWidget(this);
    header->setFixedHeight(41);
    paintBackground(header, HeaderBackground);
    Label1 = new QLabel(QStringLiteral("Note Date"), header);
    btnSaveNote = glyphButton(header, 0xF0C7, QStringLiteral("Simpan Catatan"), 16);
    Button2 = glyphButton(header, 0xF1F8, QString(), 16);
    Button1 = glyphButton(header, 0xF00D, QString(), 16);
    auto *top = new QHBoxLayout(header);
    top->addWidget(Label1, 1);
    top->addWidget(btnSaveNote);
    top->addWidget(Button2);
    top->addWidget(Button1);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    paintBackground(RichEdit1, NoteBackground);
    RichEdit1->setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(RichEdit1, 1);
    connect(Button1, &QToolButton::clicked, this, &TFormNotes::Button1Click);
    connect(Button2, &QToolButton::clicked, this, &TFormNotes::Button2Click);
    connect(btnSaveNote, &QToolButton::clicked, this, &TFormNotes::btnSaveNoteClick);
}

void TFormNotes::showNote(const QString &key, int indexArray, TPdfControl *view, const JsonDocument &entry) {
    if (!settleBeforeReuse())
        return;
    Key = key;
    IndexArray = indexArray;
    PDFControl = view;
    NoteId = textAt(entry, "note_id");
    // The copy is what notesHoldingShown compares against; an edit made elsewhere to this entry
    // makes save and delete refuse.
    shown = entry;
    QFont font(QString::fromStdString(textAt(entry, "font")));
    // Without a positive size, the font keeps the default size for its family.
    if (const int size = integerAt(entry, "size"); size > 0)
        font.setPointSize(size);
    RichEdit1->setFont(font);
    RichEdit1->setTextColor(toQColor(static_cast<TColor>(integerAt(entry, "font_color"))));
    RichEdit1->setPlainText(QString::fromStdString(textAt(entry, "text")));
    // Read back from the editor rather than from the entry, so a freshly shown note compares equal
    // to the editor's own text and counts as unchanged.
    shownText = RichEdit1->toPlainText();
    Label1->setText(QString::fromStdString(textAt(entry, "date")));
    show();
    raise();
}

void TFormNotes::Button1Click() {
    close();
}

JsonDocument *TFormNotes::notesHoldingShown() {
    // readerState is keyed by the page key given to showNote.
    const auto state = reader.readerState.find(Key);
    JsonDocument *entries =
        state == reader.readerState.end() ? nullptr : &state->second->AnnotationObject["data"];
    if (!PDFControl || !entries || !entries->is_array() || IndexArray < 0 ||
        static_cast<std::size_t>(IndexArray) >= entries->size() || (*entries)[IndexArray] != shown) {
        showWarning(QStringLiteral("Catatan ini sudah tidak ada pada buku yang dibuka"));
        closeSettled();
        return nullptr;
    }
    // When refusedDuringReturn holds, null comes back without the warning or closing done above.
    return refusedDuringReturn(*state->second) ? nullptr : entries;
}

// Deletes by position only while that position still holds the note that was opened.
void TFormNotes::Button2Click() {
    // The question comes before the lookup, so the lookup checks the entries as they stand after
    // the member answers.
    if (messageBoxes().show(MsgKind::Confirmation, QStringLiteral("Hapus Catatan Ini?"),
                            MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    JsonDocument *entries = notesHoldingShown();
    if (!entries)
        return;
    // Erasing by position shifts every later entry down by one.
    entries->erase(static_cast<std::size_t>(IndexArray));
    reader.annotationsChanged(PDFControl->parentWidget());
    PDFControl->update();
    closeSettled();
}

void TFormNotes::btnSaveNoteClick() {
    saveNote();
}

bool TFormNotes::hasUnsavedText() const {
    return RichEdit1->toPlainText() != shownText;
}

// The edited text replaces the note's in place, with the date it was saved on; the note keeps its
// position, font and spot.
void TFormNotes::saveNote() {
    JsonDocument *entries = notesHoldingShown();
    if (!entries)
        return;
    // IndexArray is in range here because notesHoldingShown just checked it.
    JsonDocument &entry = (*entries)[IndexArray];
    entry["text"] = storedText(*RichEdit1);
    entry["date"] = storedDate();
    reader.annotationsChanged(PDFControl->parentWidget());
    PDFControl->update();
    closeSettled();
}
