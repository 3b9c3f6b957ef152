#include "browser/ChromiumView.h"
#include "browser/BrowserHost.h"
#include "browser/ChromiumPage.h"
#include "web/AppReceiver.h"
#include "web/AppScript.h"
#include <QWebChannel>
#include <QWebEngineLoadingInfo>

#include <memory>
#include <utility>

namespace {
// Addresses arrive as URL text (pages of the data folder through pageUrl, already encoded).
QUrl toUrl(const std::string &address) {
    return QUrl(QString::fromStdString(address));
}

// The engine's code for a load given up because another began (net::ERR_ABORTED).
constexpr int AbortedLoad = -3;
} // namespace

ChromiumView::ChromiumView(BrowserHost &host, QWidget *parent)
    : QWebEngineView(parent), host(host), channel(new QWebChannel(this)) {
    setContextMenuPolicy(Qt::PreventContextMenu);
    auto *page = new ChromiumPage(host, this);
    setPage(page);
    auto *receiver = new AppReceiver([&host, page] { return host.dataFolder().contains(page->url()); }, this);
    connect(
        receiver, &AppReceiver::messageReceived, this,
        [this](const ProcessMessage &message) { emit processMessageReceived(this, message); },
        Qt::QueuedConnection);
    channel->registerObject(QString::fromLatin1(AppReceiverObjectName), receiver);
    page->setWebChannel(channel);
    connect(page, &QWebEnginePage::lifecycleStateChanged, this, [this](QWebEnginePage::LifecycleState state) {
        if (state == QWebEnginePage::LifecycleState::Discarded)
            keepScriptsAtNextLoad = true;
    });
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        if (!std::exchange(keepScriptsAtNextLoad, false))
            scriptsSinceLoad.clear();
    });
    connect(page, &QWebEnginePage::loadingChanged, this, &ChromiumView::loadEnded);
    // The new page already shows the engine's blank initial document, "about:blank". Loading it
    // explicitly in every view made the shared renderer set up seven frames before the first page
    // could load, a quarter of the start.
}

// A page that failed to load gives way to the last page the member could use, never to the engine's own
// error page, nor to a waiting page whose call is over. Only the failure of the page the client asked
// for last counts: a load cut short by the next one, or given up without an error, is none.
void ChromiumView::loadEnded(const QWebEngineLoadingInfo &load) {
    if (load.status() == QWebEngineLoadingInfo::LoadSucceededStatus && !load.isErrorPage()) {
        if (load.url() == url() && load.url() != host.waitingPage() &&
            load.url() != QUrl(QStringLiteral("about:blank")))
            lastLoaded = load.url();
        return;
    }
    if (load.status() != QWebEngineLoadingInfo::LoadFailedStatus || load.errorCode() == 0 ||
        load.errorCode() == AbortedLoad || load.url() != requested)
        return;
    if (lastLoaded == load.url())
        lastLoaded.clear();
    showLastPage();
    emit pageLoadFailed(this, load.url());
}

bool ChromiumView::showLastPage() {
    showPage(lastLoaded.isEmpty() ? QUrl(QStringLiteral("about:blank")) : lastLoaded);
    return !lastLoaded.isEmpty();
}

void ChromiumView::navigate(const std::string &url) {
    showPage(toUrl(url));
}

// A page given up while hidden is woken first: woken after the navigation, it would load its old
// page over the new one.
void ChromiumView::showPage(const QUrl &url) {
    keepScriptsAtNextLoad = false;
    requested = url;
    emit navigationRequested();
    if (page()->lifecycleState() == QWebEnginePage::LifecycleState::Discarded)
        page()->setLifecycleState(QWebEnginePage::LifecycleState::Active);
    setUrl(url);
}

void ChromiumView::reload() {
    keepScriptsAtNextLoad = false;
    emit navigationRequested();
    QWebEngineView::reload();
}

// A discarded page has no document to run in: the script is kept and runs when the page is back.
void ChromiumView::runScript(const std::string &script) {
    scriptsSinceLoad.push_back(script);
    if (page()->lifecycleState() != QWebEnginePage::LifecycleState::Discarded)
        page()->runJavaScript(QString::fromStdString(script));
}

void ChromiumView::runScriptsAgain() {
    for (const std::string &script : scriptsSinceLoad)
        page()->runJavaScript(QString::fromStdString(script));
}

void ChromiumView::runScriptAfterLoad(const std::string &url, const std::string &script) {
    const QUrl awaited = toUrl(url);
    auto hook = std::make_shared<QMetaObject::Connection>();
    *hook = connect(page(), &QWebEnginePage::loadingChanged, this,
                    [this, awaited, script, hook](const QWebEngineLoadingInfo &load) {
                        const bool started = load.status() == QWebEngineLoadingInfo::LoadStartedStatus;
                        if (load.url() != awaited) {
                            // Another page the client asked for began: the awaited one is not coming.
                            // The start or end of a load asked for before the awaited page (its news
                            // may come after it was asked for) is passed over.
                            if (started && requested != awaited)
                                QObject::disconnect(*hook);
                            return;
                        }
                        if (started)
                            return;
                        // Each load of the awaited page gets the script while it is the page asked for
                        // (a load it cut short may bring it back once more); a failed load ends it.
                        if (load.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                            runScript(script);
                        else if (load.status() != QWebEngineLoadingInfo::LoadStoppedStatus ||
                                 requested != awaited)
                            QObject::disconnect(*hook);
                    });
}
