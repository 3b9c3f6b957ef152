/*
 * Shows the application's message boxes through a replaceable MessageBoxes object. messageBoxes()
 * returns the installed instance or a function-static QtMessageBoxes, and the short helpers pick
 * the kind and the buttons. QtMessageBoxes maps kinds and button sets onto QMessageBox, shows text
 * only as plain text, and turns the button pressed into a MsgAnswer. Called off the UI thread, it
 * posts the box to the UI thread and blocks until the box is answered. ScriptedMessageBoxes
 * records each box under its mutex and answers from a queue, defaulting to Yes for questions and
 * Ok otherwise.
 */
#include "prompts/MessageBoxes.h"
#include "tasks/UiMailbox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <condition_variable>
#include <optional>
#include <utility>

namespace {
// Null selects the Qt boxes; installMessageBoxes sets it directly, and ScopedMessageBoxes sets and
// restores it.
MessageBoxes *installed = nullptr;

QMessageBox::Icon iconOf(MsgKind kind) {
    switch (kind) {
    case MsgKind::Information:
        return QMessageBox::Information;
    case MsgKind::Warning:
        return QMessageBox::Warning;
    case MsgKind::Error:
        return QMessageBox::Critical;
    case MsgKind::Confirmation:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the enumerators.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttonsOf(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
    // OkReturnAll shows a plain Ok here; its extra button is added in showTitled.
    case MsgButtons::OkReturnAll:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The three-way question is the client's own and speaks the member's language.
void labelButtons(QMessageBox &box, MsgButtons buttons) {
    // Only the three-way question gets its button texts replaced.
    if (buttons != MsgButtons::YesNoCancel)
        return;
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Ya"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Tidak"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Batal"));
}

MsgAnswer answerOf(int button) {
    switch (button) {
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        // Ok, and any other code such as the one exec returns for the added action button, maps to
        // Ok; the return-all button is recognised separately.
        return MsgAnswer::Ok;
    }
}
} // namespace

MessageBoxes &messageBoxes() {
    static QtMessageBoxes qtBoxes;
    return installed ? *installed : qtBoxes;
}

void installMessageBoxes(MessageBoxes *boxes) {
    installed = boxes;
}

void showError(const QString &text) {
    messageBoxes().show(MsgKind::Error, text, MsgButtons::Ok);
}
void showInformation(const QString &text) {
    messageBoxes().show(MsgKind::Information, text, MsgButtons::Ok);
}
void showWarning(const QString &text) {
    messageBoxes().show(MsgKind::Warning, text, MsgButtons::Ok);
}
// Only Yes counts; any other answer gives false.
bool askYesNo(const QString &text) {
    return messageBoxes().show(MsgKind::Confirmation, text, MsgButtons::YesNo) == MsgAnswer::Yes;
}

MsgAnswer QtMessageBoxes::show(MsgKind kind, const QString &text, MsgButtons buttons) {
    return showTitled(kind, QStringLiteral("PERPUS KELVARA"), text, buttons);
}

MsgAnswer QtMessageBoxes::showTitled(MsgKind kind, const QString &title, const QString &text,
                                     MsgButtons buttons) {
    auto ask = [&] {
        QMessageBox box(iconOf(kind), title, text, buttonsOf(buttons), QApplication::activeWindow());
        // Texts carry the service's words and book titles: markup in them is shown, never applied.
        box.setTextFormat(Qt::PlainText);
        labelButtons(box, buttons);
        const QAbstractButton *returnAll =
            buttons == MsgButtons::OkReturnAll
                ? box.addButton(QStringLiteral("Kembalikan semua"), QMessageBox::ActionRole)
                : nullptr;
        const int chosen = box.exec();
        // The added button is found by identity after exec, because exec's return code does not
        // name it.
        return returnAll && box.clickedButton() == returnAll ? MsgAnswer::ReturnAll : answerOf(chosen);
    };
    // A box raised by a background task (the login page is rendered on one) is shown by the UI
    // thread while the task waits for the answer. The question and the answer both cross under
    // locks of ours, so the texts the task wrote are ordered before the box reads them.
    if (QThread::currentThread() == qApp->thread())
        return ask();
    // The mutex, condition and answer live on this stack frame; the wait below keeps the frame
    // alive until the posted call has stored the answer.
    std::mutex lock;
    std::condition_variable answered;
    std::optional<MsgAnswer> answer;
    postToUiThread([&] {
        const MsgAnswer given = ask();
        std::lock_guard guard(lock);
        answer = given;
        answered.notify_one();
    });
    std::unique_lock guard(lock);
    // The predicate covers spurious wakeups and a notify that arrives before the wait starts.
    answered.wait(guard, [&] { return answer.has_value(); });
    return *answer;
}

MsgAnswer ScriptedMessageBoxes::show(MsgKind kind, const QString &text, MsgButtons buttons) {
    return showTitled(kind, QString(), text, buttons);
}

MsgAnswer ScriptedMessageBoxes::showTitled(MsgKind kind, const QString &title, const QString &text,
                                           MsgButtons buttons) {
    std::function<void()> meanwhile;
    // The default when the queue is empty: Yes for the yes/no button sets, Ok for all others.
    MsgAnswer answer =
        buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes : MsgAnswer::Ok;
    {
        std::lock_guard<std::mutex> guard(lock);
        shown.push_back({kind, text, buttons, title});
        // The hook is taken under the lock but run after the lock is released, so it can show
        // another box without blocking on the same mutex.
        meanwhile = std::exchange(whileShown, {});
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
    }
    if (meanwhile)
        meanwhile();
    return answer;
}

// Each scope keeps the instance it replaced, so nested scopes restore in reverse order.
ScopedMessageBoxes::ScopedMessageBoxes(MessageBoxes &boxes) : previous(installed) {
    installed = &boxes;
}
ScopedMessageBoxes::~ScopedMessageBoxes() {
    installed = previous;
}
