#pragma once

#include "platform/SettingsStore.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct sqlite3;

namespace tavo {

// Settings in one SQLite file in write-ahead-log mode. Every write is its own committed
// transaction before it returns, so a killed process loses at most the write under way.
// Values are kept in the self-describing JSON form of encodePropertyValue; a row that does
// not decode reads as absent.
class SqliteSettingsStore final : public SettingsStore {
  public:
    // The name of the file inside the app's data folder.
    static constexpr const char* fileName = "settings.sqlite";

    // Opens (or creates, with its folder) the store file for writing; absent when it cannot,
    // after one diagnostic line, with the reason in `problem` when given.
    static std::unique_ptr<SqliteSettingsStore> open(const std::filesystem::path& file,
                                                     std::string* problem = nullptr);

    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    std::optional<PropertyValue> value(std::string_view key) const override;
    void setValue(std::string_view key, const PropertyValue& value) override;
    void removeValue(std::string_view key) override;
    bool contains(std::string_view key) const override;
    std::optional<std::vector<std::optional<PropertyValue>>> arrayItems(
        std::string_view key) const override;

    // Writes the raw stored text of a key; lets tests plant rows an older or broken
    // program might have left.
    void setRawValue(std::string_view key, std::string_view storedText);
    // The raw stored text of a key; absent when there is no row.
    std::optional<std::string> rawValue(std::string_view key) const;

  private:
    explicit SqliteSettingsStore(sqlite3* database);

    // The row's text as JSON; absent (after a diagnostic line) when it does not parse.
    std::optional<nlohmann::json> storedJson(std::string_view key) const;
    bool execute(const char* sql, std::string_view key, const std::string* text) const;

    sqlite3* database_;
    mutable std::mutex mutex_;
};

}  // namespace tavo
