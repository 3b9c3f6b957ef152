/*
 * Routes the open and save dialogs through one replaceable FileDialogs object. fileDialogs()
 * returns the instance a test installed, or a function-static QtFileDialogs when none is
 * installed. ScopedFileDialogs installs an instance for one scope and then restores the one it
 * replaced. QtFileDialogs runs modal QFileDialogs and returns the first chosen path, or an empty
 * string on cancel. ScriptedFileDialogs records each request and answers from a queue.
 */
#include "prompts/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStandardPaths>

#include <utility>

namespace {
// Null selects the Qt dialogs; only ScopedFileDialogs sets and restores it.
FileDialogs *installed = nullptr;

QString chosenFile(QFileDialog &dialog) {
    // A rejected dialog or an empty selection both give an empty string, which callers read as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

FileDialogs &fileDialogs() {
    static QtFileDialogs qtDialogs;
    return installed ? *installed : qtDialogs;
}

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is empty or the folder does not
    // exist on disk.
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

QString QtFileDialogs::openFile(QWidget *parent, const QStringList &filters) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    return chosenFile(dialog);
}

QString QtFileDialogs::saveFile(QWidget *parent, const QStringList &filters, const QString &defaultSuffix,
                                const QString &directory, const QString &proposedName) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(defaultSuffix);
    // A name typed without a suffix takes the suffix of the file type chosen, "*.html" gives ".html".
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        // Takes the first "*.ext" in the filter, e.g. "Web page (*.html *.htm)" sets "html"; a
        // filter such as "*" with no extension leaves the previous suffix in place.
        const QRegularExpressionMatch suffix =
            QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
        if (suffix.hasMatch())
            dialog.setDefaultSuffix(suffix.captured(1));
    });
    dialog.setDirectory(directory);
    dialog.selectFile(proposedName);
    return chosenFile(dialog);
}

QString ScriptedFileDialogs::openFile(QWidget *, const QStringList &filters) {
    return answer({false, filters, {}, {}, {}});
}

QString ScriptedFileDialogs::saveFile(QWidget *, const QStringList &filters, const QString &defaultSuffix,
                                      const QString &directory, const QString &proposedName) {
    return answer({true, filters, defaultSuffix, directory, proposedName});
}

QString ScriptedFileDialogs::answer(Asked question) {
    asked.push_back(std::move(question));
    // The hook is emptied before it runs, so it fires for one dialog only; a hook set from inside
    // it applies to the next dialog.
    if (const std::function<void()> meanwhile = std::exchange(whileShown, {}))
        meanwhile();
    if (answers.empty())
        return {};
    QString path = answers.front();
    answers.pop_front();
    return path;
}

// Each scope keeps the instance it replaced, so nested scopes restore in reverse order.
ScopedFileDialogs::ScopedFileDialogs(FileDialogs &dialogs) : previous(installed) {
    installed = &dialogs;
}
ScopedFileDialogs::~ScopedFileDialogs() {
    installed = previous;
}
