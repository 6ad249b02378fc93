/*
 * Keeps groups of inactive copies of template objects and hands them out by activating them.
 * Templates in m_Prefabs pass through CreatePoolItems, which puts the copies into named groups in
 * m_CompletePrefabArray; the GetNext methods then search those groups for a free copy. A copy has
 * no explicit return call: it is free again once its object is inactive and its usage timer has
 * run down, which FixedUpdate sees to. That countdown covers just the first m_GroupCount groups,
 * so CountGroups has to follow whatever adds groups.
 */
#include "foundation/pools/pool_manager.h"

#include "foundation/logging/logging.h"
#include "platform/culture.h"
#include "platform/scene.h"
#include "platform/time.h"

#include <algorithm>
#include <cstddef>

namespace PoolManager {

using platform::GameObject;
using platform::Ref;

namespace {

/// The engine's fault for a missing record, as for a missing object.
[[noreturn]] void MissingItem() {
    throw platform::MissingReference("The pool item has not been assigned");
}

// The timer is tested first, so an inactive copy that is still cooling down is not free.
// `inHierarchy` matters when a parent is inactive: a copy that is itself switched on under such a
// parent is free with true and in use with false.
bool IsFree(const CPoolItem& item, bool inHierarchy) {
    if (item.m_UsageTimer > 0) return false;
    const GameObject& object = *item.m_Object;
    return inHierarchy ? !object.activeInHierarchy() : !object.activeSelf();
}

} // namespace

// --- engine moments -------------------------------------------------------------------------------------------------

void CPoolManager::Start() {
    m_Instance = Ref<CPoolManager>(this);
}

void CPoolManager::OnEnable() {
    // The build timer restarts at every enabling, whatever the build type; the templates are built
    // here for BuildOnOnEnable only.
    m_BuildTimer = 0;
    if (m_BuildType != _BuildType::BuildOnOnEnable) return;
    // Index loop: a template list changed by a copy's own handlers must not invalidate the walk.
    for (std::size_t i = 0; i < m_Prefabs.size(); ++i) {
        // Holding the template by its own pointer keeps it alive even if a handler takes it out of
        // m_Prefabs while its copies are being made.
        std::shared_ptr<CPoolPrefab> prefab = m_Prefabs[i];
        if (prefab && prefab->m_Amount > 0 && prefab->m_GenerateAtStart) BuildTemplate(prefab);
    }
    // Set after the whole walk, then the groups are counted so that the new ones take part in the
    // countdown.
    m_FinishedProcessing = true;
    CountGroups();
}

void CPoolManager::FixedUpdate() {
    m_TempDeltaTime = platform::Time::deltaTime();

    // With a usage time of zero or less the countdown is skipped, and timers already set on items
    // stay as they are.
    if (m_UsageTimer > 0) {
        // The cached count is clamped at both ends before it is used as a bound: with 3 groups, an
        // m_GroupCount of 5 walks 3 and one of -1 walks none.
        const std::size_t groups =
            std::min(m_CompletePrefabArray.size(), static_cast<std::size_t>(std::max(m_GroupCount, 0)));
        for (std::size_t g = 0; g < groups; ++g) {
            const std::shared_ptr<CPoolGroup> group = m_CompletePrefabArray[g];
            if (!group) continue;
            m_GroupItemCount = static_cast<int>(group->m_PoolPrefabArray.size());
            for (const std::shared_ptr<CPoolItem>& item : group->m_PoolPrefabArray) {
                // An active copy keeps its full timer, so the wait starts when it is hidden, not
                // when it is handed out. With m_UsageTimer at 2, a copy shown for 10 seconds still
                // has 2 left when hidden and becomes free after 2 more.
                if (!item || item->m_Object->activeInHierarchy() || item->m_UsageTimer <= 0) continue;
                // Stops at exactly zero: 0.01 left minus a step of 0.02 gives 0, which IsFree
                // accepts.
                item->m_UsageTimer = std::max(item->m_UsageTimer - m_TempDeltaTime, 0.0f);
            }
        }
    }

    // From here on one template is built per interval until the list is done; the countdown above
    // runs in either case.
    if (m_BuildType != _BuildType::BuildOverFrames || m_FinishedProcessing) return;
    if (m_Prefabs.empty()) {
        m_FinishedProcessing = true;
        CountGroups();
        return;
    }
    // Time is collected over several steps until it reaches kBuildInterval, so the first template
    // also waits a full interval.
    m_BuildTimer += m_TempDeltaTime;
    if (m_BuildTimer < kBuildInterval) return;
    Util::Log(this, "Pool Item: " + std::to_string(m_BuildOffsetId), &gameObject(), Logging::General);
    // An offset outside the list builds nothing in this turn but is still advanced below.
    if (m_BuildOffsetId >= 0 && static_cast<std::size_t>(m_BuildOffsetId) < m_Prefabs.size()) {
        std::shared_ptr<CPoolPrefab> prefab = m_Prefabs[static_cast<std::size_t>(m_BuildOffsetId)];
        if (prefab && prefab->m_Amount > 0 && prefab->m_GenerateAtStart) BuildTemplate(prefab);
    }
    // Reset to zero rather than reduced by the interval, so time beyond it is dropped and a long
    // step never leads to two builds in a row.
    m_BuildTimer = 0;
    ++m_BuildOffsetId;
    // The size is read again because building may have changed the list. With three templates the
    // offsets 0, 1 and 2 are built in turn, and reaching 3 ends the build.
    if (m_BuildOffsetId < 0 || static_cast<std::size_t>(m_BuildOffsetId) >= m_Prefabs.size()) {
        m_FinishedProcessing = true;
        CountGroups();
    }
}

// --- building -------------------------------------------------------------------------------------------------------

std::shared_ptr<CPoolPrefab> CPoolManager::GetPrefabByName(const std::string& name) const {
    for (const std::shared_ptr<CPoolPrefab>& prefab : m_Prefabs)
        if (prefab && platform::EqualsIgnoreCase(prefab->m_Name, name)) return prefab;
    return nullptr;
}

void CPoolManager::BuildTemplate(const std::shared_ptr<CPoolPrefab>& prefab) {
    CreatePoolItems(prefab->m_Amount, prefab->m_Name, prefab);
}

// Adds `amount` copies of the template to the group called `poolname`. An existing group is
// extended, not replaced: building 5 copies twice under one name leaves 10. An amount of zero or
// less still creates the group, but no copies. Callers run CountGroups afterwards.
void CPoolManager::CreatePoolItems(int amount, const std::string& poolname,
                                   const std::shared_ptr<CPoolPrefab>& prefab) {
    if (!prefab) return;
    GameObject& self = gameObject();

    std::shared_ptr<CPoolGroup> group;
    // Without a name each call makes a separate group called "default", directly under the
    // manager, and no earlier group is looked for.
    if (poolname.empty()) {
        group = std::make_shared<CPoolGroup>();
        group->m_GroupName = "default";
        group->m_ParentObject = &self;
        m_CompletePrefabArray.push_back(group);
    } else {
        group = FindGroup(poolname);
        if (!group) {
            group = std::make_shared<CPoolGroup>();
            group->m_GroupName = poolname;
            // A new object is created only when the template brings no parent; otherwise the
            // copies go under the template's own parent and no object is made.
            group->m_ParentObject =
                prefab->m_Parent ? prefab->m_Parent : Ref<GameObject>(world().CreateGameObject(poolname, self.scene()));
            m_CompletePrefabArray.push_back(group);
        }
    }
    // The manager's own object is left out because it cannot become its own child.
    if (!prefab->m_Parent && group->m_ParentObject.get() != &self)
        group->m_ParentObject->transform().SetParent(&self.transform());

    // The group and the template are held here: a copy's own handlers may change the manager's lists.
    for (int i = 0; i < amount; ++i) {
        // Read anew for each copy, since the handlers of the previous one may have changed the
        // template.
        GameObject& original = *prefab->m_Object;
        GameObject* copy =
            platform::Instantiate(original, platform::Vector3(0, 0, 0), platform::Quaternion::identity());
        // Numbering starts at 0 in every call, so a second build repeats names such as "Ball_0";
        // copies are told apart by object, not by name.
        copy->name = prefab->m_Name + "_" + std::to_string(i);
        // The parent has to be set before the local position, which is relative to it. That
        // position is written last and decides: an original at local (1, 0, 0) gives a copy one
        // unit along x from the group's parent, wherever the original stands.
        copy->transform().SetParent(&group->m_ParentObject->transform());
        copy->transform().setPosition(original.transform().position());
        copy->transform().setLocalPosition(original.transform().localPosition());
        // Switched off before its item joins the group, so handlers that run during the setup
        // cannot be handed this copy.
        copy->SetActive(false);

        auto item = std::make_shared<CPoolItem>();
        item->m_Object = copy;
        group->m_PoolPrefabArray.push_back(item);
    }
    group->m_ItemCount = static_cast<int>(group->m_PoolPrefabArray.size());
}

// Builds at once, without looking at m_GenerateAtStart. The first template with exactly this name
// is used, and `amount` stays in its m_Amount for later builds; an unknown name creates nothing.
void CPoolManager::GeneratePoolItems(const std::string& prefabName, int amount) {
    std::shared_ptr<CPoolPrefab> prefab;
    for (const std::shared_ptr<CPoolPrefab>& candidate : m_Prefabs)
        if (candidate && candidate->m_Name == prefabName) {
            prefab = candidate;
            break;
        }
    if (prefab) {
        prefab->m_Amount = amount;
        CreatePoolItems(amount, prefab->m_Name, prefab);
    }
    CountGroups();
}

// Only records a template; no copy is made here. Calling GeneratePoolItems with the same name
// builds the copies. Names are not checked for duplicates, and lookups by name find the earlier
// record.
void CPoolManager::CreatePrefabItem(const std::string& prefabName, int amount, Ref<GameObject> prefab,
                                    Ref<GameObject> parent) {
    auto record = std::make_shared<CPoolPrefab>();
    record->m_Name = prefabName;
    record->m_Amount = amount;
    record->m_Object = prefab;
    record->m_Parent = parent;
    // Keeps the automatic builds in OnEnable and FixedUpdate from making copies of this template.
    record->m_GenerateAtStart = false;
    m_Prefabs.push_back(record);
    CountGroups();
}

std::shared_ptr<CPoolGroup> CPoolManager::FindGroup(const std::string& name) const {
    for (const std::shared_ptr<CPoolGroup>& group : m_CompletePrefabArray)
        if (group && group->m_GroupName == name) return group;
    return nullptr;
}

// Refreshes the count that bounds the countdown in FixedUpdate. Until this runs, timers in newly
// added groups do not go down.
void CPoolManager::CountGroups() {
    m_GroupCount = static_cast<int>(m_CompletePrefabArray.size());
}

// --- handing out ----------------------------------------------------------------------------------------------------

std::shared_ptr<CPoolItem> CPoolManager::GetNextAvaibleItemFromGroup(const std::string& name) {
    const std::shared_ptr<CPoolGroup> group = FindGroup(name);
    if (!group) return nullptr;
    for (const std::shared_ptr<CPoolItem>& item : group->m_PoolPrefabArray) {
        if (!item || !IsFree(*item, true)) continue;
        item->m_UsageTimer = m_UsageTimer;
        item->m_Enabled = true;
        return item;
    }
    return nullptr;
}

// Expects the template's object, not a copy: it leads to the template record, whose name then
// selects the group.
std::shared_ptr<CPoolItem> CPoolManager::GetNextAvaibleItemFromGroup(Ref<GameObject> prefab) {
    const std::shared_ptr<CPoolPrefab> record = FindPoolItemViaGameObject(prefab);
    if (!record) return nullptr;
    return GetNextAvaibleItemFromGroup(record->m_Name);
}

// Shows the first free copy, going on to further groups of the same name when one is used up. When
// none is free, nothing happens and the caller is not told.
void CPoolManager::GetNextFromGroupAndShow(const std::string& name, const platform::Vector3& position) {
    // Index loops: activating a copy runs its handlers, which may add groups or copies.
    for (std::size_t g = 0; g < m_CompletePrefabArray.size(); ++g) {
        const std::shared_ptr<CPoolGroup> group = m_CompletePrefabArray[g];
        if (!group || group->m_GroupName != name) continue;
        for (std::size_t i = 0; i < group->m_PoolPrefabArray.size(); ++i) {
            const std::shared_ptr<CPoolItem> item = group->m_PoolPrefabArray[i];
            if (!item || !IsFree(*item, false)) continue;
            item->m_UsageTimer = m_UsageTimer;
            GameObject& object = *item->m_Object;
            // Placed before it is activated, so its handlers already see the new position.
            object.transform().setPosition(position);
            object.SetActive(true);
            return;
        }
    }
}

void CPoolManager::GetNextFromGroupAndShow(int arrayId, const platform::Vector3& position,
                                           std::shared_ptr<CPoolItem>& item) {
    // Cleared first, so nullptr tells the caller that the index was out of range, the group was
    // empty or every copy was in use.
    item = nullptr;
    if (arrayId < 0 || static_cast<std::size_t>(arrayId) >= m_CompletePrefabArray.size()) return;
    const std::shared_ptr<CPoolGroup> group = m_CompletePrefabArray[static_cast<std::size_t>(arrayId)];
    if (!group) {
        Util::Log(this, "[ Missing Pool Group ]", &gameObject(), Logging::General);
        return;
    }
    for (std::size_t i = 0; i < group->m_PoolPrefabArray.size(); ++i) {
        const std::shared_ptr<CPoolItem> candidate = group->m_PoolPrefabArray[i];
        if (!candidate || !IsFree(*candidate, false)) continue;
        item = candidate;
        candidate->m_UsageTimer = m_UsageTimer;
        GameObject& object = *candidate->m_Object;
        // Activation comes before placement here, so the copy's handlers still see its old
        // position, unlike in the overload without `item`.
        object.SetActive(true);
        object.transform().setPosition(position);
        return;
    }
}

void CPoolManager::GetNextFromGroupAndShow(const std::string& name, const platform::Vector3& position,
                                           std::shared_ptr<CPoolItem>& item) {
    for (std::size_t g = 0; g < m_CompletePrefabArray.size(); ++g) {
        const std::shared_ptr<CPoolGroup>& group = m_CompletePrefabArray[g];
        // Forwards by index, and the index overload clears `item` first. If no group has the name,
        // `item` keeps the value the caller passed in.
        if (group && group->m_GroupName == name) GetNextFromGroupAndShow(static_cast<int>(g), position, item);
    }
}

// Returns the item in slot `id` whether or not it is in use, and starts no timer. Negative or too
// large indexes give nullptr.
std::shared_ptr<CPoolItem> CPoolManager::GetAvailableItemUsingArrayId(const std::string& name, int id) const {
    const std::shared_ptr<CPoolGroup> group = FindGroup(name);
    if (!group || id < 0 || static_cast<std::size_t>(id) >= group->m_PoolPrefabArray.size()) return nullptr;
    return group->m_PoolPrefabArray[static_cast<std::size_t>(id)];
}

// --- switching and queries ------------------------------------------------------------------------------------------

void CPoolManager::EnableItem(const std::shared_ptr<CPoolItem>& item, bool value) {
    if (!item) MissingItem();
    item->m_Enabled = value;
    item->m_Object->SetActive(value);
}

void CPoolManager::FindAndDisableItem(const std::string& name, Ref<GameObject> object) {
    for (std::size_t g = 0; g < m_CompletePrefabArray.size(); ++g) {
        const std::shared_ptr<CPoolGroup> group = m_CompletePrefabArray[g];
        if (!group || group->m_GroupName != name) continue;
        for (std::size_t i = 0; i < group->m_PoolPrefabArray.size(); ++i) {
            const std::shared_ptr<CPoolItem> item = group->m_PoolPrefabArray[i];
            if (!item || item->m_Object != object) continue;
            // The break leaves only this group; other groups with the same name are searched as
            // well.
            EnableItem(item, false);
            break;
        }
    }
}

void CPoolManager::HideAll(const std::string& name) {
    for (std::size_t g = 0; g < m_CompletePrefabArray.size(); ++g) {
        const std::shared_ptr<CPoolGroup> group = m_CompletePrefabArray[g];
        if (!group || group->m_GroupName != name) continue;
        for (std::size_t i = 0; i < group->m_PoolPrefabArray.size(); ++i) {
            const std::shared_ptr<CPoolItem> item = group->m_PoolPrefabArray[i];
            if (!item) continue;
            // Clearing the timer makes the copy free as soon as it is inactive, without the wait
            // that follows EnableItem.
            item->m_UsageTimer = 0;
            item->m_Object->SetActive(false);
        }
    }
}

std::shared_ptr<CPoolPrefab> CPoolManager::FindPoolItemViaGameObject(Ref<GameObject> object) const {
    for (const std::shared_ptr<CPoolPrefab>& prefab : m_Prefabs)
        if (prefab && prefab->m_Object == object) return prefab;
    return nullptr;
}

// Goes through all groups of the name, whereas AnyItemsVisible looks at the first one only. Both
// test the copy's own switch, so a copy under an inactive parent still counts as visible.
std::shared_ptr<CPoolItem> CPoolManager::GetFirstVisiblePoolItem(const std::string& name) const {
    for (const std::shared_ptr<CPoolGroup>& group : m_CompletePrefabArray) {
        if (!group || group->m_GroupName != name) continue;
        for (const std::shared_ptr<CPoolItem>& item : group->m_PoolPrefabArray)
            if (item && item->m_Object->activeSelf()) return item;
    }
    return nullptr;
}

// Tests the template's own object, not its copies; the first template with the name decides.
bool CPoolManager::AnyPrefabsVisible(const std::string& name) const {
    for (const std::shared_ptr<CPoolPrefab>& prefab : m_Prefabs)
        if (prefab && prefab->m_Name == name) return prefab->m_Object->activeSelf();
    return false;
}

bool CPoolManager::AnyItemsVisible(const std::string& name) const {
    const std::shared_ptr<CPoolGroup> group = FindGroup(name);
    if (!group) return false;
    for (const std::shared_ptr<CPoolItem>& item : group->m_PoolPrefabArray)
        if (item && item->m_Object->activeSelf()) return true;
    return false;
}

} // namespace PoolManager

// The registered names are plain strings, independent of the C++ members, so renaming a member
// leaves them unchanged. GetNextAvaibleItemFromGroup appears twice under one name, once taking
// text and once an object; the casts choose the overload.
void RegisterPoolManagerTypes(platform::TypeRegistry& reg) {
    using namespace PoolManager;
    using Self = CPoolManager;
    using Object = Ref<GameObject>;
    reg.record<CPoolPrefab>("PoolManager.CPoolPrefab")
        .field("m_Name", &CPoolPrefab::m_Name)
        .field("m_Amount", &CPoolPrefab::m_Amount)
        .field("m_Object", &CPoolPrefab::m_Object)
        .field("m_Parent", &CPoolPrefab::m_Parent)
        .field("m_GenerateAtStart", &CPoolPrefab::m_GenerateAtStart);
    reg.record<CPoolItem>("PoolManager.CPoolItem")
        .field("m_Enabled", &CPoolItem::m_Enabled)
        .field("m_PrefabID", &CPoolItem::m_PrefabID)
        .field("m_UsageTimer", &CPoolItem::m_UsageTimer)
        .field("m_Object", &CPoolItem::m_Object);
    reg.record<CPoolGroup>("PoolManager.CPoolGroup")
        .field("m_GroupName", &CPoolGroup::m_GroupName)
        .field("m_ParentObject", &CPoolGroup::m_ParentObject)
        .field("m_ItemCount", &CPoolGroup::m_ItemCount)
        .field("m_PoolPrefabArray", &CPoolGroup::m_PoolPrefabArray);
    reg.type<Self>("PoolManager.CPoolManager")
        .field("m_UsageTimer", &Self::m_UsageTimer)
        .field("m_BuildType", &Self::m_BuildType)
        .field("m_Prefabs", &Self::m_Prefabs)
        .field("m_CompletePrefabArray", &Self::m_CompletePrefabArray)
        .field("m_FinishedProcessing", &Self::m_FinishedProcessing)
        .field("m_GroupCount", &Self::m_GroupCount)
        .field("m_GroupItemCount", &Self::m_GroupItemCount)
        .field("m_TempDeltaTime", &Self::m_TempDeltaTime)
        .field("m_BuildTimer", &Self::m_BuildTimer)
        .field("m_BuildOffsetId", &Self::m_BuildOffsetId)
        .field("m_TempPoolItem", &Self::m_TempPoolItem)
        .method<&Self::GetPrefabByName>("GetPrefabByName")
        .method<&Self::FindGroup>("FindGroup")
        .method<static_cast<std::shared_ptr<CPoolItem> (Self::*)(const std::string&)>(
            &Self::GetNextAvaibleItemFromGroup)>("GetNextAvaibleItemFromGroup")
        .method<static_cast<std::shared_ptr<CPoolItem> (Self::*)(Object)>(&Self::GetNextAvaibleItemFromGroup)>(
            "GetNextAvaibleItemFromGroup")
        .method<&Self::HideAll>("HideAll")
        .method<&Self::FindPoolItemViaGameObject>("FindPoolItemViaGameObject")
        .method<&Self::GetFirstVisiblePoolItem>("GetFirstVisiblePoolItem")
        .method<&Self::AnyPrefabsVisible>("AnyPrefabsVisible")
        .method<&Self::AnyItemsVisible>("AnyItemsVisible");
}
