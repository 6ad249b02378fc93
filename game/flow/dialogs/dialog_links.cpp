/*
 * Gives the dialogs one place to look up and drive objects outside themselves. The help manager
 * and click lists are reached through the game manager instance, while the table kit and advert
 * facade have instances of their own. Lookups for the help manager, kit and facade tolerate
 * absence; those for click lists do not. Score areas are first collected from a table's children
 * and can then be summed.
 */
#include "game/flow/dialogs/dialog_links.h"

#include "adverts/ads/ad_mediation_server.h"
#include "foundation/util/util.h"
#include "game/flow/game_manager.h"
#include "game/flow/help_manager.h"
#include "game/scoring/score_area.h"
#include "game/table/pinball_kit.h"
#include "interaction/messages/click_list.h"
#include "interaction/modifiers/fades.h"
#include "platform/log.h"
#include "platform/reflection.h"

#include <map>

namespace dialogs_detail {

namespace {

// Dereferences the instance unchecked, so the click list getters below may be called only while a
// game manager exists. HelpManager does its own check because it may be asked without one.
CGameManager& Manager() {
    return *CGameManager::Instance.get();
}

} // namespace

CHelpManager* HelpManager() {
    CGameManager* manager = CGameManager::Instance.get().get();
    return manager ? manager->m_HelpManagerComp.get() : nullptr;
}

void ForgetOpenDialog() {
    if (CHelpManager* help = HelpManager()) help->m_OpenDialog = nullptr;
}

// The size is read again on every pass, so a list appended during the loop is switched too. An
// empty vector sends nothing.
void SwitchClickLists(const std::vector<ClickListRef>& lists, const std::string& command) {
    // Index loop: a list's switch may run scene code that edits the dialog.
    for (std::size_t i = 0; i < lists.size(); ++i)
        lists[i]->Enable(command);
}

ClickListRef MainClickList() {
    return Manager().m_MainClickList;
}
ClickListRef HudClickList() {
    return Manager().m_HudClickList;
}
ClickListRef TitleClickList() {
    return Manager().m_TitleClickList;
}

CPinballKit* TableKit(const platform::Ref<platform::GameObject>& kitObject) {
    // The registered kit wins even when kitObject carries a different one; kitObject matters only
    // while no kit is registered.
    if (CPinballKit* kit = CPinballKit::Instance.get().get()) return kit;
    if (platform::GameObject* object = kitObject.get()) return object->GetComponent<CPinballKit>();
    return nullptr;
}

std::vector<platform::Ref<CScoreArea>> CollectScoreAreas(const platform::GameObject& tableParent) {
    std::vector<platform::Transform*> found;
    Util::SearchChildren(tableParent.transform(), "ScoreArea_Table", found);
    std::vector<platform::Ref<CScoreArea>> areas;
    // The search matches by name only, so the component test here decides what is collected, and
    // the result holds no unset entries.
    for (platform::Transform* t : found)
        if (CScoreArea* area = t->gameObject().GetComponent<CScoreArea>()) areas.emplace_back(area);
    return areas;
}

int SumGameScores(const std::vector<platform::Ref<CScoreArea>>& scoreAreas) {
    int total = 0;
    // Refs are tested again at each call, because an area may have gone since it was collected:
    // scores of 100 and 250 with an absent area between them give 350.
    for (const platform::Ref<CScoreArea>& area : scoreAreas)
        if (const CScoreArea* a = area.get()) total += a->m_GameScore;
    return total;
}

void FadeOffObject(const platform::Ref<platform::GameObject>& object) {
    if (!object) return;
    if (auto* fader = object->GetComponent<marlint::UI::Modifiers::CFadeGraphicsArray>()) fader->Fade("off");
}

void AskAdvertFacade(std::string_view method, std::string_view caller, const platform::Object* context) {
    Advertising::CAdMediationServer* facade = Advertising::CAdMediationServer::Instance.get().get();
    if (!facade) {
        // The method is part of the log key, so a skipped ShowRewardedVideo does not silence the
        // message for a skipped ForceShowFullscreen.
        platform::LogOnce("AskAdvertFacade: no facade for " + std::string(method),
                          "[ " + std::string(caller) + ": no advert facade; " + std::string(method) + " skipped ]",
                          context);
        return;
    }
    // Sent by name, so that a facade of another type that takes the call receives it too.
    facade->gameObject().SendMessage(method);
}

} // namespace dialogs_detail
