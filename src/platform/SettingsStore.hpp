#pragma once

#include "platform/PropertyValue.hpp"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// A key-value store of property values that survives restarts. Writing reports no error to
// the caller; a value that cannot be read back reads as absent.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    virtual std::optional<PropertyValue> value(std::string_view key) const = 0;
    virtual void setValue(std::string_view key, const PropertyValue& value) = 0;
    virtual void removeValue(std::string_view key) = 0;

    // Typed reads: absent when the key is missing or holds another kind of value.
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<std::int64_t> integerValue(std::string_view key) const;
    std::optional<std::string> stringValue(std::string_view key) const;
    std::optional<PropertyDate> dateValue(std::string_view key) const;
    std::optional<PropertyArray> arrayValue(std::string_view key) const;
    std::optional<PropertyDictionary> dictionaryValue(std::string_view key) const;

    // A flag that reads as false when it is missing or not a boolean.
    bool flag(std::string_view key) const { return boolValue(key).value_or(false); }
};

// Keeps values in memory only; for tests and as the store before the app opens its file.
class InMemorySettingsStore final : public SettingsStore {
  public:
    std::optional<PropertyValue> value(std::string_view key) const override;
    void setValue(std::string_view key, const PropertyValue& value) override;
    void removeValue(std::string_view key) override;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, PropertyValue, std::less<>> values_;
};

// The folder where the app keeps its files: $XDG_DATA_HOME/tavo, else ~/.local/share/tavo,
// else a "tavo" folder in the working directory when neither variable is set.
std::filesystem::path defaultAppDataFolder();

}  // namespace tavo
