#pragma once
// How the game dialogs reach the rest of the board game: the help manager (to forget the open dialog), the screens'
// click lists, the table's score areas, and the advert facade.

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/world.h"

#include <string>
#include <string_view>
#include <vector>

class CHelpManager;
class CPinballKit;
class CScoreArea;
namespace marlint::UI::Modifiers {
class CGenericClickList;
class CFadeGraphicsArray;
} // namespace marlint::UI::Modifiers

namespace dialogs_detail {

using ClickListRef = platform::Ref<marlint::UI::Modifiers::CGenericClickList>;

/// The game manager's help manager, or nullptr when there is no game manager or it has no help manager.
CHelpManager* HelpManager();
/// The help manager forgets the open dialog: a dialog's disable handler calls it. Nothing without a help manager.
void ForgetOpenDialog();

/// Sends the switch command ("0", "1,0.25") to every list, in order. A list that is not set is a scene fault.
void SwitchClickLists(const std::vector<ClickListRef>& lists, const std::string& command);
/// The game manager's click lists of the main screen, the HUD and the title.
ClickListRef MainClickList();
ClickListRef HudClickList();
ClickListRef TitleClickList();

/// The registered table kit, else the kit on `kitObject` (the kit registers only at its first start, which may come
/// after a dialog that its table opens), else nullptr.
CPinballKit* TableKit(const platform::Ref<platform::GameObject>& kitObject = {});

/// The score area of every object below `tableParent`, at any depth, whose name contains "ScoreArea_Table" (case
/// ignored). Objects that match by name but carry no score area are passed over.
std::vector<platform::Ref<CScoreArea>> CollectScoreAreas(const platform::GameObject& tableParent);
/// The sum of the score areas' game scores; absent score areas count nothing.
int SumGameScores(const std::vector<platform::Ref<CScoreArea>>& scoreAreas);

/// "off" to the fader of `object` when the object is set and carries one.
void FadeOffObject(const platform::Ref<platform::GameObject>& object);

/// Sends `method` by name to the advert facade's object when the facade exists; without one nothing happens, logged
/// once per world and method, naming `caller`.
void AskAdvertFacade(std::string_view method, std::string_view caller, const platform::Object* context);

} // namespace dialogs_detail
