// The net's record lists: deployment zones and deploy points, victory-location sets,
// defensible points and hidden paths.

#include "system/battlenet/Halo.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps the net's record lists consistent with each other while they are looked up, extended and
// cut. Zones are owned by their side's list, and deploy points refer to them by pointer, so points
// must go before their zone does. A victory-location set lives both in the name map and in the set
// array under one id, and removing it also takes the hidden paths and zones tied to that id.
// BuildDeployPoints picks spaced points out of the zones, and the hidden-path searches see only
// the active set. Lookups with a bad index or id answer with null, -1, 0 or a default record.
bool IsSide(int nSide)
{
    return nSide >= 0 && nSide < 3;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Deployment zones

int C_Halo::GetDeployZoneCount(int nSide) const
{
    return IsSide(nSide) ? static_cast<int>(m_aDeployZones[nSide].size()) : 0;
}

CDeployZone* C_Halo::GetDeployZone(int nSide, int i)
{
    if (!IsSide(nSide) || i < 0 || i >= GetDeployZoneCount(nSide))
        return nullptr;
    return m_aDeployZones[nSide][static_cast<size_t>(i)].get();
}

CDeployZone* C_Halo::AddDeployZone(int nSide, const CDeployZone& zone)
{
    if (!IsSide(nSide))
        return nullptr;
    // The zone is copied into its own allocation, so the returned pointer and those kept in deploy
    // points stay valid when the vector grows.
    m_aDeployZones[nSide].push_back(std::make_unique<CDeployZone>(zone));
    return m_aDeployZones[nSide].back().get();
}

void C_Halo::RemoveAllDeployZones()
{
    // Points first, so that none is left referring to a zone destroyed by the loop below.
    m_mapDeployPoints.RemoveAll();
    for (auto& aZones : m_aDeployZones)
        aZones.clear();
}

// Matches by address over the lists of all sides, so it has to run before the zone is destroyed.
// Counting down means a removal does not disturb the indexes still to be visited.
void C_Halo::ForgetDeployPointsOf(const CDeployZone* pZone)
{
    // A deploy point keeps a reference to its zone; one left behind by a removed zone would dangle.
    for (auto& [nSide, aPoints] : m_mapDeployPoints)
        for (int i = aPoints.GetCount() - 1; i >= 0; --i)
            if (aPoints[i].m_pZone == pZone)
                aPoints.RemoveAt(i);
}

// ---------------------------------------------------------------------------------------------
// Deploy points

int C_Halo::GetDeployPointCount(int nSide) const
{
    const auto it = m_mapDeployPoints.Find(nSide);
    return it == m_mapDeployPoints.end() ? 0 : it->second.GetCount();
}

SDeployPoint C_Halo::GetDeployPoint(int nSide, int i) const
{
    const auto it = m_mapDeployPoints.Find(nSide);
    if (it == m_mapDeployPoints.end() || i < 0 || i >= it->second.GetCount())
        return SDeployPoint();
    return it->second[i];
}

// For each side, measures its zones, shares out a quota of points by area, then takes zone points
// in order if they have enough room and distance. The list is not cleared first: points already in
// it stay and take part in the distance test.
void C_Halo::BuildDeployPoints(float fSpacing)
{
    constexpr int QUOTA_TOTAL = 12;
    for (int nSide = 0; nSide < 3; ++nSide)
    {
        const auto& aZones = m_aDeployZones[nSide];
        const int nZones = static_cast<int>(aZones.size());
        std::vector<float> aAreas(static_cast<size_t>(nZones), 0.0f);
        int nPoints = 0;
        float fTotalArea = 0.0f;
        for (int z = 0; z < nZones; ++z)
        {
            CDeployZone& zone = *aZones[static_cast<size_t>(z)];
            nPoints += zone.GetPointCount();
            bool bAny = false;
            float fMinX = 0.0f, fMaxX = 0.0f, fMinY = 0.0f, fMaxY = 0.0f;
            for (int i = 0; i < zone.GetPointCount(); ++i)
            {
                const MovementVertex* pCell = GetCellByIndex(zone.GetPoint(i).m_nCell);
                if (!pCell)
                    continue;
                const float x = pCell->x;
                const float y = pCell->y;
                fMinX = bAny ? std::min(fMinX, x) : x;
                fMaxX = bAny ? std::max(fMaxX, x) : x;
                fMinY = bAny ? std::min(fMinY, y) : y;
                fMaxY = bAny ? std::max(fMaxY, y) : y;
                // The first cell found seeds the box; starting from 0 would stretch it to the
                // origin.
                bAny = true;
            }
            // The area is that of the box round the zone's cells: 200 by 100 units give 20000.
            // Points on one line along an axis, or no cells at all, give 0.
            aAreas[static_cast<size_t>(z)] = (fMaxY - fMinY) * (fMaxX - fMinX);
            fTotalArea += aAreas[static_cast<size_t>(z)];
        }
        // The points of all the side's zones are counted together. Below three, the side gets no
        // new deploy points.
        if (nPoints < 3)
            continue;

        // The reciprocal in single precision, the products in double: two equal zones get 5
        // and then 7, as the maps were laid out with.
        std::vector<int> aQuotas(static_cast<size_t>(nZones), 0);
        int nQuotaSum = 0;
        if (fTotalArea > 0.0f)
        {
            const float f = 1.0f / fTotalArea;
            for (int z = 0; z < nZones; ++z)
            {
                // The cast drops the fraction: areas 450, 350 and 200 give 5.4, 4.2 and 2.4, so
                // quotas 5, 4 and 2.
                aQuotas[static_cast<size_t>(z)] =
                    static_cast<int>(static_cast<double>(f) * static_cast<double>(aAreas[static_cast<size_t>(z)]) * QUOTA_TOTAL);
                nQuotaSum += aQuotas[static_cast<size_t>(z)];
            }
        }
        // The last zone takes what rounding left over; in the example above it goes from 2 to 3.
        // If the total area is 0, it gets the whole 12.
        if (nZones > 0 && nQuotaSum < QUOTA_TOTAL)
            aQuotas.back() += QUOTA_TOTAL - nQuotaSum;

        AArray<SDeployPoint>& aList = m_mapDeployPoints[nSide];
        for (int z = 0; z < nZones; ++z)
        {
            CDeployZone* pZone = aZones[static_cast<size_t>(z)].get();
            int nTaken = 0;
            for (int i = 0; i < pZone->GetPointCount(); ++i)
            {
                const MovementVertex* pCell = GetCellByIndex(pZone->GetPoint(i).m_nCell);
                if (!pCell || !(pZone->GetPointRoom(i) >= fSpacing))
                    continue;
                bool bTooNear = false;
                // Runs over the side's whole list, so points of neighbouring zones keep their
                // distance from each other too.
                for (const SDeployPoint& placed : aList)
                {
                    const MovementVertex* pPlaced = GetCellByIndex(placed.m_pZone->GetPoint(placed.m_nPoint).m_nCell);
                    const float dx = static_cast<float>(pCell->x) - static_cast<float>(pPlaced->x);
                    const float dy = static_cast<float>(pCell->y) - static_cast<float>(pPlaced->y);
                    if (std::sqrt(dx * dx + dy * dy) < fSpacing)
                    {
                        bTooNear = true;
                        break;
                    }
                }
                if (bTooNear)
                    continue;
                // Stores the zone and the point's index in it, not a position, so the point is
                // only meaningful while the zone's own point list keeps its order.
                aList.Add(SDeployPoint{nSide, pZone, i});
                // A zone whose quota is 0 never fills: it takes every accepted point.
                if (++nTaken == aQuotas[static_cast<size_t>(z)])
                    break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Victory-location sets

int C_Halo::GetVictoryLocationSetId(int i) const
{
    if (i < 0 || i >= m_mapVLSetNames.GetCount())
        return -1;
    int nId = -1;
    SVLSetName name;
    m_mapVLSetNames.GetAt(i, nId, name);
    return nId;
}

SVictoryLocationSet* C_Halo::FindVictoryLocationSet(int nId)
{
    if (m_mapVLSetNames.Find(nId) == m_mapVLSetNames.end())
        return nullptr;
    for (SVictoryLocationSet& set : m_aVLSets)
        if (set.m_nId == nId)
            return &set;
    return nullptr;
}

int C_Halo::GetVictoryLocationCount(int nId)
{
    const SVictoryLocationSet* pSet = FindVictoryLocationSet(nId);
    return pSet ? pSet->m_aLocations.GetCount() : 0;
}

SVictoryLocation* C_Halo::GetVictoryLocationOfSet(int nId, int i)
{
    SVictoryLocationSet* pSet = FindVictoryLocationSet(nId);
    if (!pSet || i < 0 || i >= pSet->m_aLocations.GetCount())
        return nullptr;
    return &pSet->m_aLocations[i];
}

bool C_Halo::SetActiveVictoryLocationSet(int nId)
{
    if (m_mapVLSetNames.Find(nId) == m_mapVLSetNames.end())
        return false;
    m_iActiveVLSet = nId;
    return true;
}

void C_Halo::SelectSoleVictoryLocationSet()
{
    if (m_mapVLSetNames.GetCount() == 1)
        m_iActiveVLSet = GetVictoryLocationSetId(0);
}

// An id already in use is removed first with everything tied to it, so adding it again also drops
// its locations, hidden paths and deployment zones.
void C_Halo::AddVictoryLocationSet(int nId, const CString& sName)
{
    if (m_mapVLSetNames.Find(nId) != m_mapVLSetNames.end())
        RemoveVictoryLocationSet(nId);
    m_mapVLSetNames[nId] = SVLSetName{nId, sName};
    SVictoryLocationSet set;
    set.m_nId = nId;
    m_aVLSets.Add(set);
}

bool C_Halo::RemoveVictoryLocationSet(int nId)
{
    if (m_mapVLSetNames.RemoveKey(nId) == 0)
        return false;
    for (int i = 0; i < m_aVLSets.GetCount(); ++i)
    {
        if (m_aVLSets[i].m_nId == nId)
        {
            m_aVLSets.RemoveAt(i);
            break;
        }
    }
    for (int i = m_aHiddenPaths.GetCount() - 1; i >= 0; --i)
    {
        const SHidedPathToVL& path = m_aHiddenPaths[i];
        // Without m_bFlag, m_nSpare names a second set. Removing set 4 therefore drops an
        // unflagged path of set 2 whose m_nSpare is 4, but keeps a flagged one.
        if (path.m_nSetId == nId || (!path.m_bFlag && path.m_nSpare == nId))
            m_aHiddenPaths.RemoveAt(i);
    }
    for (auto& aZones : m_aDeployZones)
    {
        // The index is unsigned, so it is tested before it is lowered; a test for i >= 0 would
        // never end.
        for (size_t i = aZones.size(); i-- > 0;)
        {
            if (aZones[i]->GetId() != nId)
                continue;
            ForgetDeployPointsOf(aZones[i].get());
            aZones.erase(aZones.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return true;
}

void C_Halo::RemoveAllVictoryLocationSets()
{
    while (m_mapVLSetNames.GetCount() > 0)
        RemoveVictoryLocationSet(GetVictoryLocationSetId(0));
}

// Guarantees at least one set, then moves zones with an unknown id to the first one. The first id
// is read after the possible add, so it exists.
void C_Halo::EnsureVictoryLocationSets()
{
    if (m_mapVLSetNames.GetCount() == 0)
        AddVictoryLocationSet(0, "0");
    const int nFirst = GetVictoryLocationSetId(0);
    for (auto& aZones : m_aDeployZones)
        for (auto& pZone : aZones)
            if (m_mapVLSetNames.Find(pZone->GetId()) == m_mapVLSetNames.end())
                pZone->SetId(nFirst);
}

// ---------------------------------------------------------------------------------------------
// Defensible points and hidden paths

SDefensiblePoint* C_Halo::GetDefensiblePoint(int i)
{
    return (i < 0 || i >= m_aDefensiblePoints.GetCount()) ? nullptr : &m_aDefensiblePoints[i];
}

// Finds a direct path, one without m_bFlag. Here the first argument is matched with m_nTarget,
// whereas FindHiddenPathVia matches its first with m_nKeyA and its second with m_nTarget.
SHidedPathToVL* C_Halo::FindHiddenPath(int a, int b)
{
    for (SHidedPathToVL& path : m_aHiddenPaths)
        if (path.m_nSetId == m_iActiveVLSet && !path.m_bFlag && path.m_nTarget == a && path.m_nKeyB == b)
            return &path;
    return nullptr;
}

SHidedPathToVL* C_Halo::FindHiddenPathVia(int a, int b, int c)
{
    for (SHidedPathToVL& path : m_aHiddenPaths)
        if (path.m_nSetId == m_iActiveVLSet && path.m_bFlag && path.m_nKeyA == a && path.m_nTarget == b &&
            path.m_nKeyB == c)
            return &path;
    return nullptr;
}
