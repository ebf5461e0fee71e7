/*
 * Decides from a request's headers whether the app should answer it. refusal tests the Host
 * header, then the Origin, then the browser's fetch-site value, and returns the reason of the
 * first test that fails. The host and port given at construction are the only state and do not
 * change. The content security policy for the pages is kept here as well.
 */
#include "app/web/RequestGuard.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tavo {
namespace {

std::string lowered(std::string_view text) {
    std::string result(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool isIpv4Literal(std::string_view name) {
    int parts = 0;
    while (!name.empty()) {
        const auto dot = name.find('.');
        const std::string_view part = name.substr(0, dot);
        int value = -1;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error != std::errc() || end != part.data() + part.size() || part.empty() ||
            part.size() > 3 || value > 255) {
            return false;
        }
        ++parts;
        if (dot == std::string_view::npos) {
            break;
        }
        name.remove_prefix(dot + 1);
        // Refuses a trailing dot. Without this test "1.2.3.4." would leave the loop with four
        // parts and be accepted.
        if (name.empty()) {
            return false;
        }
    }
    return parts == 4;
}

bool isIpv6Literal(std::string_view name) {
    // The shortest form taken is two brackets around two characters, as in "[::]".
    if (name.size() < 4 || name.front() != '[' || name.back() != ']') {
        return false;
    }
    return std::all_of(name.begin() + 1, name.end() - 1, [](unsigned char c) {
        return std::isxdigit(c) != 0 || c == ':' || c == '.';
    });
}

// Splits "name:port"; without a port the browser means 80.
bool splitHost(std::string_view hostHeader, std::string_view& name, int& port) {
    if (hostHeader.empty()) {
        return false;
    }
    // The last colon is the one before the port, since an IPv6 address has colons of its own:
    // "[::1]:8080" gives the name "[::1]" and port 8080.
    const auto colon = hostHeader.rfind(':');
    // A bracketed address without a port must be caught here, or "[::1]" would be split inside the
    // address.
    if (colon == std::string_view::npos ||
        (hostHeader.front() == '[' && hostHeader.back() == ']')) {
        name = hostHeader;
        port = 80;
        return true;
    }
    // The test for 0 comes first so that the character before the colon exists when it is read.
    if (colon == 0 || (hostHeader.front() == '[' && hostHeader[colon - 1] != ']')) {
        return false;
    }
    name = hostHeader.substr(0, colon);
    const std::string_view digits = hostHeader.substr(colon + 1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty();
}

}  // namespace

// The host is lowered once here because isOwnHost compares it with a lowered name.
RequestGuard::RequestGuard(std::string host, int port) : host_(lowered(host)), port_(port) {}

bool RequestGuard::isOwnHost(std::string_view hostHeader) const {
    std::string_view name;
    int port = 0;
    // A header without a port reads as 80, so a plain "localhost" matches only when the app itself
    // runs on port 80.
    if (!splitHost(hostHeader, name, port) || port != port_) {
        return false;
    }
    const std::string lower = lowered(name);
    // An IP literal cannot be rebound; a name must be one we answer to ourselves.
    return lower == "localhost" || lower == host_ || isIpv4Literal(lower) || isIpv6Literal(lower);
}

bool RequestGuard::isOwnOrigin(std::string_view origin, std::string_view hostHeader) const {
    return isOwnHost(hostHeader) && lowered(origin) == "http://" + lowered(hostHeader);
}

std::optional<std::string> RequestGuard::refusal(std::string_view method,
                                                 std::string_view hostHeader,
                                                 std::optional<std::string_view> origin,
                                                 std::optional<std::string_view> fetchSite) const {
    if (!isOwnHost(hostHeader)) {
        return "unknown host";
    }
    // An absent Origin is not a reason to refuse, as browsers leave it out of many plain GET
    // requests.
    if (origin && !isOwnOrigin(*origin, hostHeader)) {
        return "foreign origin";
    }
    const bool safe = method == "GET" || method == "HEAD";
    // GET and HEAD are exempt, so a link on another site can still open the app. For other methods
    // even "same-site" is refused; "none" means that the user started the request, for instance
    // from the address bar.
    if (!safe && fetchSite && *fetchSite != "same-origin" && *fetchSite != "none") {
        return "cross-site request";
    }
    return std::nullopt;
}

std::string_view contentSecurityPolicy() {
    // Starting from 'none', each kind of content is blocked unless a later directive names it, so
    // a page that loads a new kind or source needs an entry here.
    return "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
           "img-src 'self' data: blob: https://i.ytimg.com; font-src 'self' data:; "
           "connect-src 'self'; frame-src https://www.youtube-nocookie.com; "
           "manifest-src 'self'; base-uri 'self'; form-action 'none'; frame-ancestors 'none'";
}

}  // namespace tavo
