#include "scores/register.h"

#include "scores/local_score_prefab.h"
#include "scores/local_scores.h"

// Each class registers its own types beside it.
void RegisterScoresTypes(platform::TypeRegistry& registry) {
    RegisterLocalScorePrefabTypes(registry);
    RegisterLocalScoresTypes(registry);
}
