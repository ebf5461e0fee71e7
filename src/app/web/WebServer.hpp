#pragma once

#include "app/web/RequestGuard.hpp"
#include "app/web/StaticFileCache.hpp"
#include "app/web/StaticFiles.hpp"

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace tavo {

class WebAppSession;

struct WebServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0 picks a free port
    std::size_t maxBodyBytes = 16 * 1024;
};

// The HTTP side of the web app: the JSON state and action API, the event stream of state
// versions and the page's files. Every request passes the RequestGuard first.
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
    // Safe from any thread; open event streams end within a second.
    void stop();

  private:
    void addRoutes();

    WebAppSession& session_;
    StaticFiles files_;
    StaticFileCache fileCache_;
    WebServerOptions options_;
    std::unique_ptr<httplib::Server> server_;
    std::optional<RequestGuard> guard_;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
};

}  // namespace tavo
