#pragma once

#include "platform/MainQueue.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

struct WebResponse {
    int status = 0;
    std::string body;
};

// The parts of an http or https address that a request needs.
struct WebAddress {
    std::string scheme;
    std::string hostAndPort;  // as the client takes it: "host" or "host:port"
    std::string path;         // "/" when the address has none
};

// Absent unless the address is http or https with a host; other schemes are never fetched.
std::optional<WebAddress> parseWebAddress(std::string_view url);

// One GET, waiting at most `timeout` to connect and to read; absent when no HTTP response
// came back (no network, refused, bad address). Redirects are followed.
std::optional<WebResponse> httpGet(std::string_view url, std::chrono::milliseconds timeout);

// The platform's shared web client: one request at a time on its own thread; the answer is
// delivered on that thread.
class WebClient {
  public:
    using Completion = std::function<void(std::optional<WebResponse>)>;

    virtual ~WebClient() = default;
    virtual void get(std::string url, Completion completion) = 0;
};

class HttpWebClient final : public WebClient {
  public:
    explicit HttpWebClient(std::chrono::milliseconds timeout = std::chrono::seconds(10))
        : timeout_(timeout) {}

    void get(std::string url, Completion completion) override;

  private:
    std::chrono::milliseconds timeout_;
    SerialWorker worker_;
};

}  // namespace tavo
