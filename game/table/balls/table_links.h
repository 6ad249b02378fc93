#pragma once
// How the ball components reach the rest of the board game: the game manager's help manager (dialogs by name) and
// the table selection's options (the ball count, infinite balls, automatic drops).

#include <string_view>

class CSelectPlinkoTable;

namespace balls_detail {

/// The help manager's dialog whose name contains `name` (case ignored) is open. Reads the game manager and its
/// help manager without a presence test, as every game component does.
bool IsHelpDialogOpen(std::string_view name);
/// Asks the help manager to show the dialog; its answer.
bool ShowHelpDialog(std::string_view name);
/// The selection's ball-count text as an integer; a text that is no integer throws std::invalid_argument.
int ChosenBallCount(const CSelectPlinkoTable& selection);
bool InfiniteBallsAllowed(const CSelectPlinkoTable& selection);
/// The drop-rate slider's value: seconds between automatic drops.
float ChosenDropInterval(const CSelectPlinkoTable& selection);
/// The auto-drop toggle is on.
bool AutoDropChosen(const CSelectPlinkoTable& selection);

} // namespace balls_detail
