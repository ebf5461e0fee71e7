#pragma once

#include "platform/PropertyValue.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// A key-value store of property values that survives restarts. Writing reports no error to
// the caller, but a write that fails goes to the write-failure handler; a value that cannot be
// read back reads as absent.
class SettingsStore {
  public:
    using WriteFailureHandler = std::function<void(std::string_view key, std::string_view reason)>;

    virtual ~SettingsStore() = default;

    virtual std::optional<PropertyValue> value(std::string_view key) const = 0;
    virtual void setValue(std::string_view key, const PropertyValue& value) = 0;
    virtual void removeValue(std::string_view key) = 0;

    // Whether the key holds anything, readable or not.
    virtual bool contains(std::string_view key) const { return value(key).has_value(); }
    // A stored array item by item: an item that cannot be read is absent in its place, so one
    // damaged item costs only itself. Absent when the key is missing or holds no array.
    virtual std::optional<std::vector<std::optional<PropertyValue>>> arrayItems(
        std::string_view key) const;

    // Typed reads: absent when the key is missing or holds another kind of value.
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<std::int64_t> integerValue(std::string_view key) const;
    std::optional<std::string> stringValue(std::string_view key) const;
    std::optional<PropertyDate> dateValue(std::string_view key) const;
    std::optional<PropertyArray> arrayValue(std::string_view key) const;
    std::optional<PropertyDictionary> dictionaryValue(std::string_view key) const;

    // A flag that reads as false when it is missing or not a boolean.
    bool flag(std::string_view key) const { return boolValue(key).value_or(false); }

    // Called on the writing thread after every write that did not reach the store.
    void setWriteFailureHandler(WriteFailureHandler handler);

  protected:
    void reportWriteFailure(std::string_view key, std::string_view reason) const;

  private:
    mutable std::mutex handlerMutex_;
    WriteFailureHandler writeFailureHandler_;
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
