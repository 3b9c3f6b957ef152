#pragma once
#include "annotation_tools/NoteWindow.h"
#include "service/JsonDocument.h"

#include <QPointer>

class QLabel;
class QTextEdit;
class QToolButton;
class TPdfControl;
class TReaderController;

// The note viewer: shows a stored note, keeps an edit of its text when saved, and can delete it.
class TFormNotes : public TNoteWindow {
    Q_OBJECT
public:
    explicit TFormNotes(TReaderController &reader, QWidget *parent = nullptr);

    // Shows the NOTES entry at position `indexArray` of the annotations of the page named `key`; an edit
    // still open in the viewer is stored or given up first, as the member answers, or kept instead.
    void showNote(const QString &key, int indexArray, TPdfControl *view, const JsonDocument &entry);
    void Button1Click();
    void Button2Click();
    void btnSaveNoteClick();

    QLabel *Label1;
    QToolButton *Button1, *Button2, *btnSaveNote;
    QTextEdit *RichEdit1;
    QString Key;
    int IndexArray = -1;
    QPointer<TPdfControl> PDFControl;
    std::string NoteId;

protected:
    bool hasUnsavedText() const override;
    void saveNote() override;

private:
    // The page's "data" array while position IndexArray still holds the entry shown, unchanged; else
    // null, the member told and the viewer closed.
    JsonDocument *notesHoldingShown();

    TReaderController &reader;
    JsonDocument shown; // the entry as it was opened, to recognise it again
    QString shownText;  // its text as the editor shows it
};
