#pragma once
#include <QDialog>

#include <string>

class QTextEdit;
struct TReaderSettings;

// A window holding a note's text, the editor of a new note or the viewer of a stored one. Closing it
// with text not yet stored (its close glyph or title-bar cross, Escape, close()) asks "Simpan catatan?":
// Ya stores the text as the save button does, Tidak closes without storing, Batal keeps the window open.
class TNoteWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    void reject() override;

protected:
    // Whether the text differs from what the window last stored or was opened with.
    virtual bool hasUnsavedText() const = 0;
    // Stores the text; closes the window with closeSettled() when it was stored, stays open otherwise.
    virtual void saveNote() = 0;

    // Before the window takes another note: true once the text it holds is stored or given up; false
    // when the member keeps it to go on writing.
    bool settleBeforeReuse();
    // Closes without asking: the text was stored or cannot be stored any more.
    void closeSettled();

    // True, and the member told why, while the return of the book whose reading state is `settings` is on
    // its way: its documents are packed for the service already, so a change now would never reach it.
    // The window keeps the text.
    static bool refusedDuringReturn(const TReaderSettings &settings);

    // The editor's text as a note stores it: lines separated by CR LF.
    static std::string storedText(const QTextEdit &edit);
    // Today in the system's short date format, the date a note is stored with.
    static std::string storedDate();
};
