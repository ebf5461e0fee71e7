#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo {

class StaticFiles;
class WebAppSession;

// One request that passed the checks, as the routes see it: no connection, no library types.
struct WebRequest {
    std::string method;
    std::string path;  // with %XX escapes decoded
    std::string contentType;
    std::string acceptLanguage;
    std::string body;
    // What the browser holds and takes, for the page's files.
    std::string acceptEncoding;
    std::string ifNoneMatch;
    std::string ifModifiedSince;
};

struct WebReply {
    unsigned status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// One shape for every error of the API: {"error": {"code", "message"}}.
WebReply errorReply(unsigned status, std::string_view code, std::string_view message);

// The answer of every route but the event stream: the state, an action, the page's files.
WebReply routeRequest(WebAppSession& session, const StaticFiles& files,
                      const WebRequest& request);

// The request path with %XX escapes decoded. Decoded NUL and control bytes stay in the text
// for the path rules to refuse; a malformed escape stays as it was.
std::string decodePath(std::string_view raw);

}  // namespace tavo
