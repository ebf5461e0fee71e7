/*
 * Serves HTTP through libmicrohttpd and takes each request from its first header to a queued
 * reply. bind must succeed before listen, which then blocks its caller until stop raises a flag
 * and does the teardown itself. onRequest gathers headers and body in a Request kept in the
 * library's per-request context, and answer checks load, origin and body size before it opens an
 * event stream or calls routeRequest. The callbacks run on several loop threads that share one
 * server object, whereas each Request belongs to a single connection.
 */
#include "app/web/WebServer.hpp"

#include "app/web/WebRoutes.hpp"
#include "platform/Log.hpp"

#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo {

// One request as it arrives: headers first, then the body in pieces.
struct WebServer::Request {
    // Owned by the library and used only while the request is in progress.
    MHD_Connection* connection;
    WebRequest http;
    // Once set, later pieces of the body are dropped, and answer gives a 413 unless an earlier
    // check replies first.
    bool bodyTooLarge = false;
    // Answered before its body was read: the rest of it is only drained.
    bool answered = false;
};

namespace {

// The event loop's threads. Each holds its share of the connections in one epoll set; a
// request blocks its thread only while the UI thread runs it, and the UI thread runs one
// request at a time anyway.
constexpr unsigned loopThreads = 4;
// Connections above the bound still get their 503 answer; beyond this many more the library
// closes a new connection at once.
constexpr std::size_t overflowConnections = 64;

// Keeps a missing header apart from an empty one, which matters for the guard's Origin and
// Sec-Fetch-Site. The view points into the library's memory and must not outlive the request.
std::optional<std::string_view> header(MHD_Connection* connection, const char* name) {
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    return value == nullptr ? std::nullopt : std::optional<std::string_view>(value);
}

std::string headerText(MHD_Connection* connection, const char* name) {
    return std::string(header(connection, name).value_or(""));
}

// Sends `response` with the headers every answer carries.
void sendResponse(MHD_Connection* connection, unsigned status, MHD_Response* response,
                  const std::string& contentType) {
    MHD_add_response_header(response, "Content-Type", contentType.c_str());
    MHD_add_response_header(response, "Content-Security-Policy",
                            std::string(contentSecurityPolicy()).c_str());
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
    MHD_add_response_header(response, "Cross-Origin-Opener-Policy", "same-origin");
    // Queueing takes its own reference to the response, so the destroy below only gives up ours
    // and the response lives until it is sent.
    MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
}

void queue(MHD_Connection* connection, const WebReply& reply) {
    // The reply is usually gone before the library has sent its bytes, so they must be copied. The
    // const_cast only serves the C signature.
    MHD_Response* response = MHD_create_response_from_buffer(
        reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) {
        return;
    }
    for (const auto& [name, value] : reply.headers) {
        MHD_add_response_header(response, name.c_str(), value.c_str());
    }
    sendResponse(connection, reply.status, response, reply.contentType);
}

// The library's callbacks, each handing over to the server object.
MHD_Result onRequest(void* server, MHD_Connection* connection, const char* url,
                     const char* method, const char*, const char* upload, size_t* uploadSize,
                     void** context) {
    auto& self = *static_cast<WebServer*>(server);
    // The library calls this several times for one request: first with the headers alone and a
    // null context, then once for each piece of the body, and finally with an upload size of zero.
    if (*context == nullptr) {
        // Filled by position in the order of WebRequest's fields, the bare {} being the body; a
        // field added or moved there must be matched here.
        auto request = std::make_unique<WebServer::Request>(WebServer::Request{
            connection,
            {method, decodePath(url), headerText(connection, "Content-Type"),
             headerText(connection, "Accept-Language"), {},
             headerText(connection, "Accept-Encoding"), headerText(connection, "If-None-Match"),
             headerText(connection, "If-Modified-Since")}});
        const auto length = header(connection, "Content-Length");
        // A length too big for the type becomes the largest value and so is refused as well. A
        // body sent without a declared length gets past this test and is caught by the running
        // count below.
        const bool declaredTooLarge =
            length && std::strtoull(std::string(*length).c_str(), nullptr, 10) > self.maxBody();
        // Taken before release, which hands the object to the context without moving it. From then
        // on onCompleted is responsible for freeing it.
        auto& ready = *request;
        *context = request.release();
        // A request that is refused anyway is answered before its body is read.
        if (self.overloaded() || declaredTooLarge) {
            // Both flags are set before answer runs: it reads the first to choose the 413, and the
            // second keeps the later calls from queueing another reply.
            ready.bodyTooLarge = declaredTooLarge;
            ready.answered = true;
            self.answer(ready);
        }
        return MHD_YES;
    }
    auto& request = *static_cast<WebServer::Request*>(*context);
    // Setting the upload size to zero reports the piece as consumed; otherwise the library would
    // offer the same bytes again.
    if (request.answered) {
        *uploadSize = 0;
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        std::string& body = request.http.body;
        // With a limit of 1000 and 900 bytes held, a piece of 200 is dropped and marks the body
        // too large; a piece of 100 still fits. The mark stays, so a smaller piece afterwards is
        // not appended behind a gap.
        if (body.size() + *uploadSize > self.maxBody()) {
            request.bodyTooLarge = true;
        } else if (!request.bodyTooLarge) {
            body.append(upload, *uploadSize);
        }
        *uploadSize = 0;
        return MHD_YES;
    }
    // A later call with nothing to upload means the body is complete; a GET without a body gets
    // here on its second call.
    request.answered = true;
    self.answer(request);
    return MHD_YES;
}

// Takes back the Request released in onRequest and deletes it, also when the connection broke off
// midway. A null context is harmless here.
void onCompleted(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    std::unique_ptr<WebServer::Request> request(static_cast<WebServer::Request*>(*context));
    *context = nullptr;
}

// The library knows just two codes, started and closed, so the else branch is the close that
// matches an earlier start.
void onConnection(void* server, MHD_Connection*, void**, MHD_ConnectionNotificationCode code) {
    auto& self = *static_cast<WebServer*>(server);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        self.connectionOpened();
    } else {
        self.connectionClosed();
    }
}

// Paths are decoded by decodePath, which keeps what the library's own decoding would cut off.
size_t keepEscaped(void*, MHD_Connection*, char* text) {
    // The result is the length after decoding, and as nothing was decoded, it is the full length.
    return std::strlen(text);
}

// A listening socket on host:port with SO_REUSEADDR only: SO_REUSEPORT would let a second
// server share a taken port without a word.
int listenOn(const std::string& host, int port) {
    // Port 0 is allowed: the system then picks a free port, which boundPort reads back.
    if (port < 0 || port > 65535) {
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) {
        return -1;
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
    // The first address that can be bound and listened on wins. A name with both an IPv4 and an
    // IPv6 address is therefore served on one of them only.
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        const int socket =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (socket < 0) {
            continue;
        }
        // Lets a restarted server bind its port while old connections on it still linger in
        // TIME_WAIT.
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        if (::bind(socket, address->ai_addr, address->ai_addrlen) == 0 &&
            ::listen(socket, SOMAXCONN) == 0) {
            return socket;
        }
        ::close(socket);
    }
    return -1;
}

int boundPort(int socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    // The port is stored in network byte order: 8080 is 0x1F90, which a little-endian machine
    // would read as 0x901F, or 36895, without ntohs.
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    }
    return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

}  // namespace

// The parameter options has been moved from by the time streams_ is made, so keepAlive is read
// from the member. This needs options_ to be declared before streams_ in the class.
WebServer::WebServer(WebAppSession& session, StaticFiles files, WebServerOptions options)
    : session_(session),
      files_(std::move(files)),
      options_(std::move(options)),
      streams_(session, options_.keepAlive) {}

WebServer::~WebServer() {
    stop();
    // Still ours only when listen never handed the socket to the library; otherwise it is -1 and
    // is not closed a second time.
    if (listenSocket_ >= 0) {
        ::close(listenSocket_);
    }
}

bool WebServer::bind() {
    listenSocket_ = listenOn(options_.host, options_.port);
    if (listenSocket_ < 0) {
        return false;
    }
    port_ = boundPort(listenSocket_);
    // Built with the port really obtained, not the requested one, since the guard compares it with
    // the Host header; with port 0 the two differ.
    guard_.emplace(options_.host, port_);
    return true;
}

void WebServer::listen() {
    if (listenSocket_ < 0) {
        return;
    }
    // The options are read as C varargs without conversion, so each value must have exactly the
    // type the library expects, hence the casts to unsigned. The port argument is 0 because the
    // listening socket is given. With maxConnections at 100, the library's own limit is 164, which
    // leaves room to answer the surplus with a 503.
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr,
        nullptr, &onRequest, this, MHD_OPTION_LISTEN_SOCKET, listenSocket_,
        MHD_OPTION_THREAD_POOL_SIZE, loopThreads, MHD_OPTION_CONNECTION_LIMIT,
        static_cast<unsigned>(options_.maxConnections + overflowConnections),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(options_.idleTimeout.count()),
        MHD_OPTION_NOTIFY_COMPLETED, &onCompleted, nullptr, MHD_OPTION_NOTIFY_CONNECTION,
        &onConnection, this, MHD_OPTION_UNESCAPE_CALLBACK, &keepEscaped, nullptr,
        MHD_OPTION_END);
    // The socket stays ours in this case and the destructor closes it.
    if (daemon == nullptr) {
        logLine("web: the HTTP event loop did not start");
        return;
    }
    // The library closes the socket when it stops.
    listenSocket_ = -1;
    streams_.start();
    {
        std::unique_lock lock(stopMutex_);
        // The condition is tested before sleeping, so a stop that came before listen ends it at
        // once.
        stopped_.wait(lock, [this] { return stopping_; });
    }
    // No connection may be suspended when the loop stops.
    streams_.stop();
    MHD_stop_daemon(daemon);
}

void WebServer::stop() {
    {
        // Changing the flag under the mutex keeps the wake-up from falling between listen's test
        // of it and its sleep. stop returns without waiting for the loop to end.
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
}

void WebServer::answer(Request& request) {
    MHD_Connection* connection = request.connection;
    // Tested again here because the load may have risen while the body was arriving. Closing the
    // connection frees its place instead of keeping it open for further requests.
    if (overloaded()) {
        WebReply reply = errorReply(503, "busy", "too many connections; try again");
        reply.headers.emplace_back("Connection", "close");
        reply.headers.emplace_back("Retry-After", "1");
        queue(connection, reply);
        return;
    }
    // The guard exists only after a successful bind; without it every request is refused. It comes
    // before the size check, so a foreign page gets a 403 even when its body is too large.
    const auto refusal =
        guard_ ? guard_->refusal(request.http.method, headerText(connection, "Host"),
                                 header(connection, "Origin"), header(connection, "Sec-Fetch-Site"))
               : std::optional<std::string>("not bound");
    if (refusal) {
        logLine("web: refused {} {}: {}", request.http.method, request.http.path, *refusal);
        queue(connection, errorReply(403, "forbidden", *refusal));
        return;
    }
    if (request.bodyTooLarge) {
        queue(connection, errorReply(413, "tooLarge", "the body is too large"));
        return;
    }
    // Handled here and not in routeRequest because a stream needs the connection itself, which a
    // WebRequest does not carry.
    if (request.http.method == "GET" && request.http.path == "/api/events") {
        if (MHD_Response* response = streams_.open(connection)) {
            MHD_add_response_header(response, "Cache-Control", "no-store");
            sendResponse(connection, 200, response, "text/event-stream");
            return;
        }
    }
    queue(connection, routeRequest(session_, files_, request.http));
}

}  // namespace tavo
