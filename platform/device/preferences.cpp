#include "platform/device/preferences_internal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include <sqlite3.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

/// Marks our files in the database header ("PgfP"), so that another program's database is never taken for one.
constexpr int32_t kApplicationId = 0x50676650;
constexpr int kSchemaVersion = 1;
/// How long a statement waits for another process's lock on the file before it fails, in milliseconds.
constexpr int kBusyTimeoutMs = 1000;

constexpr const char* kMemoryOnly = "running in memory only, nothing will be saved";

/// Owns one prepared statement.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_ok = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_ok; }
    sqlite3_stmt* get() const { return m_stmt; }

    /// Binds a text parameter (1-based). The text must outlive the statement's next step.
    bool BindText(int index, std::string_view text) {
        return sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
    }

    /// One step; true for a row, false when done or on error (see `failed`).
    bool NextRow() {
        int rc = sqlite3_step(m_stmt);
        m_failed = rc != SQLITE_ROW && rc != SQLITE_DONE;
        return rc == SQLITE_ROW;
    }
    /// Runs a statement that returns no rows; true on success.
    bool Run() {
        int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    bool failed() const { return m_failed; }

    std::string ColumnText(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    bool m_ok = false;
    bool m_failed = false;
};

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

/// The single integer a pragma or count query returns; nullopt on error.
std::optional<int64_t> QueryInt(sqlite3* db, const char* sql) {
    Statement stmt(db, sql);
    if (!stmt.ok() || !stmt.NextRow()) return std::nullopt;
    return sqlite3_column_int64(stmt.get(), 0);
}

enum class OpenFailure {
    None,
    /// Another process holds the file.
    Locked,
    /// The file is not a healthy store: SQLite finds it corrupt or not a database, or it holds something else.
    Unreadable,
    /// The file could not be used for another reason (a folder in its place or its journal's, no permission, a
    /// full disk): as far as we know it is healthy.
    Unavailable,
};

OpenFailure ClassifyError(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return OpenFailure::Locked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return OpenFailure::Unreadable;
    default:
        return OpenFailure::Unavailable;
    }
}

struct OpenResult {
    sqlite3* db = nullptr;
    OpenFailure failure = OpenFailure::None;
    std::string reason;
};

/// Checks the open database's health and schema inside the open transaction, creating the schema in an empty
/// file. Returns the reason when the file is not a usable store and sets `failure` to what kind of failure it is.
std::string CheckOrCreateSchema(sqlite3* db, OpenFailure& failure) {
    failure = OpenFailure::Unreadable;
    auto sqlFailure = [&] {
        failure = ClassifyError(sqlite3_extended_errcode(db));
        return std::string(sqlite3_errmsg(db));
    };

    {
        Statement check(db, "PRAGMA integrity_check(1)");
        if (!check.ok()) return sqlFailure();
        if (check.NextRow()) {
            std::string verdict = check.ColumnText(0);
            if (verdict != "ok") {
                // The verdict spans lines and opens with "*** in database main ***"; the report is one line.
                constexpr std::string_view kPrefix = "*** in database main ***";
                if (verdict.starts_with(kPrefix)) verdict.erase(0, kPrefix.size());
                for (char& c : verdict)
                    if (c == '\n' || c == '\r') c = ' ';
                verdict.erase(0, verdict.find_first_not_of(' '));
                return "failed integrity check: " + verdict;
            }
        } else if (check.failed()) {
            return sqlFailure();
        }
    }

    auto applicationId = QueryInt(db, "PRAGMA application_id");
    auto version = QueryInt(db, "PRAGMA user_version");
    auto objects = QueryInt(db, "SELECT count(*) FROM sqlite_schema");
    if (!applicationId || !version || !objects) return sqlFailure();

    if (*applicationId == 0 && *version == 0 && *objects == 0) {
        // A new (or empty) file. The value column has no declared type, so SQLite keeps each value's own type.
        std::string create = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                             "; PRAGMA user_version = " + std::to_string(kSchemaVersion) +
                             "; CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
        if (!Exec(db, create.c_str())) return sqlFailure();
        return {};
    }
    if (*applicationId != kApplicationId) return "not a preference store";
    if (*version != kSchemaVersion) return "unknown preference store version " + std::to_string(*version);

    Statement columns(db, "SELECT name FROM pragma_table_info('preferences') ORDER BY cid");
    if (!columns.ok()) return sqlFailure();
    std::string names;
    while (columns.NextRow())
        names += columns.ColumnText(0) + ",";
    if (columns.failed()) return sqlFailure();
    if (names != "key,value,") return "wrong schema of the preferences table";
    return {};
}

template <typename Values> bool LoadValues(sqlite3* db, Values& values) {
    Statement rows(db, "SELECT key, value FROM preferences");
    if (!rows.ok()) return false;
    while (rows.NextRow()) {
        std::string key = rows.ColumnText(0);
        switch (sqlite3_column_type(rows.get(), 1)) {
        case SQLITE_INTEGER: {
            int64_t number = sqlite3_column_int64(rows.get(), 1);
            if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
                values.insert_or_assign(std::move(key), static_cast<int>(number));
            else // not written by us; keep the number readable as text
                values.insert_or_assign(std::move(key), std::to_string(number));
            break;
        }
        case SQLITE_FLOAT:
            values.insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(rows.get(), 1)));
            break;
        case SQLITE_NULL: // SQLite stores a NaN as NULL, and a float NaN is the only value we write that way
            values.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
            break;
        default:
            values.insert_or_assign(std::move(key), rows.ColumnText(1));
            break;
        }
    }
    return !rows.failed();
}

/// Opens, checks and loads the store file. On success `values` holds its contents.
template <typename Values> OpenResult OpenFile(const fs::path& file, Values& values) {
    OpenResult result;
    // An absolute path, so that SQLite never reads a name beginning with "file:" as a URI.
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    if (ec) absolute = file;

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(absolute.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        result.failure = ClassifyError(db ? sqlite3_extended_errcode(db) : rc);
        result.reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return result;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Rollback journal rather than WAL: the store stays one self-contained file that can be moved aside or copied
    // as it stands (a WAL store keeps committed values in a side file until a checkpoint), it needs no
    // shared-memory file, and saves are a few small transactions, where WAL's concurrent readers gain nothing.
    // synchronous=FULL syncs the journal and the database file before COMMIT returns, so a saved value survives
    // the process being killed, and the machine losing power, right after Save.
    OpenFailure failure = OpenFailure::None;
    std::string reason;
    Values loaded;
    auto sqlFailure = [&] {
        failure = ClassifyError(sqlite3_extended_errcode(db));
        reason = sqlite3_errmsg(db);
    };
    if (!Exec(db, "PRAGMA journal_mode = DELETE") || !Exec(db, "PRAGMA synchronous = FULL") ||
        !Exec(db, "BEGIN IMMEDIATE")) {
        sqlFailure();
    } else {
        reason = CheckOrCreateSchema(db, failure);
        if (reason.empty() && !LoadValues(db, loaded)) sqlFailure();
        if (reason.empty() && !Exec(db, "COMMIT")) sqlFailure();
    }
    if (!reason.empty()) {
        if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
        sqlite3_close_v2(db);
        result.failure = failure;
        result.reason = std::move(reason);
        return result;
    }
    values = std::move(loaded);
    result.db = db;
    return result;
}

/// "20260101T120000": the UTC time of `when`, to the second.
std::string TimeStamp(std::chrono::system_clock::time_point when) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    size_t length = std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
    return std::string(text, length);
}

// The files SQLite may keep beside a database, under the database's name plus these endings.
constexpr const char* kSideFiles[] = {"-journal", "-wal", "-shm"};

bool AnyExists(const std::string& base) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(base, ec))) return true;
    for (const char* ending : kSideFiles)
        if (fs::exists(fs::symlink_status(base + ending, ec))) return true;
    return false;
}

/// Renames `file` (and any journal beside it, so that it is never replayed into a new store) to a name
/// that is not taken yet: a rename replaces its target, and an earlier aside file must survive a second one
/// made in the same second.
bool MoveAside(const fs::path& file, const std::string& stamp, fs::path& aside, std::error_code& ec) {
    std::string base = file.string() + ".corrupt-" + stamp;
    std::string candidate = base;
    for (int n = 2; AnyExists(candidate); ++n) {
        if (n > 1000) {
            ec = std::make_error_code(std::errc::file_exists);
            return false;
        }
        candidate = base + "-" + std::to_string(n);
    }
    fs::rename(file, candidate, ec);
    if (ec) return false;
    for (const char* ending : kSideFiles) {
        std::error_code sideError;
        fs::path side = file.string() + ending;
        if (fs::exists(fs::symlink_status(side, sideError))) fs::rename(side, candidate + ending, sideError);
        if (sideError) fs::remove(side, sideError);
    }
    aside = candidate;
    return true;
}

/// A regular file of zero bytes.
bool IsEmptyFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return false;
    const auto size = fs::file_size(file, ec);
    return !ec && size == 0;
}

} // namespace

PreferenceStore::PreferenceStore(std::filesystem::path path, ErrorReporter reportError)
    : m_path(std::move(path)), m_reportError(std::move(reportError)) {}

PreferenceStore::~PreferenceStore() {
    sqlite3_close_v2(m_db);
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::filesystem::path& path, ErrorReporter reportError,
                                                       Clock clock) {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(path, std::move(reportError)));
    const std::string name = path.string();

    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(path, ec));
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        store->Report("preferences: cannot create the folder of " + name + " (" + ec.message() + "); " + kMemoryOnly);
        return store;
    }

    OpenResult opened;
    if (existed && IsEmptyFile(path)) {
        // SQLite takes an empty file for a new database, but we never leave one: the store's values are lost.
        opened.failure = OpenFailure::Unreadable;
        opened.reason = "the file is empty";
    } else {
        opened = OpenFile(path, store->m_values);
    }
    if (opened.failure == OpenFailure::None) {
        store->m_db = opened.db;
        return store;
    }
    if (opened.failure == OpenFailure::Locked) {
        // Another process is using the file: it is healthy as far as we know, so it stays where it is.
        store->Report("preferences: " + name + " is locked by another process (" + opened.reason + "); " + kMemoryOnly);
        return store;
    }
    if (!existed) {
        // SQLite creates the file when it opens it; an empty file left behind would read as a lost store next time.
        if (IsEmptyFile(path)) fs::remove(path, ec);
        store->Report("preferences: cannot create " + name + " (" + opened.reason + "); " + kMemoryOnly);
        return store;
    }
    if (opened.failure == OpenFailure::Unavailable) {
        // Not a fault of the file's contents (a folder in the journal's place, no permission, a full disk): the
        // file may well be healthy, so it stays as it is.
        store->Report("preferences: cannot use " + name + " (" + opened.reason + "); left as it is, " + kMemoryOnly);
        return store;
    }

    auto now = clock ? clock() : std::chrono::system_clock::now();
    fs::path aside;
    if (!MoveAside(path, TimeStamp(now), aside, ec)) {
        store->Report("preferences: " + name + " is unreadable (" + opened.reason + "); cannot move it aside (" +
                      ec.message() + ")");
        store->Report(std::string("preferences: ") + kMemoryOnly);
        return store;
    }
    store->Report("preferences: " + name + " is unreadable (" + opened.reason + "); moved aside to " + aside.string() +
                  " and starting empty");

    OpenResult fresh = OpenFile(path, store->m_values);
    if (fresh.failure != OpenFailure::None) {
        store->Report("preferences: cannot create " + name + " (" + fresh.reason + "); " + kMemoryOnly);
        return store;
    }
    store->m_db = fresh.db;
    return store;
}

void PreferenceStore::Report(const std::string& line) const {
    if (m_reportError)
        m_reportError(line);
    else
        std::cerr << line << '\n';
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::string(defaultValue);
    if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
    if (const auto* number = std::get_if<int>(&it->second)) return std::to_string(*number);
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<float>(it->second));
    return std::string(buffer, result.ptr);
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    if (const auto* number = std::get_if<int>(&it->second)) return *number;
    if (const auto* text = std::get_if<std::string>(&it->second)) {
        int parsed = 0;
        const char* end = text->data() + text->size();
        auto result = std::from_chars(text->data(), end, parsed);
        if (result.ec == std::errc() && result.ptr == end) return parsed;
    }
    return defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    if (const auto* number = std::get_if<float>(&it->second)) return *number;
    if (const auto* number = std::get_if<int>(&it->second)) return static_cast<float>(*number);
    return defaultValue;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    m_values.insert_or_assign(std::string(key), std::string(value));
    MarkChanged(key);
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    m_values.insert_or_assign(std::string(key), value);
    MarkChanged(key);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    m_values.insert_or_assign(std::string(key), value);
    MarkChanged(key);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return;
    m_values.erase(it);
    MarkChanged(key);
}

void PreferenceStore::DeleteAll() {
    m_values.clear();
    m_changedKeys.clear();
    m_clearFile = true;
}

void PreferenceStore::MarkChanged(std::string_view key) {
    if (m_changedKeys.find(key) == m_changedKeys.end()) m_changedKeys.emplace(key);
}

bool PreferenceStore::HasUnsavedChanges() const {
    return m_clearFile || !m_changedKeys.empty();
}

bool PreferenceStore::Save() {
    if (!HasUnsavedChanges()) return true;
    if (!m_db) return false;

    auto write = [this] {
        if (!Exec(m_db, "BEGIN IMMEDIATE")) return false;
        if (m_clearFile && !Exec(m_db, "DELETE FROM preferences")) return false;
        Statement put(m_db, "INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)");
        Statement remove(m_db, "DELETE FROM preferences WHERE key = ?1");
        if (!put.ok() || !remove.ok()) return false;
        for (const std::string& key : m_changedKeys) {
            auto it = m_values.find(key);
            if (it == m_values.end()) {
                if (!remove.BindText(1, key) || !remove.Run()) return false;
                continue;
            }
            if (!put.BindText(1, key)) return false;
            int bound = SQLITE_OK;
            if (const auto* text = std::get_if<std::string>(&it->second))
                bound = put.BindText(2, *text) ? SQLITE_OK : SQLITE_ERROR;
            else if (const auto* number = std::get_if<int>(&it->second))
                bound = sqlite3_bind_int(put.get(), 2, *number);
            else // a float widens to double and back without loss
                bound = sqlite3_bind_double(put.get(), 2, static_cast<double>(std::get<float>(it->second)));
            if (bound != SQLITE_OK || !put.Run()) return false;
        }
        return Exec(m_db, "COMMIT");
    };

    if (!write()) {
        std::string reason = sqlite3_errmsg(m_db);
        if (!sqlite3_get_autocommit(m_db)) Exec(m_db, "ROLLBACK");
        Report("preferences: saving " + m_path.string() + " failed (" + reason +
               "); the changes are kept for the next save");
        return false;
    }
    m_changedKeys.clear();
    m_clearFile = false;
    return true;
}

} // namespace platform
