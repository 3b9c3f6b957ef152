/*
 * Builds HTTP requests against a service endpoint and turns their responses into a shared JSON
 * reply. Each builder starts from the endpoint's base URL, CA file and deadline, and the POST
 * variants then add a body and its content type. serviceReply performs the request and lets
 * replyFailure sort out three failures: the transfer did not complete, the status is 400 or above,
 * or the body is not a JSON object. On any of them it returns a made-up reply with code "500" and
 * the prefixed failure text instead of throwing, so callers get a JSON object either way.
 */
#include "service/ServiceCall.h"

#include "service/FailureText.h"
#include "service/ReplyText.h"

namespace {

HttpRequest serviceRequest(const ServiceEndpoint &endpoint, const char *method, const std::string &path) {
    HttpRequest request;
    request.method = method;
    // The path is appended exactly as given, with nothing inserted between it and the base URL, so
    // it must bring its own leading slash.
    request.url = endpoint.baseUrl + path;
    request.caFile = endpoint.caFile;
    request.totalTimeoutMs = endpoint.deadlineMs;
    return request;
}

} // namespace

HttpRequest serviceGet(const ServiceEndpoint &endpoint, const std::string &path) {
    return serviceRequest(endpoint, "GET", path);
}

HttpRequest serviceFormPost(const ServiceEndpoint &endpoint, const std::string &path,
                            const FormFields &fields) {
    HttpRequest request = serviceRequest(endpoint, "POST", path);
    request.body = encodeForm(fields);
    request.contentType = "application/x-www-form-urlencoded";
    return request;
}

HttpRequest serviceJsonPost(const ServiceEndpoint &endpoint, const std::string &path,
                            const std::string &json) {
    HttpRequest request = serviceRequest(endpoint, "POST", path);
    request.body = json;
    request.contentType = "application/json; charset=utf-8";
    return request;
}

JsonPtr madeUpReply(const std::string &prefix, const std::string &failure) {
    JsonDocument reply = JsonDocument::object();
    reply["code"] = "500";
    // Invalid UTF-8 in a system message must not make the reply unwritable later.
    reply["msg"] = JsonDocument::parse(
        JsonDocument(prefix + failure).dump(-1, ' ', false, JsonDocument::error_handler_t::replace));
    return std::make_shared<const JsonDocument>(std::move(reply));
}

// Returns an empty string on success, with parsed then holding the object. Otherwise it returns a
// failure text, and parsed is left untouched for transfer and status failures. The response is
// taken by value so its body can be moved into the decoder.
std::string replyFailure(HttpResponse response, JsonDocument &parsed) {
    if (!response.completed())
        return response.error;
    if (response.status >= 400)
        return failureText(FailureWords::ServerFault, "HTTP error " + std::to_string(response.status));
    try {
        parsed = parseOutsideJson(replyTextAsUtf8(std::move(response.body), response.contentType));
    } catch (const std::exception &) {
        // A decoding or parse failure becomes a null document, which the object check below
        // reports as unreadable instead of letting the exception escape.
        parsed = JsonDocument();
    }
    if (!parsed.is_object())
        return failureText(FailureWords::Unreadable,
                           "The service's reply is not a JSON object (HTTP status " +
                               std::to_string(response.status) + ")");
    return {};
}

JsonPtr serviceReply(const HttpRequest &request, const std::string &failurePrefix) {
    JsonDocument parsed;
    const std::string failure = replyFailure(performHttp(request), parsed);
    if (!failure.empty())
        return madeUpReply(failurePrefix, failure);
    return std::make_shared<const JsonDocument>(std::move(parsed));
}
