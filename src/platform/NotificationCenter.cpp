/*
 * Keeps a locked list of named observers and calls those whose name matches a post. A registration
 * object owns one token and gives it back when destroyed, reset or assigned over. The centre must
 * outlive its registrations, since each holds a plain pointer to it.
 */
#include "platform/NotificationCenter.hpp"

#include <algorithm>
#include <utility>

namespace tavo {

NotificationCenter& NotificationCenter::shared() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Observer observer) {
    std::lock_guard lock(mutex_);
    // Tokens count up from 1, so 0 never names an observer.
    Token token = nextToken_++;
    registrations_.push_back({token, std::move(name), std::move(observer)});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_,
                  [token](const Registration& entry) { return entry.token == token; });
}

// Works on copies taken under the lock: an observer removed during a post may still run once, and
// one added waits for the next post.
void NotificationCenter::post(std::string_view name) {
    // Observers run outside the lock, so they may add or remove observers themselves.
    std::vector<Observer> observers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : registrations_) {
            if (entry.name == name) {
                observers.push_back(entry.observer);
            }
        }
    }
    for (const auto& observer : observers) {
        observer();
    }
}

ObserverRegistration::ObserverRegistration(NotificationCenter& center, std::string name,
                                           NotificationCenter::Observer observer)
    : center_(&center), token_(center.addObserver(std::move(name), std::move(observer))) {}

ObserverRegistration::~ObserverRegistration() {
    reset();
}

// The source is left without a centre, so its destructor removes nothing.
ObserverRegistration::ObserverRegistration(ObserverRegistration&& other) noexcept
    : center_(std::exchange(other.center_, nullptr)), token_(std::exchange(other.token_, 0)) {}

ObserverRegistration& ObserverRegistration::operator=(ObserverRegistration&& other) noexcept {
    if (this != &other) {
        // Drops the observer held so far before taking over the other's.
        reset();
        center_ = std::exchange(other.center_, nullptr);
        token_ = std::exchange(other.token_, 0);
    }
    return *this;
}

void ObserverRegistration::reset() {
    if (center_ != nullptr) {
        center_->removeObserver(token_);
        center_ = nullptr;
    }
}

}  // namespace tavo
