/*
 * Runs a local library service for end-to-end tests and gives tests ways to wait on the client and
 * inspect the requests that service saw. RunningService starts a server on its own thread when
 * constructed, and stops and joins it when destroyed. sharedService makes one such service per
 * process, in a temporary folder named after the process id. processUntil pumps the Qt event loop
 * until a condition holds, and waitForPage builds on it. recordedRequests fetches logged rows
 * after an id, so a test can note lastRequestId, act, then compare recordedPaths.
 */
#include "ClientHarness.h"

#include "browser/ChromiumView.h"
#include "service/HttpCall.h"
#include "tests/support/PageScript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QUrl>
#include <QWebEnginePage>

namespace e2e {

// The thread's lambda uses instance, so instance must be declared before thread for it to exist
// when serve starts.
RunningService::RunningService(const std::filesystem::path &dir, devserver::VersionPolicy policy, int port)
    : instance(std::make_unique<devserver::DevServer>(devserver::ServerOptions{dir, port, policy, true})),
      thread([this] { instance->serve(); }) {}

RunningService::~RunningService() {
    // Stopping comes before the join, so the thread's serve call can end before it is waited on.
    instance->stop();
    thread.join();
}

ServiceEndpoint RunningService::endpoint() const {
    return {instance->baseUrl(), instance->caFile().string()};
}

const std::filesystem::path &serviceFolder() {
    static const std::filesystem::path folder =
        std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::TempLocation).toStdString()) /
        ("kelvara-e2e-service-" + std::to_string(QCoreApplication::applicationPid()));
    return folder;
}

RunningService &sharedService() {
    static RunningService service(serviceFolder(), devserver::VersionPolicy::Current);
    return service;
}

bool processUntil(const std::function<bool()> &done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The condition is checked before the clock, so one that already holds returns true even after
    // the timeout has passed.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QVariant evaluate(ChromiumView *view, const QString &script) {
    return evaluateInPage(view->page(), script);
}

bool waitForPage(ChromiumView *view, const QString &fileName, const QString &condition) {
    // The document itself must be that page: the view's address is the one last asked for, which a
    // page the engine brought back could belie.
    const QString check = QStringLiteral("document.readyState === 'complete' && "
                                         "location.pathname.endsWith('/%1') && !!(%2)")
                              .arg(fileName, condition);
    // Both the view's address and the loaded document must name fileName, and the caller's
    // condition must hold there.
    return processUntil([&] { return view->url().fileName() == fileName && evaluate(view, check).toBool(); });
}

nlohmann::json recordedRequests(const ServiceEndpoint &endpoint, long long sinceId) {
    HttpRequest request;
    request.url = endpoint.baseUrl + "/__requests?since=" + std::to_string(sinceId);
    request.caFile = endpoint.caFile;
    HttpResponse response = performHttp(request);
    // With exceptions off, a bad or empty body parses to a discarded value, and the result is then
    // an empty array.
    nlohmann::json reply = nlohmann::json::parse(response.body, nullptr, false);
    return reply.is_object() && reply.contains("data") ? reply["data"] : nlohmann::json::array();
}

long long lastRequestId(const ServiceEndpoint &endpoint) {
    nlohmann::json rows = recordedRequests(endpoint);
    // Returns 0 when there are no rows, or when the last row has no id.
    return rows.empty() ? 0 : rows.back().value("id", 0LL);
}

std::vector<std::string> recordedPaths(const ServiceEndpoint &endpoint, long long sinceId) {
    std::vector<std::string> paths;
    for (const nlohmann::json &row : recordedRequests(endpoint, sinceId)) {
        std::string path = row.value("path", "");
        // Rows for the listing path itself are left out, so the harness's own queries are not
        // counted.
        if (path != "/__requests")
            paths.push_back(path);
    }
    return paths;
}

} // namespace e2e
