#pragma once
// CAssetBundleManager: the asset registry that heads the presentation start-up chain. On its fixed steps it clears
// the asset cache, pre-loads the files of its pre-load list, and then has the font manager rebuild every font and
// the atlas manager reload every atlas and regenerate every sprite. It also holds designer-assigned asset groups,
// answers lookups of textures and text assets by name, and, started in its Loading state, reads the asset list
// "bundleinfo" that names further atlas descriptions.
//
// The "bundleinfo" asset list (an XML text asset of the bundle's text-asset group): the document's first element is
// the list; its first attribute, when it has one, is the bundle's description. Each child element named "atlas"
// names one atlas description by attribute position: 0 the atlas name, 1 the resource (the name of the text asset
// holding the description, looked up among the bundle's text assets), 2 the base folder. Other children are skipped.

#include "foundation/core/singleton.h"
#include "foundation/messages/message_data.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/render.h"
#include "platform/value.h"
#include "platform/world.h"

#include <boost/describe/enum.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ostrik {
class CAtlasManager;
}
namespace marlint::UI {
class CFontManager;
}
namespace marlint::Audio {
class CAudioLibrary;
}

class CAssetBundleManager : public CSingleton<CAssetBundleManager> {
public:
    enum class _State {
        PreLoad = 0,
        Loading = 1,
        Waiting = 2,
        CheckingBundleInfo = 3,
        Finished = 4,
        Disabled = 5,
        LoadAssetsFromStreamingFolder = 6,
        WaitForPreLoadAssets = 7,
    };
    BOOST_DESCRIBE_NESTED_ENUM(_State, PreLoad, Loading, Waiting, CheckingBundleInfo, Finished, Disabled,
                               LoadAssetsFromStreamingFolder, WaitForPreLoadAssets)

    enum class _Location { Local = 0, Online = 1, Downloading = 2, Loaded = 3, Error = 4, None = 5 };
    BOOST_DESCRIBE_NESTED_ENUM(_Location, Local, Online, Downloading, Loaded, Error, None)

    /// The kind of an asset group; groups are found by position (0 textures, 2 text assets).
    enum class _Type { Texture2D = 0, AudioClip = 1, TextAsset = 2, Model3D = 3, None = 99 };
    BOOST_DESCRIBE_NESTED_ENUM(_Type, Texture2D, AudioClip, TextAsset, Model3D, None)

    /// Editor build settings; nothing reads them in the game.
    struct CBuildSettings {
        std::string m_OutputFolder = "Assets/StreamingAssets";
        bool m_Android = true;
        bool m_Ios = false;
        bool m_WebGL = false;
    };

    /// One atlas description named by the asset list.
    struct CAtlasInfo {
        std::string m_Name;
        /// The name of the text asset holding the description.
        std::string m_Resource;
        std::string m_BaseFolder;
        std::shared_ptr<platform::TextAsset> m_Asset;
    };

    /// One asset group. In scene files: {"m_Type": "TextAsset", "m_Items": [{"asset": "bundleinfo"}, null]}; the
    /// items load as the group's kind (Texture2D: images, AudioClip: sounds, TextAsset: text assets).
    struct CObjects {
        _Type m_Type = _Type::None;
        std::vector<std::shared_ptr<platform::Asset>> m_Items;
    };

    /// One asset bundle; only entry 0 of m_Bundles is used.
    struct CBundleInfo {
        std::string m_Name;
        std::string m_Description;
        std::string m_URL;
        _Location m_Location = _Location::None;
        /// The "bundleinfo" asset list, once read.
        std::shared_ptr<platform::TextAsset> m_BundleInfo;
        int m_CurrentVersion = 1;
        int m_NewestVersion = 1;
        bool m_IsLocal = false;
        bool m_IsNeeded = false;
        std::vector<CAtlasInfo> m_Atlases;
        std::vector<CObjects> m_Assets;
    };

    /// One file to pre-load.
    struct CAsset {
        std::string m_Name;
        /// The file's path below the streaming-assets folder ("textures/sheet_1.png").
        std::string m_Resource;
        /// Cleared when the file cannot be read.
        std::shared_ptr<platform::Texture2D> m_Texture;
        std::shared_ptr<platform::AudioClip> m_AudioClip;
    };

    // --- fields, in declaration order -----------------------------------------------------------------------------
    _State m_State = _State::PreLoad;
    /// Reloaded at the end of the chain.
    platform::Ref<ostrik::CAtlasManager> m_AtlasManager;
    /// Rebuilt at the end of the chain.
    platform::Ref<marlint::UI::CFontManager> m_FontManager;
    /// The scene's audio library; not read.
    platform::Ref<marlint::Audio::CAudioLibrary> m_AudioLibrary;
    /// Not read at run time (the cache is always cleared).
    bool m_MovePreLoadAssets = true;
    bool m_ClearCache = true;
    bool m_AutoDownloadOnlineBundles = true;
    CBuildSettings m_BuildBundleSettings;
    std::vector<CBundleInfo> m_Bundles;
    std::vector<CAsset> m_PreLoadAssets;
    /// Run when the pre-load is done.
    std::vector<ComponentMessenger::MessageData> m_OnPreAssetsLoadedMessages;
    /// Run when the bundle's asset list has been read.
    std::vector<ComponentMessenger::MessageData> m_OnAssetBundlesLoadedMessages;
    /// Pre-load files finished.
    int m_PreAssetLoadedCounter = 0;
    /// Pre-load files started.
    int m_AssetsToLoad = 0;
    /// The bundle routine has finished.
    static inline platform::WorldStatic<bool> m_DataLoaded;

    static bool DataLoaded() { return m_DataLoaded.get(); }

    // --- engine moments -------------------------------------------------------------------------------------------
    /// One step of the start-up chain, by m_State.
    void FixedUpdate() override;

    // --- lookups --------------------------------------------------------------------------------------------------
    /// For TextAsset the first item named `name` of bundle 0's group 2 (null when bundle 0 has fewer than three
    /// groups), for Texture2D the same in group 0 (null without groups); null for any other type. Throws
    /// std::out_of_range when there is no bundle.
    std::shared_ptr<platform::Asset> GetItem(_Type type, std::string_view name) const;
    /// The first pre-load entry whose resource, without its extension, equals `name` or ends with "/" + `name`,
    /// ignoring case; null when none does. The entry stays valid until m_PreLoadAssets changes.
    CAsset* FindAsset(std::string_view name);
    /// Bundle 0 has more than one asset group. Throws std::out_of_range when there is no bundle.
    bool AnyAudioClips() const;
    /// Reads bundle `id`'s asset list "bundleinfo" into its description and atlas entries and, when the atlas manager
    /// is set, has it load them. Throws when the list is missing or is no XML document, or an atlas entry lacks
    /// one of its three attributes.
    void GetAndProcessBundleInfo(int id);

private:
    /// Counts and starts the pre-load of every entry.
    void StartPreLoads();
    /// Reads the file of pre-load entry `index` below the streaming-assets folder. The platform serves these
    /// file reads at once, so the entry counts as finished within the step that starts it.
    void PreLoadAsset(std::size_t index);
    /// Waits for the platform's asset cache (always ready: nothing is downloaded) and sets m_DataLoaded.
    void LoadBundle(const std::string& bundleName);
    /// The end of the pre-load: fonts, atlases and sprites, then the pre-loaded messages.
    void FinishPreLoad();
};

/// Asset groups in scene files: the items load as the kind the group's m_Type names.
namespace platform {
template <> struct Codec<CAssetBundleManager::CObjects> {
    static constexpr bool supported = true;
    static void Load(CAssetBundleManager::CObjects& value, const Json& json, LoadContext& ctx);
    static Json Save(const CAssetBundleManager::CObjects& value, SaveContext& ctx);
};
} // namespace platform

/// "CAssetBundleManager" and its records "CAssetBundleManager.CBuildSettings", ".CAtlasInfo", ".CBundleInfo" and
/// ".CAsset" (asset groups load through their own scene codec).
void RegisterAssetBundleManagerTypes(platform::TypeRegistry& registry);
