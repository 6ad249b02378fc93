#pragma once
// CGameManager: the board game's once-per-scene manager, holding the links through which the game's components reach
// each other (help manager, main screen, table kit, table selection).
//
// Declared so far with the links the table, the balls and the scoring use; its states, timers, click lists and message
// targets come with the game-flow screens.

#include "foundation/core/singleton.h"
#include "platform/ref.h"

class CHelpManager;
class CMain;
class CPinballKit;
class CSelectPlinkoTable;

class CGameManager : public CSingleton<CGameManager> {
public:
    /// The game's dialogs.
    platform::Ref<CHelpManager> m_HelpManagerComp;
    /// The main screen.
    platform::Ref<CMain> m_MainComp;
    /// The table kit.
    platform::Ref<CPinballKit> m_PinballKitComp;
    /// The table selection and its options.
    platform::Ref<CSelectPlinkoTable> m_PlinkoSelectionComp;
};
