#include "app/web/WebAppSession.hpp"

#include "app/web/ActionArguments.hpp"
#include "app/web/PreferredLanguage.hpp"
#include "app/web/WebUiEffects.hpp"
#include "core/LocalizedString.hpp"
#include "platform/MainQueue.hpp"
#include "screens/AppDelegate.hpp"

#include <future>

namespace tavo {

WebAppSession::WebAppSession(PlatformConfiguration configuration,
                             std::chrono::milliseconds watchInterval,
                             std::optional<std::string> language)
    : language_(std::move(language)) {
    auto effects = std::make_unique<WebUiEffects>();
    effects_ = effects.get();
    Platform& platform = Platform::shared();
    platform.setUi(std::move(effects));
    // The shared services the screens are made with bind to the settings store in place when
    // they are first used, so the store on disk must be in place before the app delegate.
    platform.configure(configuration);
    appOwner_ = std::make_unique<AppDelegate>();
    app_ = appOwner_.get();

    uiThread_ = std::jthread([](std::stop_token stop) { MainQueue::shared().run(stop); });
    if (language_) {
        runOnUi([&] {
            launch({});
            snapshot();
        });
    }
    // Hops to the main queue from other threads (remote configuration, the internet check)
    // and notices running out change the state without a request; a light look at the state
    // a few times a second lets the open page know.
    watcher_ = std::jthread([this, watchInterval](std::stop_token stop) {
        std::mutex sleepMutex;
        std::condition_variable_any sleeper;
        while (!stop.stop_requested()) {
            std::unique_lock lock(sleepMutex);
            if (sleeper.wait_for(lock, stop, watchInterval, [] { return false; })) {
                break;
            }
            lock.unlock();
            runOnUi([this] { snapshot(); });
        }
    });
}

WebAppSession::~WebAppSession() {
    shutdown();
}

void WebAppSession::launch(std::string_view acceptLanguage) {
    if (launched_) {
        return;
    }
    launched_ = true;
    const std::string language =
        language_ ? *language_
                  : preferredLanguage(acceptLanguage, Localization::hasStringTable).value_or("en");
    Localization::shared().setLanguage(language);
    app_->didFinishLaunching();
}

bool WebAppSession::runOnUi(const std::function<void()>& task) {
    if (isStopped()) {
        return false;
    }
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    MainQueue::shared().async([task, done] {
        task();
        done->set_value();
    });
    // The UI thread runs every queued task before it stops, so this wait always ends.
    finished.wait();
    return true;
}

nlohmann::json WebAppSession::snapshot() {
    nlohmann::json ui = {{"app", app_->state()}, {"effects", effects_->state()}};
    std::string text = ui.dump();
    std::lock_guard lock(mutex_);
    if (text != lastState_) {
        lastState_ = std::move(text);
        ++version_;
        changed_.notify_all();
    }
    ui["version"] = version_;
    return ui;
}

std::optional<nlohmann::json> WebAppSession::state(std::string_view acceptLanguage) {
    nlohmann::json ui;
    if (!runOnUi([&] {
            launch(acceptLanguage);
            ui = snapshot();
        })) {
        return std::nullopt;
    }
    return ui;
}

WebAppSession::ActionResult WebAppSession::act(const std::string& target, const std::string& action,
                                               const nlohmann::json& args,
                                               std::string_view acceptLanguage) {
    ActionResult result{ActionOutcome::unknown, nullptr, {}};
    if (auto problem = argumentProblem(target, action, args)) {
        result.outcome = isStopped() ? ActionOutcome::stopped : ActionOutcome::badRequest;
        result.problem = std::move(*problem);
        return result;
    }
    const bool ran = runOnUi([&] {
        launch(acceptLanguage);
        const bool known = target == "platform" ? effects_->handleAction(action, args)
                                                : app_->dispatch(target, action, args);
        // What the action queued for the main queue belongs to it, like on the phone,
        // where it would run before the next touch.
        MainQueue::shared().drain();
        result.outcome = known ? ActionOutcome::done : ActionOutcome::unknown;
        result.ui = snapshot();
    });
    if (!ran) {
        result.outcome = ActionOutcome::stopped;
    }
    return result;
}

std::uint64_t WebAppSession::version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

std::uint64_t WebAppSession::waitForChange(std::uint64_t seen,
                                           std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return version_ > seen || stopped_; });
    return version_;
}

bool WebAppSession::isStopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

void WebAppSession::shutdown() {
    if (isStopped()) {
        return;
    }
    watcher_.request_stop();
    if (watcher_.joinable()) {
        watcher_.join();
    }
    // The last queued work (a write to the history, say) runs before the UI thread ends.
    runOnUi([] { MainQueue::shared().drain(); });
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
    uiThread_.request_stop();
    if (uiThread_.joinable()) {
        uiThread_.join();
    }
    // A request that slipped in before the stop still gets its answer; the UI thread is gone,
    // so this thread is the only one touching the screens now.
    MainQueue::shared().drain();
    appOwner_.reset();
}

}  // namespace tavo
