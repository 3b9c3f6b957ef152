/*
 * Shares the closing rule of note windows: reject() asks before dropping unsaved text, and saving
 * is left to the subclass's saveNote(). The static helpers give a stored note CR LF line ends and
 * today's short system date.
 */
#include "annotation_tools/NoteWindow.h"

#include "prompts/MessageBoxes.h"
#include "reader/ReaderRecords.h"

#include <QDate>
#include <QLocale>
#include <QTextEdit>

void TNoteWindow::reject() {
    if (!hasUnsavedText()) {
        QDialog::reject();
        return;
    }
    // Batal, or any other answer, leaves the window open with its text.
    switch (messageBoxes().show(MsgKind::Confirmation, QStringLiteral("Simpan catatan?"),
                                MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
        saveNote();
        break;
    case MsgAnswer::No:
        QDialog::reject();
        break;
    default:
        break;
    }
}

bool TNoteWindow::settleBeforeReuse() {
    if (isVisible())
        reject();
    // This is judged afterwards: a Yes whose save failed keeps the window open, so reuse is
    // refused.
    return !isVisible();
}

// Hides the window directly: a close() made while the window handles its own close would be dropped.
void TNoteWindow::closeSettled() {
    QDialog::reject();
}

bool TNoteWindow::refusedDuringReturn(const TReaderSettings &settings) {
    if (!settings.Returning)
        return false;
    showWarning(QStringLiteral("Buku ini sedang dikembalikan, catatan belum dapat disimpan. Tunggu hingga "
                               "pengembaliannya selesai."));
    return true;
}

std::string TNoteWindow::storedText(const QTextEdit &edit) {
    return edit.toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdString();
}

std::string TNoteWindow::storedDate() {
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}
