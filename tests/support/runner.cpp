/*
 * Gives a test private files on disk and runs the game binary through the shell. RunPegfall reads
 * standard output from a pipe and sends standard error to a file in a scratch folder, because
 * popen returns a single stream. The arguments reach the shell as they are, so callers must quote
 * what needs quoting.
 */
#include "tests/support/runner.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace pegfall::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& tag) {
    // The process ID separates test processes running at once, the counter the folders within one
    // process.
    static std::atomic<int> counter{0};
    m_path = fs::temp_directory_path() /
             ("pegfall-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error_code overload reports file errors without throwing; an exception leaving a
    // destructor would end the program.
    fs::remove_all(m_path, ec);
}

std::string ScratchFolder::Write(const std::string& name, const std::string& text) const {
    fs::path file = m_path / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}

RunResult RunPegfall(const std::string& args) {
    ScratchFolder scratch("run");
    const std::string errFile = (scratch.path() / "stderr.txt").string();
    // No display, no sound card: a window run opens SDL's dummy video device.
    const std::string cmd =
        "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null " + std::string(PEGFALL_BINARY) + " " + args + " 2>" + errFile;
    RunResult r;
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot start " + cmd);
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.out.append(buf.data(), n);
    const int raw = ::pclose(pipe);
    // An end by signal has no exit code and is reported as -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

} // namespace pegfall::testing
