#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// The analytics platform: takes an event name and, when the event has any, its parameters
// (a JSON object). It never reports a failure to the caller.
class EventLogger {
  public:
    virtual ~EventLogger() = default;
    virtual void logEvent(std::string_view name,
                          const std::optional<nlohmann::json>& parameters) = 0;
};

// Appends one JSON line per event to a file: {"time": ISO 8601 UTC, "name": ..., and
// "parameters" only when the event has them}. The file is opened per event, so lines of a
// killed process are never half-buffered in memory.
class JsonLinesEventLogger final : public EventLogger {
  public:
    static constexpr const char* fileName = "analytics.jsonl";

    explicit JsonLinesEventLogger(std::filesystem::path file);
    void logEvent(std::string_view name, const std::optional<nlohmann::json>& parameters) override;

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    std::mutex mutex_;
};

// Keeps the events in memory; for tests and before the app has configured its logger.
class RecordingEventLogger final : public EventLogger {
  public:
    struct Event {
        std::string name;
        std::optional<nlohmann::json> parameters;
    };

    void logEvent(std::string_view name, const std::optional<nlohmann::json>& parameters) override;

    std::vector<Event> events() const;
    // The names of the events in order, joined by spaces.
    std::string names() const;

  private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

// One event line as JsonLinesEventLogger writes it, without the line break.
std::string eventLine(std::string_view time, std::string_view name,
                      const std::optional<nlohmann::json>& parameters);

}  // namespace tavo
