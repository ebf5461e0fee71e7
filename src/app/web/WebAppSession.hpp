#pragma once

#include "platform/Platform.hpp"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace tavo {

class AppDelegate;
class WebUiEffects;

// The app behind the web page: the app delegate with its screens and the screen effects, all
// living on one UI thread that runs the main queue. Requests from the server's threads hand
// their work to that thread and wait for it. Every change of the drawn state, from an action
// or from another thread's hop to the main queue, raises the state version.
class WebAppSession {
  public:
    enum class ActionOutcome { done, unknown, badRequest, stopped };
    struct ActionResult {
        ActionOutcome outcome;
        nlohmann::json ui;    // the state after the action
        std::string problem;  // what is wrong with the arguments of a bad request
    };

    // Sets up the platform layers with `configuration` and launches the app on the UI thread in
    // `language`. Without a language the app launches at the first request, in the language
    // its Accept-Language prefers among those with texts, else in English.
    explicit WebAppSession(PlatformConfiguration configuration,
                           std::chrono::milliseconds watchInterval = std::chrono::milliseconds(250),
                           std::optional<std::string> language = std::string("en"));
    // Same as shutdown().
    ~WebAppSession();
    WebAppSession(const WebAppSession&) = delete;
    WebAppSession& operator=(const WebAppSession&) = delete;

    // {"version", "app", "effects"}; absent once the session has stopped.
    std::optional<nlohmann::json> state(std::string_view acceptLanguage = {});

    // Runs one action of the page: target "platform" goes to the screen effects (alerts,
    // notices, shares, links, appearance), every other target to the app's screens. Arguments
    // of the wrong shape are refused before anything runs.
    ActionResult act(const std::string& target, const std::string& action,
                     const nlohmann::json& args, std::string_view acceptLanguage = {});

    std::uint64_t version() const;
    // Waits until the version is above `seen`, the session stops or `timeout` passes; returns
    // the version then.
    std::uint64_t waitForChange(std::uint64_t seen, std::chrono::milliseconds timeout) const;
    bool isStopped() const;

    // Runs what is still queued for the UI thread, then stops it; later requests are refused.
    void shutdown();

  private:
    // Runs `task` on the UI thread and waits for it; false when the session has stopped.
    bool runOnUi(const std::function<void()>& task);
    // On the UI thread: the state, with the version raised when it differs from the last one.
    nlohmann::json snapshot();
    // On the UI thread: starts the app unless it runs already.
    void launch(std::string_view acceptLanguage);

    AppDelegate* app_ = nullptr;
    std::unique_ptr<AppDelegate> appOwner_;
    WebUiEffects* effects_ = nullptr;
    std::string lastState_;
    std::optional<std::string> language_;
    bool launched_ = false;  // UI thread only

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::uint64_t version_ = 0;
    bool stopped_ = false;

    std::jthread uiThread_;
    std::jthread watcher_;
};

}  // namespace tavo
