/*
 * Turns the text of a web address into the parts an HTTP client needs and fetches it with one
 * blocking GET. HttpWebClient::get queues the work on its worker, where httpGet runs
 * parseWebAddress first, so a refused address costs no connection. A response of any HTTP status
 * counts as an answer, error statuses included.
 */
#include "platform/WebClient.hpp"

#include "platform/Log.hpp"

#include <httplib.h>

#include <cctype>

namespace tavo {

std::optional<WebAddress> parseWebAddress(std::string_view url) {
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) {
        return std::nullopt;
    }
    std::string scheme(url.substr(0, schemeEnd));
    for (char& character : scheme) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    if (scheme != "http" && scheme != "https") {
        return std::nullopt;
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    auto pathStart = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, pathStart);
    // Credentials in the address are not supported; a "@" would also hide the real host.
    if (authority.empty() || authority.find('@') != std::string_view::npos ||
        authority.find_first_of(" \t\r\n\\") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string path =
        pathStart == std::string_view::npos ? "/" : std::string(rest.substr(pathStart));
    // A query or fragment may follow the host directly, but a request path has to start with a
    // slash.
    if (path.front() != '/') {
        path.insert(path.begin(), '/');
    }
    if (auto fragment = path.find('#'); fragment != std::string::npos) {
        path.erase(fragment);
    }
    return WebAddress{std::move(scheme), std::string(authority), std::move(path)};
}

std::optional<WebResponse> httpGet(std::string_view url, std::chrono::milliseconds timeout) {
    auto address = parseWebAddress(url);
    if (!address) {
        logLine("WEB: refused address {}", url);
        return std::nullopt;
    }
    httplib::Client client(address->scheme + "://" + address->hostAndPort);
    if (!client.is_valid()) {
        return std::nullopt;
    }
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    client.set_follow_location(true);
    auto result = client.Get(address->path);
    if (!result) {
        logLine("WEB: no answer from {}: {}", url, httplib::to_string(result.error()));
        return std::nullopt;
    }
    return WebResponse{result->status, result->body};
}

void HttpWebClient::get(std::string url, Completion completion) {
    // The job owns the url and the completion, since it runs after this call has returned. It
    // reads the timeout through `this`, so the client must still exist then.
    worker_.async([url = std::move(url), completion = std::move(completion), this] {
        completion(httpGet(url, timeout_));
    });
}

}  // namespace tavo
