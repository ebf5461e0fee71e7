/*
 * Records events either as JSON lines appended to a file or as entries in memory. Each logger
 * guards its own state with a mutex, so several threads may share one. The file logger stamps and
 * formats the event before it takes the lock, then opens the file, appends and flushes.
 */
#include "platform/EventLogger.hpp"

#include "platform/Log.hpp"

#include <fmt/chrono.h>

#include <chrono>
#include <fstream>

namespace tavo {

namespace {

std::string currentTimeText() {
    auto now = std::chrono::system_clock::now();
    // Rounding down keeps the milliseconds between 0 and 999.
    auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now - seconds);
    std::time_t whole = std::chrono::system_clock::to_time_t(seconds);
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", fmt::gmtime(whole), milliseconds.count());
}

}  // namespace

std::string eventLine(std::string_view time, std::string_view name,
                      const std::optional<nlohmann::json>& parameters) {
    nlohmann::json line = {{"time", time}, {"name", name}};
    if (parameters) {
        line["parameters"] = *parameters;
    }
    // The dump stays on one line, and invalid UTF-8 is replaced instead of throwing an exception.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

JsonLinesEventLogger::JsonLinesEventLogger(std::filesystem::path file) : file_(std::move(file)) {}

void JsonLinesEventLogger::logEvent(std::string_view name,
                                    const std::optional<nlohmann::json>& parameters) {
    // The time is taken before the lock, so lines from different threads may stand slightly out of
    // time order.
    std::string line = eventLine(currentTimeText(), name, parameters);
    std::lock_guard lock(mutex_);
    // This error is not looked at; a missing folder shows up as a failed write below.
    std::error_code error;
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), error);
    }
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << line << '\n';
    // Flushing before the check brings out write errors that buffering would still hide.
    out.flush();
    if (!out) {
        logLine("ANALYTICS: cannot append to {}", file_.string());
    }
}

void RecordingEventLogger::logEvent(std::string_view name,
                                    const std::optional<nlohmann::json>& parameters) {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(name), parameters});
}

std::vector<RecordingEventLogger::Event> RecordingEventLogger::events() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so later events do not change it.
    return events_;
}

std::string RecordingEventLogger::names() const {
    std::lock_guard lock(mutex_);
    std::string joined;
    for (const auto& event : events_) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += event.name;
    }
    return joined;
}

}  // namespace tavo
