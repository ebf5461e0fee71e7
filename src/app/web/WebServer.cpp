#include "app/web/WebServer.hpp"

#include "app/web/WebAppSession.hpp"
#include "platform/Log.hpp"

#include <httplib.h>
#include <sys/socket.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace tavo {
namespace {

constexpr std::size_t serverThreads = 16;
constexpr auto streamWait = std::chrono::milliseconds(1000);
constexpr int keepAliveEvery = 15;  // stream waits between comment lines

// One shape for every error of the API: {"error": {"code", "message"}}.
// With a charset the HTTP library leaves the state uncompressed, which on loopback is faster.
constexpr const char* jsonType = "application/json; charset=utf-8";

void sendError(httplib::Response& response, int status, std::string_view code,
               std::string_view message) {
    response.status = status;
    const nlohmann::json body = {{"error", {{"code", code}, {"message", message}}}};
    response.set_content(body.dump(), jsonType);
}

// A page file, compressed when the browser takes gzip, or "not modified" when its copy is
// current. A provider of known length keeps the HTTP library from compressing it again.
void sendStaticFile(const httplib::Request& request, httplib::Response& response,
                    std::shared_ptr<const StaticFile> file) {
    response.set_header("Cache-Control", "no-cache");
    response.set_header("ETag", file->etag);
    response.set_header("Last-Modified", file->lastModified);
    response.set_header("Vary", "Accept-Encoding");
    if (file->notModified(request.get_header_value("If-None-Match"),
                          request.get_header_value("If-Modified-Since"))) {
        response.status = 304;
        return;
    }
    const bool gzipped =
        !file->gzipped.empty() &&
        StaticFileCache::acceptsGzip(request.get_header_value("Accept-Encoding"));
    if (gzipped) {
        response.set_header("Content-Encoding", "gzip");
    }
    const std::string* body = gzipped ? &file->gzipped : &file->content;
    response.set_content_provider(
        body->size(), file->contentType,
        [file, body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return sink.write(body->data() + offset, length);
        });
}

void sendJson(httplib::Response& response, const nlohmann::json& body) {
    response.set_content(body.dump(), jsonType);
}

std::optional<std::string_view> header(const httplib::Request& request, const char* name) {
    if (!request.has_header(name)) {
        return std::nullopt;
    }
    // The header map outlives the check that uses this view.
    auto found = request.headers.find(name);
    return std::string_view(found->second);
}

bool isJsonBody(const httplib::Request& request) {
    const std::string type = request.get_header_value("Content-Type");
    return type == "application/json" || type.starts_with("application/json;");
}

}  // namespace

WebServer::WebServer(WebAppSession& session, StaticFiles files, WebServerOptions options)
    : session_(session),
      files_(std::move(files)),
      options_(std::move(options)),
      server_(std::make_unique<httplib::Server>()) {
    server_->new_task_queue = [] { return new httplib::ThreadPool(serverThreads); };
    // The library's default also sets SO_REUSEPORT, which lets a second server share a taken
    // port without a word; SO_REUSEADDR alone still allows a quick restart.
    server_->set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    server_->set_payload_max_length(options_.maxBodyBytes);
    server_->set_keep_alive_timeout(2);
    addRoutes();
}

WebServer::~WebServer() {
    stop();
}

bool WebServer::bind() {
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(options_.host);
        if (port_ <= 0) {
            port_ = 0;
            return false;
        }
    } else if (server_->bind_to_port(options_.host, options_.port)) {
        port_ = options_.port;
    } else {
        return false;
    }
    guard_.emplace(options_.host, port_);
    return true;
}

void WebServer::listen() {
    server_->listen_after_bind();
}

void WebServer::stop() {
    stopping_ = true;
    server_->stop();
}

void WebServer::addRoutes() {
    server_->set_pre_routing_handler([this](const httplib::Request& request,
                                            httplib::Response& response) {
        response.set_header("Content-Security-Policy", std::string(contentSecurityPolicy()));
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_header("Referrer-Policy", "no-referrer");
        response.set_header("Cross-Origin-Opener-Policy", "same-origin");
        const auto refusal =
            guard_ ? guard_->refusal(request.method, request.get_header_value("Host"),
                                     header(request, "Origin"), header(request, "Sec-Fetch-Site"))
                   : std::optional<std::string>("not bound");
        if (!refusal) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        logLine("web: refused {} {}: {}", request.method, request.path, *refusal);
        sendError(response, 403, "forbidden", *refusal);
        return httplib::Server::HandlerResponse::Handled;
    });

    server_->Get("/api/ui", [this](const httplib::Request& request, httplib::Response& response) {
        response.set_header("Cache-Control", "no-store");
        auto state = session_.state(request.get_header_value("Accept-Language"));
        if (!state) {
            sendError(response, 503, "stopped", "the app is shutting down");
            return;
        }
        sendJson(response, *state);
    });

    server_->Post("/api/ui/action", [this](const httplib::Request& request,
                                           httplib::Response& response) {
        response.set_header("Cache-Control", "no-store");
        if (!isJsonBody(request)) {
            sendError(response, 415, "unsupportedMediaType", "send application/json");
            return;
        }
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object() || !body.contains("target") ||
            !body["target"].is_string() || !body.contains("action") ||
            !body["action"].is_string()) {
            sendError(response, 400, "badRequest", "expected {target, action, args}");
            return;
        }
        const nlohmann::json args = body.contains("args") ? body["args"] : nlohmann::json::object();
        auto result =
            session_.act(body["target"].get<std::string>(), body["action"].get<std::string>(), args,
                         request.get_header_value("Accept-Language"));
        switch (result.outcome) {
            case WebAppSession::ActionOutcome::done:
                sendJson(response, result.ui);
                return;
            case WebAppSession::ActionOutcome::badRequest:
                sendError(response, 400, "badRequest", result.problem);
                return;
            case WebAppSession::ActionOutcome::unknown:
                sendError(response, 404, "unknownAction",
                          "no such action on that screen as it is shown now");
                return;
            case WebAppSession::ActionOutcome::stopped:
                sendError(response, 503, "stopped", "the app is shutting down");
                return;
        }
    });

    server_->Get("/api/events", [this](const httplib::Request&, httplib::Response& response) {
        response.set_header("Cache-Control", "no-store");
        response.set_chunked_content_provider(
            "text/event-stream", [this, seen = std::uint64_t{0}, quiet = 0](
                                     std::size_t, httplib::DataSink& sink) mutable {
                if (stopping_ || session_.isStopped()) {
                    sink.done();
                    return true;
                }
                const std::uint64_t version = session_.waitForChange(seen, streamWait);
                if (version != seen) {
                    seen = version;
                    quiet = 0;
                    const std::string event =
                        "event: version\ndata: " + std::to_string(version) + "\n\n";
                    return sink.write(event.data(), event.size());
                }
                if (++quiet >= keepAliveEvery) {
                    quiet = 0;
                    return sink.write(": still here\n\n", 14);
                }
                return sink.is_writable();
            });
    });

    server_->Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        if (request.path.starts_with("/api/")) {
            sendError(response, 404, "notFound", "no such API route");
            return;
        }
        auto file = files_.resolve(request.path);
        if (!file) {
            sendError(response, 404, "notFound", "no such file");
            return;
        }
        auto loaded = fileCache_.load(*file);
        if (!loaded) {
            sendError(response, 500, "unreadable", "the file cannot be read");
            return;
        }
        sendStaticFile(request, response, std::move(loaded));
    });
}

}  // namespace tavo
