#include "prompts/QtTexts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The text of a button as the member reads it: its shortcut mark left out.
QString shown(QAbstractButton *button) {
    return button->text().remove(QLatin1Char('&'));
}

TEST(QtTexts, StandardButtonsOfMessageBoxesAreIndonesian) {
    installIndonesianQtTexts();
    installIndonesianQtTexts(); // a second call changes nothing
    const struct {
        QMessageBox::StandardButton button;
        const char *text;
    } cases[] = {{QMessageBox::Yes, "Ya"},
                 {QMessageBox::No, "Tidak"},
                 {QMessageBox::Ok, "OK"},
                 {QMessageBox::Cancel, "Batal"}};
    QMessageBox box(QMessageBox::Question, "PERPUS KELVARA", "Kembalikan buku?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(box.button(c.button), nullptr);
        EXPECT_EQ(shown(box.button(c.button)), QString::fromUtf8(c.text));
    }
}

TEST(QtTexts, DialogTitlesAreIndonesian) {
    installIndonesianQtTexts();
    QFileDialog save;
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(save.windowTitle(), QStringLiteral("Simpan Sebagai"));
    QFileDialog open;
    open.setOption(QFileDialog::DontUseNativeDialog);
    open.setAcceptMode(QFileDialog::AcceptOpen);
    EXPECT_EQ(open.windowTitle(), QStringLiteral("Buka Berkas"));
    // Texts Qt asks for in other contexts, or that the client has no words for, stay as they are.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Unlisted text"), QStringLiteral("Unlisted text"));
    EXPECT_EQ(QCoreApplication::translate("Elsewhere", "Save As"), QStringLiteral("Save As"));
}

} // namespace
