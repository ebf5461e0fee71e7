/*
 * Holds what settings stores have in common, a store in memory, and the choice of the app's data
 * folder. The typed reads all go through the virtual value(), so a concrete store supplies only
 * reading, writing and removing. The failure handler and the in-memory values each have a mutex of
 * their own.
 */
#include "platform/SettingsStore.hpp"

#include <cstdlib>
#include <iterator>

namespace tavo {

namespace {

template <typename T>
std::optional<T> typedValue(const SettingsStore& store, std::string_view key) {
    auto stored = store.value(key);
    if (!stored) {
        return std::nullopt;
    }
    // The kind must match exactly, with no conversion: a stored integer 1 is absent when read as a
    // boolean or as text.
    if (const T* held = std::get_if<T>(&stored->storage())) {
        return *held;
    }
    return std::nullopt;
}

}  // namespace

std::optional<bool> SettingsStore::boolValue(std::string_view key) const {
    return typedValue<bool>(*this, key);
}

std::optional<std::int64_t> SettingsStore::integerValue(std::string_view key) const {
    return typedValue<std::int64_t>(*this, key);
}

std::optional<std::string> SettingsStore::stringValue(std::string_view key) const {
    return typedValue<std::string>(*this, key);
}

std::optional<PropertyDate> SettingsStore::dateValue(std::string_view key) const {
    return typedValue<PropertyDate>(*this, key);
}

std::optional<PropertyArray> SettingsStore::arrayValue(std::string_view key) const {
    return typedValue<PropertyArray>(*this, key);
}

std::optional<PropertyDictionary> SettingsStore::dictionaryValue(std::string_view key) const {
    return typedValue<PropertyDictionary>(*this, key);
}

std::optional<std::vector<std::optional<PropertyValue>>> SettingsStore::arrayItems(
    std::string_view key) const {
    auto stored = arrayValue(key);
    if (!stored) {
        return std::nullopt;
    }
    // The array was read as a whole, so here every item is present; moving is fine because stored
    // is a local copy.
    return std::vector<std::optional<PropertyValue>>(std::make_move_iterator(stored->begin()),
                                                     std::make_move_iterator(stored->end()));
}

void SettingsStore::setWriteFailureHandler(WriteFailureHandler handler) {
    std::lock_guard lock(handlerMutex_);
    writeFailureHandler_ = std::move(handler);
}

void SettingsStore::reportWriteFailure(std::string_view key, std::string_view reason) const {
    WriteFailureHandler handler;
    {
        std::lock_guard lock(handlerMutex_);
        // Copied under the lock and called after it is released, so a handler may itself call
        // setWriteFailureHandler without deadlock.
        handler = writeFailureHandler_;
    }
    if (handler) {
        handler(key, reason);
    }
}

std::optional<PropertyValue> InMemorySettingsStore::value(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    // Returns a copy, as a reference into the map could be changed by another thread once the lock
    // is gone.
    return found->second;
}

void InMemorySettingsStore::setValue(std::string_view key, const PropertyValue& value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), value);
}

void InMemorySettingsStore::removeValue(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (auto found = values_.find(key); found != values_.end()) {
        values_.erase(found);
    }
}

std::filesystem::path defaultAppDataFolder() {
    const char* xdgDataHome = std::getenv("XDG_DATA_HOME");
    // Only an absolute path counts: "/data" gives "/data/tavo", while an empty or relative value
    // falls through to HOME. The folder is only named here, not created.
    if (xdgDataHome != nullptr && *xdgDataHome == '/') {
        return std::filesystem::path(xdgDataHome) / "tavo";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "tavo";
    }
    return std::filesystem::path("tavo");
}

}  // namespace tavo
