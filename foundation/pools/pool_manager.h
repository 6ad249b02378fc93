#pragma once
// CPoolManager: named pools of pre-made, inactive copies of object templates. An effect is shown by activating a
// free copy instead of creating one; a copy handed out is handed out again only after it has stayed inactive for
// the manager's usage time.

#include "platform/math.h"
#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <boost/describe/enum.hpp>

#include <memory>
#include <string>
#include <vector>

namespace PoolManager {

/// A designer-set template record: which object to copy, how many copies and where they hang.
struct CPoolPrefab {
    /// The pool's name.
    std::string m_Name;
    /// Copies to make.
    int m_Amount = 0;
    /// The object copied (a scene object or an object template).
    platform::Ref<platform::GameObject> m_Object;
    /// Where the copies go; none: a new object named after the pool, placed under the manager.
    platform::Ref<platform::GameObject> m_Parent;
    /// Built when the manager builds its pools; otherwise only on request (GeneratePoolItems).
    bool m_GenerateAtStart = true;
};

/// One copy of a pool.
struct CPoolItem {
    /// Set when the copy is handed out or switched by EnableItem.
    bool m_Enabled = false;
    /// Not used.
    int m_PrefabID = -1;
    /// Seconds of inactivity still needed before the copy may be handed out again.
    float m_UsageTimer = 0;
    /// The copy.
    platform::Ref<platform::GameObject> m_Object;
};

/// One built pool.
struct CPoolGroup {
    std::string m_GroupName;
    /// The object its copies hang under.
    platform::Ref<platform::GameObject> m_ParentObject;
    /// The number of copies in the group.
    int m_ItemCount = 0;
    std::vector<std::shared_ptr<CPoolItem>> m_PoolPrefabArray;
};

class CPoolManager : public platform::Behaviour {
public:
    enum class _BuildType : int { BuildOnOnEnable = 0, BuildOverFrames = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_BuildType, BuildOnOnEnable, BuildOverFrames)

    /// Seconds between building two templates when building over frames.
    static constexpr float kBuildInterval = 0.25f;

    /// Reuse delay in seconds: the inactive time a handed-out copy needs before it is free again.
    float m_UsageTimer = 0.15f;
    _BuildType m_BuildType = _BuildType::BuildOnOnEnable;
    /// The templates, in build order.
    std::vector<std::shared_ptr<CPoolPrefab>> m_Prefabs;
    /// The built pools.
    std::vector<std::shared_ptr<CPoolGroup>> m_CompletePrefabArray;
    /// The manager of the world, set by the start handler of the most recently started one.
    static inline platform::WorldStatic<platform::Ref<CPoolManager>> m_Instance;
    /// Set once every template has been built.
    bool m_FinishedProcessing = false;
    /// How many groups (from the first) have their copies' usage timers counted down.
    int m_GroupCount = 0;

    // Working fields.
    int m_GroupItemCount = 0;
    /// Seconds of the current fixed step.
    float m_TempDeltaTime = 0;
    /// Seconds since the last template was built over frames.
    float m_BuildTimer = 0;
    /// The next template to build over frames.
    int m_BuildOffsetId = 0;
    std::shared_ptr<CPoolItem> m_TempPoolItem;

    /// The registered manager, or nullptr.
    static CPoolManager* Instance() { return m_Instance.get().get(); }
    bool finishedProcessing() const noexcept { return m_FinishedProcessing; }

    // --- engine moments ---------------------------------------------------------------------------------------------
    /// Registers this manager as m_Instance (a later one simply replaces it).
    void Start() override;
    /// Zeroes the build timer; when building on enable, builds every template that has a positive amount and is
    /// generated at start, marks the build finished and counts the groups. Each enable builds again, adding copies
    /// to the existing groups.
    void OnEnable() override;
    /// Counts down the usage timers of inactive copies, then advances the build over frames.
    void FixedUpdate() override;

    // --- building ---------------------------------------------------------------------------------------------------
    /// The first template whose name equals `name` ignoring case, or nullptr.
    std::shared_ptr<CPoolPrefab> GetPrefabByName(const std::string& name) const;
    /// Makes `amount` inactive copies of the template's object in the group `poolname` (an empty name: a new group
    /// "default" under the manager's own object). Nothing for no template.
    void CreatePoolItems(int amount, const std::string& poolname, const std::shared_ptr<CPoolPrefab>& prefab);
    /// For the first template named exactly `prefabName`: sets its amount and builds that many copies; then counts
    /// the groups.
    void GeneratePoolItems(const std::string& prefabName, int amount);
    /// Appends a template that is not built at start; then counts the groups.
    void CreatePrefabItem(const std::string& prefabName, int amount, platform::Ref<platform::GameObject> prefab,
                          platform::Ref<platform::GameObject> parent);
    /// The first group named `name`, or nullptr.
    std::shared_ptr<CPoolGroup> FindGroup(const std::string& name) const;

    // --- handing out ------------------------------------------------------------------------------------------------
    /// In the first group named `name`, the first copy whose timer has run out and whose object is not active in
    /// the hierarchy: it gets the usage timer, is marked enabled and is returned still inactive (the caller places
    /// and activates it). nullptr when the group has no free copy or does not exist.
    std::shared_ptr<CPoolItem> GetNextAvaibleItemFromGroup(const std::string& name);
    /// The same for the pool of the first template whose object is `prefab`.
    std::shared_ptr<CPoolItem> GetNextAvaibleItemFromGroup(platform::Ref<platform::GameObject> prefab);
    /// The first free copy (timer run out, object itself inactive) of the groups named `name`, in order, gets the
    /// usage timer, is moved to `position` (world units) and activated.
    void GetNextFromGroupAndShow(const std::string& name, const platform::Vector3& position);
    /// For the group at `arrayId`: its first free copy is returned in `item`, gets the usage timer, is activated
    /// and moved to `position`. `item` is nullptr for an index outside the list, a missing group (logged) or no
    /// free copy.
    void GetNextFromGroupAndShow(int arrayId, const platform::Vector3& position, std::shared_ptr<CPoolItem>& item);
    /// The index form for every group named `name`, in order; `item` holds the last group's result.
    void GetNextFromGroupAndShow(const std::string& name, const platform::Vector3& position,
                                 std::shared_ptr<CPoolItem>& item);
    /// Copy number `id` of the first group named `name`, free or not; nullptr when there is none.
    std::shared_ptr<CPoolItem> GetAvailableItemUsingArrayId(const std::string& name, int id) const;

    // --- switching and queries --------------------------------------------------------------------------------------
    /// Marks the copy and (de)activates its object. A null item is a fault (MissingReference).
    void EnableItem(const std::shared_ptr<CPoolItem>& item, bool value);
    /// In each group named `name`, the first copy whose object is `object` is disabled.
    void FindAndDisableItem(const std::string& name, platform::Ref<platform::GameObject> object);
    /// Every copy of every group named `name` is deactivated and free at once.
    void HideAll(const std::string& name);
    /// The first template whose object is `object`, or nullptr.
    std::shared_ptr<CPoolPrefab> FindPoolItemViaGameObject(platform::Ref<platform::GameObject> object) const;
    /// The first copy, groups named `name` in order, whose object is itself active; nullptr when none.
    std::shared_ptr<CPoolItem> GetFirstVisiblePoolItem(const std::string& name) const;
    /// Whether the object of the first template named `name` is itself active (false when there is no template).
    bool AnyPrefabsVisible(const std::string& name) const;
    /// Whether any copy of the first group named `name` is itself active (false for an empty or missing group).
    bool AnyItemsVisible(const std::string& name) const;

private:
    /// Builds the template's amount of copies into the pool of its name.
    void BuildTemplate(const std::shared_ptr<CPoolPrefab>& prefab);
    void CountGroups();
};

} // namespace PoolManager

void RegisterPoolManagerTypes(platform::TypeRegistry& registry);
