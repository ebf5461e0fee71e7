/*
 * Chooses the reply to a request that WebServer has already checked, working only on WebRequest
 * and WebReply and never on the connection. Reading the state and running an action go through
 * WebAppSession, which makes the calling thread wait for the UI thread; a stopped session becomes
 * a 503. Other GET and HEAD requests outside /api/ are looked up as page files. API replies are
 * marked no-store, while found files carry validators for the browser to check its copy against.
 */
#include "app/web/WebRoutes.hpp"

#include "app/web/StaticFiles.hpp"
#include "app/web/WebAppSession.hpp"

#include <nlohmann/json.hpp>


namespace tavo {
namespace {

// With a charset browsers need not guess the encoding of the state's texts.
constexpr const char* jsonType = "application/json; charset=utf-8";

WebReply jsonReply(const nlohmann::json& body) {
    return {200, jsonType, body.dump(), {}};
}

WebReply stoppedReply() {
    return errorReply(503, "stopped", "the app is shutting down");
}

// The semicolon lets "application/json; charset=utf-8" pass but not a longer type name such as
// "application/jsonp".
bool isJsonBody(std::string_view type) {
    return type == "application/json" || type.starts_with("application/json;");
}

// Gives 0 to 15, or -1 for anything that is no hex digit, which decodePath takes as a malformed
// escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

WebReply stateReply(WebAppSession& session, const WebRequest& request) {
    auto state = session.state(request.acceptLanguage);
    return state ? jsonReply(*state) : stoppedReply();
}

WebReply actionReply(WebAppSession& session, const WebRequest& request) {
    if (!isJsonBody(request.contentType)) {
        return errorReply(415, "unsupportedMediaType", "send application/json");
    }
    // With exceptions turned off, broken JSON comes back as a discarded value and gets the 400
    // below instead of throwing.
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    // body is const, and operator[] on a const object requires the key to exist, so each contains
    // must stand before its lookup.
    if (body.is_discarded() || !body.is_object() || !body.contains("target") ||
        !body["target"].is_string() || !body.contains("action") || !body["action"].is_string()) {
        return errorReply(400, "badRequest", "expected {target, action, args}");
    }
    // Missing args become an empty object; args of any other kind are passed on, and act judges
    // their shape.
    const nlohmann::json args = body.contains("args") ? body["args"] : nlohmann::json::object();
    auto result = session.act(body["target"].get<std::string>(),
                              body["action"].get<std::string>(), args, request.acceptLanguage);
    switch (result.outcome) {
        case WebAppSession::ActionOutcome::done:
            return jsonReply(result.ui);
        case WebAppSession::ActionOutcome::badRequest:
            return errorReply(400, "badRequest", result.problem);
        case WebAppSession::ActionOutcome::unknown:
            return errorReply(404, "unknownAction",
                              "no such action on that screen as it is shown now");
        case WebAppSession::ActionOutcome::stopped:
            break;
    }
    return stoppedReply();
}

// A page file, gzip-compressed when the browser takes it, or "not modified" when the
// browser's copy is current.
WebReply fileReply(const StaticFiles& files, const WebRequest& request) {
    auto resolved = files.resolve(request.path);
    if (!resolved) {
        return errorReply(404, "notFound", "no such file");
    }
    auto file = files.load(*resolved);
    if (!file) {
        return errorReply(500, "unreadable", "the file cannot be read");
    }
    // no-cache lets the browser keep a copy but makes it ask each time, which is what the
    // validators are for. Vary keeps caches from giving the gzip form to a client that did not ask
    // for it. The headers are set before the check below, so a 304 carries them too.
    WebReply reply{200, file->contentType, {},
                   {{"Cache-Control", "no-cache"},
                    {"ETag", file->etag},
                    {"Last-Modified", file->lastModified},
                    {"Vary", "Accept-Encoding"}}};
    if (file->notModified(request.ifNoneMatch, request.ifModifiedSince)) {
        reply.status = 304;
        return reply;
    }
    if (!file->gzipped.empty() && StaticFileCache::acceptsGzip(request.acceptEncoding)) {
        reply.headers.emplace_back("Content-Encoding", "gzip");
        reply.body = file->gzipped;
    } else {
        reply.body = file->content;
    }
    return reply;
}

}  // namespace

WebReply errorReply(unsigned status, std::string_view code, std::string_view message) {
    const nlohmann::json body = {{"error", {{"code", code}, {"message", message}}}};
    return {status, jsonType, body.dump(), {}};
}

WebReply routeRequest(WebAppSession& session, const StaticFiles& files,
                      const WebRequest& request) {
    // HEAD takes the same way as GET, body included; the HTTP library leaves the body out when
    // sending.
    const bool get = request.method == "GET" || request.method == "HEAD";
    WebReply reply;
    if (get && request.path == "/api/ui") {
        reply = stateReply(session, request);
    } else if (request.method == "POST" && request.path == "/api/ui/action") {
        reply = actionReply(session, request);
    } else if (request.path.starts_with("/api/")) {
        // Must come after the exact routes and before the files, so that an unknown API path is
        // never looked up in the web folder.
        reply = errorReply(404, "notFound", "no such API route");
    } else if (get) {
        // Returns directly, because the no-store added at the end would contradict the file's own
        // Cache-Control.
        return fileReply(files, request);
    } else {
        return errorReply(404, "notFound", "no such route");
    }
    reply.headers.emplace_back("Cache-Control", "no-store");
    return reply;
}

std::string decodePath(std::string_view raw) {
    std::string path;
    path.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Both digits must lie inside the text: "%41" has size 3, so 0 + 2 < 3 holds and it
        // becomes "A", while "%4" is copied as it is. The output is not scanned again, so "%252e"
        // becomes "%2e" and not a dot.
        if (raw[i] == '%' && i + 2 < raw.size()) {
            const int high = hexDigit(raw[i + 1]);
            const int low = hexDigit(raw[i + 2]);
            if (high >= 0 && low >= 0) {
                path += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        path += raw[i];
    }
    return path;
}

}  // namespace tavo
