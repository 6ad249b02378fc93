/*
 * Shows and hides dialogs one request at a time through a state machine stepped by FixedUpdate.
 * ShowDialog only records the request; two fixed steps later ProcessShowDialog picks the dialog,
 * activates its objects, runs its messages and waits out the display time before going idle.
 * Hiding acts at once, outside the states, and may leave a follow-up dialog that an idle step asks
 * for when its delay ends. The limits on showings live in the dialog entries: they are read from
 * the preference registry once, before the first choice, and written back after each showing.
 */
#include "game/flow/dialog_manager.h"

#include "foundation/app/game.h"
#include "foundation/logging/logging.h"
#include "foundation/storage/meta_data.h"
#include "game/flow/back_key.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/time.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

/// The registry group the counts entry is added to.
constexpr const char* kCountsGroup = "default";

/// Every `separator`-separated field of `text`, empty ones included; at least one.
std::vector<std::string> SplitFields(std::string_view text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            // A trailing separator gives a last empty field: "3,1," splits into "3", "1" and "".
            // Empty text gives one empty field, so callers may read fields[0] without a check.
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

/// Every enabled rule that has a receiver passes; true when none has.
bool EveryRulePasses(const std::vector<ComponentMessenger::MessageData>& rules) {
    // There is no early exit: the remaining rules are still asked after one has failed.
    bool passed = true;
    for (const ComponentMessenger::MessageData& rule : rules)
        if (rule.m_Script && rule.m_Enabled && !Util::CheckIfWeCanPassRules(rule)) passed = false;
    return passed;
}

void Activate(const std::vector<platform::Ref<platform::GameObject>>& objects, bool active) {
    for (const platform::Ref<platform::GameObject>& object : objects)
        object->SetActive(active);
}

Game& Shell() {
    Game* game = Game::Instance();
    if (!game) throw platform::MissingReference("CDialogManager: no application shell is registered");
    return *game;
}

} // namespace

// --- engine moments -------------------------------------------------------------------------------------------------

void CDialogManager::Start() {
    m_Instance = this;
}

void CDialogManager::Update() {
    // The list is tested first because Take uses up the press; with no dialog listed it stays
    // available to other handlers. The empty argument closes the newest dialog and names no
    // follow-up. A dialog still within its minimum time stays open, yet the press is spent.
    if (!m_OpenDialogList.empty() && back_key::Take()) HideDialog("");
}

void CDialogManager::FixedUpdate() {
    const float dt = platform::Time::deltaTime();
    m_InternalDialogCount = static_cast<int>(m_DialogData.size());
    // These timers run in each state and for closed dialogs too. They can end slightly below zero,
    // so readers test for <= 0.
    for (const std::shared_ptr<CDialogMessages>& dialog : m_DialogData)
        if (dialog && dialog->m_InternalTimer > 0) dialog->m_InternalTimer -= dt;

    switch (m_State) {
    case _State::Idle:
        if (m_ShowDialogTimer > 0) m_ShowDialogTimer -= dt;
        // A dialog scheduled with no delay (or 0) is asked for on the next idle step, like one whose delay ran out.
        if (m_ShowDialogTimer <= 0) {
            m_ShowDialogTimer = 0;
            // The slot is emptied before the request is made, so a follow-up is asked for once and
            // is dropped if ShowDialog refuses it.
            if (std::shared_ptr<CDialogMessages> next = std::exchange(m_DialogToOpenNext, nullptr))
                ShowDialog(next->m_Name);
        }
        CheckStashelSettings();
        break;
    case _State::OpenDialogMessages:
        m_State = _State::ShowDialog;
        break;
    case _State::ShowDialog:
        ProcessShowDialog();
        break;
    case _State::ProcessOpenMessages:
        // A request "name,2.5" holds this state for 2.5 seconds, during which IsDialogOpen stays
        // true even for a dialog that is not on the open list. With no time given the state ends
        // on the next step.
        m_OpenDialogMessageTimer -= dt;
        if (m_OpenDialogMessageTimer <= 0) m_State = _State::Idle;
        break;
    }
}

void CDialogManager::ProcessShowDialog() {
    // The stored counts must be in place before the exhausted test below, and before StoreCounts
    // writes the list again.
    CheckStashelSettings();
    const std::vector<std::string> fields = SplitFields(m_InternalShowDialogArguments, ',');
    const std::string& name = fields[0];

    for (std::size_t i = 0; i < m_DialogData.size(); ++i) {
        // Held here: the lists run below may change the entries.
        const std::shared_ptr<CDialogMessages> dialog = m_DialogData[i];
        // Part of a name is enough, so list order decides: with "ShopInfo" ahead of "Shop", a
        // request for "shop" takes "ShopInfo".
        if (!dialog || !dialog->m_Allowed || !platform::ContainsIgnoreCase(dialog->m_Name, name)) continue;

        m_DisplayDialogTimer = fields.size() > 1 ? platform::ParseFloat(fields[1]) : 0;
        bool forced = false;
        CheckDialogRules(*dialog, forced);
        // A count of 0 means used up, a negative one unlimited, a positive one the showings left.
        // Passing show rules override a 0, but failing rules do not hold back a dialog that has
        // showings left.
        if (dialog->m_MaxTimesOpened == 0 && !forced) continue; // exhausted: look further down the list

        // Objects, close timer and open list are set before any message runs, so receivers find
        // the dialog active and, if it is a listed one, already open. A dialog kept off the list
        // does not run the manager's open messages and is not closed by HideDialog.
        Activate(dialog->m_DialogObjects, true);
        dialog->m_InternalTimer = dialog->m_MinTimeBeforeCloseAllowed;
        if (dialog->m_AddToDialogList) {
            m_OpenDialogList.push_back(dialog);
            Util::ProcessMessages(m_OnOpenDialogMessages, nullptr);
        }
        // A forced showing of an exhausted dialog keeps it at 0: going below would make it unlimited and drop it
        // from the stored list, moving every later dialog's stored count one place.
        if (dialog->m_MaxTimesOpened > 0) --dialog->m_MaxTimesOpened;
        StoreCounts();
        Util::ProcessMessages(dialog->m_Show, nullptr);
        m_OpenDialogMessageTimer = m_DisplayDialogTimer;
        m_State = _State::ProcessOpenMessages;
        return;
    }

    // Nothing was shown. The pending follow-up is dropped and the last entry decides the way out:
    // if it is allowed and does not match, the display time is waited out, otherwise the manager
    // is idle at once. Both ways leave this state, or the search would repeat on each step.
    m_DialogToOpenNext = nullptr;
    const std::shared_ptr<CDialogMessages> last = m_DialogData.empty() ? nullptr : m_DialogData.back();
    if (last && last->m_Allowed && !platform::ContainsIgnoreCase(last->m_Name, name)) {
        m_OpenDialogMessageTimer = m_DisplayDialogTimer;
        m_State = _State::ProcessOpenMessages;
    } else {
        m_State = _State::Idle;
    }
}

void CDialogManager::StoreCounts() {
    CMetaData* meta = CMetaData::Instance();
    // Without a registry the showing goes on with the counts kept in memory; failing here would leave the request
    // pending and show the dialog again on every step.
    if (!meta) {
        platform::LogOnce("CDialogManager: no preference registry",
                          "[ CDialogManager: no preference registry; the show counts are not stored ]", this);
        return;
    }
    meta->SetKeyValue(m_StashelName, BuildViewString(), false);
    meta->SaveOverride();
}

// --- message targets ------------------------------------------------------------------------------------------------

bool CDialogManager::ShowDialog(const std::string& arguments) {
    // True means the request was accepted, not that a dialog will appear: the later search may
    // find no match or only exhausted entries. A second accepted request before that search
    // replaces the first.
    if (!m_AllowMultipleDialogs && !m_OpenDialogList.empty()) return false;
    for (const std::shared_ptr<CDialogMessages>& open : m_OpenDialogList)
        if (platform::ContainsIgnoreCase(open->m_Name, arguments)) return false;
    m_InternalShowDialogArguments = arguments;
    m_State = _State::OpenDialogMessages;
    return true;
}

void CDialogManager::HideDialog(const std::string& arguments) {
    if (!m_OpenDialogList.empty()) {
        // The argument names the dialog to open next, not the one to close: "shop,0.5" closes the
        // newest and asks for "shop" half a second later. The entry is held and later removed by
        // identity, because the messages may change the list meanwhile.
        const std::shared_ptr<CDialogMessages> newest = m_OpenDialogList.back();
        if (newest->m_InternalTimer <= 0) {
            Util::ProcessMessages(m_OnCloseDialogMessages, nullptr);
            Util::ProcessMessages(newest->m_Hide, nullptr);
            RemoveFromOpenList(newest);
        }
    }

    const std::vector<std::string> fields = SplitFields(arguments, ',');
    // This runs even when the newest dialog was not allowed to close. An argument without a delay
    // field clears a follow-up scheduled earlier; an unknown name does the same and leaves the
    // click timer alone.
    m_DialogToOpenNext = fields.size() > 1 ? Find(fields[0]) : nullptr;
    if (m_DialogToOpenNext) {
        m_ShowDialogTimer = platform::ParseFloat(fields[1]);
        Shell().DisableClickTimer(fields[1]);
    }
}

void CDialogManager::HideDialogViaName(const std::string& arguments) {
    const std::string name = platform::ToLowerInvariant(SplitFields(arguments, ',')[0]);
    const std::shared_ptr<CDialogMessages> dialog = Find(name);
    if (!dialog) {
        Util::Log(this, "Cannot Find Dialog " + name, nullptr, Logging::General);
        return;
    }
    // Unlike HideDialog this ignores the minimum time and runs the hide messages before the
    // manager's close messages. The entry leaves the list first, so receivers already see it
    // closed; a dialog that was not listed still gets its messages.
    RemoveFromOpenList(dialog);
    Util::ProcessMessages(dialog->m_Hide, nullptr);
    Util::ProcessMessages(m_OnCloseDialogMessages, nullptr);
}

void CDialogManager::ForceRemoveDialogFromList(const std::string& arguments) {
    // Only the list entry goes: no messages run and the dialog's objects keep their active state.
    if (const std::shared_ptr<CDialogMessages> dialog = Find(SplitFields(arguments, ',')[0]))
        RemoveFromOpenList(dialog);
}

void CDialogManager::DisableDialogObjects(const std::string& /*arguments*/) {
    if (!m_OpenDialogList.empty()) {
        const std::shared_ptr<CDialogMessages> oldest = m_OpenDialogList.front();
        Activate(oldest->m_DialogObjects, false);
    }
    m_OpenDialogList.clear();
}

void CDialogManager::DisableAndShow(const std::string& arguments) {
    // Emptying the list first means ShowDialog has no open dialog on which to refuse the request.
    DisableDialogObjects(arguments);
    ShowDialog(arguments);
}

void CDialogManager::FireAndForget(const std::string& arguments) {
    // The showing bypasses rules, counts, messages and the open list, so IsDialogOpen and the back
    // key take no notice of it.
    if (const std::shared_ptr<CDialogMessages> dialog = Find(SplitFields(arguments, ',')[0]))
        Activate(dialog->m_DialogObjects, true);
}

// --- queries --------------------------------------------------------------------------------------------------------

bool CDialogManager::IsDialogOpen() const {
    // A request not yet shown counts as open, so screens beneath leave the back key alone from the
    // moment it is accepted.
    return !m_OpenDialogList.empty() || m_State != _State::Idle;
}

bool CDialogManager::IsDialogManagerEmpty() const {
    return m_OpenDialogList.empty();
}

std::shared_ptr<CDialogMessages> CDialogManager::GetLastOpenDialog() const {
    return m_OpenDialogList.empty() ? nullptr : m_OpenDialogList.back();
}

std::shared_ptr<CDialogMessages> CDialogManager::Find(const std::string& name) const {
    // Find needs the whole name, ignoring case, while Match accepts a part of it. The empty name
    // is turned away so that it cannot pick an unnamed entry.
    if (name.empty()) return nullptr;
    const std::string wanted = platform::ToLowerInvariant(name);
    for (const std::shared_ptr<CDialogMessages>& dialog : m_DialogData)
        if (dialog && platform::ToLowerInvariant(dialog->m_Name) == wanted) return dialog;
    return nullptr;
}

std::shared_ptr<CDialogMessages> CDialogManager::Match(const std::string& name) const {
    for (const std::shared_ptr<CDialogMessages>& dialog : m_DialogData)
        if (dialog && platform::ContainsIgnoreCase(dialog->m_Name, name)) return dialog;
    return nullptr;
}

bool CDialogManager::isOpen(const std::string& name) const {
    return std::any_of(m_OpenDialogList.begin(), m_OpenDialogList.end(),
                       [&](const auto& open) { return platform::ContainsIgnoreCase(open->m_Name, name); });
}

bool CDialogManager::isVisible(const std::string& name) const {
    const std::shared_ptr<CDialogMessages> dialog = Match(name);
    // The first object stands for the whole dialog. The open list is not asked, so a dialog shown
    // by FireAndForget is visible without being open.
    return dialog && !dialog->m_DialogObjects.empty() && dialog->m_DialogObjects.front()->activeSelf();
}

std::shared_ptr<CDialogMessages>
CDialogManager::FindDialogUsingObjet(const platform::Ref<platform::GameObject>& object) const {
    if (!object) return nullptr;
    for (const std::shared_ptr<CDialogMessages>& dialog : m_DialogData)
        if (dialog && std::find(dialog->m_DialogObjects.begin(), dialog->m_DialogObjects.end(), object) !=
                          dialog->m_DialogObjects.end())
            return dialog;
    return nullptr;
}

int CDialogManager::ShownCount(const std::string& name) const {
    const std::shared_ptr<CDialogMessages> dialog = Match(name);
    // This is the number of showings left, not of those made. A result of -1 can mean unlimited as
    // well as unknown.
    return dialog ? dialog->m_MaxTimesOpened : -1;
}

bool CDialogManager::DialogCloseAllowed() const {
    return !m_OpenDialogList.empty() && m_OpenDialogList.front()->m_InternalTimer <= 0;
}

bool CDialogManager::IsDialogAllowed() const {
    if (!m_OpenDialogList.empty()) return false;
    return EveryRulePasses(m_DialogOpenRules);
}

bool CDialogManager::IsDialogAllowedToOpen(const std::string& name) {
    CheckStashelSettings();
    // One exhausted match is enough for false, and a name that matches nothing gives true. Show
    // rules that could force the dialog open are not considered.
    return std::none_of(m_DialogData.begin(), m_DialogData.end(), [&](const auto& dialog) {
        return dialog && dialog->m_MaxTimesOpened == 0 && platform::ContainsIgnoreCase(dialog->m_Name, name);
    });
}

std::string CDialogManager::BuildViewString() const {
    std::string text;
    for (const std::shared_ptr<CDialogMessages>& dialog : m_DialogData)
        if (dialog && dialog->m_MaxTimesOpened >= 0) text += std::to_string(dialog->m_MaxTimesOpened) + ",";
    return text;
}

void CDialogManager::CheckStashelSettings() {
    if (m_CheckAndAddedStashelData) return;
    CMetaData* meta = CMetaData::Instance();
    // The flag stays false without a registry, so a later call tries again.
    if (!meta) return;
    meta->AddData(kCountsGroup, m_StashelName, BuildViewString());
    m_CheckAndAddedStashelData = true;

    const std::vector<std::string> parts = SplitFields(meta->GetKeyValue(m_StashelName), ',');
    std::size_t part = 0;
    // Fields belong to dialogs by position: "3,0," read into counts 5, -1, 2 gives 3, -1, 0.
    // Inserting or reordering counted dialogs therefore shifts stored counts to others. From "3,"
    // a second counted dialog meets the empty last field and a third finds none; both keep the
    // count they had.
    for (const std::shared_ptr<CDialogMessages>& dialog : m_DialogData) {
        if (!dialog || dialog->m_MaxTimesOpened < 0) continue;
        if (part >= parts.size())
            Util::Log(this, "Array to small, we will add afterwards", nullptr, Logging::General);
        else if (parts[part].empty())
            Util::Log(this, "Missing ID within the list", nullptr, Logging::General);
        else
            dialog->m_MaxTimesOpened = platform::ParseInt(parts[part]);
        ++part;
    }
}

bool CDialogManager::CheckDialogRules(const CDialogMessages& dialog, bool& forceopen) const {
    // A dialog without rules must be excluded here, since EveryRulePasses is true for an empty
    // list and would lift the limit of each such dialog.
    forceopen = !dialog.m_ShowRules.empty() && EveryRulePasses(dialog.m_ShowRules);
    return forceopen;
}

void CDialogManager::ClearOpenDialogList() {
    m_OpenDialogList.clear();
}

void CDialogManager::RemoveFromOpenList(const std::shared_ptr<CDialogMessages>& dialog) {
    // Compares the entries themselves, not their names; a dialog that is not listed is ignored.
    const auto found = std::find(m_OpenDialogList.begin(), m_OpenDialogList.end(), dialog);
    if (found != m_OpenDialogList.end()) m_OpenDialogList.erase(found);
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterDialogManagerTypes(platform::TypeRegistry& reg) {
    using D = CDialogMessages;
    reg.record<D>("CDialogMessages")
        .field("m_Name", &D::m_Name)
        .field("m_Allowed", &D::m_Allowed)
        .field("m_AddToDialogList", &D::m_AddToDialogList)
        .field("m_AllowClickThrough", &D::m_AllowClickThrough)
        .field("m_MinTimeBeforeCloseAllowed", &D::m_MinTimeBeforeCloseAllowed)
        .field("m_MaxTimesOpened", &D::m_MaxTimesOpened)
        .field("m_DialogObjects", &D::m_DialogObjects)
        .field("m_ShowRules", &D::m_ShowRules)
        .field("m_Show", &D::m_Show)
        .field("m_Hide", &D::m_Hide)
        .field("m_InternalTimer", &D::m_InternalTimer);

    using M = CDialogManager;
    // The strings are the names by which members are reached from outside the code, so renaming a
    // member should leave its string unchanged.
    reg.type<M>("CDialogManager")
        .field("m_State", &M::m_State)
        .field("m_AllowMultipleDialogs", &M::m_AllowMultipleDialogs)
        .field("m_DisplayDialogTimer", &M::m_DisplayDialogTimer)
        .field("m_StashelName", &M::m_StashelName)
        .field("m_OpenDialogList", &M::m_OpenDialogList)
        .field("m_DialogData", &M::m_DialogData)
        .field("m_DialogOpenRules", &M::m_DialogOpenRules)
        .field("m_OnOpenDialogMessages", &M::m_OnOpenDialogMessages)
        .field("m_OnCloseDialogMessages", &M::m_OnCloseDialogMessages)
        .field("m_CheckAndAddedStashelData", &M::m_CheckAndAddedStashelData)
        .field("m_InternalShowDialogArguments", &M::m_InternalShowDialogArguments)
        .field("m_OpenDialogMessageTimer", &M::m_OpenDialogMessageTimer)
        .field("m_InternalDialogCount", &M::m_InternalDialogCount)
        .field("m_DialogToOpenNext", &M::m_DialogToOpenNext)
        .field("m_ShowDialogTimer", &M::m_ShowDialogTimer)
        .method<&M::ShowDialog>("ShowDialog")
        .method<&M::HideDialog>("HideDialog")
        .method<&M::HideDialogViaName>("HideDialogViaName")
        .method<&M::ForceRemoveDialogFromList>("ForceRemoveDialogFromList")
        .method<&M::DisableDialogObjects>("DisableDialogObjects")
        .method<&M::DisableAndShow>("DisableAndShow")
        .method<&M::FireAndForget>("FireAndForget")
        .method<&M::CheckStashelSettings>("CheckStashelSettings")
        .method<&M::ClearOpenDialogList>("ClearOpenDialogList");
}
