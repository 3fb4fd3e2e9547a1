/*
 * Draws a disease from the weights of gDiseaseTable. The kind comes first because its row supplies
 * the base and range of the second draw.
 */
#include "system/campaign/strategy/Disease.h"

#include "system/foundation/time/RandomGenerator.h"

namespace
{
int TotalWeight()
{
    int nTotal = 0;
    for (int k = 0; k < gDiseaseTable.m_nKindCount; ++k)
        nTotal += gDiseaseTable.m_aKinds[k].m_nWeight;
    return nTotal;
}
} // namespace

BYTE CDisease::KindForDraw(int r)
{
    for (int k = 0; k < gDiseaseTable.m_nKindCount; ++k)
    {
        // With weights 6, 6, 15, 30, r = 6 drops to 0 and gives kind 0; r = 7 goes 1, -5 and gives
        // kind 1.
        r -= gDiseaseTable.m_aKinds[k].m_nWeight;
        if (r <= 0)
            return static_cast<BYTE>(k);
    }
    return 0;
}

CDisease::CDisease()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    m_nKind = KindForDraw(random.RandInt(RANDOM_DISEASES, TotalWeight(), "Disease", 81));
    const SDiseaseKind& kind = gDiseaseTable.m_aKinds[m_nKind];
    m_nDrawnValue = static_cast<BYTE>(kind.m_nBase + random.RandInt(RANDOM_DISEASES, kind.m_nRange, "Disease", 53));
    m_nTableValue = kind.m_nTableValue;
}
