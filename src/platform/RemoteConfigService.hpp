#pragma once

#include "platform/MainQueue.hpp"
#include "platform/SettingsStore.hpp"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

enum class RemoteConfigFetchStatus { noFetchYet, success, failure, throttled };

// The remote configuration platform: values are fetched into a "fetched" set and become
// visible only after activation. Completions arrive on the service's own thread.
class RemoteConfigService {
  public:
    using FetchCompletion =
        std::function<void(RemoteConfigFetchStatus status, std::optional<std::string> error)>;
    using ActivateCompletion = std::function<void(bool changed, std::optional<std::string> error)>;

    virtual ~RemoteConfigService() = default;

    virtual void setMinimumFetchInterval(std::chrono::seconds interval) = 0;
    // Values fetched less than `expiration` ago are reused without asking the server.
    virtual void fetch(std::chrono::seconds expiration, FetchCompletion completion) = 0;
    virtual void activate(ActivateCompletion completion) = 0;
    // The active value of a key as bytes; empty when the key has none.
    virtual std::string value(std::string_view key) const = 0;
};

// Fetches one JSON object of keys with a GET from a configured http(s) address. A member
// that is a string is taken as the value's text; any other member as its JSON text.
// Fetched and active values and the fetch time live in the settings store, so a restart
// starts from what was active before. Without an address every fetch reports an error.
class HttpRemoteConfigService final : public RemoteConfigService {
  public:
    // Settings keys of the service's state.
    static constexpr const char* fetchedKey = "RemoteConfigFetched";
    static constexpr const char* activeKey = "RemoteConfigActive";
    static constexpr const char* fetchTimeKey = "RemoteConfigFetchTime";

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    HttpRemoteConfigService(SettingsStore& settings, std::optional<std::string> address,
                            std::chrono::milliseconds timeout = std::chrono::seconds(10),
                            Clock clock = &std::chrono::system_clock::now);

    void setMinimumFetchInterval(std::chrono::seconds interval) override;
    void fetch(std::chrono::seconds expiration, FetchCompletion completion) override;
    void activate(ActivateCompletion completion) override;
    std::string value(std::string_view key) const override;

  private:
    using Values = std::map<std::string, std::string, std::less<>>;

    void fetchNow(std::chrono::seconds expiration, const FetchCompletion& completion);
    Values storedValues(const char* key) const;
    void storeValues(const char* key, const Values& values);

    SettingsStore& settings_;
    std::optional<std::string> address_;
    std::chrono::milliseconds timeout_;
    Clock clock_;
    mutable std::mutex mutex_;
    std::chrono::seconds minimumFetchInterval_{0};
    std::optional<std::chrono::system_clock::time_point> lastAttempt_;
    SerialWorker worker_;
};

// Turns a fetched document into values; absent when it is not a JSON object.
std::optional<std::map<std::string, std::string, std::less<>>> remoteConfigValues(
    std::string_view document);

}  // namespace tavo
