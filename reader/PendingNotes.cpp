// The member's documents that the service has not taken yet: each open book's annotations and copied
// passages are copied to disk within a second of every change, so that a crash or a kill loses nothing,
// and the copy goes once the service has them. What is still waiting at a login of the same member is
// sent then; what fails waits for the next login.
#include "bridge/ProgramState.h"
#include "prompts/MessageBoxes.h"
#include "reader/ReaderController.h"
#include "reader/ReaderPanel.h"
#include "service/ReplyValues.h"
#include "service/RuvasaLib.h"

#include <QStringList>

namespace {
constexpr int IndentedForm = 4;
constexpr int WriteDelayMs = 500;

bool saved(const JsonPtr &reply) {
    return replyText(reply, "code") == "200";
}

// The copied-text document as it is sent, empty when nothing was copied.
std::string copiedPassagesOf(const TReaderSettings &settings) {
    const JsonDocument &copies = settings.TextCopyObject;
    return copies.contains("data") && !copies["data"].empty() ? copies.dump(IndentedForm) : std::string();
}

QString quotedTitles(const std::vector<std::string> &titles) {
    QStringList out;
    for (const std::string &title : titles)
        out << QStringLiteral("\"%1\"").arg(QString::fromStdString(title));
    return out.join(QStringLiteral(", "));
}
} // namespace

void TReaderController::startPendingWrites() {
    pendingWrite.setSingleShot(true);
    pendingWrite.setInterval(WriteDelayMs);
    connect(&pendingWrite, &QTimer::timeout, this, &TReaderController::writePendingDocuments);
}

void TReaderController::documentsChanged(QWidget *sheet) {
    if (TReaderSettings *settings = settingsOf(sheet)) {
        settings->PendingChanges = true;
        if (!pendingWrite.isActive())
            pendingWrite.start();
    }
}

void TReaderController::writePendingDocuments() {
    for (int slot = 0; slot < ReaderPanel::SlotCount; ++slot) {
        QWidget *sheet = panel.sheet(slot);
        TReaderSettings *settings = settingsOf(sheet);
        if (settings && settings->PendingChanges && bookOfTab(sheet))
            storePending(sheet);
    }
}

// What a return of the book of `sheet` would send. This loan's annotations wait only when they would go
// back with the book: when the earlier loan's could not be loaded, sending them unasked would replace those.
PendingDocuments::Entry TReaderController::pendingEntryOf(const QWidget *sheet) const {
    const TDetailBook &book = *bookOfTab(sheet);
    const TReaderSettings &settings = *settingsOf(sheet);
    PendingDocuments::Entry entry{book.id, book.judul, {}, {}};
    if (!settings.StoredAnnotationsMissing)
        entry.annotations = settings.AnnotationObject.dump(IndentedForm);
    entry.textCopy = copiedPassagesOf(settings);
    return entry;
}

void TReaderController::storePending(const QWidget *sheet) {
    TReaderSettings &settings = *settingsOf(sheet);
    settings.PendingChanges = false;
    if (!pending.store(lib.FUserId.str(), pendingEntryOf(sheet)) && !settings.PendingFailureShown) {
        settings.PendingFailureShown = true;
        showWarning(QStringLiteral("Salinan anotasi buku \"%1\" tidak dapat disimpan di komputer ini.")
                        .arg(QString::fromStdString(bookOfTab(sheet)->judul)));
    }
}

// Sends the entries' documents, annotations first, on a pool thread; `done` gets on the UI thread what
// is still waiting of each (nothing of an entry the service took whole) and why.
void TReaderController::sendDocuments(std::vector<PendingDocuments::Entry> entries,
                                      std::function<void(const std::vector<DocumentsSent> &)> done) {
    TRuvasaLib &client = lib;
    auto results = std::make_shared<std::vector<DocumentsSent>>();
    BackgroundTask::start(
        QStringLiteral("saveDocuments"), this,
        [&client, entries = std::move(entries), results](TaskContext &) {
            for (const PendingDocuments::Entry &entry : entries) {
                DocumentsSent sent{entry, {}};
                for (auto [document, call] :
                     {std::pair{&sent.waiting.annotations, &TRuvasaLib::SaveAnnotationRequest},
                      std::pair{&sent.waiting.textCopy, &TRuvasaLib::SaveCopyText}}) {
                    if (document->empty())
                        continue;
                    const JsonPtr reply = (client.*call)(*document);
                    if (saved(reply))
                        document->clear();
                    else if (sent.failure.isEmpty())
                        sent.failure = replyMessage(reply);
                }
                results->push_back(std::move(sent));
            }
        },
        [this, results, done = std::move(done)] {
            if (!state.RequestCancelled)
                done(*results);
        });
}

// Keeps on disk what is still waiting of each entry and says in one message what was saved and what waits.
void TReaderController::keepWhatWaits(const std::vector<DocumentsSent> &results, const QString &heading,
                                      const QString &savedText) {
    const std::string member = lib.FUserId.str();
    std::vector<std::string> savedTitles;
    QStringList waiting;
    for (const DocumentsSent &sent : results) {
        pending.store(member, sent.waiting);
        if (sent.failure.isEmpty())
            savedTitles.push_back(sent.waiting.title);
        else
            waiting << QStringLiteral("Anotasi buku \"%1\" belum tersimpan : %2")
                           .arg(QString::fromStdString(sent.waiting.title), sent.failure);
    }
    QStringList lines;
    if (!heading.isEmpty())
        lines << heading;
    if (!savedTitles.empty())
        lines << savedText.arg(quotedTitles(savedTitles));
    if (!waiting.isEmpty())
        lines << waiting
              << QStringLiteral("Anotasi itu tetap tersimpan di komputer ini dan dikirim lagi saat "
                                "Anda masuk berikutnya.");
    if (lines.isEmpty())
        return;
    if (waiting.isEmpty())
        showInformation(lines.join(QLatin1Char('\n')));
    else
        showWarning(lines.join(QLatin1Char('\n')));
}

void TReaderController::sendPendingDocuments() {
    std::vector<PendingDocuments::Entry> entries = pending.load(lib.FUserId.str());
    if (entries.empty())
        return;
    sendDocuments(std::move(entries), [this](const std::vector<DocumentsSent> &results) {
        keepWhatWaits(
            results, {},
            QStringLiteral("Anotasi yang belum terkirim dari peminjaman sebelumnya telah disimpan: %1."));
    });
}

// The book is back: its copy on disk goes, unless its copied passages did not reach the service; those
// wait for the next login, and the member is told.
void TReaderController::keepUnsavedCopies(const QWidget *sheet, const JsonPtr &textCopyReply) {
    const TDetailBook &book = *bookOfTab(sheet);
    const PendingDocuments::Entry entry{book.id, book.judul, {}, copiedPassagesOf(*settingsOf(sheet))};
    if (!textCopyReply || saved(textCopyReply) || entry.textCopy.empty()) {
        pending.remove(lib.FUserId.str(), entry.idKonten);
        return;
    }
    pending.store(lib.FUserId.str(), entry);
    showWarning(
        QStringLiteral("Teks yang disalin dari buku \"%1\" gagal disimpan : %2\nTeks itu tetap tersimpan di "
                       "komputer ini dan dikirim lagi saat Anda masuk berikutnya.")
            .arg(QString::fromStdString(entry.title), replyMessage(textCopyReply)));
}
