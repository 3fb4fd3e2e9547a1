#pragma once
// Every pattern of a tactic's chain, for the code that builds the chain or looks its patterns up.

#include "system/ai/battleai/tactics/BATPatternBase.h"
#include "system/ai/battleai/tactics/BATPatternCombine.h"
#include "system/ai/battleai/tactics/BATPatternDivide4Fight.h"
#include "system/ai/battleai/tactics/BATPatternGuardVL.h"
#include "system/ai/battleai/tactics/BATPatternIdle.h"
#include "system/ai/battleai/tactics/BATPatternLeaveVL.h"
#include "system/ai/battleai/tactics/BATPatternRetreat.h"
#include "system/ai/battleai/tactics/BATPatternSetTarget.h"
#include "system/ai/battleai/tactics/BATPatternSupport.h"
#include "system/ai/battleai/tactics/BATPatternWait.h"
