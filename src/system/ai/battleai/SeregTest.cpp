#include "system/ai/battleai/SeregTest.h"

#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/foundation/math/Geometry.h"
#include "system/gamedata/QBException.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace
{
const char* const SEREGTEST_SOURCE = "System/Ai/BattleAI/SeregTest";
const char* const MISSIONAI_SOURCE = "System/Ai/BattleAI/MissionAI";

bool IsGrowable(const CForm* pForm)
{
    return !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

void AppendFormIds(CString& sText, const AArray<CForm*>& aForms, int nNullLine)
{
    for (const CForm* pForm : aForms)
    {
        if (!pForm)
            throw SQBException(SEREGTEST_SOURCE, nNullLine);
        CString sId;
        sId.Format("%d ", pForm->GetIndex());
        sText += sId;
    }
}
} // namespace

CSeregTest::CSeregTest(const CSeregTest& other) : m_aForms(other.m_aForms) {}

CSeregTest& CSeregTest::operator=(const CSeregTest& other)
{
    Assign(other);
    return *this;
}

void CSeregTest::Assign(const CSeregTest& other)
{
    if (this == &other)
        return;
    m_aForms.RemoveAll();
    m_aForms.Append(other.m_aForms, true);
}

VECTOR CSeregTest::GetCentre() const
{
    VECTOR vSum;
    for (const CForm* pForm : m_aForms)
        vSum += pForm->GetPosition();
    const float fCount = static_cast<float>(m_aForms.GetCount());
    return VECTOR(vSum.x / fCount, vSum.y / fCount, vSum.z / fCount);
}

float CSeregTest::GetStrength(bool bMelee, bool bRanged, int nEnemyComposition) const
{
    return GetFormsStrength(m_aForms, bMelee, bRanged, nEnemyComposition);
}

bool CSeregTest::AddNearForms(const AArray<CForm*>& aPool, CForm* pMember, float fDistance)
{
    bool bAdded = false;
    for (CForm* pForm : aPool)
    {
        if (pForm == pMember || m_aForms.Contains(pForm) || !IsGrowable(pForm))
            continue;
        // The ground distance the forms' distance caches hold once refreshed, measured without
        // filling a cache: grouping again after a load must change nothing that is saved.
        if (PointDistance(pForm->GetPosition(), pMember->GetPosition()) <= fDistance)
        {
            m_aForms.Add(pForm);
            bAdded = true;
        }
    }
    return bAdded;
}

void CSeregTest::Grow(const AArray<CForm*>& aPool, float fDistance)
{
    GrowFrom(std::vector<CForm*>(aPool.begin(), aPool.end()), fDistance);
}

void CSeregTest::GrowFrom(const std::vector<CForm*>& aPool, float fDistance)
{
    // Members added during the pass are visited in the same pass, so a second pass would find
    // nothing new: every member has then been measured against the whole pool.
    std::unordered_set<const CForm*> members(m_aForms.begin(), m_aForms.end());
    for (int i = 0; i < m_aForms.GetCount(); ++i)
    {
        const CForm* pMember = m_aForms[i];
        const VECTOR vMember = pMember->GetPosition();
        for (CForm* pForm : aPool)
        {
            if (pForm == pMember || members.count(pForm) != 0 || !IsGrowable(pForm))
                continue;
            if (PointDistance(pForm->GetPosition(), vMember) <= fDistance)
            {
                m_aForms.Add(pForm);
                members.insert(pForm);
            }
        }
    }
}

void CSeregTest::BuildList(AArray<CSeregTest>& aList, AArray<CForm*> aPool, float fDistance)
{
    aList.RemoveAll();
    std::vector<CForm*> aLeft(aPool.begin(), aPool.end());
    while (!aLeft.empty())
    {
        CSeregTest work;
        work.AddForm(aLeft[0]);
        work.GrowFrom(aLeft, fDistance);
        aList.Add(work);
        // Each member takes the first of its entries out of the pool.
        std::unordered_set<const CForm*> taken(work.m_aForms.begin(), work.m_aForms.end());
        std::vector<CForm*> aRest;
        aRest.reserve(aLeft.size());
        for (CForm* pForm : aLeft)
            if (taken.erase(pForm) == 0)
                aRest.push_back(pForm);
        if (!taken.empty())
            throw SQBException(MISSIONAI_SOURCE, 90);
        aLeft = std::move(aRest);
    }
}

void CSeregTest::SortList(AArray<CSeregTest>& aList, int nKind)
{
    bool (*pfnStronger)(const CSeregTest&, const CSeregTest&) = nullptr;
    if (nKind == SORT_MELEE)
        pfnStronger = &CompareStrength0;
    else if (nKind == SORT_MISSILE)
        pfnStronger = &CompareStrength1;
    else if (nKind == SORT_ALL)
        pfnStronger = &CompareStrength4;
    else
        return;
    // Stable, so that equal strengths keep their list order on every peer.
    std::vector<CSeregTest> aSorted(aList.begin(), aList.end());
    std::stable_sort(aSorted.begin(), aSorted.end(), pfnStronger);
    aList.RemoveAll();
    for (const CSeregTest& candidate : aSorted)
        aList.Add(candidate);
}

bool CSeregTest::CompareStrength0(const CSeregTest& a, const CSeregTest& b)
{
    return a.GetStrength(true, false, FORMS_COMPOSITION_MIXED) > b.GetStrength(true, false, FORMS_COMPOSITION_MIXED);
}

bool CSeregTest::CompareStrength1(const CSeregTest& a, const CSeregTest& b)
{
    return a.GetStrength(false, true, FORMS_COMPOSITION_MIXED) > b.GetStrength(false, true, FORMS_COMPOSITION_MIXED);
}

bool CSeregTest::CompareStrength4(const CSeregTest& a, const CSeregTest& b)
{
    return a.GetStrength(true, true, FORMS_COMPOSITION_MIXED) > b.GetStrength(true, true, FORMS_COMPOSITION_MIXED);
}

float DistanceSq2D(const VECTOR& a, const VECTOR& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float CellDistanceSq(const MovementVertex* pA, const MovementVertex* pB)
{
    if (!pA || !pB)
        throw SQBException(SEREGTEST_SOURCE, 17);
    const float dx = static_cast<float>(pA->x) - static_cast<float>(pB->x);
    const float dy = static_cast<float>(pA->y) - static_cast<float>(pB->y);
    return dx * dx + dy * dy;
}

int FindNearestPoint(const VECTOR& vPosition, AArray<VECTOR> aPoints, float& fDistanceSq)
{
    int nBest = -1;
    fDistanceSq = -1.0f;
    for (int i = 0; i < aPoints.GetCount(); ++i)
    {
        const float d = DistanceSq2D(vPosition, aPoints[i]);
        if (nBest < 0 || d < fDistanceSq)
        {
            nBest = i;
            fDistanceSq = d;
        }
    }
    return nBest;
}

CString FormatFormIds(AArray<CForm*> aForms)
{
    CString sText("[ ");
    AppendFormIds(sText, aForms, 117);
    sText += "]";
    return sText;
}

CString FormatArmyFormIds(const CArmy* pArmy)
{
    if (!pArmy)
        throw SQBException(SEREGTEST_SOURCE, 134);
    CString sText("[ ");
    AppendFormIds(sText, pArmy->GetForms(), 144);
    sText += "]";
    return sText;
}
