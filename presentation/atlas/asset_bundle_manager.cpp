/*
 * Steps two load chains as one state machine: the first reads a list of files and then has fonts
 * and atlases rebuilt, the second reads the first bundle's asset list and hands its atlases on.
 * Both are driven by FixedUpdate through m_State, and each sends its own messages near its end.
 * GetItem feeds the second chain from the bundle's asset groups, which the Codec further down
 * fills from scene JSON and writes back. A file or list that cannot be read is logged and the
 * chain moves on, so what waits for the messages is not held up.
 */
#include "presentation/atlas/asset_bundle_manager.h"

#include "foundation/messages/message_data.h"
#include "platform/culture.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/xml.h"
#include "presentation/atlas/atlas_manager.h"
#include "presentation/audio/audio_library.h"
#include "presentation/text/font_manager.h"

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace {

/// Group positions in a bundle's m_Assets.
constexpr size_t kTextureGroup = 0;
// GetItem picks a group by this position and does not look at the group's own m_Type, so the order
// of m_Assets matters: a bundle needs at least three groups before a text asset can be found.
constexpr size_t kTextAssetGroup = 2;

/// The name of the asset list among the bundle's text assets.
constexpr const char* kBundleInfoName = "bundleinfo";

/// `resource` without the extension of its last part.
std::string_view WithoutExtension(std::string_view resource) {
    // The last dot counts as an extension unless a slash follows it: "ui/menu.png" gives
    // "ui/menu", while "fonts.v2/arial" has its dot at 5 and its slash at 8 and comes back whole.
    // The result is a view into the caller's text and must not outlive it.
    const size_t dot = resource.rfind('.');
    if (dot == std::string_view::npos) return resource;
    const size_t slash = resource.find_last_of("/\\");
    if (slash != std::string_view::npos && slash > dot) return resource;
    return resource.substr(0, dot);
}

} // namespace

// --- engine moments -----------------------------------------------------------------------------------------------

void CAssetBundleManager::FixedUpdate() {
    // Apart from the one fall-through, a fixed step handles a single state, so each change of
    // m_State takes effect on the next step. The pre-load chain rests in Disabled and the bundle
    // chain in Finished.
    switch (m_State) {
    case _State::PreLoad:
        // Clearing has a step to itself; the file reads begin on the next one.
        world().assets().ClearCache();
        m_State = _State::LoadAssetsFromStreamingFolder;
        break;
    case _State::LoadAssetsFromStreamingFolder:
        StartPreLoads();
        m_State = _State::WaitForPreLoadAssets;
        // The pre-load finishes within this step when every file has already arrived, so that an empty list (or
        // one the platform serves at once) completes the chain on the registry's second fixed step.
        [[fallthrough]];
    case _State::WaitForPreLoadAssets:
        if (m_PreAssetLoadedCounter >= m_AssetsToLoad) FinishPreLoad();
        break;
    // No transition in this switch leads here, so the bundle chain runs when m_State is set to
    // Loading from outside it, for example by a scene value.
    case _State::Loading:
        // Must be lowered before LoadBundle, which raises it again at once; the other way round,
        // Waiting would never see it set.
        m_DataLoaded = false;
        // With no bundle the chain ends here, and m_OnAssetBundlesLoadedMessages are not sent.
        if (m_Bundles.empty()) {
            m_State = _State::Finished;
            break;
        }
        m_Bundles[0].m_Location = _Location::Downloading;
        LoadBundle(m_Bundles[0].m_Name);
        m_State = _State::Waiting;
        break;
    case _State::Waiting:
        // LoadBundle has already raised the flag, so this passes on the first step after Loading.
        if (!m_DataLoaded.get()) break;
        // Leaves Waiting before the work starts: should something escape from the calls below,
        // later steps find a state that does nothing and do not process the bundle a second time.
        m_State = _State::CheckingBundleInfo;
        // A missing or broken asset list is reported and the chain still finishes, so that what waits for the
        // bundle's messages goes on.
        try {
            GetAndProcessBundleInfo(0);
        } catch (const std::exception& e) {
            platform::Debug::LogError(
                std::string("[ ERROR ] [ CAssetBundleManager.GetAndProcessBundleInfo ] the asset list could not be "
                            "read: ") +
                    e.what(),
                this);
        }
        Util::ProcessMessages(m_OnAssetBundlesLoadedMessages, static_cast<platform::Component*>(nullptr));
        m_State = _State::Finished;
        break;
    case _State::CheckingBundleInfo:
    case _State::Finished:
    case _State::Disabled:
        break;
    }
}

// Raises m_AssetsToLoad by one per entry while PreLoadAsset raises the counter it is compared
// with. The reads are synchronous, so both have been counted by the time the loop ends.
void CAssetBundleManager::StartPreLoads() {
    for (size_t i = 0; i < m_PreLoadAssets.size(); ++i) {
        ++m_AssetsToLoad;
        PreLoadAsset(i);
    }
}

// Checks that one listed file can be read and counts it as done. An index past the end of the list
// throws std::out_of_range from at().
void CAssetBundleManager::PreLoadAsset(std::size_t index) {
    const std::string resource = m_PreLoadAssets.at(index).m_Resource;
    bool failed = false;
    // Has to come before the path is joined: with an absolute right-hand side, the filesystem's
    // operator/ drops the folder on its left.
    if (!platform::IsSafeRelativePath(resource)) {
        platform::Debug::LogError("[ ERROR ] [ CAssetBundleManager ] the pre-load path \"" + resource +
                                      "\" is refused: only files below the streaming-assets folder are read",
                                  this);
        failed = true;
    } else {
        // "file://" + the streaming-assets folder + "/" + the resource: served by the platform's own file reads.
        const std::filesystem::path file =
            std::filesystem::path(platform::Application::streamingAssetsPath()) / resource;
        // The text is thrown away; what matters is whether the read succeeds. An AssetError
        // becomes a warning, other exceptions pass through to the caller.
        try {
            (void)platform::ReadFileText(file);
        } catch (const platform::AssetError& e) {
            platform::Debug::LogWarning(
                "[ CAssetBundleManager ] the pre-load of \"" + resource + "\" failed: " + e.what(), this);
            failed = true;
        }
    }
    // A failed entry gives up its texture but stays in the list, so FindAsset can still return it
    // with m_Texture empty.
    if (failed && index < m_PreLoadAssets.size()) m_PreLoadAssets[index].m_Texture.reset();
    // Failed entries count too, because FixedUpdate waits for the total: with three entries and
    // one missing file the counter still goes up by 3.
    Instance->m_PreAssetLoadedCounter += 1;
}

void CAssetBundleManager::LoadBundle(const std::string& /*bundleName*/) {
    // Nothing is downloaded: the asset cache is ready at once.
    m_DataLoaded = true;
}

// Runs once the counter has caught up with m_AssetsToLoad. Fonts come first, then atlases, each in
// its own try block so that a failed font rebuild does not cost the atlas reload. Either manager
// may be unset and is then skipped.
void CAssetBundleManager::FinishPreLoad() {
    // A failing rebuild is reported and the chain goes on, so the registry never retries and always finishes.
    if (m_FontManager) {
        try {
            m_FontManager->ScanAndBuild("");
        } catch (const std::exception& e) {
            platform::Debug::LogError(
                std::string("[ ERROR ] [ CAssetBundleManager ] the font rebuild failed: ") + e.what(), this);
        }
    }
    if (m_AtlasManager) {
        try {
            m_AtlasManager->LoadTexturesFromAssetBundleManager("");
        } catch (const std::exception& e) {
            platform::Debug::LogError(
                std::string("[ ERROR ] [ CAssetBundleManager ] the atlas reload failed: ") + e.what(), this);
        }
    }
    Util::ProcessMessages(m_OnPreAssetsLoadedMessages, static_cast<platform::Component*>(nullptr));
    // Set after the messages, so a change of m_State made while they are handled is overwritten
    // here.
    m_State = _State::Disabled;
}

// --- lookups ------------------------------------------------------------------------------------------------------

std::shared_ptr<platform::Asset> CAssetBundleManager::GetItem(_Type type, std::string_view name) const {
    // An empty bundle list throws, whereas an unsupported type, a missing group or an unknown name
    // gives null. Callers outside the bundle chain have to allow for both.
    if (m_Bundles.empty()) throw std::out_of_range("CAssetBundleManager.GetItem: there is no bundle");
    size_t group = 0;
    switch (type) {
    case _Type::Texture2D:
        group = kTextureGroup;
        break;
    case _Type::TextAsset:
        group = kTextAssetGroup;
        break;
    default:
        return nullptr;
    }
    const CBundleInfo& bundle = m_Bundles.front();
    // The size must exceed the position: with two groups, a text asset lookup has 2 <= 2 and
    // returns null instead of reading past the end.
    if (bundle.m_Assets.size() <= group) return nullptr;
    // Names must match exactly, case included, and the first match wins. Null items are skipped;
    // the Codec below leaves them where an entry was null or failed to load.
    for (const std::shared_ptr<platform::Asset>& item : bundle.m_Assets[group].m_Items)
        if (item && item->name == name) return item;
    return nullptr;
}

// Finds a pre-load entry by its path without extension, or by the tail of that path, ignoring
// case. The first entry that fits wins, even if a later one matches in full. The pointer refers
// into m_PreLoadAssets and is invalid once that vector reallocates.
CAssetBundleManager::CAsset* CAssetBundleManager::FindAsset(std::string_view name) {
    if (name.empty()) return nullptr;
    for (CAsset& asset : m_PreLoadAssets) {
        const std::string_view stem = WithoutExtension(asset.m_Resource);
        if (platform::EqualsIgnoreCase(stem, name)) return &asset;
        // The tail must start right after a slash. For the stem "ui/menu" and the name "menu",
        // index 7 - 4 - 1 = 2 holds the slash, so it matches; "enu" would need a slash at index 3,
        // finds 'm' and does not.
        if (stem.size() > name.size() && stem[stem.size() - name.size() - 1] == '/' &&
            platform::EqualsIgnoreCase(stem.substr(stem.size() - name.size()), name))
            return &asset;
    }
    return nullptr;
}

bool CAssetBundleManager::AnyAudioClips() const {
    if (m_Bundles.empty()) throw std::out_of_range("CAssetBundleManager.AnyAudioClips: there is no bundle");
    // Looks at the number of groups, not at their items: a second group makes this true even while
    // it is empty.
    return m_Bundles.front().m_Assets.size() > 1;
}

// Reads the bundle's XML asset list into m_Description and m_Atlases, then passes the bundle to
// the atlas manager. Problems with the list are thrown, and FixedUpdate logs them.
void CAssetBundleManager::GetAndProcessBundleInfo(int id) {
    if (id < 0 || static_cast<size_t>(id) >= m_Bundles.size())
        throw std::out_of_range("CAssetBundleManager.GetAndProcessBundleInfo: no bundle " + std::to_string(id));
    CBundleInfo& bundle = m_Bundles[static_cast<size_t>(id)];
    // The cast gives null both when nothing has that name and when the item is not a TextAsset, so
    // the check below covers both cases.
    bundle.m_BundleInfo = std::dynamic_pointer_cast<platform::TextAsset>(GetItem(_Type::TextAsset, kBundleInfoName));
    if (!bundle.m_BundleInfo)
        throw std::runtime_error(std::string("no text asset \"") + kBundleInfoName + "\" among the bundle's assets");

    platform::XmlDocument document;
    if (!document.LoadXml(bundle.m_BundleInfo->text))
        throw std::runtime_error(std::string("\"") + kBundleInfoName +
                                 "\" is no XML document: " + document.lastError());
    // This handle and the children taken from it point into the local document, which has to stay
    // alive and unreloaded until the loop is done. Attributes() returns copies.
    const platform::XmlNode list = document.DocumentElement();
    // The first attribute is the description, whatever its name.
    if (const std::vector<platform::XmlAttribute> attributes = list.Attributes(); !attributes.empty())
        bundle.m_Description = attributes.front().value;

    for (const platform::XmlNode& child : list.Children()) {
        if (child.Name() != "atlas") continue;
        const std::vector<platform::XmlAttribute> attributes = child.Attributes();
        // Attributes are read by position, so their order in the XML matters and their names do
        // not. A short entry throws: atlases read before it stay in m_Atlases, but the atlas
        // manager is not called.
        if (attributes.size() < 3)
            throw std::out_of_range("an atlas entry of \"" + std::string(kBundleInfoName) + "\" has " +
                                    std::to_string(attributes.size()) +
                                    " attributes; name, resource and base folder are needed");
        CAtlasInfo atlas;
        atlas.m_Name = attributes[0].value;
        atlas.m_Resource = attributes[1].value;
        atlas.m_BaseFolder = attributes[2].value;
        // Stays null when no text asset carries the resource name; the atlas is still added. The
        // lookup is exact, so an extension in the XML must be part of the asset's name too.
        atlas.m_Asset = std::dynamic_pointer_cast<platform::TextAsset>(GetItem(_Type::TextAsset, atlas.m_Resource));
        bundle.m_Atlases.push_back(std::move(atlas));
    }

    if (m_AtlasManager) m_AtlasManager->ScanAndLoadSheetsFromAssetBundles(bundle);
}

// --- scene values -------------------------------------------------------------------------------------------------

namespace platform {

namespace {

std::shared_ptr<Asset> LoadGroupItem(CAssetBundleManager::_Type type, const Json& json, LoadContext& ctx) {
    using _Type = CAssetBundleManager::_Type;
    // Tested before the type, so a null entry is accepted even in a group whose type can hold no
    // assets.
    if (json.is_null()) return nullptr;
    // The object must hold "asset" and nothing else; an extra key is an error rather than being
    // ignored.
    if (!json.is_object() || json.size() != 1 || !json.contains("asset") || !json["asset"].is_string())
        throw FieldError("expected an asset reference {\"asset\": \"path\"}, got " + DescribeJson(json));
    const std::string path = json["asset"].get<std::string>();
    switch (type) {
    case _Type::Texture2D:
        // Registration comes before the load that relies on it, and it is repeated for each
        // texture item.
        RegisterTextureAssets(ctx.world().assets());
        return ctx.LoadAsset(path, typeid(Texture2D));
    case _Type::AudioClip:
        RegisterAudioAssets(ctx.world().assets());
        return ctx.LoadAsset(path, typeid(AudioClip));
    case _Type::TextAsset:
        return ctx.LoadAsset(path, typeid(TextAsset));
    default:
        break;
    }
    // EnumValueName may give null for a value without a name, hence the "?" in the message.
    const char* name = EnumValueName(type);
    throw FieldError(std::string("a group of type ") + (name ? name : "?") +
                     " holds no assets; give its m_Type as Texture2D, AudioClip or TextAsset");
}

} // namespace

void Codec<CAssetBundleManager::CObjects>::Load(CAssetBundleManager::CObjects& value, const Json& json,
                                                LoadContext& ctx) {
    if (!json.is_object())
        throw FieldError("expected an asset group {\"m_Type\": ..., \"m_Items\": [...]}, got " + DescribeJson(json));
    // Unknown keys are reported one by one under their own field path, and loading carries on with
    // the known ones.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == "m_Type" || it.key() == "m_Items") continue;
        ctx.PushField(it.key());
        ctx.Error("unknown field of CAssetBundleManager.CObjects");
        ctx.Pop();
    }
    // The type decides how the items load, whatever the order of the keys.
    if (json.contains("m_Type")) {
        ctx.PushField("m_Type");
        try {
            // If this fails, the error is recorded and the items below load by whatever type the
            // value then holds.
            Codec<CAssetBundleManager::_Type>::Load(value.m_Type, json["m_Type"], ctx);
        } catch (const FieldError& e) {
            ctx.Error(e.what());
        }
        // Each push needs its Pop, or later errors would be reported under the wrong path;
        // catching FieldError inside keeps the two paired.
        ctx.Pop();
    }
    if (json.contains("m_Items")) {
        ctx.PushField("m_Items");
        const Json& items = json["m_Items"];
        if (!items.is_array()) {
            ctx.Error("expected a list, got " + DescribeJson(items));
        } else {
            // Sized up front with nulls, so that a failed item leaves a gap and the others keep
            // the index they have in the JSON.
            value.m_Items.assign(items.size(), nullptr);
            for (size_t i = 0; i < items.size(); ++i) {
                ctx.PushIndex(i);
                try {
                    value.m_Items[i] = LoadGroupItem(value.m_Type, items[i], ctx);
                } catch (const FieldError& e) {
                    ctx.Error(e.what());
                }
                ctx.Pop();
            }
        }
        ctx.Pop();
    }
}

Json Codec<CAssetBundleManager::CObjects>::Save(const CAssetBundleManager::CObjects& value, SaveContext& ctx) {
    Json items = Json::array();
    // Null items are passed on as well, so the saved list keeps its length and order.
    for (const std::shared_ptr<Asset>& item : value.m_Items)
        items.push_back(ctx.SaveAsset(item.get()));
    Json out = Json::object();
    out["m_Type"] = Codec<CAssetBundleManager::_Type>::Save(value.m_Type, ctx);
    out["m_Items"] = std::move(items);
    return out;
}

} // namespace platform

// --- registration -------------------------------------------------------------------------------------------------

void RegisterAssetBundleManagerTypes(platform::TypeRegistry& reg) {
    using M = CAssetBundleManager;
    // CObjects has no record among these: its Codec above handles it, since the way its items load
    // depends on the group's type.
    reg.record<M::CBuildSettings>("CAssetBundleManager.CBuildSettings")
        .field("m_OutputFolder", &M::CBuildSettings::m_OutputFolder)
        .field("m_Android", &M::CBuildSettings::m_Android)
        .field("m_Ios", &M::CBuildSettings::m_Ios)
        .field("m_WebGL", &M::CBuildSettings::m_WebGL);
    reg.record<M::CAtlasInfo>("CAssetBundleManager.CAtlasInfo")
        .field("m_Name", &M::CAtlasInfo::m_Name)
        .field("m_Resource", &M::CAtlasInfo::m_Resource)
        .field("m_BaseFolder", &M::CAtlasInfo::m_BaseFolder)
        .field("m_Asset", &M::CAtlasInfo::m_Asset);
    reg.record<M::CBundleInfo>("CAssetBundleManager.CBundleInfo")
        .field("m_Name", &M::CBundleInfo::m_Name)
        .field("m_Description", &M::CBundleInfo::m_Description)
        .field("m_URL", &M::CBundleInfo::m_URL)
        .field("m_Location", &M::CBundleInfo::m_Location)
        .field("m_BundleInfo", &M::CBundleInfo::m_BundleInfo)
        .field("m_CurrentVersion", &M::CBundleInfo::m_CurrentVersion)
        .field("m_NewestVersion", &M::CBundleInfo::m_NewestVersion)
        .field("m_IsLocal", &M::CBundleInfo::m_IsLocal)
        .field("m_IsNeeded", &M::CBundleInfo::m_IsNeeded)
        .field("m_Atlases", &M::CBundleInfo::m_Atlases)
        .field("m_Assets", &M::CBundleInfo::m_Assets);
    reg.record<M::CAsset>("CAssetBundleManager.CAsset")
        .field("m_Name", &M::CAsset::m_Name)
        .field("m_Resource", &M::CAsset::m_Resource)
        .field("m_Texture", &M::CAsset::m_Texture)
        .field("m_AudioClip", &M::CAsset::m_AudioClip);
    // m_State and both counters are registered like the settings, so loaded values can decide
    // where the state machine starts. m_DataLoaded is not registered; FixedUpdate resets it on
    // entering Loading.
    RegisterSingleton<M>(reg, "CAssetBundleManager")
        .field("m_State", &M::m_State)
        .field("m_AtlasManager", &M::m_AtlasManager)
        .field("m_FontManager", &M::m_FontManager)
        .field("m_AudioLibrary", &M::m_AudioLibrary)
        .field("m_MovePreLoadAssets", &M::m_MovePreLoadAssets)
        .field("m_ClearCache", &M::m_ClearCache)
        .field("m_AutoDownloadOnlineBundles", &M::m_AutoDownloadOnlineBundles)
        .field("m_BuildBundleSettings", &M::m_BuildBundleSettings)
        .field("m_Bundles", &M::m_Bundles)
        .field("m_PreLoadAssets", &M::m_PreLoadAssets)
        .field("m_OnPreAssetsLoadedMessages", &M::m_OnPreAssetsLoadedMessages)
        .field("m_OnAssetBundlesLoadedMessages", &M::m_OnAssetBundlesLoadedMessages)
        .field("m_PreAssetLoadedCounter", &M::m_PreAssetLoadedCounter)
        .field("m_AssetsToLoad", &M::m_AssetsToLoad);
}
