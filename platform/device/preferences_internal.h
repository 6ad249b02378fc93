#pragma once
// The preference store: a small typed key/value store kept in one SQLite file, read whole at open and written
// back by an explicit Save. One store belongs to one game world.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace platform {

/// Typed preferences over one SQLite file.
///
/// Every value keeps the type it was written with (text, integer or float). Reads see every write at once;
/// the file changes only in Save, which writes all pending changes in one transaction, so the file always holds
/// either the previous or the new saved state. Keys are case-sensitive and may hold any UTF-8 text, as may
/// values. Not thread-safe: a store is used from the main thread only.
class PreferenceStore {
public:
    using ErrorReporter = std::function<void(const std::string&)>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    /// Opens the store file at `path`, creating it and its folder when missing, and loads every value.
    ///
    /// A file that is not a healthy store (SQLite finds it corrupt or not a database, another schema, a failed
    /// integrity check, an empty file) is reported with one line naming the file, renamed to
    /// "<path>.corrupt-<UTC time stamp from `clock`>" and replaced by an empty store. A file that cannot be used
    /// for any other reason (another process holds it locked, an I/O error, no permission) is left as it is.
    /// When no file can be used the store keeps its values in memory only, says so through `reportError`, and
    /// works on. Never returns null. Without `reportError` the lines go to stderr; without `clock` the system
    /// clock is used.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& path, ErrorReporter reportError,
                                                 Clock clock = {});

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The text of the value: a text as it is, an integer as its decimal text, a float as its shortest
    /// round-trip text with a dot decimal ("0.1", "3", "1e+20"). `defaultValue` when the key is missing.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    /// An integer, or a text that is a whole decimal number within int range ("-12", not " 12", "1.0" or "+1").
    /// `defaultValue` for anything else, floats included.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// A float, or an integer converted to float. `defaultValue` for anything else, texts included.
    float GetFloat(std::string_view key, float defaultValue = 0) const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes every pending change in one transaction. True when the file now holds every value (also when
    /// nothing was pending). On failure reports one line and returns false; the pending changes are kept for the
    /// next Save. A store running in memory only returns false while it has changes, without a further report.
    bool Save();
    bool HasUnsavedChanges() const;

    /// The file's path as given to Open.
    const std::filesystem::path& path() const { return m_path; }

private:
    using Value = std::variant<std::string, int, float>;

    PreferenceStore(std::filesystem::path path, ErrorReporter reportError);

    void Report(const std::string& line) const;
    void MarkChanged(std::string_view key);

    std::filesystem::path m_path;
    ErrorReporter m_reportError;
    /// Null when the store runs in memory only.
    sqlite3* m_db = nullptr;
    /// Saved values with the pending changes applied.
    std::map<std::string, Value, std::less<>> m_values;
    /// Keys set or deleted since the last Save.
    std::set<std::string, std::less<>> m_changedKeys;
    /// DeleteAll was called since the last Save: the file's table is emptied before the changed keys are written.
    bool m_clearFile = false;
};

} // namespace platform
