#pragma once
// Resources loaded by path: from the shipped data folder first, then from the resources the build generates.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace platform {

/// Base of every loadable resource.
class Asset {
public:
    virtual ~Asset() = default;
    /// The resource path it was loaded from, without extension ("textures/tables/plinko_1_overlay").
    std::string name;
};

/// A text resource (.xml, .txt, .json): its bytes as loaded.
class TextAsset : public Asset {
public:
    std::string text;
    const std::string& bytes() const noexcept { return text; }
};

/// Thrown when a resource path is refused or names nothing.
class AssetError : public std::runtime_error {
public:
    explicit AssetError(const std::string& what) : std::runtime_error(what) {}
};

/// Whether a relative resource path stays under its root: not absolute, no "..", no empty parts.
bool IsSafeRelativePath(std::string_view path);

/// The folder the build writes its generated resources into (the art atlas, the asset list, fonts and sounds),
/// compiled into the platform library.
const std::filesystem::path& GeneratedResourcesRoot();

/// The resources of one world, cached by kind and path. A path is looked up under the root first, then under the
/// generated root.
class Assets {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file)>;

    explicit Assets(std::filesystem::path root = "data/resources",
                    std::filesystem::path generatedRoot = GeneratedResourcesRoot());
    const std::filesystem::path& root() const noexcept { return m_root; }
    void setRoot(std::filesystem::path root) { m_root = std::move(root); }
    /// The folder searched after the root; empty searches the root alone.
    const std::filesystem::path& generatedRoot() const noexcept { return m_generatedRoot; }
    void setGeneratedRoot(std::filesystem::path root) { m_generatedRoot = std::move(root); }

    /// Teaches the store a kind: the extensions it tries in order and how a file becomes an asset.
    void RegisterKind(std::type_index kind, std::vector<std::string> extensions, Loader loader);
    template <class T> void RegisterKind(std::vector<std::string> extensions, Loader loader) {
        RegisterKind(typeid(T), std::move(extensions), std::move(loader));
    }

    /// Loads (or returns the cached) asset of the kind at the resource path given without extension.
    /// Throws AssetError naming the path and the extensions tried.
    std::shared_ptr<Asset> Load(std::string_view path, std::type_index kind);
    template <class T> std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(Load(path, typeid(T)));
    }
    /// As Load, but nullptr when missing or refused.
    template <class T> std::shared_ptr<T> TryLoad(std::string_view path) {
        try {
            return Load<T>(path);
        } catch (const AssetError&) {
            return nullptr;
        }
    }
    /// The resource path of a loaded asset, for reading a scene back.
    std::optional<std::string> PathOf(const Asset* asset) const;
    void ClearCache() { m_cache.clear(); }

private:
    struct Kind {
        std::vector<std::string> extensions;
        Loader loader;
    };
    std::filesystem::path m_root;
    std::filesystem::path m_generatedRoot;
    std::map<std::type_index, Kind> m_kinds;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> m_cache;
};

/// Reads a whole file; throws AssetError when it cannot.
std::string ReadFileText(const std::filesystem::path& file);

/// Writes `text` into a temporary file in the file's folder (created when missing), flushed to disk, then renamed
/// over `file`, so that the file holds the old text or the new one, never half of one. On failure no temporary file
/// is left, the old file stays as it was, `problem` says why and the answer is false.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string& problem);

} // namespace platform
