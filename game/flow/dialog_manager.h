#pragma once
// CDialogManager: the general dialog system. Each dialog entry is a set of scene objects activated together, with
// show and hide message lists, a minimum open time before it may be closed, an optional limit on how many more times
// it may ever be shown (the counts are kept in the preference registry under "dialogmanager"), and show rules that can
// force it open. Dialogs are asked for by name and shown on a later fixed step; hiding one can schedule the next
// dialog after a delay, during which the application shell refuses clicks. The title's button rule asks IsDialogOpen.
//
// Two ways of naming a dialog: requests (ShowDialog, isOpen, isVisible, ShownCount, IsDialogAllowedToOpen) take the
// first entry whose name contains the text, case ignored; Find (HideDialog, HideDialogViaName,
// ForceRemoveDialogFromList, FireAndForget) takes the entry whose name equals it, case ignored, and nothing for "".
// Command texts are comma-separated: field 0 a name, field 1 a delay in seconds.

#include "foundation/messages/message_data.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/reflection.h"
#include "platform/world.h"

#include <boost/describe/enum.hpp>

#include <memory>
#include <string>
#include <vector>

/// One dialog entry.
class CDialogMessages {
public:
    /// The dialog's name.
    std::string m_Name;
    /// The entry may be shown at all.
    bool m_Allowed = true;
    /// A showing adds the entry to the open list.
    bool m_AddToDialogList = true;
    /// Kept for the scenes; nothing reads it.
    bool m_AllowClickThrough = false;
    /// Seconds the dialog stays open before HideDialog may close it.
    float m_MinTimeBeforeCloseAllowed = 1;
    /// Showings left: -1 unlimited, 0 exhausted.
    int m_MaxTimesOpened = -1;
    /// Activated when the dialog shows.
    std::vector<platform::Ref<platform::GameObject>> m_DialogObjects;
    /// Rule entries that force a showing when they all pass.
    std::vector<ComponentMessenger::MessageData> m_ShowRules;
    std::vector<ComponentMessenger::MessageData> m_Show;
    std::vector<ComponentMessenger::MessageData> m_Hide;
    /// Run time: seconds of open time still to wait before the dialog may close.
    float m_InternalTimer = 0;

    float InternalTimer() const noexcept { return m_InternalTimer; }
};

class CDialogManager : public platform::Behaviour {
public:
    enum class _State { Idle = 0, OpenDialogMessages = 1, ShowDialog = 2, ProcessOpenMessages = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_State, Idle, OpenDialogMessages, ShowDialog, ProcessOpenMessages)

    // --- fields, in declaration order ------------------------------------------------------------------------------
    _State m_State = _State::Idle;
    /// Accept a request while a dialog is open.
    bool m_AllowMultipleDialogs = false;
    /// Seconds the manager stays busy after a showing: the delay field of the last request shown.
    float m_DisplayDialogTimer = 0.25f;
    /// The registry key of the stored counts.
    std::string m_StashelName = "dialogmanager";
    /// Run time: the open dialogs, oldest first (entries of m_DialogData).
    std::vector<std::shared_ptr<CDialogMessages>> m_OpenDialogList;
    std::vector<std::shared_ptr<CDialogMessages>> m_DialogData;
    /// Rule entries of IsDialogAllowed.
    std::vector<ComponentMessenger::MessageData> m_DialogOpenRules;
    /// Run when a dialog joins the open list / when a dialog is hidden.
    std::vector<ComponentMessenger::MessageData> m_OnOpenDialogMessages;
    std::vector<ComponentMessenger::MessageData> m_OnCloseDialogMessages;
    /// Run time: the stored counts have been read.
    bool m_CheckAndAddedStashelData = false;
    /// Run time: the pending request.
    std::string m_InternalShowDialogArguments;
    /// Run time: seconds left of the wait after a showing.
    float m_OpenDialogMessageTimer = 0;
    /// Run time: the number of entries.
    int m_InternalDialogCount = 0;
    /// Run time: the dialog HideDialog scheduled, or none.
    std::shared_ptr<CDialogMessages> m_DialogToOpenNext;
    /// Run time: seconds before the scheduled dialog is requested.
    float m_ShowDialogTimer = 0;

    /// The manager of the world, set by the start handler of the most recently started one.
    static inline platform::WorldStatic<platform::Ref<CDialogManager>> m_Instance;
    static CDialogManager* Instance() { return m_Instance.get().get(); }

    // --- engine moments ---------------------------------------------------------------------------------------------
    void Start() override;
    /// Counts the entries, runs the close waits down and advances the state machine.
    void FixedUpdate() override;
    /// The back key closes the newest open dialog as HideDialog with no next dialog does.
    void Update() override;

    // --- message targets --------------------------------------------------------------------------------------------
    /// "name[,delay]": accepted (true) when multiple dialogs are allowed or none is open, and no open dialog's name
    /// contains the whole text; it becomes the pending request, shown two fixed steps later.
    bool ShowDialog(const std::string& arguments);
    /// "[next[,delay]]": closes the newest open dialog once its minimum open time has passed; then schedules the entry
    /// named `next` after `delay` seconds and refuses clicks meanwhile.
    void HideDialog(const std::string& arguments);
    /// "name": closes that dialog whatever its open time; logs "Cannot Find Dialog name" for an unknown name.
    void HideDialogViaName(const std::string& arguments);
    /// "name": the dialog leaves the open list; no messages.
    void ForceRemoveDialogFromList(const std::string& arguments);
    /// Deactivates the objects of the oldest open dialog and empties the open list.
    void DisableDialogObjects(const std::string& arguments);
    /// DisableDialogObjects, then ShowDialog(arguments).
    void DisableAndShow(const std::string& arguments);
    /// "name": activates the entry's objects; the dialog is neither counted nor listed.
    void FireAndForget(const std::string& arguments);

    // --- queries ----------------------------------------------------------------------------------------------------
    /// A dialog is open or a request is in progress.
    bool IsDialogOpen() const;
    bool IsDialogManagerEmpty() const;
    /// The newest open dialog, or none.
    std::shared_ptr<CDialogMessages> GetLastOpenDialog() const;
    /// The entry whose name equals `name`, case ignored; none for "".
    std::shared_ptr<CDialogMessages> Find(const std::string& name) const;
    /// A matching entry is in the open list.
    bool isOpen(const std::string& name) const;
    /// The first object of the first matching entry is active.
    bool isVisible(const std::string& name) const;
    /// The first entry that lists the object, or none.
    std::shared_ptr<CDialogMessages> FindDialogUsingObjet(const platform::Ref<platform::GameObject>& object) const;
    /// Showings left of the first matching entry; -1 when none matches.
    int ShownCount(const std::string& name) const;
    /// The oldest open dialog's minimum open time has passed; false with none open.
    bool DialogCloseAllowed() const;
    /// No dialog is open and every enabled open rule with a receiver passes.
    bool IsDialogAllowed() const;
    /// False when a matching entry has no showings left.
    bool IsDialogAllowedToOpen(const std::string& name);
    /// The stored counts: "count," for every counted entry (count 0 or more), in list order.
    std::string BuildViewString() const;
    /// Once the registry exists: registers the counts entry and reads the stored counts (once).
    void CheckStashelSettings();
    /// Whether the entry's show rules force it open: every enabled rule with a receiver passes. An entry without
    /// rules is not forced. The answer is also returned.
    bool CheckDialogRules(const CDialogMessages& dialog, bool& forceopen) const;
    void ClearOpenDialogList();

private:
    /// The ShowDialog state: shows the first allowed matching entry that has showings left or is forced.
    void ProcessShowDialog();
    /// Writes the stored counts through the registry and saves.
    void StoreCounts();
    /// The first entry whose name contains `name`, case ignored.
    std::shared_ptr<CDialogMessages> Match(const std::string& name) const;
    void RemoveFromOpenList(const std::shared_ptr<CDialogMessages>& dialog);
};

/// Registers CDialogManager and its record CDialogMessages.
void RegisterDialogManagerTypes(platform::TypeRegistry& registry);
