/*
 * Fills a type registry in one call: the renderer's types if they are absent, then those of each
 * subsystem in turn, starting with the foundation.
 */
#include "tests/support/all_types.h"

#include "adverts/register.h"
#include "dictionary/register.h"
#include "foundation/register.h"
#include "game/register.h"
#include "interaction/register.h"
#include "platform/render.h"
#include "presentation/register.h"
#include "scores/register.h"

namespace pegfall::testing {

void RegisterEverySubsystem(platform::TypeRegistry& registry) {
    // MeshRenderer stands for the renderer's whole set, so a registry that has it is not given
    // those types twice.
    if (!registry.Find("MeshRenderer")) platform::RegisterRenderTypes(registry);
    RegisterFoundationTypes(registry);
    RegisterPresentationTypes(registry);
    RegisterInteractionTypes(registry);
    RegisterBoardGameTypes(registry);
    RegisterScoresTypes(registry);
    RegisterAdvertsTypes(registry);
    RegisterDictionaryTypes(registry);
}

} // namespace pegfall::testing
