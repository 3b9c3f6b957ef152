/*
 * Builds a frameless, fixed-size registration window: two vertically scrolling columns of fields,
 * an italic notice and a send button under a dialog header. Each fresh showing resets the choices,
 * fills occupations from the client reply's "daftar_pekerjaan" list and starts the province
 * lookup. Choosing a province, city or district hands that level to regionChosen; a kelurahan
 * choice is only recorded in settledChoice. Closing sets SignalCancelled and is refused while
 * RequestTask is set. The two photo buttons fill read-only path fields through the file dialog.
 */
#include "dialogs/FormRegistrasi.h"

#include "dialogs/ColumnWheelScroll.h"
#include "dialogs/DialogHeader.h"
#include "prompts/FileDialogs.h"
#include "prompts/MessageBoxes.h"
#include "service/ReplyValues.h"
#include "service/RuvasaLib.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Offered with no item selected (see buildRightColumn), so a level counts only once the member
// picks one. The texts are used exactly as written.
const QStringList EducationLevels = {QStringLiteral("Sekolah Dasar / Sederajat"),
                                     QStringLiteral("Sekolah Menengah Pertama / Sederajat"),
                                     QStringLiteral("Sekolah Menengah Atas / Sederajat "),
                                     QStringLiteral("Diploma 1 "),
                                     QStringLiteral("Diploma 2"),
                                     QStringLiteral("Diploma 3"),
                                     QStringLiteral("Diploma 4"),
                                     QStringLiteral("Politeknik"),
                                     QStringLiteral("Strata 1 "),
                                     QStringLiteral("Strata 2"),
                                     QStringLiteral("Strata 3")};

// No index is reset for this list, so the first kind is selected from the start.
const QStringList IdentityKinds = {QStringLiteral("KTP"), QStringLiteral("SIM"),
                                   QStringLiteral("Kartu Pelajar"), QStringLiteral("Lainnya")};

// Passed to the open-file dialog, so only .jpg and .png files are offered.
const QStringList PhotoFilters = {QStringLiteral("JPG File (*.jpg)"), QStringLiteral("PNG File (*.png)")};

const QString Notice = QStringLiteral(
    "Data - data yang anda isikan dihalaman ini akan digunakan untuk kepentingan analisa dan laporan data "
    "statistik terkait minat baca masyarakat, beserta bidang baca yang diminati oleh sebagian besar pembaca, "
    "sehingga kami dapat memberikan layanan yang lebih baik lagi untuk anda.");

// The label goes directly above its control, in the column's top-to-bottom order.
void addField(QVBoxLayout *column, const QString &label, QWidget *control) {
    column->addWidget(new QLabel(label));
    column->addWidget(control);
}

// StrongFocus lets Tab and click give the box focus but not a wheel turn.
QComboBox *listBox(const QStringList &items = {}) {
    auto *box = new QComboBox;
    box->addItems(items);
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

// The hint is only a tooltip; the typed text is echoed as password dots.
QLineEdit *maskedEdit(const QString &hint) {
    auto *edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    edit->setToolTip(hint);
    return edit;
}

// widgetResizable stretches the fields to the area's width, and with the horizontal bar off each
// column scrolls only vertically.
QScrollArea *column(QWidget *fields, QWidget *parent) {
    auto *area = new QScrollArea(parent);
    area->setWidget(fields);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);
    ColumnWheelScroll::attach(area);
    return area;
}

// A picture path, chosen with the "..." button beside it.
QWidget *photoRow(QLineEdit *&path, QPushButton *&choose) {
    // The path and button are handed back through the pointer references, so the caller's members
    // point at children of the row, which are deleted with it. The path field is read-only, so
    // only choosePhoto sets it.
    auto *row = new QWidget;
    path = new QLineEdit(row);
    path->setReadOnly(true);
    choose = new QPushButton(QStringLiteral("..."), row);
    choose->setFixedWidth(32);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(path, 1);
    layout->addWidget(choose);
    return row;
}

} // namespace

TFormRegistrasi::TFormRegistrasi(TRuvasaLib &lib, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), lib(lib) {
    setWindowTitle(QStringLiteral("Registrasi Akun Keanggotaan Anda"));
    // The layouts fit into this fixed 785×496 size; the columns scroll when their fields need more
    // height.
    setFixedSize(785, 496);
    auto *title = new QLabel(QStringLiteral("Registrasi Akun Keanggotaan Anda"), this);
    QFont titleFont = title->font();
    // Example: a 9 pt default becomes a 12.6 pt bold title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    // The columns are built before any connect, because buildLeftColumn and buildRightColumn
    // create rdPria, btnFoto, btnFotoProfil and the region boxes used below.
    ScrollBox1 = column(buildLeftColumn(), this);
    ScrollBox2 = column(buildRightColumn(), this);
    auto *notice = new QLabel(Notice, this);
    notice->setWordWrap(true);
    QFont noticeFont = notice->font();
    noticeFont.setItalic(true);
    notice->setFont(noticeFont);
    btnKirim = new QPushButton(QStringLiteral("Kirim Registrasi*"), this);

    auto *columns = new QHBoxLayout;
    columns->addWidget(ScrollBox1);
    columns->addWidget(ScrollBox2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(notice, 1);
    bottom->addWidget(btnKirim, 0, Qt::AlignBottom);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 6, 12, 10);
    body->addWidget(title);
    body->addLayout(columns, 1);
    body->addLayout(bottom);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeDialogHeader(this, QString(), btnClose));
    layout->addLayout(body, 1);

    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
    // Escape goes through the same close() as the header button, so FormCloseQuery can refuse it
    // too.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    connect(btnKirim, &QPushButton::clicked, this, &TFormRegistrasi::btnKirimClick);
    connect(btnFoto, &QPushButton::clicked, this, &TFormRegistrasi::btnFotoClick);
    connect(btnFotoProfil, &QPushButton::clicked, this, &TFormRegistrasi::btnFotoProfilClick);
    // Each click sets the code the form sends; FormShow sets it again from the checked button on
    // each showing.
    connect(rdPria, &QRadioButton::clicked, this, [this] { gender = QStringLiteral("L"); });
    connect(rdWanita, &QRadioButton::clicked, this, [this] { gender = QStringLiteral("P"); });
    // activated fires only on the member's own choice, not on programmatic changes, so refilling a
    // box does not trigger a new lookup.
    for (RegionLevel level : {RegionLevel::Provinsi, RegionLevel::Kota, RegionLevel::Kecamatan})
        connect(regionBox(level), &QComboBox::activated, this, [this, level] { regionChosen(level); });
    connect(cmbKelurahan, &QComboBox::activated, this, [this] {
        settledChoice[static_cast<int>(RegionLevel::Kelurahan)] = cmbKelurahan->currentText();
    });
}

QWidget *TFormRegistrasi::buildLeftColumn() {
    auto *fields = new QWidget;
    auto *layout = new QVBoxLayout(fields);
    auto *genders = new QWidget;
    rdPria = new QRadioButton(QStringLiteral("Pria"), genders);
    rdWanita = new QRadioButton(QStringLiteral("Wanita"), genders);
    // Checked by default, which matches gender "L" in FormShow.
    rdPria->setChecked(true);
    auto *genderLayout = new QHBoxLayout(genders);
    genderLayout->setContentsMargins(0, 0, 0, 0);
    genderLayout->addWidget(rdPria);
    genderLayout->addWidget(rdWanita);
    genderLayout->addStretch();
    addField(layout, QStringLiteral("Jenis Kelamin"), genders);
    addField(layout, QStringLiteral("Tempat Lahir"), edKotaLahir = new QLineEdit);
    addField(layout, QStringLiteral("Nama Lengkap"), edName = new QLineEdit);
    addField(layout, QStringLiteral("Jenis Identitas"), cmbKTP = listBox(IdentityKinds));
    addField(layout, QStringLiteral("No. Identitas"), edNoIdent = new QLineEdit);
    addField(layout, QStringLiteral("Provinsi"), regionRow(RegionLevel::Provinsi, cmbProvinsi = listBox()));
    addField(layout, QStringLiteral("Kota"), regionRow(RegionLevel::Kota, cmbKota = listBox()));
    addField(layout, QStringLiteral("Kecamatan"),
             regionRow(RegionLevel::Kecamatan, cmbKecamatan = listBox()));
    addField(layout, QStringLiteral("Kelurahan"),
             regionRow(RegionLevel::Kelurahan, cmbKelurahan = listBox()));
    // Starts at 1 January 1990 and displays as 01/01/1990.
    dateTglLahir = new QDateEdit(QDate(1990, 1, 1));
    dateTglLahir->setCalendarPopup(true);
    dateTglLahir->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    addField(layout, QStringLiteral("Tanggal Lahir"), dateTglLahir);
    edAlamat = new QPlainTextEdit;
    edAlamat->setFixedHeight(70);
    // Tab moves to the next field instead of inserting a tab into the address.
    edAlamat->setTabChangesFocus(true);
    addField(layout, QStringLiteral("Alamat Lengkap"), edAlamat);
    layout->addStretch();
    return fields;
}

QWidget *TFormRegistrasi::buildRightColumn() {
    auto *fields = new QWidget;
    auto *layout = new QVBoxLayout(fields);
    // Left empty here; FormShow fills it on each showing.
    addField(layout, QStringLiteral("Pekerjaan"), cmbPekerjaan = listBox());
    addField(layout, QStringLiteral("Pendidikan Terakhir"), cmbPendidikan = listBox(EducationLevels));
    // Set to -1 so no education level is preselected.
    cmbPendidikan->setCurrentIndex(-1);
    addField(layout, QStringLiteral("E-mail"), edEmail = new QLineEdit);
    edEmail->setToolTip(QStringLiteral("E-mail ini digunakan untuk mengakses akun perpustakaan anda"));
    addField(layout, QStringLiteral("Upload Foto Tanda Pengenal"), photoRow(edFoto, btnFoto));
    addField(layout, QStringLiteral("Foto Profil"), photoRow(edFotoProfil, btnFotoProfil));
    addField(layout, QStringLiteral("Asal Instansi/Sekolah"), edInstansi = new QLineEdit);
    addField(layout, QStringLiteral("Kata Sandi"),
             edPass1 =
                 maskedEdit(QStringLiteral("Kata sandi yang digunakan untuk mengakses perpustakaan ini")));
    addField(layout, QStringLiteral("Ketik Ulang Kata Sandi"),
             edPass2 = maskedEdit(QStringLiteral("Ketik ulang kata sandi anda")));
    edTelepon = new QLineEdit;
    // The validator accepts digits only, empty included: "0812" is accepted, while "+62" is
    // refused at the '+'.
    edTelepon->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edTelepon));
    addField(layout, QStringLiteral("No. Telepon/Handphone"), edTelepon);
    layout->addStretch();
    return fields;
}

// The box is reparented into the row and the level's "( Requesting Data... )" label sits to its
// right. The label is stored in requestingLabels, indexed by the level's integer value.
QWidget *TFormRegistrasi::regionRow(RegionLevel level, QComboBox *box) {
    auto *row = new QWidget;
    auto *label = new QLabel(QStringLiteral("( Requesting Data... )"), row);
    QFont italic = label->font();
    italic.setItalic(true);
    label->setFont(italic);
    requestingLabels[static_cast<int>(level)] = label;
    box->setParent(row);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box, 1);
    layout->addWidget(label);
    return row;
}

void TFormRegistrasi::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example a restore, so the form is
    // neither recentred nor reset.
    if (event->spontaneous())
        return; // restored from the task bar, not shown anew
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TFormRegistrasi::FormShow() {
    // Cleared so that lookups started by this showing go ahead even though the previous close set
    // it.
    SignalCancelled = false;
    for (RegionLevel level : {RegionLevel::Kota, RegionLevel::Kecamatan, RegionLevel::Kelurahan})
        regionBox(level)->setEnabled(false);
    clearLevelsBelow(RegionLevel::Provinsi);
    cmbPekerjaan->clear();
    const QString occupations =
        QString::fromStdString(replyText(replyData(lib.FClientJson.load()), "daftar_pekerjaan"));
    // SkipEmptyParts drops empty items: "Guru;;Petani;" gives two entries.
    cmbPekerjaan->addItems(occupations.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    cmbPekerjaan->setCurrentIndex(-1);
    // The radio buttons keep their state between showings, so the code is taken from them rather
    // than assumed.
    gender = rdWanita->isChecked() ? QStringLiteral("P") : QStringLiteral("L");
    // The province box and its dictionary are emptied before the new lookup, so entries from an
    // earlier showing do not mix with the new ones.
    cmbProvinsi->clear();
    provinsiDict.clear();
    setRequestingShown(true);
    startRegionLookup(RegionLevel::Provinsi, {});
}

void TFormRegistrasi::closeEvent(QCloseEvent *event) {
    // ignore() keeps the window open with everything entered still in place.
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TFormRegistrasi::FormCloseQuery() {
    // Set before the check, so it stays set even when the close is refused.
    SignalCancelled = true;
    if (RequestTask) {
        // The message depends on the running task: the "executeRegister" task gets its own wait
        // message, and any other task gets a generic one.
        showInformation(RequestTask->name() == QLatin1String("executeRegister")
                            ? QStringLiteral("Harap Tunggu... Proses Registrasi Sedang Berjalan")
                            : QStringLiteral("Harap Tunggu..."));
        return false;
    }
    // The region dictionaries are cleared only once closing is allowed.
    for (RegionMap *map : {&provinsiDict, &kotaDict, &kecamatanDict, &kelurahanDict})
        map->clear();
    return true;
}

void TFormRegistrasi::btnFotoClick() {
    choosePhoto(edFoto);
}

void TFormRegistrasi::btnFotoProfilClick() {
    choosePhoto(edFotoProfil);
}

void TFormRegistrasi::choosePhoto(QLineEdit *target) {
    const QString path = fileDialogs().openFile(this, PhotoFilters);
    // An empty result, such as a cancelled dialog, keeps the path chosen before.
    if (!path.isEmpty())
        target->setText(path);
}
