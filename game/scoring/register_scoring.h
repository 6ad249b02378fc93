#pragma once

#include "platform/reflection.h"

/// Registers the scoring types: CScoreArea (and its CSingleHoleValueData), CLastDroppedUI, CLastDrawnBallsComp,
/// CScoreLozenge (and its CMultiplierColor), CTextScroll, CRNGValuesUpdater (and its CValueObject).
void RegisterScoringTypes(platform::TypeRegistry& registry);
