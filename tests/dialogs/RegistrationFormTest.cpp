// The registration window without a service: validation order and messages, a failed province
// look-up, closing while a task runs, a failed send, and the columns' wheel.
#include "tests/dialogs/RegistrationEntries.h"
#include "tests/support/EventLoop.h"

#include "prompts/FileDialogs.h"
#include "prompts/MessageBoxes.h"
#include "service/RuvasaLib.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace registration_testing;

// Fixture for the registration window, built against a service endpoint where nothing listens, so
// every request the form starts ends in an error.
class RegistrationForm : public ::testing::Test {
protected:
    ScriptedMessageBoxes boxes;
    // Declared after boxes, so it is built after it and destroyed before it; the tests read each
    // recorded message from boxes.shown.
    ScopedMessageBoxes boxesScope{boxes};
    // Nothing listens there: every call fails at once.
    TRuvasaLib lib{ServiceEndpoint{"https://127.0.0.1:9", ""}};
    // Declared after lib, so lib is built first and outlives the form that holds it.
    TFormRegistrasi form{lib};
    // Temporary folder where fillEntries puts the photo files that the form checks.
    QTemporaryDir dir;

    // Waits until no request task is running before the form goes away. The result of processUntil
    // is ignored, so teardown still goes on if the wait gives up.
    void TearDown() override {
        processUntil([&] { return !form.RequestTask; });
        form.hide();
    }
    // A complete, valid form whose region boxes hold one place each.
    void fillValidForm() {
        // Each box is cleared and given one item, so its current index becomes 0. This lets the
        // region checks pass without any look-up succeeding.
        const std::pair<QComboBox *, const char *> regions[] = {{form.cmbProvinsi, "Jawa Barat"},
                                                                {form.cmbKota, "Bandung"},
                                                                {form.cmbKecamatan, "Coblong"},
                                                                {form.cmbKelurahan, "Dago"}};
        for (const auto &[box, name] : regions) {
            box->clear();
            box->addItem(QString::fromLatin1(name));
        }
        // Fills the remaining fields with valid values and this e-mail, placing files in dir.
        fillEntries(form, QDir(dir.path()), QStringLiteral("rina@kelvara.id"));
    }
    // Returns an empty string when no box was shown, so a test can compare it without indexing an
    // empty vector.
    QString lastMessage() const { return boxes.shown.empty() ? QString() : boxes.shown.back().text; }
};

// Each case spoils a valid form with one or two faults. The expected message belongs to the fault
// that is checked first: for example, differing passwords are reported even though the phone is
// also empty.
TEST_F(RegistrationForm, TheFirstProblemInTheWindowsOrderIsReported) {
    const QString AllRequired = QStringLiteral("Semua Kolom Wajib Diisi");
    struct Case {
        const char *name;
        std::function<void()> spoil;
        QString message;
        // A null focus means the case does not check where focus lands.
        QWidget *focus;
    };
    const Case cases[] = {
        {"different passwords before an empty phone",
         [&] {
             form.edPass2->setText(QStringLiteral("Rahasia124"));
             form.edTelepon->clear();
         },
         QStringLiteral("Ketik Ulang kata sandi anda"), form.edPass2},
        {"different passwords before a weak one",
         [&] {
             form.edPass1->setText(QStringLiteral("12345678"));
             // The two passwords differ by one character, so the mismatch is reported rather than
             // the weakness of the first.
             form.edPass2->setText(QStringLiteral("1234567"));
         },
         QStringLiteral("Ketik Ulang kata sandi anda"), form.edPass2},
        {"repeated weak password",
         [&] {
             // Both passwords match but are digits only, so the weak-password message is shown and
             // focus goes to the first field.
             form.edPass1->setText(QStringLiteral("12345678"));
             form.edPass2->setText(QStringLiteral("12345678"));
         },
         QStringLiteral("Kata Sandi Minimal 8-Karakter dengan kombinasi huruf angka"), form.edPass1},
        {"empty birth place, not sent but required", [&] { form.edKotaLahir->clear(); }, AllRequired,
         nullptr},
        {"empty name before an empty address",
         [&] {
             form.edName->clear();
             form.edAlamat->clear();
         },
         AllRequired, nullptr},
        {"blank address", [&] { form.edAlamat->setPlainText(QStringLiteral(" \n ")); },
         QStringLiteral("Alamat Wajib Diisi"), form.edAlamat},
        {"empty district list before a bad e-mail",
         [&] {
             form.cmbKecamatan->clear();
             form.edEmail->setText(QStringLiteral("rina"));
         },
         AllRequired, nullptr},
        {"no occupation chosen", [&] { form.cmbPekerjaan->setCurrentIndex(-1); }, AllRequired, nullptr},
        {"no education chosen", [&] { form.cmbPendidikan->setCurrentIndex(-1); }, AllRequired, nullptr},
        {"e-mail with a space before a weak password",
         [&] {
             // The trailing space makes the address fail its format check, which comes before the
             // weak password "abc".
             form.edEmail->setText(QStringLiteral("rina@kelvara.id "));
             form.edPass1->setText(QStringLiteral("abc"));
         },
         QStringLiteral("Format E-mail salah"), nullptr},
        {"identity photo not chosen", [&] { form.edFoto->clear(); }, AllRequired, nullptr},
        {"profile photo gone since it was chosen", [&] { QFile::remove(form.edFotoProfil->text()); },
         QStringLiteral("Foto Profil tidak dapat dibaca : ") + dir.filePath(QStringLiteral("saya.jpg")),
         nullptr},
        {"empty school", [&] { form.edInstansi->clear(); }, AllRequired, nullptr},
        {"empty phone", [&] { form.edTelepon->clear(); }, AllRequired, nullptr},
    };
    // The form is refilled before every case, and each case then spoils it.
    for (const Case &c : cases) {
        fillValidForm();
        form.edName->setFocus(); // so a focus move shows
        c.spoil();
        // Counting the boxes before the click shows that exactly one new box comes from this
        // click.
        const std::size_t before = boxes.shown.size();
        form.btnKirim->click();
        ASSERT_EQ(boxes.shown.size(), before + 1) << c.name;
        EXPECT_EQ(boxes.shown.back().kind, MsgKind::Error) << c.name;
        EXPECT_EQ(lastMessage(), c.message) << c.name;
        if (c.focus) {
            EXPECT_EQ(form.focusWidget(), c.focus) << c.name;
        }
        // A failed check must not start a request, so RequestTask stays null.
        EXPECT_FALSE(form.RequestTask) << c.name << ": nothing may be sent";
        EXPECT_TRUE(form.btnKirim->isEnabled()) << c.name;
    }
}

// The whole insert "0812-abc" is refused rather than cut down to its digits; an insert made only
// of digits is kept.
TEST_F(RegistrationForm, ThePhoneTakesDigitsOnly) {
    form.edTelepon->clear();
    form.edTelepon->insert(QStringLiteral("0812-abc"));
    EXPECT_EQ(form.edTelepon->text(), QString());
    form.edTelepon->insert(QStringLiteral("0812"));
    EXPECT_EQ(form.edTelepon->text(), QStringLiteral("0812"));
}

// Showing the window starts the province look-up. With no listener it ends in error #408, followed
// by some detail text.
TEST_F(RegistrationForm, AFailedProvinceLookupStopsTheCascadeWithItsMessage) {
    form.show();
    // While the look-up runs, every requesting label is shown and the city box is disabled.
    for (QLabel *label : form.requestingLabels)
        EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(form.cmbKota->isEnabled());
    ASSERT_TRUE(form.RequestTask);
    EXPECT_EQ(form.RequestTask->name(), QStringLiteral("provinsiRequest"));
    ASSERT_TRUE(processUntil([&] { return !form.RequestTask; }));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, MsgKind::Error);
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Request Error #408: ")))
        << lastMessage().toStdString();
    EXPECT_GT(lastMessage().size(), QStringLiteral("Request Error #408: ").size());
    // After the failure all four region boxes are empty but enabled, so the member is not left
    // locked out.
    for (QComboBox *box : {form.cmbProvinsi, form.cmbKota, form.cmbKecamatan, form.cmbKelurahan}) {
        EXPECT_EQ(box->count(), 0);
        EXPECT_TRUE(box->isEnabled());
    }
    for (QLabel *label : form.requestingLabels)
        EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(form.provinsiDict.empty());
}

TEST_F(RegistrationForm, ClosingIsRefusedWhileATaskRunsAndItsAnswerIsDropped) {
    form.show();
    ASSERT_TRUE(form.RequestTask); // the province look-up
    // A close during the province look-up is refused. The member is shown a wait message, and
    // SignalCancelled is set.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(lastMessage(), QStringLiteral("Harap Tunggu..."));
    EXPECT_TRUE(form.SignalCancelled);
    ASSERT_TRUE(processUntil([&] { return !form.RequestTask; }));
    // Once the task has ended, the same close succeeds.
    EXPECT_TRUE(form.close());

    form.show(); // a new showing clears the close request
    EXPECT_FALSE(form.SignalCancelled);
    // Waits for the look-up started by this new showing, so its failure box comes before the clear
    // below.
    processUntil([&] { return !form.RequestTask; });
    fillValidForm();
    // Drops the look-up's error, so lastMessage refers only to the send.
    boxes.shown.clear();
    form.btnKirim->click();
    ASSERT_TRUE(form.RequestTask);
    EXPECT_EQ(form.RequestTask->name(), QStringLiteral("executeRegister"));
    // Closing during a registration send gives the longer wait message.
    EXPECT_FALSE(form.close());
    EXPECT_EQ(lastMessage(), QStringLiteral("Harap Tunggu... Proses Registrasi Sedang Berjalan"));
    // The button is enabled by hand so that the click reaches the form's guard against a second
    // send; the guard answers with the short wait message.
    form.btnKirim->setEnabled(true);
    form.btnKirim->click(); // a second send while the first runs
    EXPECT_EQ(lastMessage(), QStringLiteral("Harap Tunggu..."));
}

// Escape closes the window from any of its fields, as its x button does.
TEST_F(RegistrationForm, EscapeClosesTheWindow) {
    form.show();
    ASSERT_TRUE(processUntil([&] { return !form.RequestTask; })); // the province look-up
    form.activateWindow();
    // Key events go to the focused field only in an active window; the test stops if the window
    // never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.edName->setFocus();
    QTest::keyClick(form.edName, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.SignalCancelled); // it went through the window's close query
}

TEST_F(RegistrationForm, AFailedSendReportsTheErrorAndTheButtonWorksAgain) {
    fillValidForm();
    form.btnKirim->click();
    // While the send runs, the send button and the four region boxes are disabled.
    EXPECT_FALSE(form.btnKirim->isEnabled());
    for (QComboBox *box : {form.cmbProvinsi, form.cmbKota, form.cmbKecamatan, form.cmbKelurahan})
        EXPECT_FALSE(box->isEnabled());
    ASSERT_TRUE(processUntil([&] { return !form.RequestTask; }));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, MsgKind::Error);
    EXPECT_FALSE(lastMessage().isEmpty());
    // After the failed send only the button comes back; the region boxes stay disabled.
    EXPECT_TRUE(form.btnKirim->isEnabled());
    for (QComboBox *box : {form.cmbProvinsi, form.cmbKota, form.cmbKecamatan, form.cmbKelurahan})
        EXPECT_FALSE(box->isEnabled()) << "until the next look-up";
}

TEST_F(RegistrationForm, PhotosAreChosenFromJpgAndPngFiles) {
    ScriptedFileDialogs dialogs;
    ScopedFileDialogs scope(dialogs);
    // Only one answer is scripted, so the second dialog gets none, which stands for a cancel and
    // leaves edFotoProfil empty.
    dialogs.answers = {QStringLiteral("/tmp/ktp.png")};
    form.btnFoto->click();
    form.btnFotoProfil->click(); // cancelled
    EXPECT_EQ(form.edFoto->text(), QStringLiteral("/tmp/ktp.png"));
    EXPECT_EQ(form.edFotoProfil->text(), QString());
    ASSERT_EQ(dialogs.asked.size(), 2u);
    // The first dialog is an open dialog, not a save dialog, and it offers only the two image
    // filters.
    EXPECT_FALSE(dialogs.asked[0].save);
    EXPECT_EQ(dialogs.asked[0].filters,
              QStringList({QStringLiteral("JPG File (*.jpg)"), QStringLiteral("PNG File (*.png)")}));
}

TEST_F(RegistrationForm, TheWheelScrollsTheColumnAndLeavesItsListsAlone) {
    fillValidForm();
    form.cmbKTP->setCurrentIndex(0);
    // At this size the scroll column is taller than the window, which the next assertion requires.
    form.resize(785, 496);
    form.show();
    QScrollBar *bar = form.ScrollBox1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), bar->singleStep()) << "the column must be longer than the window";
    // Builds a wheel event whose vertical angle delta is delta. In Qt units 120 is one notch, and
    // a negative value scrolls down.
    auto turn = [](QWidget *target, int delta) {
        QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    };
    // A notch over a combo box moves the column one step and leaves the list's index at 0.
    turn(form.cmbKTP, -120); // one step down, over a list
    EXPECT_EQ(bar->value(), bar->singleStep());
    EXPECT_EQ(form.cmbKTP->currentIndex(), 0);
    // Two notches down on the viewport: 1 + 2 = 3 steps.
    turn(form.ScrollBox1->viewport(), -240);
    EXPECT_EQ(bar->value(), 3 * bar->singleStep());
    // One notch up over the date edit: 3 − 1 = 2 steps. The date must still be 1990-01-01, so the
    // wheel did not change it.
    turn(form.dateTglLahir, 120);
    EXPECT_EQ(bar->value(), 2 * bar->singleStep());
    EXPECT_EQ(form.dateTglLahir->date(), QDate(1990, 1, 1));
}

} // namespace
