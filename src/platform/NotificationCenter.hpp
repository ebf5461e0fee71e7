#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// Named notifications without sender or payload. Observers run synchronously on the thread
// that posts; an observer that updates a screen hops to the main queue itself.
class NotificationCenter {
  public:
    using Observer = std::function<void()>;
    using Token = std::uint64_t;

    // The process's default centre.
    static NotificationCenter& shared();

    Token addObserver(std::string name, Observer observer);
    void removeObserver(Token token);
    void post(std::string_view name);

  private:
    struct Registration {
        Token token;
        std::string name;
        Observer observer;
    };

    std::mutex mutex_;
    std::vector<Registration> registrations_;
    Token nextToken_ = 1;
};

// Removes its observer when it goes out of scope.
class ObserverRegistration {
  public:
    ObserverRegistration() = default;
    ObserverRegistration(NotificationCenter& center, std::string name,
                         NotificationCenter::Observer observer);
    ~ObserverRegistration();
    ObserverRegistration(ObserverRegistration&& other) noexcept;
    ObserverRegistration& operator=(ObserverRegistration&& other) noexcept;
    ObserverRegistration(const ObserverRegistration&) = delete;
    ObserverRegistration& operator=(const ObserverRegistration&) = delete;

  private:
    void reset();

    NotificationCenter* center_ = nullptr;
    NotificationCenter::Token token_ = 0;
};

// Names of the notifications the screens and the remote configuration exchange.
namespace notification {
inline constexpr std::string_view clearCurrentCalculation = "ClearCurrentCalculationNotification";
inline constexpr std::string_view didLoadMenu = "didLoadMenu";
inline constexpr std::string_view didLoadTavoAds = "didLoadTavoAds";
inline constexpr std::string_view didLoadVideoTutorialsData = "didLoadVideoTutorialsData";
}  // namespace notification

}  // namespace tavo
