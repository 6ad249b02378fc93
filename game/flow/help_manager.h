#pragma once
// CHelpManager: opens the board game's dialogs by name, one at a time. A dialog is a scene object whose fader fades
// it on when it is activated; closing is a fade "off" whose fade-out list deactivates the object (scene data), and
// the dialog's own disable handler then forgets the open dialog (m_OpenDialog = nullptr).
//
// A single-use dialog shows once per installation: the first showing stores "1" under its key (m_Stashel) and later
// requests are refused until ResetDialogs deletes the keys. A group names several dialogs, of which ShowGroupDialog
// shows one at random.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"

#include <memory>
#include <string>
#include <vector>

namespace marlint::UI::Modifiers {
class CFadeGraphicsArray;
}

class CHelpManager : public platform::Behaviour {
public:
    /// One dialog entry.
    class CDialog {
    public:
        /// The dialog's name; ShowDialog and FindDialog match it without case.
        std::string m_Name;
        /// Preference key of a single-use dialog (used only when longer than 1 character).
        std::string m_Stashel;
        bool m_SingleUse = false;
        /// The dialog's fader; its object is the dialog.
        platform::Ref<marlint::UI::Modifiers::CFadeGraphicsArray> m_FadeComp;
        std::vector<ComponentMessenger::MessageData> m_OnOpenMessages;
        std::vector<ComponentMessenger::MessageData> m_OnCloseMessages;
    };

    /// A named group of dialogs.
    class CGroupDialog {
    public:
        std::string m_GroupName;
        /// Dialog names.
        std::vector<std::string> m_GroupDialog;
    };

    std::vector<std::shared_ptr<CDialog>> m_Dialogs;
    std::vector<std::shared_ptr<CGroupDialog>> m_GroupDialogs;
    /// Run-time: the open dialog (one of m_Dialogs), or none. The dialogs' disable handlers clear it directly.
    std::shared_ptr<CDialog> m_OpenDialog;
    /// Run for every dialog that opens or closes, before the dialog's own lists.
    std::vector<ComponentMessenger::MessageData> m_OnOpenMessages;
    std::vector<ComponentMessenger::MessageData> m_OnCloseMessages;

    /// Opens a dialog: "name" or "name,anything" (a second field skips the single-use test). Refused (false) while a
    /// dialog is open or when no entry has that name (case ignored); a single-use dialog whose key is stored is
    /// refused, otherwise its key is stored as "1" and saved. The open lists run (the manager's, then the dialog's)
    /// and the fader's object is activated.
    bool ShowDialog(const std::string& arguments);
    /// Message target: closes the open dialog (close lists, then "off" to its fader) and forgets it.
    void HideDialog();
    /// A dialog is open: m_OpenDialog is set and its fader is present.
    bool IsDialogOpen() const;
    /// A dialog is open and its name contains `dialogName`, case ignored.
    bool IsDialogOpen(const std::string& dialogName) const;
    /// The first entry whose name equals `name` (case ignored), or none; with `autoShow` its fader's object is
    /// activated (the dialog does not count as open).
    std::shared_ptr<CDialog> FindDialog(const std::string& name, bool autoShow);
    /// Forgets the open dialog without closing it.
    void DisableDialog();
    /// Deletes every dialog's key longer than 1 character from the preferences, then saves: single-use dialogs show
    /// again.
    void ResetDialogs();
    /// Shows a uniformly random dialog of the first group whose name contains `name` (case ignored). Without
    /// `addToList` the dialog shown does not count as open, so it blocks no other dialog. A group without dialog names
    /// shows nothing; a refused showing leaves the dialog that is open as it was.
    void ShowGroupDialog(const std::string& name, bool addToList);
    /// False when a dialog whose name contains `dialogName` (case ignored) has its key stored; otherwise true.
    bool IsDialogAllowed(const std::string& dialogName) const;
};

/// Registers "CHelpManager" and its records "CHelpManager.CDialog" and "CHelpManager.CGroupDialog".
void RegisterHelpManagerTypes(platform::TypeRegistry& registry);
