/*
 * Supplies the texts of Qt's own dialogs from a fixed two-level table. A translator subclass looks
 * up the context, then the source text, and answers with the client's word. Installation goes
 * through function-local statics, so the translator lives for the rest of the program and repeated
 * calls register nothing new.
 */
#include "prompts/QtTexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>

namespace {

// Qt's source texts by context, as Qt's own dialogs ask for them, with the client's words.
const QHash<QString, QHash<QString, QString>> &indonesianTexts() {
    // Built on first use and kept for the program's lifetime. One source text can differ by
    // context: "Open" becomes "Buka" for the platform theme but "Buka Berkas" for the file dialog.
    static const QHash<QString, QHash<QString, QString>> texts{
        {QStringLiteral("QPlatformTheme"),
         {{QStringLiteral("OK"), QStringLiteral("OK")},
          {QStringLiteral("Cancel"), QStringLiteral("Batal")},
          {QStringLiteral("&Yes"), QStringLiteral("&Ya")},
          {QStringLiteral("&No"), QStringLiteral("&Tidak")},
          {QStringLiteral("Save"), QStringLiteral("Simpan")},
          {QStringLiteral("Open"), QStringLiteral("Buka")},
          {QStringLiteral("Close"), QStringLiteral("Tutup")},
          {QStringLiteral("Discard"), QStringLiteral("Buang")},
          {QStringLiteral("Apply"), QStringLiteral("Terapkan")},
          {QStringLiteral("Reset"), QStringLiteral("Atur Ulang")},
          {QStringLiteral("Help"), QStringLiteral("Bantuan")},
          {QStringLiteral("Retry"), QStringLiteral("Coba Lagi")},
          {QStringLiteral("Ignore"), QStringLiteral("Abaikan")},
          {QStringLiteral("Abort"), QStringLiteral("Hentikan")}}},
        {QStringLiteral("QFileDialog"),
         {{QStringLiteral("Save As"), QStringLiteral("Simpan Sebagai")},
          {QStringLiteral("Open"), QStringLiteral("Buka Berkas")},
          {QStringLiteral("&Save"), QStringLiteral("&Simpan")},
          {QStringLiteral("&Open"), QStringLiteral("&Buka")},
          {QStringLiteral("Cancel"), QStringLiteral("Batal")},
          {QStringLiteral("Look in:"), QStringLiteral("Lihat di:")},
          {QStringLiteral("File &name:"), QStringLiteral("&Nama berkas:")},
          {QStringLiteral("Files of type:"), QStringLiteral("Jenis berkas:")},
          {QStringLiteral("Back"), QStringLiteral("Kembali")},
          {QStringLiteral("Forward"), QStringLiteral("Maju")},
          {QStringLiteral("Parent Directory"), QStringLiteral("Folder Induk")},
          {QStringLiteral("Create New Folder"), QStringLiteral("Buat Folder Baru")},
          {QStringLiteral("List View"), QStringLiteral("Tampilan Daftar")},
          {QStringLiteral("Detail View"), QStringLiteral("Tampilan Rincian")}}},
        {QStringLiteral("QColorDialog"), {{QStringLiteral("Select Color"), QStringLiteral("Pilih Warna")}}},
        {QStringLiteral("QFontDialog"), {{QStringLiteral("Select Font"), QStringLiteral("Pilih Huruf")}}},
    };
    return texts;
}

class IndonesianQtTexts : public QTranslator {
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override {
        const auto inContext = indonesianTexts().constFind(QLatin1String(context));
        // An unknown context yields an empty string, which Qt takes as no translation, so it keeps
        // its own text.
        if (inContext == indonesianTexts().cend())
            return {};
        // value() likewise gives an empty string for a source text missing from this context.
        return inContext->value(QString::fromUtf8(sourceText));
    }
    // Reports itself non-empty so Qt consults it, even though no translation file was loaded.
    bool isEmpty() const override { return false; }
};

} // namespace

void installIndonesianQtTexts() {
    // Static because Qt stores only the translator's address and does not own it, so the object
    // must outlive every lookup.
    static IndonesianQtTexts texts;
    // The static initializer runs only on the first call, so later calls never reach
    // installTranslator.
    static const bool installed = QCoreApplication::installTranslator(&texts);
    (void)installed;
}
