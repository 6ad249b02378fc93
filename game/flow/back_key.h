#pragma once
// The back key (Escape, Android's back key) across the game's screens and dialogs. Dialogs and panels answer it in
// their per-frame handler, the screens beneath them in their late per-frame handler: the title quits, the table
// selection goes home, the main screen pauses, a dialog closes the way its back or close button does. One press is
// answered once: the first handler that takes it in a frame wins, so a screen never answers a press that the dialog
// or panel over it has taken.

namespace back_key {

/// Whether the back key went down in this frame and nothing has answered it yet; a true answer takes the press, so
/// later handlers of the same frame get false.
bool Take();

/// Whether a dialog of the help manager or of the dialog manager is open, so a screen beneath leaves the key alone.
bool DialogOpen();

} // namespace back_key
