#include "game/flow/back_key.h"

#include "game/flow/dialog_manager.h"
#include "game/flow/dialogs/dialog_links.h"
#include "game/flow/help_manager.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/world.h"

namespace back_key {
namespace {
/// The frame count plus one of the frame whose press was taken; 0 before any.
platform::WorldStatic<int> s_TakenFrame;
} // namespace

bool Take() {
    if (!platform::Input::GetKeyDown(platform::KeyCode::Escape)) return false;
    const int stamp = platform::Time::frameCount() + 1;
    if (s_TakenFrame.get() == stamp) return false;
    s_TakenFrame = stamp;
    return true;
}

bool DialogOpen() {
    if (const CHelpManager* help = dialogs_detail::HelpManager(); help && help->IsDialogOpen()) return true;
    const CDialogManager* manager = CDialogManager::m_Instance.get().get();
    return manager && manager->IsDialogOpen();
}

} // namespace back_key
