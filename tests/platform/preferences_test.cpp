/*
 * Drives a SQLite-backed preference store through typed reads, saving, reopening and a range of
 * file failures. The fixture hands out stores that report into one shared error list, so a test
 * can check both the wording of a report and that no second one follows. What reached the disk is
 * told apart from what is only pending by opening a second store on the same file, by counting
 * rows over a raw SQLite connection, or by comparing file bytes. Failures are provoked for real:
 * overwritten pages, held locks, a folder in the journal's place, a file size limit and a killed
 * child process.
 */
#include "platform/device/preferences_internal.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::PreferenceStore;

// A clock stopped at 2026-01-01 12:00:00 UTC, so the time stamp in the name of a moved-aside file
// can be predicted as 20260101T120000.
std::chrono::system_clock::time_point FixedNow() {
    using namespace std::chrono;
    return sys_days{year{2026} / January / 1} + hours{12};
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same seed gives the same bytes on every run, so a test can call this again to get the
// expected content instead of keeping a copy.
std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

/// A plain SQLite connection beside the store, for looking at the file and holding locks on it.
class RawDb {
public:
    // Opening creates a missing file as soon as something is written to it; one of the
    // spoiled-file cases relies on that.
    explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &m_db); }
    ~RawDb() { sqlite3_close(m_db); }
    bool Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    int64_t RowCount() {
        sqlite3_stmt* stmt = nullptr;
        // If the table is missing, the prepare fails and stmt stays null; stepping a null
        // statement does not return a row, so the result is -1 and can't be mistaken for an empty
        // table's 0.
        sqlite3_prepare_v2(m_db, "SELECT count(*) FROM preferences", -1, &stmt, nullptr);
        int64_t count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return count;
    }

private:
    sqlite3* m_db = nullptr;
};

// Gives each test a private folder and collects the error lines of the stores it opens. Those
// stores hold a callback into the fixture, so they must not outlive it; the tests keep them as
// locals or temporaries.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id separates test processes running side by side, and the counter separates
        // tests within one process.
        m_dir = fs::temp_directory_path() /
                ("pegfall-prefs-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + info->name());
        fs::create_directories(m_dir);
        m_file = m_dir / "prefs.db";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::unique_ptr<PreferenceStore> Open(const fs::path& file) {
        // Error lines are appended and never cleared here, so a count taken late in a test covers
        // every store opened through this helper since the start or the last clear.
        return PreferenceStore::Open(
            file, [this](const std::string& line) { errors.push_back(line); }, FixedNow);
    }
    std::unique_ptr<PreferenceStore> Open() { return Open(m_file); }

    // Directory iteration has no defined order, so the paths are sorted to let callers index them.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(m_dir))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path m_dir;
    fs::path m_file;
    std::vector<std::string> errors;
};

// None of the cases below stores any of these three defaults, so reading one back can only mean
// that the store refused the conversion or has no such key.
constexpr const char* kTextDefault = "default";
constexpr int kIntDefault = -7;
constexpr float kFloatDefault = -7.5f;

TEST_F(PreferenceStoreTest, TypedReadsConvertOnlyWhereTheTypesAllow) {
    // One write to key "k" and what each of the three getters must then return.
    struct Case {
        const char* name;
        std::function<void(PreferenceStore&)> write;
        std::string asText;
        int asInt;
        float asFloat;
    };
    // An int reads as any type. Text reads as an int only if the whole string is a decimal that
    // fits: "5x" and " 5" do not, nor does "2147483648", one above the largest int. Text never
    // reads as a float, and a float never reads as an int, not even 3.0.
    const std::vector<Case> cases = {
        {"int", [](PreferenceStore& s) { s.SetInt("k", 42); }, "42", 42, 42.0f},
        {"negative int", [](PreferenceStore& s) { s.SetInt("k", -3); }, "-3", -3, -3.0f},
        {"int min", [](PreferenceStore& s) { s.SetInt("k", std::numeric_limits<int>::min()); }, "-2147483648",
         std::numeric_limits<int>::min(), -2147483648.0f},
        {"decimal text", [](PreferenceStore& s) { s.SetString("k", "123"); }, "123", 123, kFloatDefault},
        {"negative decimal text", [](PreferenceStore& s) { s.SetString("k", "-1"); }, "-1", -1, kFloatDefault},
        {"fraction text", [](PreferenceStore& s) { s.SetString("k", "12.5"); }, "12.5", kIntDefault, kFloatDefault},
        {"padded text", [](PreferenceStore& s) { s.SetString("k", " 5"); }, " 5", kIntDefault, kFloatDefault},
        {"trailing text", [](PreferenceStore& s) { s.SetString("k", "5x"); }, "5x", kIntDefault, kFloatDefault},
        {"too large text", [](PreferenceStore& s) { s.SetString("k", "2147483648"); }, "2147483648", kIntDefault,
         kFloatDefault},
        {"empty text", [](PreferenceStore& s) { s.SetString("k", ""); }, "", kIntDefault, kFloatDefault},
        {"float", [](PreferenceStore& s) { s.SetFloat("k", 0.1f); }, "0.1", kIntDefault, 0.1f},
        {"whole float", [](PreferenceStore& s) { s.SetFloat("k", 3.0f); }, "3", kIntDefault, 3.0f},
        {"small float", [](PreferenceStore& s) { s.SetFloat("k", -1.5e-7f); }, "-1.5e-07", kIntDefault, -1.5e-7f},
        {"type replaced", [](PreferenceStore& s) { s.SetFloat("k", 2.5f), s.SetString("k", "7"); }, "7", 7,
         kFloatDefault},
    };

    // Runs once on unsaved values and once after reopening, so a conversion that differs between
    // memory and file shows up. The lookup of "K" checks that keys are case-sensitive.
    auto expectReads = [](const PreferenceStore& store, const Case& c, const char* when) {
        SCOPED_TRACE(std::string(c.name) + ", " + when);
        EXPECT_TRUE(store.HasKey("k"));
        EXPECT_FALSE(store.HasKey("K"));
        EXPECT_EQ(store.GetString("k", kTextDefault), c.asText);
        EXPECT_EQ(store.GetInt("k", kIntDefault), c.asInt);
        EXPECT_EQ(store.GetFloat("k", kFloatDefault), c.asFloat);
    };
    for (const Case& c : cases) {
        // Each case starts without a file, so a value or type left by the previous case can't
        // satisfy the checks.
        fs::remove(m_file);
        {
            auto store = Open();
            c.write(*store);
            expectReads(*store, c, "pending");
            ASSERT_TRUE(store->Save());
        }
        expectReads(*Open(), c, "reopened");
    }

    // The file still holds "k" from the last case, so DeleteAll has a stored key to hide, and it
    // must do so before any save.
    auto store = Open();
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("k"));
    EXPECT_EQ(store->GetString("k", kTextDefault), kTextDefault);
    EXPECT_EQ(store->GetInt("k", kIntDefault), kIntDefault);
    EXPECT_EQ(store->GetFloat("k", kFloatDefault), kFloatDefault);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PreferenceStoreTest, NotANumberFloatSurvivesReopen) {
    {
        auto store = Open();
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    // NaN is not equal to itself, so EXPECT_EQ could not check this. SQLite turns a NaN bound as a
    // double into NULL, which makes this value easy to lose on the way through the file.
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
    EXPECT_EQ(store->GetString("nan"), "nan");
}

TEST_F(PreferenceStoreTest, PendingWritesReachTheFileOnlyThroughSave) {
    auto writer = Open();
    writer->SetString("name", "Ada");
    writer->SetInt("score", 10);
    EXPECT_TRUE(writer->HasUnsavedChanges());
    EXPECT_EQ(writer->GetString("name"), "Ada");
    // A second store sees only the file, where the name must not be yet, although the writer
    // already returns it.
    EXPECT_FALSE(Open()->HasKey("name"));

    ASSERT_TRUE(writer->Save());
    EXPECT_FALSE(writer->HasUnsavedChanges());
    {
        auto reader = Open();
        EXPECT_EQ(reader->GetString("name"), "Ada");
        EXPECT_EQ(reader->GetInt("score"), 10);
        // A second store writes only what it changed: the writer's later save must survive it.
        writer->SetInt("score", 11);
        ASSERT_TRUE(writer->Save());
        reader->SetString("other", "x");
        ASSERT_TRUE(reader->Save());
    }
    {
        auto reader = Open();
        // The reader was opened while the score was 10 and saved after the writer had stored 11.
        // Getting 11 shows that its save left alone a key it had only read.
        EXPECT_EQ(reader->GetInt("score"), 11);
        EXPECT_EQ(reader->GetString("other"), "x");
    }

    // The destructor does not save.
    writer->SetInt("unsaved", 1);
    writer.reset();
    EXPECT_FALSE(Open()->HasKey("unsaved"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PreferenceStoreTest, DeleteAllThenSaveEmptiesTheFile) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        store->SetString("b", "2");
        store->SetFloat("c", 3.0f);
        ASSERT_TRUE(store->Save());
        store->DeleteKey("a");
        ASSERT_TRUE(store->Save());
        // The raw connection is a temporary that closes at the end of the statement, so it holds
        // no lock during the next save. Three rows were saved and one deleted, which leaves 2.
        EXPECT_EQ(RawDb(m_file).RowCount(), 2);

        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("b"));
        // DeleteAll is pending like any other write: the keys are gone for this store while both
        // rows are still in the file.
        EXPECT_EQ(RawDb(m_file).RowCount(), 2);
        ASSERT_TRUE(store->Save());
    }
    EXPECT_EQ(RawDb(m_file).RowCount(), 0);

    // Writes after DeleteAll in the same save are kept; the rest is gone.
    auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    ASSERT_TRUE(store->Save());
    // Order matters here: "b" is set after the wipe and must survive with 5, while "a" was set
    // before it and must go, leaving one row.
    store->DeleteAll();
    store->SetInt("b", 5);
    ASSERT_TRUE(store->Save());
    auto reopened = Open();
    EXPECT_FALSE(reopened->HasKey("a"));
    EXPECT_EQ(reopened->GetInt("b"), 5);
    EXPECT_EQ(RawDb(m_file).RowCount(), 1);
}

TEST_F(PreferenceStoreTest, SavedValuesSurviveBeingKilledRightAfterSave) {
    // Neither "new" nor "folder" exists, so opening the store must also create the parent folders.
    const fs::path file = m_dir / "new" / "folder" / "prefs.db";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves only through _exit or the signal, so it never returns into the test
        // runner or runs the fixture's cleanup, which would delete the folder the parent is about
        // to check. The exit codes tell the failures apart: 3 for a reported error, 4 for a failed
        // save, 5 for surviving the signal.
        auto store = PreferenceStore::Open(file, [](const std::string&) { _exit(3); });
        for (int i = 0; i < 50; ++i)
            store->SetInt("int" + std::to_string(i), i * 7);
        store->SetString("text", "kept");
        store->SetFloat("float", 0.25f);
        if (!store->Save()) _exit(4);
        // SIGKILL can't be caught and runs no destructors, so whatever the parent finds must have
        // been written by Save itself.
        raise(SIGKILL);
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit code " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    auto store = Open(file);
    // The default of -1 is never equal to i * 7, so a lost key can't pass as a stored one.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(store->GetInt("int" + std::to_string(i), -1), i * 7);
    EXPECT_EQ(store->GetString("text"), "kept");
    EXPECT_EQ(store->GetFloat("float"), 0.25f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PreferenceStoreTest, UnusableFileIsMovedAsideAndAnEmptyStoreWorks) {
    // A way to ruin the file and the reason the report must give; a null reason means that only
    // the start of the message is checked.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        const char* reason;
    };
    // The store is closed on return, so the callers overwrite a file that nobody has open.
    auto savedStore = [this](const fs::path& file) {
        auto store = Open(file);
        for (int i = 0; i < 20; ++i)
            store->SetString("key" + std::to_string(i), std::string(100, 'v'));
        ASSERT_TRUE(store->Save());
    };
    const std::vector<Case> cases = {
        {"random bytes over a store",
         [&](const fs::path& file) {
             savedStore(file);
             WriteFile(file, RandomBytes(fs::file_size(file), 1));
         },
         "file is not a database"},
        {"damaged table page",
         [&](const fs::path& file) {
             savedStore(file);
             std::string bytes = ReadFile(file);
             // Page 2 covers bytes 4096 to 8191, so the file must be at least 8192 bytes long for
             // the replacement to keep its length. Page 1, with the database header, stays intact,
             // so the damage can't be spotted from the header alone.
             ASSERT_GE(bytes.size(), 8192u);
             bytes.replace(4096, 4096, RandomBytes(4096, 2)); // page 2: the table's root
             WriteFile(file, bytes);
         },
         nullptr},
        {"another program's database",
         [](const fs::path& file) { RawDb(file).Exec("CREATE TABLE scores (x); INSERT INTO scores VALUES (1);"); },
         "not a preference store"},
        {"zero-byte file", [](const fs::path& file) { WriteFile(file, ""); }, "the file is empty"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is fixed, so every case produces the same aside name; clearing the folder
        // keeps one case's file from getting in the way of the next.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        c.spoil(m_file);
        errors.clear();
        // Read before opening, because Open moves the file away; the copy is compared with the
        // moved file below.
        const std::string spoiled = ReadFile(m_file);

        auto store = Open();
        const std::string aside = m_file.string() + ".corrupt-20260101T120000";
        ASSERT_EQ(errors.size(), 1u);
        // The report must fit on a single line, whatever text SQLite puts into the reason.
        EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];
        if (c.reason)
            EXPECT_EQ(errors[0], "preferences: " + m_file.string() + " is unreadable (" + c.reason +
                                     "); moved aside to " + aside + " and starting empty");
        else
            EXPECT_EQ(errors[0].rfind("preferences: " + m_file.string() + " is unreadable (", 0), 0u) << errors[0];
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(ReadFile(aside), spoiled);

        EXPECT_FALSE(store->HasKey("key0"));
        store->SetInt("fresh", 1);
        EXPECT_TRUE(store->Save());
        // The replacement store must be a normal file again: it can be saved and reopened without
        // a second report.
        EXPECT_EQ(Open()->GetInt("fresh"), 1);
        EXPECT_EQ(errors.size(), 1u);
    }
}

// With the clock stopped, both files would get the same time stamp, so the second needs a
// different name or it would overwrite the first.
TEST_F(PreferenceStoreTest, SecondCorruptFileInTheSameSecondKeepsTheFirstAside) {
    WriteFile(m_file, RandomBytes(5000, 3));
    Open();
    WriteFile(m_file, RandomBytes(5000, 4));
    Open();
    ASSERT_EQ(errors.size(), 2u);
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    // Comparing by index also requires the second name to sort after the first.
    EXPECT_EQ(ReadFile(aside[0]), RandomBytes(5000, 3));
    EXPECT_EQ(ReadFile(aside[1]), RandomBytes(5000, 4));
    // The report must give the name really used, not the one that was already taken.
    EXPECT_NE(errors[1].find(aside[1].string()), std::string::npos) << errors[1];
}

TEST_F(PreferenceStoreTest, SqlTextInKeysAndValuesIsStoredVerbatim) {
    // Quotes, statement ends, comment marks and parameter names would break or change any SQL
    // built by joining strings. The last two keys differ only in case and must remain two rows.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"it's", "O'Brien \"quoted\""},
        {"a; DROP TABLE preferences; --", "'); DELETE FROM preferences; --"},
        {"?1 :name @x $y", "SELECT * FROM sqlite_schema"},
        {"ключ ✓", "línea\nnueva\ttab"},
        {"Key", "upper"},
        {"key", "lower"},
    };
    {
        auto store = Open();
        for (const auto& [key, value] : pairs)
            store->SetString(key, value);
        ASSERT_TRUE(store->Save());
        store->DeleteKey("it's");
        ASSERT_TRUE(store->Save());
    }
    auto store = Open();
    EXPECT_FALSE(store->HasKey("it's"));
    // Starts at 1 because the first pair was deleted, which also checks that a quote in a key
    // works for deletion. Five of the six rows remain.
    for (size_t i = 1; i < pairs.size(); ++i)
        EXPECT_EQ(store->GetString(pairs[i].first), pairs[i].second);
    EXPECT_EQ(RawDb(m_file).RowCount(), static_cast<int64_t>(pairs.size() - 1));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PreferenceStoreTest, FailedSaveReportsAndKeepsThePendingWrites) {
    auto store = Open();
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Save());
    store->SetInt("a", 2);
    store->SetString("b", "x");
    {
        RawDb other(m_file);
        // BEGIN IMMEDIATE takes the write lock but still lets others read, so the save fails while
        // the database itself is healthy.
        ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
        EXPECT_FALSE(store->Save());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(m_file.string()), std::string::npos) << errors[0];
        EXPECT_TRUE(store->HasUnsavedChanges());
        // The failed save must neither drop the pending value nor roll it back in memory: this
        // store reads 2 while the file keeps 1.
        EXPECT_EQ(store->GetInt("a"), 2);
        other.Exec("ROLLBACK");
    }
    EXPECT_EQ(Open()->GetInt("a"), 1);
    // Once the lock is released, the same store saves its kept writes without their being set
    // again.
    ASSERT_TRUE(store->Save());
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("a"), 2);
    EXPECT_EQ(reopened->GetString("b"), "x");
}

TEST_F(PreferenceStoreTest, FileLockedByAnotherProcessStaysInPlace) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        ASSERT_TRUE(store->Save());
    }
    RawDb other(m_file);
    // An exclusive lock shuts out readers too, so Open can't even look at the content. It must
    // report the lock and not take the file for a damaged one and move it aside.
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    auto store = Open();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];
    EXPECT_TRUE(AsideFiles().empty());
    store->SetInt("b", 2);
    EXPECT_EQ(store->GetInt("b"), 2);
    // A store that fell back to memory refuses to save but adds no second report, as the final
    // error count shows.
    EXPECT_FALSE(store->Save());
    other.Exec("ROLLBACK");
    EXPECT_EQ(Open()->GetInt("a"), 1);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PreferenceStoreTest, HealthyFileThatCannotBeOpenedIsLeftAsItIs) {
    // A folder where the journal goes is not the file's fault: the store runs in memory, the file keeps every byte.
    {
        auto store = Open();
        store->SetString("name", "Ada");
        store->SetInt("best", 1200);
        ASSERT_TRUE(store->Save());
    }
    const std::string healthy = ReadFile(m_file);
    const fs::path journal = m_file.string() + "-journal";
    // SQLite puts its rollback journal at this path, so a folder of that name stops it from
    // creating one.
    fs::create_directory(journal);

    auto store = Open();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("preferences: cannot use " + m_file.string() + " (", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("left as it is, running in memory only"), std::string::npos) << errors[0];
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_TRUE(fs::is_directory(journal));
    store->SetInt("best", 1300);
    EXPECT_EQ(store->GetInt("best"), 1300);
    EXPECT_FALSE(store->Save());
    // The store is closed before the bytes are compared, so anything its destructor might write
    // would be noticed.
    store.reset();
    EXPECT_EQ(ReadFile(m_file), healthy);

    fs::remove(journal);
    auto reopened = Open();
    EXPECT_EQ(reopened->GetString("name"), "Ada");
    // The old 1200 comes back; the 1300 lived only in the memory of the closed store.
    EXPECT_EQ(reopened->GetInt("best"), 1200);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PreferenceStoreTest, StoreThatCannotBeCreatedLeavesNoEmptyFileBehind) {
    // An empty file left by the failed creation would read as a lost store on the next open.
    fs::create_directory(m_file.string() + "-journal");
    auto store = Open();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("preferences: cannot create " + m_file.string(), 0), 0u) << errors[0];
    EXPECT_FALSE(fs::exists(m_file));
    // With the obstacle gone, the next open must create the store normally, and the unchanged
    // error count shows that nothing was taken for a damaged file.
    fs::remove(m_file.string() + "-journal");
    store = Open();
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(PreferenceStoreTest, SaveOnAFullDiskFailsAndLeavesTheFileAsItWas) {
    auto store = Open();
    store->SetString("name", "Ada");
    ASSERT_TRUE(store->Save());
    const std::string healthy = ReadFile(m_file);

    // No file may grow past its present size: the journal fits, the big value does not.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the limit raises SIGXFSZ, which by default ends the process. It is ignored before
    // the limit is set, so that the write fails with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    full.rlim_cur = healthy.size();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    store->SetString("big", std::string(200000, 'b'));
    // The result is kept and checked later, because the limit applies to the whole process and has
    // to be lifted before anything else writes a file.
    const bool saved = store->Save();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("preferences: saving " + m_file.string() + " failed (", 0), 0u) << errors[0];
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(ReadFile(m_file), healthy);
    EXPECT_EQ(Open()->GetString("name"), "Ada");
    EXPECT_TRUE(AsideFiles().empty());
    // The 200000-byte value is still pending, so the retry writes it once there is room.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(Open()->GetString("big").size(), 200000u);
}

TEST_F(PreferenceStoreTest, FolderThatCannotBeMadeRunsInMemory) {
    // A regular file stands where a folder is needed, so the parent folder can't be created.
    WriteFile(m_dir / "blocker", "a file, not a folder");
    auto store = Open(m_dir / "blocker" / "prefs.db");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((m_dir / "blocker" / "prefs.db").string()), std::string::npos) << errors[0];
    store->SetString("k", "v");
    EXPECT_EQ(store->GetString("k"), "v");
    EXPECT_FALSE(store->Save());
    // Values keep working in memory but stay marked as unsaved, and the refused save adds no
    // second report.
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(errors.size(), 1u);
}

} // namespace
