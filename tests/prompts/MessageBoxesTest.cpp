/*
 * Tests the message-box seam: QtMessageBoxes against real modal QMessageBox widgets, and
 * ScriptedMessageBoxes installed through ScopedMessageBoxes. Because show blocks inside the modal
 * box's own event loop, each Qt test arms a polling timer first. The timer's callback finds the
 * box, reads what it displays and clicks one button, which ends the show call with the matching
 * answer. The tests rely on a running QApplication reachable through qApp.
 */
#include "prompts/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the next modal message box once it is up; `act` answers it.
void whenNextBoxShows(std::function<void(QMessageBox &)> act) {
    // Parented to qApp, so the timer has UI-thread affinity and the application owns it even if no
    // box ever appears.
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        // Polling works because the box's exec loop keeps delivering timer events while show is
        // blocked. Ticks before the box is up simply return.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // deleteLater, not delete, because this runs inside the timer's own timeout slot. Removing
        // the timer means `act` answers only one box.
        poll->deleteLater();
        act(*box);
    });
    poll->start(5);
}

// Answers the next modal message box with `button` and records on which thread it was shown.
void answerNextBox(QMessageBox::StandardButton button, QString *text, bool *onUiThread,
                   QString *title = nullptr) {
    // Captures the pointers by value, so the caller's variables must outlive the box being shown.
    whenNextBoxShows([=](QMessageBox &box) {
        *text = box.text();
        if (title)
            *title = box.windowTitle();
        *onUiThread = box.thread() == qApp->thread() && QThread::currentThread() == qApp->thread();
        // The box must offer `button`, since the click goes through the pointer returned for it.
        box.button(button)->click();
    });
}

TEST(MessageBoxes, QtBoxesAnswerWithTheClickedButton) {
    const std::pair<QMessageBox::StandardButton, MsgAnswer> cases[] = {{QMessageBox::Yes, MsgAnswer::Yes},
                                                                       {QMessageBox::No, MsgAnswer::No}};
    // A fresh poll is armed on each pass, because the previous one removed itself after answering.
    for (const auto &[button, expected] : cases) {
        QString text;
        bool onUiThread = false;
        answerNextBox(button, &text, &onUiThread);
        QtMessageBoxes boxes;
        EXPECT_EQ(boxes.show(MsgKind::Confirmation, "Kembalikan buku?", MsgButtons::YesNo), expected);
        EXPECT_EQ(text, "Kembalikan buku?");
    }
}

// The three-way question speaks Indonesian on its buttons and answers with the one clicked.
TEST(MessageBoxes, QtYesNoCancelBoxesSayYaTidakBatal) {
    const std::pair<QMessageBox::StandardButton, MsgAnswer> cases[] = {
        {QMessageBox::Yes, MsgAnswer::Yes},
        {QMessageBox::No, MsgAnswer::No},
        {QMessageBox::Cancel, MsgAnswer::Cancel}};
    for (const auto &[button, expected] : cases) {
        QStringList labels;
        // `button` is copied into the capture because a structured binding cannot be captured
        // directly in C++17.
        whenNextBoxShows([&, button = button](QMessageBox &box) {
            for (QMessageBox::StandardButton shown : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                labels << box.button(shown)->text();
            box.button(button)->click();
        });
        EXPECT_EQ(QtMessageBoxes().show(MsgKind::Confirmation, "Simpan catatan?", MsgButtons::YesNoCancel),
                  expected);
        EXPECT_EQ(labels, (QStringList{"Ya", "Tidak", "Batal"}));
    }
}

TEST(MessageBoxes, QtBoxesCarryTheMainCaptionOrTheirOwn) {
    // An empty own title takes the plain show path and expects the main caption; a non-empty one
    // goes through showTitled.
    const std::pair<QString, QString> cases[] = {{QString(), QStringLiteral("PERPUS KELVARA")},
                                                 {QStringLiteral("Informasi"), QStringLiteral("Informasi")}};
    for (const auto &[own, expected] : cases) {
        QString text, title;
        bool onUiThread = false;
        answerNextBox(QMessageBox::Ok, &text, &onUiThread, &title);
        QtMessageBoxes boxes;
        if (own.isEmpty())
            boxes.show(MsgKind::Information, "Tersimpan", MsgButtons::Ok);
        else
            boxes.showTitled(MsgKind::Information, own, "Tersimpan", MsgButtons::Ok);
        EXPECT_EQ(title, expected);
    }
}

// The service's words and book titles reach boxes: markup in them shows as typed, not as formatting.
TEST(MessageBoxes, QtBoxesShowMarkupLiterally) {
    const QString text = QStringLiteral("Buku \"<b>Tom</b> & Jerry\" <i>tidak</i> tersedia");
    // Starts as AutoText so the check can only pass if the box reported PlainText.
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    whenNextBoxShows([&](QMessageBox &box) {
        format = box.textFormat();
        shown = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    QtMessageBoxes().show(MsgKind::Warning, text, MsgButtons::Ok);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(shown, text);
}

// The warning about books still out offers "Kembalikan semua" beside OK; each button gives its own answer.
TEST(MessageBoxes, TheReturnAllButtonAnswersReturnAllAndOkStillAnswersOk) {
    for (const bool returnAll : {true, false}) {
        QStringList labels;
        whenNextBoxShows([&](QMessageBox &box) {
            for (QAbstractButton *button : box.buttons())
                labels << button->text();
            // Clicks exactly one button: when returnAll is true, the one labelled "Kembalikan
            // semua"; otherwise the other, OK.
            for (QAbstractButton *button : box.buttons())
                if ((button->text() == QStringLiteral("Kembalikan semua")) == returnAll)
                    button->click();
        });
        const MsgAnswer answer =
            QtMessageBoxes().show(MsgKind::Warning, "Harap kembalikan", MsgButtons::OkReturnAll);
        EXPECT_EQ(answer, returnAll ? MsgAnswer::ReturnAll : MsgAnswer::Ok);
        EXPECT_EQ(labels.size(), 2);
        EXPECT_TRUE(labels.contains(QStringLiteral("Kembalikan semua")));
    }
}

TEST(MessageBoxes, ABoxFromABackgroundTaskIsShownByTheUiThread) {
    QString text;
    bool onUiThread = false;
    answerNextBox(QMessageBox::Ok, &text, &onUiThread);
    QtMessageBoxes boxes;
    // show runs on a pool thread. This thread must keep pumping events so the box can open on the
    // UI thread and the poll can fire. Blocking on result() would keep the box from appearing.
    QFuture<MsgAnswer> task = QtConcurrent::run(
        [&] { return boxes.show(MsgKind::Error, "Error Exception #798: x", MsgButtons::Ok); });
    while (!task.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(task.result(), MsgAnswer::Ok);
    EXPECT_EQ(text, "Error Exception #798: x");
    EXPECT_TRUE(onUiThread);
}

TEST(MessageBoxes, ScriptedBoxesRecordAndAnswerFromTheQueue) {
    ScriptedMessageBoxes scripted;
    // Answers are taken from the front of the queue in order. Once it is empty, the scripted boxes
    // answer Yes.
    scripted.answers = {MsgAnswer::No};
    {
        // While the scope lives, messageBoxes() returns the scripted boxes.
        ScopedMessageBoxes scope(scripted);
        EXPECT_FALSE(askYesNo("first"));
        EXPECT_TRUE(askYesNo("second")); // queue empty: Yes
        showError("third");
        scripted.answers = {MsgAnswer::Cancel};
        EXPECT_EQ(messageBoxes().show(MsgKind::Confirmation, "fourth", MsgButtons::YesNoCancel),
                  MsgAnswer::Cancel);
        // The queue was emptied by "fourth", so "fifth" falls back to Yes.
        EXPECT_EQ(messageBoxes().show(MsgKind::Confirmation, "fifth", MsgButtons::YesNoCancel),
                  MsgAnswer::Yes);
    }
    // Five records in call order: two askYesNo, showError, then two direct shows. Index 2 is
    // "third" and index 3 is "fourth".
    ASSERT_EQ(scripted.shown.size(), 5u);
    EXPECT_EQ(scripted.shown[3].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(scripted.shown[2].kind, MsgKind::Error);
    EXPECT_EQ(scripted.shown[2].text, "third");
    EXPECT_NE(&messageBoxes(), &scripted); // the scope restored the previous seam
}

} // namespace
