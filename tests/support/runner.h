#pragma once
// Running the built pegfall binary from a test, as outside checks do.

#include <filesystem>
#include <string>

namespace pegfall::testing {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// A folder of the test's own, removed at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& tag);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const noexcept { return m_path; }
    /// Writes a file in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path m_path;
};

/// A stand-in script for runs that play past the title: the region asks for no consent, so no consent form shows.
inline const std::string kNoConsentFormStandIns = PEGFALL_SOURCE_DIR "/tests/app/standins_no_form.json";

/// Runs `pegfall <args>` and collects its exit status, standard output and standard error.
RunResult RunPegfall(const std::string& args);

} // namespace pegfall::testing
