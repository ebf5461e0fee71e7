/*
 * Downloads a JSON object of settings and keeps it in two stages in the settings store. A fetch
 * runs on the worker, passes the freshness and throttle checks, asks the server and overwrites the
 * fetched set. Activation, also on the worker, copies that set over the active one, which is the
 * only set that value() reads. New values therefore stay unseen until activate has run after a
 * successful fetch.
 */
#include "platform/RemoteConfigService.hpp"

#include "platform/Log.hpp"
#include "platform/WebClient.hpp"

#include <nlohmann/json.hpp>

namespace tavo {

std::optional<std::map<std::string, std::string, std::less<>>> remoteConfigValues(
    std::string_view document) {
    // With exceptions turned off, a malformed document parses to a discarded value, which is not
    // an object and so takes the same way out as an array or a number.
    nlohmann::json json = nlohmann::json::parse(document, nullptr, false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    std::map<std::string, std::string, std::less<>> values;
    for (const auto& [key, member] : json.items()) {
        // {"a":"x","b":3,"c":[1,2]} gives the texts x, 3 and [1,2]; a string loses its quotes, and
        // a null member becomes the text null.
        values.emplace(key,
                       member.is_string()
                           ? member.get<std::string>()
                           : member.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    return values;
}

HttpRemoteConfigService::HttpRemoteConfigService(SettingsStore& settings,
                                                 std::optional<std::string> address,
                                                 std::chrono::milliseconds timeout, Clock clock)
    : settings_(settings),
      address_(std::move(address)),
      timeout_(timeout),
      clock_(std::move(clock)) {}

void HttpRemoteConfigService::setMinimumFetchInterval(std::chrono::seconds interval) {
    std::lock_guard lock(mutex_);
    minimumFetchInterval_ = interval;
}

void HttpRemoteConfigService::fetch(std::chrono::seconds expiration, FetchCompletion completion) {
    worker_.async([this, expiration, completion = std::move(completion)] {
        fetchNow(expiration, completion);
    });
}

void HttpRemoteConfigService::fetchNow(std::chrono::seconds expiration,
                                       const FetchCompletion& completion) {
    if (!address_ || address_->empty()) {
        completion(RemoteConfigFetchStatus::failure,
                   "no remote configuration address is configured");
        return;
    }
    auto now = clock_();
    auto lastFetch = settings_.dateValue(fetchTimeKey);
    // With an expiration of 3600 seconds, values 3599 seconds old are reused and values 3600
    // seconds old are not. A fetch time in the future, left by a clock set back, does not count as
    // fresh. This way out comes before the throttle and does not count as an attempt.
    if (lastFetch && now >= *lastFetch && now - *lastFetch < expiration &&
        settings_.dictionaryValue(fetchedKey)) {
        completion(RemoteConfigFetchStatus::success, std::nullopt);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (lastAttempt_ && now >= *lastAttempt_ && now - *lastAttempt_ < minimumFetchInterval_) {
            completion(RemoteConfigFetchStatus::throttled, std::nullopt);
            return;
        }
        // Set before the request, so failed attempts count too: with a minimum of 60 seconds, a
        // failure at 0 makes a fetch at 30 throttled. It is held in memory only, so a new service
        // object starts without it.
        lastAttempt_ = now;
    }
    auto response = httpGet(*address_, timeout_);
    if (!response) {
        completion(RemoteConfigFetchStatus::failure,
                   "the remote configuration server did not answer");
        return;
    }
    if (response->status < 200 || response->status > 299) {
        completion(RemoteConfigFetchStatus::failure,
                   "the remote configuration server answered " + std::to_string(response->status));
        return;
    }
    auto values = remoteConfigValues(response->body);
    if (!values) {
        logLine("REMOTE CONFIG: the fetched document is not a JSON object");
        completion(RemoteConfigFetchStatus::failure, "the fetched document is not a JSON object");
        return;
    }
    // Values go in before their time; the other order could mark old values as fresh if the
    // program stopped in between.
    storeValues(fetchedKey, *values);
    settings_.setValue(fetchTimeKey, PropertyValue(now));
    completion(RemoteConfigFetchStatus::success, std::nullopt);
}

void HttpRemoteConfigService::activate(ActivateCompletion completion) {
    worker_.async([this, completion = std::move(completion)] {
        Values fetched = storedValues(fetchedKey);
        // A missing set reads as empty, so activating before anything was fetched or activated
        // reports no change.
        bool changed = fetched != storedValues(activeKey);
        if (changed) {
            storeValues(activeKey, fetched);
        }
        completion(changed, std::nullopt);
    });
}

std::string HttpRemoteConfigService::value(std::string_view key) const {
    Values active = storedValues(activeKey);
    auto found = active.find(key);
    return found != active.end() ? found->second : std::string();
}

HttpRemoteConfigService::Values HttpRemoteConfigService::storedValues(const char* key) const {
    Values values;
    if (auto dictionary = settings_.dictionaryValue(key)) {
        for (const auto& [name, stored] : *dictionary) {
            if (const std::string* text = stored.asString()) {
                values.emplace(name, *text);
            }
        }
    }
    return values;
}

void HttpRemoteConfigService::storeValues(const char* key, const Values& values) {
    PropertyDictionary dictionary;
    for (const auto& [name, text] : values) {
        dictionary.emplace(name, text);
    }
    settings_.setValue(key, PropertyValue(std::move(dictionary)));
}

}  // namespace tavo
