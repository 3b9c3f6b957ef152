/*
 * A window for writing a new sticky note. openFor records the view, the page key and the loan ID
 * that key holds at that moment, then clears the editor. Saving builds a NOTES entry from the
 * editor's text, font and colour, takes its spot from the annotation tools' DrawRect, and appends
 * it to the page's "data" array, but only while the key still holds the same loan and the view is
 * still that page's view. pickFont is replaceable; the constructor sets it to the Qt font dialog.
 */
#include "annotation_tools/FormSticky.h"

#include "annotation_tools/AnnotationTools.h"
#include "pdfview/PdfControl.h"
#include "prompts/MessageBoxes.h"
#include "reader/GlyphButton.h"
#include "reader/ReaderController.h"

#include <QFontDialog>
#include <QHBoxLayout>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int NoteColour = 374470;
const QColor NoteBackground = toQColor(12382963);
} // namespace

TFormSticky::TFormSticky(TReaderController &reader, TAnnotationTools &tools, QWidget *parent)
    : TNoteWindow(parent, Qt::Dialog), reader(reader), tools(tools) {
    setWindowTitle(QStringLiteral("Catatan Saya"));
    setFixedSize(346, 228);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setFixedSize(330, 177);
    RichEdit1->setFont(QFont(QStringLiteral("Tahoma"), 8));
    QPalette colours = RichEdit1->palette();
    colours.setColor(QPalette::Base, NoteBackground);
    RichEdit1->setPalette(colours);
    btnSaveNotes = glyphButton(this, 0xF0C7, QStringLiteral("Simpan Catatan"), 16);
    btnSettings = glyphButton(this, 0xF085, QStringLiteral("Pengaturan Huruf"), 16);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSaveNotes);
    buttons->addWidget(btnSettings);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(RichEdit1);
    layout->addLayout(buttons);
    // A cancelled dialog gives nullopt, and the editor's font stays as it was.
    pickFont = [this](const QFont &current) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, current, this);
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };
    connect(btnSaveNotes, &QToolButton::clicked, this, &TFormSticky::btnSaveNotesClick);
    connect(btnSettings, &QToolButton::clicked, this, &TFormSticky::btnSettingsClick);
}

void TFormSticky::openFor(TPdfControl *view, const QString &itemKey) {
    if (!settleBeforeReuse())
        return;
    PDFControl = view;
    ItemKey = itemKey;
    const auto state = reader.readerState.find(itemKey);
    // With no state under the key the loan ID is empty, and saveNote compares it with the page's
    // loan as it is at save time.
    loanId = state == reader.readerState.end() ? std::string() : state->second->IdBaca;
    // Only the text is cleared on each open; a font picked earlier stays in effect.
    RichEdit1->clear();
    show();
    raise();
}

void TFormSticky::btnSettingsClick() {
    if (std::optional<QFont> font = pickFont(RichEdit1->font()))
        RichEdit1->setFont(*font);
}

void TFormSticky::btnSaveNotesClick() {
    saveNote();
}

// Blank text is no note worth a question.
bool TFormSticky::hasUnsavedText() const {
    return !RichEdit1->toPlainText().trimmed().isEmpty();
}

// The note goes to the page it was placed on only while that page still holds the same loan.
void TFormSticky::saveNote() {
    const auto state = reader.readerState.find(ItemKey);
    // The view must still be the one the reader holds for its page, as well as the page still
    // holding the loan recorded at opening.
    if (!PDFControl || state == reader.readerState.end() || state->second->IdBaca != loanId ||
        reader.viewOf(PDFControl->parentWidget()) != PDFControl) {
        showWarning(QStringLiteral("Buku sudah dikembalikan, catatan tidak dapat disimpan"));
        closeSettled();
        return;
    }
    // Here the window stays open and no warning is shown.
    if (refusedDuringReturn(*state->second))
        return;
    try {
        const QFont font = RichEdit1->font();
        JsonDocument entry = JsonDocument::object();
        entry["page"] = PDFControl->PageIndex();
        entry["type"] = "NOTES";
        // A new note has an empty note_id.
        entry["note_id"] = "";
        entry["color"] = NoteColour;
        entry["font"] = font.family().toStdString();
        entry["size"] = font.pointSize();
        entry["font_color"] = fromQColor(RichEdit1->textColor());
        entry["date"] = storedDate();
        entry["text"] = storedText(*RichEdit1);
        // DrawRect is read now, at save time, not when the note was placed.
        const TPdfRect box = PDFControl->DeviceToPage(tools.DrawRect.toQRect());
        entry["point"] = {{"left", box.Left}, {"top", box.Top}, {"right", box.Right}, {"bottom", box.Bottom}};
        // Appended at the end, so existing entries keep their positions.
        state->second->AnnotationObject["data"].push_back(std::move(entry));
        reader.annotationsChanged(PDFControl->parentWidget());
        PDFControl->update();
        closeSettled();
    } catch (const std::exception &error) {
        showError(QStringLiteral("Adding Sticky Notes Error : ") + QString::fromUtf8(error.what()));
    }
}
