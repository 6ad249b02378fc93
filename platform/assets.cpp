/*
 * Finds named resources on disk, turns them into shared asset objects and keeps them, and replaces
 * files on disk in one step. A load checks the path, then the cache, then tries each root and
 * extension until a file matches; the loader registered for the kind builds the asset from it. A
 * kind therefore has to be registered before its first load. Resource failures surface as
 * AssetError, while the file writer reports through its return value and a message.
 */
#include "platform/assets.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.size() > 1 && path[1] == ':') return false; // a drive letter
    size_t start = 0;
    // The bound includes path.size() so that a trailing separator is seen as an empty last part:
    // "a/b/" gives "a", "b", then "" at start 4, and is refused.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string ReadFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError("cannot read " + file.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string& problem) {
    std::error_code ec;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        problem = file.string() + ": cannot create the folder: " + ec.message();
        return false;
    }
    // The temporary file sits in the target's own folder because a rename replaces atomically only
    // within one file system.
    std::string temp = (folder / ".").string();
    temp.append(file.filename().string()).append(".tmp-XXXXXX");
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        problem = file.string() + ": cannot create a temporary file: " + std::strerror(errno);
        return false;
    }
    // The new file keeps the permissions of the one it replaces.
    struct stat existing {};
    // mkstemp creates the file with owner-only access, so the mode is set explicitly; the mask
    // drops the file-type bits of st_mode.
    const mode_t mode = ::stat(file.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    int err = ::fchmod(fd, mode) == 0 ? 0 : errno;
    std::size_t written = 0;
    // A write may take fewer bytes than asked, so the loop continues from the count so far; an
    // interrupted call (EINTR) is retried.
    while (err == 0 && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n > 0)
            written += static_cast<std::size_t>(n);
        else if (n == 0)
            err = EIO;
        else if (errno != EINTR)
            err = errno;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete contents.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    // Close runs even after an error, to free the descriptor, and err keeps the first failure.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(temp.c_str(), file.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        problem = file.string() + ": cannot write the file: " + std::strerror(err);
        return false;
    }
    // Make the rename itself durable.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

const std::filesystem::path& GeneratedResourcesRoot() {
    static const std::filesystem::path root = PEGFALL_GENERATED_RESOURCES;
    return root;
}

Assets::Assets(std::filesystem::path root, std::filesystem::path generatedRoot)
    : m_root(std::move(root)), m_generatedRoot(std::move(generatedRoot)) {
    RegisterKind<TextAsset>({".xml", ".txt", ".json", ".bytes", ".csv"}, [](const std::filesystem::path& file) {
        auto asset = std::make_shared<TextAsset>();
        asset->text = ReadFileText(file);
        return asset;
    });
}

void Assets::RegisterKind(std::type_index kind, std::vector<std::string> extensions, Loader loader) {
    m_kinds[kind] = Kind{std::move(extensions), std::move(loader)};
}

std::shared_ptr<Asset> Assets::Load(std::string_view path, std::type_index kind) {
    if (!IsSafeRelativePath(path))
        throw AssetError("the resource path \"" + std::string(path) + "\" is refused (absolute or with \"..\")");
    // The kind is part of the key, so one path can hold a text and a sound side by side.
    auto key = std::make_pair(kind, std::string(path));
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    auto k = m_kinds.find(kind);
    if (k == m_kinds.end()) throw AssetError("no loader for the kind of \"" + std::string(path) + "\"");
    std::vector<const std::filesystem::path*> roots{&m_root};
    if (!m_generatedRoot.empty() && m_generatedRoot != m_root) roots.push_back(&m_generatedRoot);
    for (const std::filesystem::path* root : roots) {
        // Roots are the outer loop: "a.json" under the first root wins over "a.xml" under the
        // second, though .xml is tried earlier.
        for (const auto& ext : k->second.extensions) {
            std::filesystem::path file = *root / (std::string(path) + ext);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            auto asset = k->second.loader(file);
            if (!asset) throw AssetError("cannot load " + file.string());
            // Replaces any name the loader gave, since PathOf answers from this field. Failed
            // loads throw before the cache is filled, so a later call searches again.
            asset->name = std::string(path);
            m_cache.emplace(key, asset);
            return asset;
        }
    }
    std::string tried;
    for (const auto& ext : k->second.extensions) {
        if (!tried.empty()) tried += ", ";
        tried += ext;
    }
    throw AssetError("no resource \"" + std::string(path) + "\" (tried " + tried + ")");
}

std::optional<std::string> Assets::PathOf(const Asset* asset) const {
    if (!asset) return std::nullopt;
    return asset->name;
}

} // namespace platform
