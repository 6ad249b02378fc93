#pragma once
// How the scoring components read the options of the next game from the table-selection screen: the ball count and
// infinite balls (through the game manager), and the random-value switches and range (from a given screen).

class CSelectPlinkoTable;

namespace scoring_detail {

/// The game manager's table selection, or nullptr (said once per world in the debug log) when the game manager or
/// its link is absent.
CSelectPlinkoTable* GameSelectionScreen();
/// The integer text of the minimum or the maximum box. A text that is no integer throws std::invalid_argument, a
/// missing box platform::MissingReference.
int RangeBound(const CSelectPlinkoTable& selection, bool maximum);
/// The ball-count box as an integer; throws as RangeBound.
int BallCount(const CSelectPlinkoTable& selection);
/// A switch of the selection: on, or travelling towards on. A missing switch throws platform::MissingReference.
bool RNGChosen(const CSelectPlinkoTable& selection);
bool DuplicatesChosen(const CSelectPlinkoTable& selection);
bool EvenSpreadChosen(const CSelectPlinkoTable& selection);
/// The number-spread switch's object is active in the hierarchy (it is hidden for the Pachinko family).
bool EvenSpreadShown(const CSelectPlinkoTable& selection);

} // namespace scoring_detail
