/*
 * Opens and closes named dialogs one at a time, with m_OpenDialog as the lock that its methods
 * share. ShowDialog takes a text, looks the name up through FindDialog, asks the preference store
 * about a single-use dialog and then sets the lock. HideDialog and DisableDialog release it, the
 * first with close messages and a fade, the second silently. ShowGroupDialog passes its random
 * pick through ShowDialog, so the same refusals hold for groups.
 */
#include "game/flow/help_manager.h"

#include "interaction/modifiers/fades.h"
#include "platform/culture.h"
#include "platform/engine.h"

#include <string_view>

namespace {

/// The first comma-separated field of `text`, and whether there is a second one.
std::string_view FirstField(std::string_view text, bool& hasSecondField) {
    // "pauseDialog" comes back whole with the flag false; "pauseDialog,1" gives "pauseDialog" and
    // true. The result is a view into the caller's text, so it must not outlive that text.
    const std::size_t comma = text.find(',');
    hasSecondField = comma != std::string_view::npos;
    return hasSecondField ? text.substr(0, comma) : text;
}

} // namespace

bool CHelpManager::ShowDialog(const std::string& arguments) {
    // Tested before the preference key is touched, so a request refused here does not use up a
    // single-use dialog's one showing.
    if (IsDialogOpen()) return false;
    bool hasSecondField = false;
    const std::string_view name = FirstField(arguments, hasSecondField);
    std::shared_ptr<CDialog> dialog = FindDialog(std::string(name), false);
    if (!dialog) return false;
    // A key of one character counts as no key: such a dialog opens again and again even when it is
    // marked single-use.
    if (!hasSecondField && dialog->m_SingleUse && dialog->m_Stashel.size() > 1) {
        if (platform::PlayerPrefs::HasKey(dialog->m_Stashel)) return false;
        // The key is saved before the dialog appears, so a dialog cut short by closing the game
        // still counts as shown.
        platform::PlayerPrefs::SetString(dialog->m_Stashel, "1");
        platform::PlayerPrefs::Save();
    }
    // Set before the open lists run, so a list that asks for another dialog while it runs finds
    // this one open and is refused.
    m_OpenDialog = dialog;
    Util::ProcessMessages(m_OnOpenMessages, nullptr);
    Util::ProcessMessages(dialog->m_OnOpenMessages, nullptr);
    dialog->m_FadeComp->gameObject().SetActive(true);
    return true;
}

void CHelpManager::HideDialog() {
    // Held here: a close list or the fade may reach the dialog's disable handler, which forgets the open dialog.
    std::shared_ptr<CDialog> dialog = m_OpenDialog;
    if (!dialog) return;
    Util::ProcessMessages(m_OnCloseMessages, nullptr);
    Util::ProcessMessages(dialog->m_OnCloseMessages, nullptr);
    // A missing fader skips only the fade; the dialog is still forgotten on the next line.
    if (dialog->m_FadeComp) dialog->m_FadeComp->Fade("off");
    // Cleared as soon as the fade is started, not when it ends, so the dialog no longer counts as
    // open while it fades.
    m_OpenDialog = nullptr;
}

bool CHelpManager::IsDialogOpen() const {
    // An entry whose fader is missing or gone does not count as open, so it cannot block later
    // dialogs.
    return m_OpenDialog && m_OpenDialog->m_FadeComp;
}

bool CHelpManager::IsDialogOpen(const std::string& dialogName) const {
    // Part of the name is enough: "pause" matches an open "pauseDialog".
    return IsDialogOpen() && platform::ContainsIgnoreCase(m_OpenDialog->m_Name, dialogName);
}

std::shared_ptr<CHelpManager::CDialog> CHelpManager::FindDialog(const std::string& name, bool autoShow) {
    const std::string wanted = platform::ToLowerInvariant(name);
    for (const std::shared_ptr<CDialog>& dialog : m_Dialogs) {
        // The whole name must match, unlike in IsDialogOpen, and the first match wins: a second
        // entry with the same name is not reached.
        if (!dialog || platform::ToLowerInvariant(dialog->m_Name) != wanted) continue;
        if (autoShow) dialog->m_FadeComp->gameObject().SetActive(true);
        return dialog;
    }
    return nullptr;
}

void CHelpManager::DisableDialog() {
    m_OpenDialog = nullptr;
}

void CHelpManager::ResetDialogs() {
    // Entries not marked single-use are covered too, so a key left from a time when the entry was
    // marked is also removed.
    for (const std::shared_ptr<CDialog>& dialog : m_Dialogs)
        if (dialog && dialog->m_Stashel.size() > 1) platform::PlayerPrefs::DeleteKey(dialog->m_Stashel);
    platform::PlayerPrefs::Save();
}

void CHelpManager::ShowGroupDialog(const std::string& name, bool addToList) {
    // The first matching group ends the search, even when it is empty or its dialog is refused.
    for (const std::shared_ptr<CGroupDialog>& group : m_GroupDialogs) {
        if (!group || !platform::ContainsIgnoreCase(group->m_GroupName, name)) continue;
        const std::vector<std::string>& names = group->m_GroupDialog;
        if (names.empty()) {
            platform::Debug::LogWarning(
                "[ CHelpManager.ShowGroupDialog: the group \"" + group->m_GroupName + "\" names no dialog ]", this);
            return;
        }
        // The size is the exclusive upper bound: three names give 0, 1 or 2. The range must not be
        // empty, which the test above ensures.
        const int pick = platform::Random::Range(0, static_cast<int>(names.size()));
        // Only a dialog this call opened is forgotten: a refusal means another dialog is open, and it must go on
        // blocking.
        if (ShowDialog(names[static_cast<std::size_t>(pick)]) && !addToList) m_OpenDialog = nullptr;
        return;
    }
}

bool CHelpManager::IsDialogAllowed(const std::string& dialogName) const {
    for (const std::shared_ptr<CDialog>& dialog : m_Dialogs) {
        // A match whose key is not stored does not end the search, since a later entry may contain
        // the same text and have its key stored. A name that no entry contains is allowed.
        if (!dialog || !platform::ContainsIgnoreCase(dialog->m_Name, dialogName)) continue;
        if (platform::PlayerPrefs::HasKey(dialog->m_Stashel)) return false;
    }
    return true;
}

// --- registration ---------------------------------------------------------------------------------------------------

void RegisterHelpManagerTypes(platform::TypeRegistry& reg) {
    using D = CHelpManager::CDialog;
    reg.record<D>("CHelpManager.CDialog")
        .field("m_Name", &D::m_Name)
        .field("m_Stashel", &D::m_Stashel)
        .field("m_SingleUse", &D::m_SingleUse)
        .field("m_FadeComp", &D::m_FadeComp)
        .field("m_OnOpenMessages", &D::m_OnOpenMessages)
        .field("m_OnCloseMessages", &D::m_OnCloseMessages);
    using G = CHelpManager::CGroupDialog;
    reg.record<G>("CHelpManager.CGroupDialog")
        .field("m_GroupName", &G::m_GroupName)
        .field("m_GroupDialog", &G::m_GroupDialog);
    // IsDialogOpen is overloaded, so each registration casts to one exact signature; both go under
    // the same name.
    reg.type<CHelpManager>("CHelpManager")
        .field("m_Dialogs", &CHelpManager::m_Dialogs)
        .field("m_GroupDialogs", &CHelpManager::m_GroupDialogs)
        .field("m_OpenDialog", &CHelpManager::m_OpenDialog)
        .field("m_OnOpenMessages", &CHelpManager::m_OnOpenMessages)
        .field("m_OnCloseMessages", &CHelpManager::m_OnCloseMessages)
        .method<&CHelpManager::ShowDialog>("ShowDialog")
        .method<&CHelpManager::HideDialog>("HideDialog")
        .method<static_cast<bool (CHelpManager::*)() const>(&CHelpManager::IsDialogOpen)>("IsDialogOpen")
        .method<static_cast<bool (CHelpManager::*)(const std::string&) const>(&CHelpManager::IsDialogOpen)>(
            "IsDialogOpen")
        .method<&CHelpManager::DisableDialog>("DisableDialog")
        .method<&CHelpManager::ResetDialogs>("ResetDialogs")
        .method<&CHelpManager::IsDialogAllowed>("IsDialogAllowed");
}
