#include "platform/assets.h"

#include <fstream>
#include <sstream>

namespace platform {

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.size() > 1 && path[1] == ':') return false; // a drive letter
    size_t start = 0;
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
    auto key = std::make_pair(kind, std::string(path));
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    auto k = m_kinds.find(kind);
    if (k == m_kinds.end()) throw AssetError("no loader for the kind of \"" + std::string(path) + "\"");
    std::vector<const std::filesystem::path*> roots{&m_root};
    if (!m_generatedRoot.empty() && m_generatedRoot != m_root) roots.push_back(&m_generatedRoot);
    for (const std::filesystem::path* root : roots) {
        for (const auto& ext : k->second.extensions) {
            std::filesystem::path file = *root / (std::string(path) + ext);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            auto asset = k->second.loader(file);
            if (!asset) throw AssetError("cannot load " + file.string());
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
