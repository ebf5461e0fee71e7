#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo {

// The one diagnostic sink of the process. Silent unless switched on (--verbose or TAVO_LOG=1);
// tests may capture the lines instead of printing them.
class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    static Log& shared();

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // Lines go to stderr unless a sink is set; an empty sink restores stderr.
    void setSink(Sink sink) { sink_ = std::move(sink); }

    void write(std::string_view line) const;

private:
    Log();

    bool enabled_ = false;
    Sink sink_;
};

// Formats and writes one diagnostic line; when the log is silent the line is never built.
template <typename... Args>
void logLine(fmt::format_string<Args...> format, Args&&... args) {
    Log& log = Log::shared();
    if (!log.enabled()) {
        return;
    }
    log.write(fmt::format(format, std::forward<Args>(args)...));
}

// Switches the log on and routes it into a string list for the lifetime of the object.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    bool wasEnabled_;
};

}  // namespace tavo
