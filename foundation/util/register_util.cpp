#include "foundation/util/enums.h"
#include "foundation/util/recursive_reward_messages.h"
#include "foundation/util/timer.h"
#include "platform/reflection.h"

// Util is a namespace of functions and `enums` only holds enumerations (their value names come from
// Boost.Describe); the components registered here are the one-shot timer and the consecutive-day rewards.
void RegisterUtilTypes(platform::TypeRegistry& registry) {
    RegisterTimerTypes(registry);
    RegisterRecursiveRewardMessagesTypes(registry);
}
