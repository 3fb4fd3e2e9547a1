#pragma once
// A crowd of forms for the tests of the place test and of what the move step keeps of its
// answers: places and picks drawn from each test's own seed, and the move step's answer.

#include "tests/forces/forms/FormTestSupport.h"

#include <random>
#include <vector>

class CrowdBattleTest : public FormBattleTest
{
protected:
    explicit CrowdBattleTest(unsigned nSeed) : m_random(nSeed) {}

    float Uniform(float fLow, float fHigh)
    {
        return fLow + (fHigh - fLow) * static_cast<float>(m_random() % 10001u) / 10000.0f;
    }
    unsigned Pick(unsigned nCount) { return static_cast<unsigned>(m_random() % nCount); }

    std::vector<CUnit*> AllUnits() const
    {
        std::vector<CUnit*> aUnits;
        for (CForm* pForm : m_apForms)
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
                aUnits.push_back(pForm->GetUnit(i));
        return aUnits;
    }

    // The move step's answer: the core's, with a partner's place taken for free.
    bool IsBlocked(CUnit* pMover, float x, float y, CUnit** ppBlocker)
    {
        CUnit* pBlocker = nullptr;
        float flDistance = 0.0f;
        bool bFree = m_pCore->IsPlaceFree(pMover, x, y, &pBlocker, &flDistance);
        if (!bFree && pBlocker && (pBlocker == pMover->GetGivingWayTo() || pBlocker->GetGivingWayTo() == pMover))
        {
            bFree = true;
            pBlocker = nullptr;
        }
        *ppBlocker = pBlocker;
        return !bFree;
    }

    std::mt19937 m_random;
    std::vector<CForm*> m_apForms;
};
