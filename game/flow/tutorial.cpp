/*
 * Opens a named dialog at once or after a countdown. ShowPage stores the name and the delay, the
 * fixed step runs the delay down, and both paths end in RequestNextPage. Only one page can be
 * pending: a new ShowPage overwrites the name and the timer of the one before.
 */
#include "game/flow/tutorial.h"

#include "foundation/logging/logging.h"
#include "game/flow/dialog_manager.h"
#include "interaction/modifiers/enable_counter.h"
#include "platform/culture.h"
#include "platform/time.h"

#include <string_view>

void CTutorialManager::FixedUpdate() {
    // Zero or less means idle. The step that crosses zero leaves the timer there, so a page is
    // requested only once.
    if (m_InternalTimer <= 0) return;
    m_InternalTimer -= platform::Time::deltaTime();
    if (m_InternalTimer <= 0) RequestNextPage();
}

void CTutorialManager::ShowPage(const std::string& arguments) {
    const std::string_view text = arguments;
    const std::size_t bar = text.find('|');
    // "intro|2.5" gives the page "intro" and 2.5 seconds. Without a bar, find returns npos and
    // substr takes the whole text.
    m_NextPage = std::string(text.substr(0, bar));
    if (bar == std::string_view::npos) {
        m_InternalTimer = 0;
    } else {
        const std::string_view rest = text.substr(bar + 1);
        // Text after a second bar is dropped.
        m_InternalTimer = platform::ParseFloat(rest.substr(0, rest.find('|')));
    }
    // A page without a delay, or with one of 0 or less, is asked for at once: the timer would never reach it.
    if (m_InternalTimer <= 0) {
        m_InternalTimer = 0;
        RequestNextPage();
    }
}

void CTutorialManager::RequestNextPage() {
    if (CDialogManager* manager = CDialogManager::Instance())
        manager->ShowDialog(m_NextPage);
    else
        Util::Log(this, "CTutorialManager: no dialog manager to show " + m_NextPage, nullptr, Logging::General);
}

void CTutorialManager::ClearAllStashel() {
    for (const platform::Ref<marlint::UI::Modifiers::CObjectEnableCounter>& page : m_TutorialPages)
        if (page) page->ResetStashel();
}

void RegisterTutorialTypes(platform::TypeRegistry& reg) {
    reg.type<CTutorialManager>("CTutorialManager")
        .field("m_TutorialPages", &CTutorialManager::m_TutorialPages)
        .field("m_InternalTimer", &CTutorialManager::m_InternalTimer)
        .field("m_NextPage", &CTutorialManager::m_NextPage)
        .method<&CTutorialManager::ShowPage>("ShowPage")
        .method<&CTutorialManager::ClearAllStashel>("ClearAllStashel");
}
