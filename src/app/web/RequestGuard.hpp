#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// The checks every request to the web app passes before it is routed. A page of another site
// must neither read our state through a rebound DNS name nor send us actions.
class RequestGuard {
  public:
    // `host` is the address the server listens on (as given with --host), `port` the port
    // it got.
    RequestGuard(std::string host, int port);

    // The Host header names this server: "localhost", an IP literal or the configured host
    // name, with our port. DNS rebinding arrives with a foreign name and is refused.
    bool isOwnHost(std::string_view hostHeader) const;

    // An Origin header, when there is one, is this server's own, "http://" + the Host.
    bool isOwnOrigin(std::string_view origin, std::string_view hostHeader) const;

    // Why the request is refused, or nothing when it may pass. A state-changing request must
    // come from our own page: with an own Origin, or from a non-browser client with neither
    // Origin nor a cross-site fetch mark.
    std::optional<std::string> refusal(std::string_view method, std::string_view hostHeader,
                                       std::optional<std::string_view> origin,
                                       std::optional<std::string_view> fetchSite) const;

  private:
    std::string host_;
    int port_;
};

// The Content-Security-Policy of every answer: our own scripts only, styles inline for the
// typeset formulas, images from ourselves and data/blob URLs (the PNG of a solution), and the
// privacy-enhanced video embeds as the only frames. The base URI may be our own, which the
// image renderer needs to find the fonts a style sheet names.
std::string_view contentSecurityPolicy();

}  // namespace tavo
