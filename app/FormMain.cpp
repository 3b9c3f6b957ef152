/*
 * The main window: a header above a stack that holds the library browser views and the reader
 * panel, wired at construction to the reader controller, the annotation tools and the dialogs.
 * Startup runs in stages. The constructor starts the client profile fetch on another thread, and
 * FormCreate waits for it and loads the loading page. The first show then checks for an update or
 * for the local loading page, and a background task renders the login page once the profile
 * reports code 200. Closing is refused while a book is open; once allowed, it cancels the running
 * task, releases the reader and deletes the splash.
 */
#include "app/FormMain.h"

#include "annotation_tools/AnnotationTools.h"
#include "app/AppGlobals.h"
#include "app/FormAbout.h"
#include "app/FormSplash.h"
#include "bridge/ProgramState.h"
#include "browser/BrowserHost.h"
#include "browser/ChromiumView.h"
#include "dialogs/FormForgotPass.h"
#include "dialogs/FormInfoBuku.h"
#include "dialogs/FormRegistrasi.h"
#include "prompts/MessageBoxes.h"
#include "reader/ReaderController.h"
#include "reader/ReaderPanel.h"
#include "service/ReplyValues.h"
#include "service/RuvasaLib.h"

#include <QCloseEvent>
#include <QFile>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Covers, logos and banners come from the service the client talks to, so the views trust what it trusts.
ServiceCertificatePolicy certificatesOf(const ServiceEndpoint &endpoint) {
    return ServiceCertificatePolicy(QUrl(QString::fromStdString(endpoint.baseUrl)),
                                    QString::fromStdString(endpoint.caFile));
}

void closeLater(QWidget *window) {
    // Queued, so the window closes once control is back in the event loop rather than inside
    // FormShow, which runs from showEvent.
    QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

// Shows a window beside the main window, or brings it to the front when it is already shown.
void bringUp(QWidget *window) {
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace

TFormMain::TFormMain(TRuvasaLib &lib, UpdaterLauncher launchUpdater)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      lib(lib), launchUpdater(std::move(launchUpdater)),
      clientJsonFetch(std::async(std::launch::async, [&lib] { return lib.getClientJson(); })),
      host(std::make_unique<BrowserHost>(QString::fromStdString(lib.FPath),
                                         certificatesOf(lib.serviceEndpoint()), systemBrowserOpener())),
      controller(*this, lib, state) {
    setWindowTitle(QStringLiteral("PERPUS KELVARA"));
    QFont windowFont(QStringLiteral("Segoe UI"));
    windowFont.setPixelSize(14);
    setFont(windowFont);
    setWindowState(Qt::WindowMaximized);

    buildHeader();
    areas = new QStackedWidget(this);
    buildLibraryArea();
    buildReaderArea();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelHeader);
    layout->addWidget(areas, 1);
    // Built after the areas because it needs the reader panel that buildReaderArea created.
    readerController = std::make_unique<TReaderController>(*this, controller, *PanelReader, lib);
    connect(readerController.get(), &TReaderController::downloadProgress, this,
            &TFormMain::showDownloadProgress);
    connect(readerController.get(), &TReaderController::downloadEnded, DownloadProgress, &QWidget::hide);
    // Depends on the reader controller, so it is created after it and reset before it in the
    // destructor.
    annotations = std::make_unique<TAnnotationTools>(*readerController, *PanelReader, this);
    FormInfoBuku = new TFormInfoBuku(this);
    annotations->showBookInfo = [this](const TDetailBook &book) { FormInfoBuku->ShowBook(book); };
    FormAbout = new TFormAbout(this);
    FormRegistrasi = new TFormRegistrasi(lib, this);
    FormForgotPass = new TFormForgotPass(lib, this);
    connect(this, &TFormMain::registrationRequested, FormRegistrasi, [this] { bringUp(FormRegistrasi); });
    connect(this, &TFormMain::forgotPasswordRequested, FormForgotPass, [this] { bringUp(FormForgotPass); });
    // Runs last, once the header and every view exist, since it connects each view and loads the
    // first page.
    FormCreate();
}

TFormMain::~TFormMain() {
    // The annotation tools go before the reader controller they refer to.
    annotations.reset();
    readerController.reset();
    // The views go before the engine profile they use.
    delete areas;
}

void TFormMain::FormCreate() {
    host->setWaitingPage(QUrl(QString::fromStdString(controller.localPageUrl("loading.html"))));
    for (ChromiumView *browser : Chromium) {
        connect(browser, &ChromiumView::processMessageReceived, this,
                [this](ChromiumView *source, const ProcessMessage &message) {
                    controller.ProcessMessageReceived(*source, message);
                });
        connect(browser, &ChromiumView::pageLoadFailed, this,
                [this](ChromiumView *failed, const QUrl &) { pageLoadFailed(failed); });
    }
    try {
        // get() waits for the fetch and rethrows any exception it raised; the catch turns that
        // into a warning and sets createFailed for startClient.
        lib.FClientJson.store(clientJsonFetch.get());
        controller.loadLoadingPage(LibraryView::Chromium1);
    } catch (const std::exception &error) {
        showWarning(QStringLiteral("Startup Error : ") + QString::fromUtf8(error.what()));
        createFailed = true;
    }
}

void TFormMain::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // showEvent can fire again whenever the window is shown again; the startup steps run only the
    // first time.
    if (shownOnce)
        return;
    shownOnce = true;
    FormShow();
}

void TFormMain::FormShow() {
    // When the splash's check set an update, the updater is launched with its URL and the window
    // closes instead of starting.
    if (SignalUpdate) {
        launchUpdater(UpdateURL);
        closeLater(this);
        return;
    }
    bringBrowserToFront(LibraryView::Chromium1);
    view(LibraryView::Chromium1)->setFocus();
    // Without the loading page in the data folder, the member is asked to restart, and OK closes
    // the window.
    if (QFile::exists(QString::fromStdString(lib.FPath) + QStringLiteral("/loading.html"))) {
        showLoadingPageOnce(LibraryView::Chromium1);
        startLoginPageTask();
    } else if (messageBoxes().show(MsgKind::Confirmation, QStringLiteral("Harap mulai ulang aplikasi ini"),
                                   MsgButtons::OkCancel) == MsgAnswer::Ok) {
        closeLater(this);
    }
}

// The window was created on the loading page; loading it again would only restart that load.
void TFormMain::showLoadingPageOnce(LibraryView which) {
    if (view(which)->url() != QUrl(QString::fromStdString(controller.localPageUrl("loading.html"))))
        controller.loadLoadingPage(which);
}

// The profile was fetched while the window was created; the login page needs it to be good.
void TFormMain::startLoginPageTask() {
    TRuvasaLib &client = lib;
    // The handle is kept in state so the close query can reset it; the finish handler clears it
    // itself.
    state.FTaskControl = BackgroundTask::start(
        QStringLiteral("LoginPage"), this,
        [&client](TaskContext &task) {
            JsonPtr profile = client.FClientJson.load();
            // Only reports a bad code; the login page is rendered by the second callback after
            // this one ends.
            if (replyText(profile, "code") != "200")
                task.postMessage(1, QStringLiteral("Error : ") + replyMessage(profile));
        },
        [this] {
            state.FTaskControl.reset();
            // Checked again because the close query may have cancelled the request while the task
            // ran.
            if (!state.RequestCancelled && replyText(lib.FClientJson.load(), "code") == "200")
                lib.renderLoginHtmlFile(chromium(LibraryView::Chromium1));
        },
        [](int, const QString &text) { showError(text); });
}

void TFormMain::closeEvent(QCloseEvent *event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TFormMain::FormCloseQuery() {
    // Returning false keeps the window open; if the member chose to return all books, close is
    // called again after they are returned, and this query then passes.
    if (readerController->anyBookOpen()) {
        // Beside OK the member may return every book, after which the window closes.
        if (messageBoxes().show(MsgKind::Warning,
                                QStringLiteral("Harap kembalikan terlebih dahulu semua buku yang anda baca "
                                               "sebelum menutup aplikasi ini"),
                                MsgButtons::OkReturnAll) == MsgAnswer::ReturnAll)
            readerController->returnAllBooks([this] { close(); });
        return false;
    }
    // Set before the task is reset, so a finish handler still pending sees the cancel and does not
    // render the login page.
    state.RequestCancelled = true;
    state.FTaskControl.reset();
    readerController->releaseAll();
    FormAbout->hide();
    delete FormSplash; // destroys the service client and with it the data folder
    return true;
}

BrowserView &TFormMain::chromium(LibraryView which) {
    return *view(which);
}

void TFormMain::bringBrowserToFront(LibraryView which) {
    areas->setCurrentWidget(panelBrowser);
    panelBrowser->setCurrentWidget(view(which));
}

LibraryView TFormMain::viewInFront() const {
    // A view's position in Chromium maps to the enum by adding one, so Chromium[0] is Chromium1;
    // when none is in front, Chromium1 is reported.
    for (std::size_t i = 0; i < Chromium.size(); ++i)
        if (panelBrowser->currentWidget() == Chromium[i])
            return static_cast<LibraryView>(i + 1);
    return LibraryView::Chromium1;
}

bool TFormMain::shows(LibraryView which, const std::string &url) const {
    return view(which)->url() == QUrl(QString::fromStdString(url));
}

bool TFormMain::showLastPage(LibraryView which) {
    return view(which)->showLastPage();
}

// A page that failed to load and left its view empty is no place to stay: the home page (or the login
// page) comes to the front instead.
void TFormMain::pageLoadFailed(ChromiumView *browser) {
    // Applies only to the front view, only when nothing was shown in it before, and never to the
    // first view, which is where it would switch to.
    if (panelBrowser->currentWidget() == browser && browser->lastPage().isEmpty() &&
        browser != view(LibraryView::Chromium1))
        bringBrowserToFront(LibraryView::Chromium1);
}

void TFormMain::runScriptAfterLoad(LibraryView which, const std::string &url, const std::string &script) {
    view(which)->runScriptAfterLoad(url, script);
}

void TFormMain::setHeaderVisible(bool visible) {
    PanelHeader->setVisible(visible);
}
void TFormMain::showRegistration() {
    emit registrationRequested();
}
void TFormMain::showForgotPassword() {
    emit forgotPasswordRequested();
}
void TFormMain::openExternal(const QString &url) {
    host->openExternally(QUrl(url));
}
void TFormMain::returnAllBooks(std::function<void()> then) {
    readerController->returnAllBooks(std::move(then));
}
void TFormMain::memberLoggedIn() {
    readerController->sendPendingDocuments();
}
bool TFormMain::showOpenBook(const std::string &idKonten, int pageToJump) {
    return readerController->showOpenBook(idKonten, pageToJump);
}
void TFormMain::startBookDownload(const BorrowRequest &borrow) {
    DownloadProgress->setRange(0, 0); // busy until the size is known
    DownloadProgress->setFormat(QStringLiteral("Mengunduh buku..."));
    DownloadProgress->show();
    readerController->startBookDownload(borrow);
}

void TFormMain::showDownloadProgress(qint64 received, qint64 expected) {
    constexpr double MiB = 1024.0 * 1024.0;
    if (expected > 0) {
        DownloadProgress->setRange(0, 1000);
        // received is capped at expected, so the value never passes 1000. Example: 5 MiB of 20 MiB
        // gives 250 and "5.0 / 20.0 MB".
        DownloadProgress->setValue(static_cast<int>(std::min<qint64>(received, expected) * 1000 / expected));
        DownloadProgress->setFormat(QStringLiteral("Mengunduh buku... %1 / %2 MB")
                                        .arg(received / MiB, 0, 'f', 1)
                                        .arg(expected / MiB, 0, 'f', 1));
    } else {
        // With no known size, the bar keeps its current range and only the received amount is
        // shown.
        DownloadProgress->setFormat(QStringLiteral("Mengunduh buku... %1 MB").arg(received / MiB, 0, 'f', 1));
    }
}

void TFormMain::btnLibraryClick() {
    // Shows the browser stack as it was left, with whichever view was in front.
    areas->setCurrentWidget(panelBrowser);
    panelBrowser->setFocus();
}

void TFormMain::btnReaderClick() {
    areas->setCurrentWidget(PanelReader);
}

void TFormMain::btnAboutClick() {
    // FormAbout is kept and only hidden on close, so repeated clicks reuse one window.
    FormAbout->show();
}
