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

bool runPragma(sqlite3* database, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(database, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        logLine("SETTINGS: {} failed: {}", sql, message != nullptr ? message : "");
        sqlite3_free(message);
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::open(const std::filesystem::path& file) {
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    sqlite3* database = nullptr;
    int opened = sqlite3_open_v2(file.c_str(), &database,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
    if (opened != SQLITE_OK) {
        logLine("SETTINGS: cannot open {}: {}", file.string(),
                database != nullptr ? sqlite3_errmsg(database) : "out of memory");
        sqlite3_close(database);
        return nullptr;
    }
    sqlite3_busy_timeout(database, busyTimeoutMilliseconds);
    // WAL keeps the file intact when the process dies mid-write; FULL makes each commit
    // durable before the write returns.
    bool ready = runPragma(database, "PRAGMA journal_mode=WAL") &&
                 runPragma(database, "PRAGMA synchronous=FULL") && runPragma(database, schemaSql);
    if (!ready) {
        sqlite3_close(database);
        return nullptr;
    }
    return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(database));
}

SqliteSettingsStore::SqliteSettingsStore(sqlite3* database) : database_(database) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    sqlite3_close(database_);
}

std::optional<PropertyValue> SqliteSettingsStore::value(std::string_view key) const {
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
        return std::nullopt;
    }
    std::string_view stored(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0)));
    nlohmann::json json = nlohmann::json::parse(stored, nullptr, false);
    if (json.is_discarded()) {
        logLine("SETTINGS: the value of {} is unreadable", key);
        return std::nullopt;
    }
    auto decoded = decodePropertyValue(json);
    if (!decoded) {
        logLine("SETTINGS: the value of {} has an unknown form", key);
    }
    return decoded;
}

bool SqliteSettingsStore::execute(const char* sql, std::string_view key,
                                  const std::string* text) const {
    std::lock_guard lock(mutex_);
    Statement statement = prepare(database_, sql);
    if (!statement || !bindText(statement.get(), 1, key) ||
        (text != nullptr && !bindText(statement.get(), 2, *text))) {
        return false;
    }
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        logLine("SETTINGS: writing {} failed: {}", key, sqlite3_errmsg(database_));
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
