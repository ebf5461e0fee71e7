#pragma once

#include "app/web/EventStreams.hpp"
#include "app/web/RequestGuard.hpp"
#include "app/web/StaticFiles.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct MHD_Daemon;

namespace tavo {

class WebAppSession;

struct WebServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0 picks a free port
    std::size_t maxBodyBytes = 16 * 1024;
    // Beyond this many open connections a request is answered 503 at once.
    std::size_t maxConnections = 256;
    // A connection that sends nothing for this long (half a request, an idle keep-alive) is
    // closed. Event streams waiting for a change do not count as idle.
    std::chrono::seconds idleTimeout{5};
    // A quiet event stream gets a comment line this often.
    std::chrono::milliseconds keepAlive{15000};
};

// The HTTP side of the web app: the JSON state and action API, the event stream of state
// versions and the page's files. Every request passes the RequestGuard first. Connections live
// in an event loop of a few threads (libmicrohttpd with epoll): a connection waiting for the
// rest of a request or for a state change holds no thread.
class WebServer {
  public:
    WebServer(WebAppSession& session, StaticFiles files, WebServerOptions options);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Takes the address; false when it is taken or cannot be bound.
    bool bind();
    // The port bound to, once bind() succeeded.
    int port() const { return port_; }
    // Answers requests until stop(); call after bind().
    void listen();
    // Safe from any thread; open event streams end at once.
    void stop();

    // What the event loop calls; public for its C callbacks only.
    struct Request;
    void answer(Request& request);
    void connectionOpened() { ++connections_; }
    void connectionClosed() { --connections_; }
    bool overloaded() const { return connections_ > options_.maxConnections; }
    std::size_t maxBody() const { return options_.maxBodyBytes; }

  private:
    WebAppSession& session_;
    StaticFiles files_;
    WebServerOptions options_;
    std::optional<RequestGuard> guard_;
    EventStreams streams_;
    int port_ = 0;
    int listenSocket_ = -1;
    std::atomic<std::size_t> connections_ = 0;

    std::mutex stopMutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
};

}  // namespace tavo
