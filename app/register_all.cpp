/*
 * Fills the caller's type registry by handing it to each subsystem's registration function in
 * turn, foundation first and demo drivers last.
 */
#include "app/register_all.h"

#include "app/demo/bank_demo.h"
#include "app/demo/words_demo.h"

#include "adverts/register.h"
#include "dictionary/register.h"
#include "foundation/register.h"
#include "game/register.h"
#include "interaction/register.h"
#include "presentation/register.h"
#include "scores/register.h"

// A new subsystem needs its own call here, or this function leaves its types unregistered.
void RegisterSystemTypes(platform::TypeRegistry& registry) {
    RegisterFoundationTypes(registry);
    RegisterPresentationTypes(registry);
    RegisterInteractionTypes(registry);
    RegisterBoardGameTypes(registry);
    RegisterScoresTypes(registry);
    RegisterAdvertsTypes(registry);
    RegisterDictionaryTypes(registry);
    // The app's own demo drivers.
    RegisterWordsDemoTypes(registry);
    RegisterBankDemoTypes(registry);
}
