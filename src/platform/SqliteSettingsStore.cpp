#include "platform/SqliteSettingsStore.hpp"

#include "platform/Log.hpp"

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <system_error>

namespace tavo {

namespace {

constexpr const char* schemaSql =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
    "WITHOUT ROWID";

// Another process may hold the write lock for a moment (a second window, a test child).
constexpr int busyTimeoutMilliseconds = 5000;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement prepare(sqlite3* database, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql, -1, &statement, nullptr) != SQLITE_OK) {
        logLine("SETTINGS: cannot prepare statement: {}", sqlite3_errmsg(database));
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

bool bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

// The error of the statement, or none when it ran.
std::optional<std::string> runPragma(sqlite3* database, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(database, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string reason = message != nullptr ? message : sqlite3_errmsg(database);
        sqlite3_free(message);
        return reason;
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::open(const std::filesystem::path& file,
                                                               std::string* problem) {
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    sqlite3* database = nullptr;
    auto fail = [&](std::string reason) -> std::unique_ptr<SqliteSettingsStore> {
        logLine("SETTINGS: cannot open {}: {}", file.string(), reason);
        sqlite3_close(database);
        if (problem != nullptr) {
            *problem = std::move(reason);
        }
        return nullptr;
    };
    int opened = sqlite3_open_v2(file.c_str(), &database,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
    if (opened != SQLITE_OK) {
        return fail(database != nullptr ? sqlite3_errmsg(database) : "out of memory");
    }
    // SQLite falls back to reading a file it may not write; a store that only reads would
    // lose every change without a word.
    if (sqlite3_db_readonly(database, "main") == 1) {
        return fail("the file is read-only");
    }
    sqlite3_busy_timeout(database, busyTimeoutMilliseconds);
    // WAL keeps the file intact when the process dies mid-write. With NORMAL a commit is in
    // the log, in the system's page cache, before the write returns: it survives a crash of
    // the app; only a crash of the machine may lose the last commits. The log is synced at
    // each checkpoint, so the file never comes back damaged, and a commit costs no fsync.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", schemaSql}) {
        if (auto reason = runPragma(database, sql)) {
            return fail(*reason);
        }
    }
    return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(database));
}

SqliteSettingsStore::SqliteSettingsStore(sqlite3* database) : database_(database) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    sqlite3_close(database_);
}

std::optional<std::string> SqliteSettingsStore::rawValue(std::string_view key) const {
    std::lock_guard lock(mutex_);
    Statement statement = prepare(database_, "SELECT value FROM settings WHERE key = ?1");
    if (!statement || !bindText(statement.get(), 1, key)) {
        return std::nullopt;
    }
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        return std::nullopt;
    }
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    if (text == nullptr) {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0)));
}

std::optional<nlohmann::json> SqliteSettingsStore::storedJson(std::string_view key) const {
    auto stored = rawValue(key);
    if (!stored) {
        return std::nullopt;
    }
    nlohmann::json json = nlohmann::json::parse(*stored, nullptr, false);
    if (json.is_discarded()) {
        logLine("SETTINGS: the value of {} is unreadable", key);
        return std::nullopt;
    }
    return json;
}

std::optional<PropertyValue> SqliteSettingsStore::value(std::string_view key) const {
    auto json = storedJson(key);
    if (!json) {
        return std::nullopt;
    }
    auto decoded = decodePropertyValue(*json);
    if (!decoded) {
        logLine("SETTINGS: the value of {} has an unknown form", key);
    }
    return decoded;
}

bool SqliteSettingsStore::contains(std::string_view key) const {
    return rawValue(key).has_value();
}

std::optional<std::vector<std::optional<PropertyValue>>> SqliteSettingsStore::arrayItems(
    std::string_view key) const {
    auto json = storedJson(key);
    if (!json) {
        return std::nullopt;
    }
    return decodePropertyArrayItems(*json);
}

bool SqliteSettingsStore::execute(const char* sql, std::string_view key,
                                  const std::string* text) const {
    std::unique_lock lock(mutex_);
    Statement statement = prepare(database_, sql);
    if (!statement || !bindText(statement.get(), 1, key) ||
        (text != nullptr && !bindText(statement.get(), 2, *text))) {
        return false;
    }
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        const std::string reason = sqlite3_errmsg(database_);
        lock.unlock();
        logLine("SETTINGS: writing {} failed: {}", key, reason);
        reportWriteFailure(key, reason);
        return false;
    }
    return true;
}

void SqliteSettingsStore::setValue(std::string_view key, const PropertyValue& value) {
    // Invalid UTF-8 in a text is replaced rather than refused, so a write never throws.
    std::string text =
        encodePropertyValue(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    execute("INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", key, &text);
}

void SqliteSettingsStore::removeValue(std::string_view key) {
    execute("DELETE FROM settings WHERE key = ?1", key, nullptr);
}

void SqliteSettingsStore::setRawValue(std::string_view key, std::string_view storedText) {
    std::string text(storedText);
    execute("INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", key, &text);
}

}  // namespace tavo
