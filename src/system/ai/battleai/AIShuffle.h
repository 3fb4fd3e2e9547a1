#pragma once
// The battle AI's shuffles: Fisher-Yates on the simulation's channel, so that every peer and
// replay that reaches the same game moment draws the same order.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/time/RandomGenerator.h"

#include <utility>

template <class T>
void ShuffleOnSimulationChannel(AArray<T>& aItems, const char* pszSource, int nLine)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (int i = aItems.GetCount() - 1; i > 0; --i)
    {
        const int j = random.RandInt(RANDOM_SIMULATION, i + 1, pszSource, nLine);
        std::swap(aItems[i], aItems[j]);
    }
}
