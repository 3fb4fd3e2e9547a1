// What the rest of the battle asks the core about its population: which form, army or unit an
// index record names, which map object a name or an actor stands for, and whether a unit may
// step onto a place.

#include "system/core/Core.h"

#include "system/battlenet/Halo.h"
#include "system/forces/combat/EnemyObject.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormAttackers.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/core/CoreFrameServices.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/StringTable.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/sound/QBSoundManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// How many of a place test's candidates are picked out in key order before the rest are sorted.
constexpr int PLACE_CANDIDATES_PICKED = 4;
// A neighbour list no longer than this is read first for anyone in reach: setting up the index's
// walk costs more than reading so few, four records a round, and most places have no one (the
// played battles' lists of nine to sixteen mostly have none in reach).
constexpr int PLACE_SHORT_LIST = 16;
// How many units the index's walk hands over are held on the stack; a larger crowd is walked
// again into the candidates' list.
constexpr int PLACE_FOUND_HELD = 64;

CPlayer* PlayerOrThrow(const AArray<CPlayer*>& aPlayers, int nPlayer)
{
    if (nPlayer >= aPlayers.GetCount())
        throw std::out_of_range("player index outside the player list");
    return aPlayers[nPlayer];
}

float Distance3D(const VECTOR& a, const VECTOR& b)
{
    const VECTOR d = a - b;
    return d.Length();
}

// Of the forms, the one farthest from the point; the first of equal ones.
CForm* Farthest(const AArray<CForm*>& aForms, const VECTOR& vPoint)
{
    CForm* pFarthest = nullptr;
    float fFarthest = 0.0f;
    for (CForm* pForm : aForms)
        if (const float f = Distance3D(pForm->GetPosition(), vPoint); !pFarthest || f > fFarthest)
        {
            pFarthest = pForm;
            fFarthest = f;
        }
    return pFarthest;
}
} // namespace

AArray<CForm*> CCore::CountAttackers(const CFormEnemy* pEnemy, int* pAutoCount, int* pCount) const
{
    AArray<CForm*> aAuto;
    int nCount = 0;
    void* pTarget = pEnemy ? pEnemy->GetTarget() : nullptr;
    for (CPlayer* pPlayer : m_aPlayers)
        for (int i = 0; pTarget && i < pPlayer->GetFormCount(); ++i)
        {
            CForm* pForm = pPlayer->GetForm(i);
            if (!pForm || !CountsAsAttacker(*pForm) || pForm->GetEnemy()->GetTarget() != pTarget)
                continue;
            ++nCount;
            if (IsOnAutoAttack(*pForm))
                aAuto.Add(pForm);
        }
    if (pAutoCount)
        *pAutoCount = aAuto.GetCount();
    if (pCount)
        *pCount = nCount;
    return aAuto;
}

CForm* CCore::FindFarthestAutoAttacker(const CFormEnemy* pEnemy, int* pAutoCount, int* pCount) const
{
    const AArray<CForm*> aAuto = CountAttackers(pEnemy, pAutoCount, pCount);
    return pEnemy ? Farthest(aAuto, pEnemy->GetAimPoint().m_vPosition) : nullptr;
}

AArray<CForm*> CCore::GetFormsAttackingObject(const CEnemyObject* pObject, int* pCount) const
{
    AArray<CForm*> aAuto;
    int nCount = 0;
    for (CPlayer* pPlayer : m_aPlayers)
        for (int i = 0; pObject && i < pPlayer->GetFormCount(); ++i)
        {
            CForm* pForm = pPlayer->GetForm(i);
            if (!pForm || !pForm->GetEnemy() || pForm->IsDead() || pForm->GetState() == CForm::STATE_ROUTED ||
                pForm->GetEnemy()->GetObject() != pObject)
                continue;
            ++nCount;
            if (IsOnAutoAttack(*pForm))
                aAuto.Add(pForm);
        }
    if (pCount)
        *pCount = nCount;
    return aAuto;
}

CForm* CCore::GetFarthestFormAttackingObject(const CEnemyObject* pObject) const
{
    if (!pObject)
        return nullptr;
    return Farthest(GetFormsAttackingObject(pObject, nullptr), pObject->GetPosition());
}

CForm* CCore::GetFormByIndex(int nForm, int nPlayer) const
{
    if (nForm < 0 || nPlayer < 0)
        return nullptr;
    const CPlayer* pPlayer = PlayerOrThrow(m_aPlayers, nPlayer);
    // The index comes from a save, a replay or a message: a form past the list is none.
    return nForm < pPlayer->GetFormCount() ? pPlayer->GetForm(nForm) : nullptr;
}

CArmy* CCore::GetArmyByIndex(int nArmy, int nPlayer) const
{
    if (nArmy < 0 || nPlayer < 0)
        return nullptr;
    return PlayerOrThrow(m_aPlayers, nPlayer)->GetArmy(nArmy);
}

AArray<CForm*> CCore::GetFormsByIndex(const AArray<SFormPlayerIndex>& aIndexes) const
{
    AArray<CForm*> aForms;
    for (const SFormPlayerIndex& index : aIndexes)
        aForms.Add(GetFormByIndex(index));
    return aForms;
}

AArray<CArmy*> CCore::GetArmiesByIndex(const AArray<SArmyPlayerIndex>& aIndexes) const
{
    AArray<CArmy*> aArmies;
    for (const SArmyPlayerIndex& index : aIndexes)
        aArmies.Add(GetArmyByIndex(index));
    return aArmies;
}

CUnit* CCore::GetUnitByIndex(const SUnitFormPlayerIndex& index) const
{
    if (index.m_nUnit < 0)
        return nullptr;
    const CForm* pForm = GetFormByIndex(index.m_nForm, index.m_nPlayer);
    return pForm ? pForm->GetUnit(index.m_nUnit) : nullptr;
}

CForm* CCore::FindFormByIndex(const SFormPlayerIndex& index) const
{
    return index.m_nPlayer < GetPlayerCount() ? GetFormByIndex(index) : nullptr;
}

CUnit* CCore::FindUnitByIndex(const SUnitFormPlayerIndex& index) const
{
    return index.m_nPlayer < GetPlayerCount() ? GetUnitByIndex(index) : nullptr;
}

AArray<CUnit*> CCore::GetUnitsByIndex(const AArray<SUnitFormPlayerIndex>& aIndexes) const
{
    AArray<CUnit*> aUnits;
    for (const SUnitFormPlayerIndex& index : aIndexes)
        aUnits.Add(GetUnitByIndex(index));
    return aUnits;
}

CEnemyObject* CCore::FindEnemyObjectByActor(const void* pActor) const
{
    if (!pActor)
        return nullptr;
    for (const auto& entry : m_mapEnemyObjects)
        if (entry.second->GetSourceObject() == pActor)
            return entry.second;
    return nullptr;
}

bool CCore::GetPlacement(int nIndex, VECTOR& vPosition, int& nValue1, int& nValue2) const
{
    if (nIndex < 0 || nIndex >= GetPlacementCount())
        return false;
    const auto it = std::next(m_mapPlacements.begin(), nIndex);
    vPosition = it->first;
    nValue1 = it->second.nValue1;
    nValue2 = it->second.nValue2;
    return true;
}

float CCore::GetUnitRadius(const CUnit* pUnit, bool bSquared)
{
    if (!pUnit)
        return 0.0f;
    float fRadius = bSquared ? pUnit->m_Properties.m_fRadiusSquared : pUnit->m_Properties.m_fRadius;
    const CForm* pForm = pUnit->GetForm();
    if (pForm && pForm->GetState() == CForm::STATE_FIGHTING)
    {
        const float fFactor = gpConstArray->GetFloat(pUnit->IsOnFoot() ? CORE_UNITMERET_SZORZO_HA_A_FORM_HARCOL
                                                                        : CORE_UNITMERET_SZORZO_HA_A_FORM_HARCOL_LOVAS);
        fRadius *= bSquared ? fFactor * fFactor : fFactor;
    }
    return fRadius;
}

namespace
{
// The unit's radius and its square as GetUnitRadius gives them, its form's state read once.
void MoverRadii(const CUnit& unit, float& fRadius, float& fRadiusSq)
{
    fRadius = unit.m_Properties.m_fRadius;
    fRadiusSq = unit.m_Properties.m_fRadiusSquared;
    const CForm* pForm = unit.GetForm();
    if (pForm && pForm->GetState() == CForm::STATE_FIGHTING)
    {
        const float fFactor = gpConstArray->GetFloat(unit.IsOnFoot() ? CORE_UNITMERET_SZORZO_HA_A_FORM_HARCOL
                                                                     : CORE_UNITMERET_SZORZO_HA_A_FORM_HARCOL_LOVAS);
        fRadius *= fFactor;
        fRadiusSq *= fFactor * fFactor;
    }
}

// Whether a foot unit's circle, widened by the mover's factor and allowance, takes in the place;
// the squared distance comes out.
inline bool IsInCircle(const VECTOR& vOther, float fRadius, const VECTOR& vPlace, float fAllowance, float fFactor,
                       float& fDistanceSq)
{
    const float dx = vOther.x - vPlace.x;
    const float dy = vOther.y - vPlace.y;
    fDistanceSq = dx * dx + dy * dy;
    return fRadius * fRadius + fRadius * fFactor + fAllowance > fDistanceSq;
}

inline bool IsInCircle(float xOther, float yOther, float fRadius, const VECTOR& vPlace, float fAllowance,
                       float fFactor)
{
    const float dx = xOther - vPlace.x;
    const float dy = yOther - vPlace.y;
    return fRadius * fRadius + fRadius * fFactor + fAllowance > dx * dx + dy * dy;
}

// Whether a place test of the unit is one of the run of local tests of that unit: a place within
// the run's range of its centre. A run that reaches far would gather nearly as much as the index
// holds around the mover.
bool IsWithinRun(const CUnit* pUnit, const CUnit* pRunUnit, const VECTOR& vCentre, float fRange, float fMaxRange,
                 float x, float y)
{
    if (!pUnit || pUnit != pRunUnit || !(fRange >= 0.0f) || !(fRange <= fMaxRange))
        return false;
    const float dx = x - vCentre.x;
    const float dy = y - vCentre.y;
    return dx * dx + dy * dy <= fRange * fRange;
}

inline bool IsInFootCircle(const CUnit* pOther, const VECTOR& vPlace, float fAllowance, float fFactor,
                           float& fDistanceSq)
{
    return IsInCircle(pOther->GetPosition(), CCore::GetUnitRadius(pOther, false), vPlace, fAllowance, fFactor,
                      fDistanceSq);
}

// Whether the walk hands over a unit of the record, its reach test answered already.
inline bool IsHanded(const SBodyPlace& place, bool bInReach, bool bRiders)
{
    return place.nOnFoot != 0 ? bInReach : bRiders;
}

// Whether the index's walk around (x, y) would hand over no unit of the mover's neighbour list
// but the mover: no foot soldier passes the walk's own reach test from his record's place, and no
// rider is read while footprints are in play. The list holds every unit the walk can reach, so
// the place is then free of units. Made part of the test, which most tests end in: no call, and
// its read of the list's places folds into the test's own search for the list.
[[gnu::always_inline]] inline bool NoneInReach(const CPlacementChecker& grid, const AArray<CUnit*>& aNear,
                                               const CUnit* pMover, float x, float y, float fReach)
{
    const CPlacementChecker::PlaceList* pPlaces = grid.GetNeighbourPlaces(&aNear);
    if (!pPlaces)
        return false;
    const float fReachSq = fReach * fReach;
    const bool bRiders = CUnit::AnyFootprintSet();
    const SBodyPlace* const* apPlaces = pPlaces->data();
    const int nCount = aNear.GetCount();
    int i = 0;
#if defined(__SSE2__)
    // Two records at once: each pair of lanes makes the walk's steps, the differences, their
    // squares and their sum, in the same order.
    const __m128 vPlace = _mm_setr_ps(x, y, x, y);
    const __m128 vReachSq = _mm_set1_ps(fReachSq);
    // Four, while no rider is read: a unit handed over then stands in reach, and most lists have
    // no one in reach, so four such records are passed over by one test.
    if (!bRiders)
        for (; i + 3 < nCount; i += 4)
        {
            const __m128 vFirst = _mm_loadh_pi(
                _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&apPlaces[i]->x)),
                reinterpret_cast<const __m64*>(&apPlaces[i + 1]->x));
            const __m128 vSecond = _mm_loadh_pi(
                _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&apPlaces[i + 2]->x)),
                reinterpret_cast<const __m64*>(&apPlaces[i + 3]->x));
            const __m128 vFirstSquares = _mm_mul_ps(_mm_sub_ps(vFirst, vPlace), _mm_sub_ps(vFirst, vPlace));
            const __m128 vSecondSquares = _mm_mul_ps(_mm_sub_ps(vSecond, vPlace), _mm_sub_ps(vSecond, vPlace));
            const __m128 vSums = _mm_add_ps(_mm_shuffle_ps(vFirstSquares, vSecondSquares, _MM_SHUFFLE(2, 0, 2, 0)),
                                            _mm_shuffle_ps(vFirstSquares, vSecondSquares, _MM_SHUFFLE(3, 1, 3, 1)));
            const int nInReach = _mm_movemask_ps(_mm_cmple_ps(vSums, vReachSq));
            if (nInReach == 0)
                continue;
            for (int k = 0; k < 4; ++k)
                if ((nInReach >> k & 1) != 0 && apPlaces[i + k]->nOnFoot != 0 && aNear[i + k] != pMover)
                    return false;
        }
    for (; i + 1 < nCount; i += 2)
    {
        const SBodyPlace& a = *apPlaces[i];
        const SBodyPlace& b = *apPlaces[i + 1];
        const __m128 vAt = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&a.x)),
                                        reinterpret_cast<const __m64*>(&b.x));
        const __m128 vDelta = _mm_sub_ps(vAt, vPlace);
        const __m128 vSquares = _mm_mul_ps(vDelta, vDelta);
        const __m128 vSums = _mm_add_ps(vSquares, _mm_shuffle_ps(vSquares, vSquares, _MM_SHUFFLE(2, 3, 0, 1)));
        const int nInReach = _mm_movemask_ps(_mm_cmple_ps(vSums, vReachSq));
        if ((IsHanded(a, (nInReach & 1) != 0, bRiders) && aNear[i] != pMover) ||
            (IsHanded(b, (nInReach & 4) != 0, bRiders) && aNear[i + 1] != pMover))
            return false;
    }
#endif
    for (; i < nCount; ++i)
    {
        const SBodyPlace& place = *apPlaces[i];
        const float dx = place.x - x;
        const float dy = place.y - y;
        if (IsHanded(place, dx * dx + dy * dy <= fReachSq, bRiders) && aNear[i] != pMover)
            return false;
    }
    return true;
}

// Whether the other unit stands farther off in the net than units collide at, from the place's
// column and row; no net, or a cell not of the net, is far off. Left to the compiler, which calls
// it: made part of the place test, it cost every test registers.
inline bool IsFarOffInNet(const C_Halo* pNet, const CUnit& other, int nColumn, int nRow)
{
    const int nCellLimit = gpConstArray->GetInt(CORE_UNITOK_NEM_LOGNAK_EGYMASBA_HA_TAVOLABB_VANNAK_HALOPONTOKBAN);
    int nOtherColumn = 0;
    int nOtherRow = 0;
    return !pNet || !pNet->GetCellColRow(other.GetCell(), nOtherColumn, nOtherRow) ||
           std::abs(nOtherColumn - nColumn) > nCellLimit || std::abs(nOtherRow - nRow) > nCellLimit;
}

// IsFarOffInNet for a unit tried at a place whose cell, of the net, is given: one standing in that
// very cell is no farther off than any limit at or above nought, and nearly half the blockers in a
// crowd stand there, so the place's column and row are worked out only for the others. Out of
// line as IsFarOffInNet is: the compare in place cost every test registers.
[[gnu::noinline]] bool IsFarOffFromCell(const C_Halo* pNet, const CUnit& other, const MovementVertex* pPlaceCell)
{
    if (other.GetCell() == pPlaceCell)
        return gpConstArray->GetInt(CORE_UNITOK_NEM_LOGNAK_EGYMASBA_HA_TAVOLABB_VANNAK_HALOPONTOKBAN) < 0;
    int nColumn = 0;
    int nRow = 0;
    pNet->GetCellColRow(pPlaceCell, nColumn, nRow);
    return IsFarOffInNet(pNet, other, nColumn, nRow);
}

// The square root, correctly rounded as std::sqrt gives it, always as the one instruction: at the
// end of a search the compiler called the library for it.
[[gnu::always_inline]] inline float RootOf(float f)
{
#if defined(__SSE2__)
    return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(f)));
#else
    return std::sqrt(f);
#endif
}

// Whether a foot soldier stands where the index's item says, as wide and in the form it says, by
// the bits: then the collision test's circle, made from the soldier himself, is the very one made
// from the item.
inline bool StandsAsItemSays(const CPlaceIndex::SItem& item, const CUnit& unit)
{
    const VECTOR& vAt = unit.GetPosition();
    return item.bOnFoot && unit.IsOnFoot() && item.pForm == unit.GetForm() &&
           std::bit_cast<std::uint32_t>(item.x) == std::bit_cast<std::uint32_t>(vAt.x) &&
           std::bit_cast<std::uint32_t>(item.y) == std::bit_cast<std::uint32_t>(vAt.y) &&
           std::bit_cast<std::uint32_t>(item.fRadius) == std::bit_cast<std::uint32_t>(unit.m_Properties.m_fRadius);
}

// The index's walk of the foot soldiers around (x, y) for a crowd too large for the held ones:
// every one but the mover goes to the list, in the walk's order.
[[gnu::noinline]] void FindAllFootNear(const CPlaceIndex& index, const CUnit* pMover, float x, float y, float fReach,
                                       int nGridX, int nGridY, int nMoverItem,
                                       std::vector<const CPlaceIndex::SItem*>& apFound)
{
    index.VisitFootNearExcept(x, y, fReach, nGridX, nGridY, nMoverItem, [&](const CPlaceIndex::SItem& item) {
        if (item.pUnit != pMover)
            apFound.push_back(&item);
    });
}
} // namespace

bool CCore::TestUnitCollision(const CUnit* pUnit, const VECTOR& vPlace, CUnit* pOther, CUnit** ppBlocker,
                              float* pfDistance, int nColumn, int nRow, float fAllowance, float fFactor)
{
    if (!pOther || !pOther->IsAlive() || pOther == pUnit)
        return true;
    const auto isFarOff = [&] { return IsFarOffInNet(m_pBattleNet, *pOther, nColumn, nRow); };
    const VECTOR& vOther = pOther->GetPosition();
    if (pOther->IsOnFoot())
    {
        // The circle first: it rules out nearly every unit, and both tests must pass.
        float fDistanceSq = 0.0f;
        if (!IsInFootCircle(pOther, vPlace, fAllowance, fFactor, fDistanceSq) || isFarOff())
            return true;
        if (pfDistance)
            *pfDistance = std::sqrt(fDistanceSq);
    }
    else
    {
        if (isFarOff())
            return true;
        // A mounted unit without a footprint for the mover's class has nothing to block with.
        const SUnitFootprint* pFootprint = pOther->GetFootprint(pUnit ? pUnit->GetFootprintClass() : 0);
        if (!pFootprint || !pUnit)
            return true;
        const VECTOR& vFrom = pUnit->GetPosition();
        if (!pFootprint->IsOutside(vFrom.x, vFrom.y) || pFootprint->IsOutside(vPlace.x, vPlace.y))
            return true;
        if (pfDistance)
        {
            const float dx = vOther.x - vPlace.x, dy = vOther.y - vPlace.y, dz = vOther.z - vPlace.z;
            *pfDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
    }
    if (ppBlocker)
        *ppBlocker = pOther;
    return false;
}

namespace
{
// The obstacle test of a unit whose radius and its square are worked out already.
bool IsClearOfObstaclesFor(const CObstacleChecker& obstacles, float fRadius, float fRadiusSq, float x, float y)
{
    const AArray<SObstacleData>* pObstacles = obstacles.FindObstaclesAt(x, y);
    if (!pObstacles)
        return true;
    for (const SObstacleData& obstacle : *pObstacles)
    {
        const float dx = x - obstacle.x;
        const float dy = y - obstacle.y;
        if (fRadiusSq + (fRadius * obstacle.radius * 2.0f + obstacle.radiusSq) > dx * dx + dy * dy)
            return false;
    }
    return true;
}
} // namespace

bool CCore::IsClearOfObstacles(const CUnit* pUnit, float x, float y) const
{
    return IsClearOfObstaclesFor(m_ObstacleChecker, GetUnitRadius(pUnit, false), GetUnitRadius(pUnit, true), x, y);
}

const CPlayer* CCore::FindListingPlayer(const CForm* pForm) const
{
    return FindListingPlayerInline(pForm);
}

[[gnu::always_inline]] inline const CPlayer* CCore::FindListingPlayerInline(const CForm* pForm) const
{
    if (!pForm)
        return nullptr;
    // Where the form says it is listed, mostly, and the player where its own index says.
    const CPlayer* pOwner = pForm->GetPlayer();
    const int nIndex = pForm->GetIndex();
    if (pOwner && nIndex >= 0 && nIndex < pOwner->GetFormCount() && pOwner->GetForm(nIndex) == pForm)
    {
        const int nPlayer = pOwner->GetIndex();
        if (nPlayer >= 0 && nPlayer < m_aPlayers.GetCount() && m_aPlayers[nPlayer] == pOwner)
            return pOwner;
    }
    return SearchListingPlayer(pForm);
}

const CPlayer* CCore::SearchListingPlayer(const CForm* pForm) const
{
    // A form listed where it says, by a player listed elsewhere; otherwise wherever a player
    // lists it.
    const CPlayer* pOwner = pForm->GetPlayer();
    const int nIndex = pForm->GetIndex();
    if (pOwner && nIndex >= 0 && nIndex < pOwner->GetFormCount() && pOwner->GetForm(nIndex) == pForm)
    {
        for (const CPlayer* pPlayer : m_aPlayers)
            if (pPlayer == pOwner)
                return pPlayer;
    }
    for (const CPlayer* pPlayer : m_aPlayers)
        for (int i = 0; i < pPlayer->GetFormCount(); ++i)
            if (pPlayer->GetForm(i) == pForm)
                return pPlayer;
    return nullptr;
}

// Out of line: only a test the index cannot answer walks the list, and in place its code cost
// every other test registers.
template <typename CANDIDATE>
[[gnu::noinline]] bool CCore::FindPlaceBlockerInList(const SPlaceProbe& probe, CANDIDATE isCandidate)
{
    // Read in place (nothing below changes the grid), by form: neighbours of forms too far
    // off to matter are passed over unread.
    const CPlacementChecker::SFormGroups* pGroups = nullptr;
    bool bBlocked = false;
    int nColumn = 0;
    int nRow = 0;
    m_pBattleNet->GetCellColRow(probe.pCell, nColumn, nRow);
    const AArray<CUnit*>* pNear = m_PlacementChecker.FindNeighbours(probe.pUnit, &pGroups);
    const CPlacementChecker::PlaceList* pPlaces = m_PlacementChecker.GetNeighbourPlaces(pNear);
    if (pNear && pPlaces)
        CPlacementChecker::VisitByFormWith<float>(
            *pNear, *pGroups, isCandidate,
            [&](CUnit* pOther, float fRadiusFactor, int nAt) {
                // A foot soldier whose circle misses the place blocks nothing, living or not,
                // the mover itself included: the circle needs only its place and size, which
                // the compact place records hold, and the full test is left for the few that
                // remain.
                const SBodyPlace& place = *(*pPlaces)[static_cast<size_t>(nAt)];
                if (place.nOnFoot != 0 && !IsInCircle(place.x, place.y, place.fRadius * fRadiusFactor, probe.vPlace,
                                                      probe.fAllowance, probe.fFactor))
                    return false;
                bBlocked = !TestUnitCollision(probe.pUnit, probe.vPlace, pOther, probe.ppBlocker, probe.pfDistance,
                                              nColumn, nRow, probe.fAllowance, probe.fFactor);
                return bBlocked;
            },
            FindLocalNeighbours(probe.pUnit, *pNear, probe.vPlace.x, probe.vPlace.y, probe.fAllowance,
                                probe.fFactor));
    return bBlocked;
}

// Made part of the test, so that its probe and the form's closure stay in registers.
template <typename CANDIDATE>
[[gnu::always_inline]] inline int CCore::FindPlaceBlockerNear(const SPlaceProbe& probe, CANDIDATE isCandidate,
                                                              float fFightingFactor)
{
    CPlaceIndex* pIndex = m_PlacementChecker.GetPlaceIndex();
    if (!pIndex)
        return -1;
    const int nGrid = m_PlacementChecker.GetGridIndexOf(gpCore ? gpCore->GetBattleNet() : nullptr, probe.pUnit);
    const AArray<CUnit*>* pNear = m_PlacementChecker.GetNeighbourList(nGrid);
    if (!pNear || pNear->GetCount() == 0)
        return 0;
    const float fReach = pIndex->GetFootReach(fFightingFactor, probe.fFactor, probe.fAllowance);
    // So wide a reach takes in about as many units as the list holds.
    if (!(fReach <= PLACE_INDEX_MAX_REACH))
        return -1;
    std::vector<const CPlaceIndex::SItem*>& apFound = m_aPlaceCandidates;
    const float x = probe.vPlace.x;
    const float y = probe.vPlace.y;
    // A short list is read first, unless the mover runs tests around where he stands, which
    // read the units gathered for the run.
    if (pNear->GetCount() <= PLACE_SHORT_LIST && probe.pUnit != m_LocalPlaceTests.pUnit &&
        NoneInReach(m_PlacementChecker, *pNear, probe.pUnit, x, y, fReach))
        return 0;
    // The items' forms only for a test that asks them: the short list reads the records' places.
    pIndex->KeepFormsCurrent(CUnit::GetFormChangeCount());
    // The list was found, so the index lies on the grid: neither it nor the width is negative,
    // and the unsigned division needs no sign extension.
    const auto nGridWidth = static_cast<unsigned>(m_PlacementChecker.GetGridWidth());
    const auto nGridX = static_cast<int>(static_cast<unsigned>(nGrid) % nGridWidth);
    const auto nGridY = static_cast<int>(static_cast<unsigned>(nGrid) / nGridWidth);
    // The form's answer and the circle decide nothing but whether a unit is tried, so they
    // are asked of the units the index hands over as each comes up in key order. The neighbour
    // list keeps its units in key order: the first blocker found in that order is the one the
    // list gives. An item holds its record's place and shape as the record does. In place at
    // both its calls, as the collision test's wrapper below: out of line, each paid for a call.
    SFormAnswer aForms[FORM_ANSWERS];
    int nForms = 0;
    const auto accepts = [&](const CPlaceIndex::SItem& item) __attribute__((always_inline)) {
        const CForm* pForm = item.pForm;
        const SFormAnswer* pAnswer = nullptr;
        for (int f = 0; f < nForms && !pAnswer; ++f)
            if (aForms[f].pForm == pForm)
                pAnswer = &aForms[f];
        SFormAnswer answer{pForm, false, 0.0f};
        if (!pAnswer)
        {
            answer.bAccepted = isCandidate(pForm, answer.fRadiusFactor);
            if (nForms < FORM_ANSWERS)
                aForms[nForms++] = answer;
            pAnswer = &answer;
        }
        if (!pAnswer->bAccepted)
            return false;
        return !item.bOnFoot || IsInCircle(item.x, item.y, item.fRadius * pAnswer->fRadiusFactor, probe.vPlace,
                                           probe.fAllowance, probe.fFactor);
    };
    // The units in reach first, in the index's order; then they are asked in key order.
    // The mover never blocks his own place, so he is passed over before his form is asked.
    const auto found = [&](const CPlaceIndex::SItem& item) {
        if (item.pUnit != probe.pUnit)
            apFound.push_back(&item);
    };
    // His own item, where the index holds it, is passed over before its place is read.
    const int nMoverItem = pIndex->ItemOfUnit(probe.pUnit, probe.pUnit->GetBodyPlace().Get());
    // A run of tests around where the mover stands reads the units gathered for the run.
    const SLocalPlaceTests& local = m_LocalPlaceTests;
    const bool bLocal = IsWithinRun(probe.pUnit, local.pUnit, local.vCentre, local.fRange, PLACE_INDEX_MAX_REACH, x, y) &&
                        pIndex->UseLocalSet(CPlaceIndex::SLocalKey{probe.pUnit, local.vCentre.x, local.vCentre.y,
                                                                   local.fRange, fReach, nGridX, nGridY});
    // The walk itself calls nothing, so that it keeps its values in registers: the first ones
    // found are held here, and only a larger crowd, a run's units or riders go to the list. It
    // passes over the mover's item, the only one of his (a record enters under its own body's
    // unit), unread, so what it hands over is not asked whose it is: the mover, were he handed
    // over, would leave his place free in any case.
    const CPlaceIndex::SItem* apHeld[PLACE_FOUND_HELD];
    const CPlaceIndex::SItem** pFirst = apHeld;
    int nFound = 0;
    if (!bLocal)
        pIndex->VisitFootNearExcept(x, y, fReach, nGridX, nGridY, nMoverItem, [&](const CPlaceIndex::SItem& item) {
            if (nFound < PLACE_FOUND_HELD)
                apHeld[nFound] = &item;
            ++nFound;
        });
    // A mounted unit blocks by its footprint for the mover's class alone: until a unit has
    // one, the riders are passed over unread.
    const bool bRiders = CUnit::AnyFootprintSet();
    if (bLocal || bRiders || nFound > PLACE_FOUND_HELD)
    {
        apFound.clear();
        if (bLocal)
            pIndex->VisitLocalFootExcept(x, y, fReach, nMoverItem, found);
        else if (nFound <= PLACE_FOUND_HELD)
            apFound.assign(apHeld, apHeld + nFound);
        else
            FindAllFootNear(*pIndex, probe.pUnit, x, y, fReach, nGridX, nGridY, nMoverItem, apFound);
        if (bRiders)
        {
            if (bLocal)
                pIndex->VisitLocalMounted(found);
            else
                pIndex->VisitMountedNear(nGridX, nGridY, found);
        }
        pFirst = apFound.data();
        nFound = static_cast<int>(apFound.size());
    }
    else if (nFound == 0)
        return 0;
    const auto byKey = [](const CPlaceIndex::SItem* pA, const CPlaceIndex::SItem* pB) { return pA->key < pB->key; };
    // The collision test takes the place by reference: a copy made here, not the probe's own,
    // lets the probe stay in registers.
    const VECTOR vPlace = probe.vPlace;
    // Every unit tried has passed accepts, a foot soldier by the item's circle: where he stands as
    // his item says, the collision test's circle passes as well, and only his life and his
    // distance in the net are left to ask, with the distance from the item's place. The place's
    // column and row in the net are worked out only for a unit that needs them: most tests have
    // none, and most blockers stand as their items say.
    const auto blocks = [&](const CPlaceIndex::SItem* pItem) __attribute__((always_inline)) {
        CUnit* pOther = pItem->pUnit;
        if (!pOther || !StandsAsItemSays(*pItem, *pOther))
        {
            int nColumn = 0;
            int nRow = 0;
            m_pBattleNet->GetCellColRow(probe.pCell, nColumn, nRow);
            return !TestUnitCollision(probe.pUnit, vPlace, pOther, probe.ppBlocker, probe.pfDistance, nColumn, nRow,
                                      probe.fAllowance, probe.fFactor);
        }
        if (!pOther->IsAlive() || pOther == probe.pUnit || IsFarOffFromCell(m_pBattleNet, *pOther, probe.pCell))
            return false;
        if (probe.pfDistance)
        {
            const float dx = pItem->x - vPlace.x;
            const float dy = pItem->y - vPlace.y;
            *probe.pfDistance = RootOf(dx * dx + dy * dy);
        }
        if (probe.ppBlocker)
            *probe.ppBlocker = pOther;
        return true;
    };
    // A foot soldier the form and the circle let through blocks unless he is dead or far off
    // in the net, so in a crowd the first unit in key order mostly decides: the first few units
    // are picked out one at a time, each asked about only when his turn comes, so that the
    // units behind the blocker are never asked. The answers are pure reads and a unit that
    // leaves the place free writes nothing, so the units tried and their order are those of
    // asking every unit first. Only a longer run of units that leave the place free sorts out
    // the rest and sorts them.
    auto itLeft = pFirst + nFound;
    for (int nPicked = 0; nPicked < PLACE_CANDIDATES_PICKED && itLeft != pFirst; ++nPicked)
    {
        const auto itFirst = std::min_element(pFirst, itLeft, byKey);
        if (accepts(**itFirst) && blocks(*itFirst))
            return 1;
        --itLeft;
        std::iter_swap(itFirst, itLeft);
    }
    const CPlaceIndex::SItem** pKept = pFirst;
    for (const CPlaceIndex::SItem* const* p = pFirst; p != itLeft; ++p)
        if (accepts(**p))
            *pKept++ = *p;
    std::sort(pFirst, pKept, byKey);
    for (auto it = pFirst; it != pKept; ++it)
        if (blocks(*it))
            return 1;
    return 0;
}

bool CCore::IsPlaceFree(CUnit* pUnit, float x, float y, CUnit** ppBlocker, float* pfDistance)
{
    if (ppBlocker)
        *ppBlocker = nullptr;
    if (pfDistance)
        *pfDistance = -1.0f;
    // No mover, no place: asked before the cell, so that the cell's tests stand alone.
    if (!pUnit)
        return false;
    MovementVertex* pCell = m_pBattleNet ? m_pBattleNet->GetCellAt(x, y) : nullptr;
    if (!pCell)
        return false;
    if (pCell->GetGroundCode() == TEREPTIPUS_UNIT_AKADALY)
        return false;
    const CForm* pOwnForm = pUnit->GetForm();

    // Forms near enough to matter; the own side's only while they hold their ground. Asked
    // only of the forms the unit's neighbours belong to, and only of forms one of the players
    // lists. With the answer comes what the form's state multiplies its foot soldiers' radius by.
    const float fFightingFactor = gpConstArray->GetFloat(CORE_UNITMERET_SZORZO_HA_A_FORM_HARCOL);
    // Made part of the search's loop: a test in a crowd asks it once or twice, and out of line
    // every ask paid for a call and the reads through its closure.
    // What it reads of the constants and of the own form is read there, not by every test: most
    // tests find no form to ask. Its values are copies, so that no local need live in memory.
    const auto isCandidate = [this, pCell, pOwnForm, fFightingFactor](const CForm* pForm, float& fRadiusFactor)
                                 __attribute__((always_inline)) {
        // The form's own fields first: the search for its listing is the dearest test.
        if (!pForm || pForm->IsDead())
            return false;
        const int nNearSq =
            gpConstArray->GetInt(CORE_UNITOK_A_FORMKOZEPPONTTOL_ILYEN_TAVOLSAGIG_AKADALYOK_NEGYZET);
        const int nDistanceSq = C_Halo::GetCellDistanceSq(pCell, pForm->GetCell());
        if (nDistanceSq >= nNearSq && pForm != pOwnForm)
            return false;
        const CPlayer* pPlayer = FindListingPlayerInline(pForm);
        if (!pPlayer)
            return false;
        if (pOwnForm && pPlayer == pOwnForm->GetPlayer())
        {
            const bool bSettled = pForm->GetState() == CForm::STATE_MOVING || pForm->IsIdleState();
            if (pForm->GetFlag(CForm::FLAG_SHOOTING) || (bSettled && !pForm->GetFlag(CForm::FLAG_MELEE_UNDER_WAY)))
                return false;
        }
        fRadiusFactor = pForm->GetState() == CForm::STATE_FIGHTING ? fFightingFactor : 1.0f;
        return true;
    };

    float fRadius = 0.0f;
    float fAllowance = 0.0f;
    MoverRadii(*pUnit, fRadius, fAllowance);
    const float fFactor = 2.0f * fRadius;
    const VECTOR vPlace(x, y, 0.0f);
    // The list's search reads its probe out of line: it gets one of its own, so that the
    // index's stays in registers.
    const int nBlocked =
        FindPlaceBlockerNear(SPlaceProbe{pUnit, vPlace, pCell, fAllowance, fFactor, ppBlocker, pfDistance},
                             isCandidate, fFightingFactor);
    if (nBlocked > 0 ||
        (nBlocked < 0 &&
         FindPlaceBlockerInList(SPlaceProbe{pUnit, vPlace, pCell, fAllowance, fFactor, ppBlocker, pfDistance},
                                isCandidate)))
        return false;
    return IsClearOfObstaclesFor(m_ObstacleChecker, fRadius, fAllowance, x, y);
}

void CCore::BeginLocalPlaceTests(const CUnit* pUnit, float fRange)
{
    m_LocalPlaceTests.pUnit = pUnit;
    m_LocalPlaceTests.vCentre = pUnit ? pUnit->GetPosition() : VECTOR();
    m_LocalPlaceTests.fRange = fRange;
    m_LocalPlaceTests.pList = nullptr;
    m_LocalPlaceTests.nListCount = 0;
    m_LocalPlaceTests.nTests = 0;
    m_LocalPlaceTests.anNear.clear();
}

void CCore::EndLocalPlaceTests()
{
    m_LocalPlaceTests.pUnit = nullptr;
    m_LocalPlaceTests.pList = nullptr;
}

const std::vector<int>* CCore::FindLocalNeighbours(const CUnit* pUnit, const AArray<CUnit*>& aList, float x, float y,
                                                   float fAllowance, float fFactor)
{
    SLocalPlaceTests& local = m_LocalPlaceTests;
    if (!pUnit || pUnit != local.pUnit || !(fFactor >= 0.0f) || !(local.fRange >= 0.0f))
        return nullptr;
    const float dx = x - local.vCentre.x;
    const float dy = y - local.vCentre.y;
    if (!(dx * dx + dy * dy <= local.fRange * local.fRange))
        return nullptr;
    if (local.pList == &aList && local.nListCount == aList.GetCount())
        return &local.anNear;
    // Most searches make one test or two: the neighbours are sorted out from the second on.
    if (++local.nTests < 2)
        return nullptr;
    // A foot soldier's circle is no wider than at the largest factor its form's state can give
    // it, and a place in the range is no nearer to it than the range allows; the spare unit
    // covers the rounding. A mounted soldier is always read.
    const float fWidest = std::max(1.0f, std::fabs(gpConstArray->GetFloat(CORE_UNITMERET_SZORZO_HA_A_FORM_HARCOL)));
    local.anNear.clear();
    // Soldiers of one size follow each other in the list: their reach is worked out once.
    float fLastRadius = -1.0f;
    float fReach = 0.0f;
    for (int i = 0; i < aList.GetCount(); ++i)
    {
        const CUnit* pOther = aList[i];
        if (pOther->IsOnFoot())
        {
            if (const float fRadius = std::fabs(pOther->m_Properties.m_fRadius) * fWidest; fRadius != fLastRadius)
            {
                fReach = local.fRange + std::sqrt(std::max(0.0f, fRadius * fRadius + fRadius * fFactor + fAllowance)) +
                         1.0f;
                fLastRadius = fRadius;
            }
            const float ox = pOther->GetPosition().x - local.vCentre.x;
            const float oy = pOther->GetPosition().y - local.vCentre.y;
            if (!(ox * ox + oy * oy <= fReach * fReach))
                continue;
        }
        local.anNear.push_back(i);
    }
    local.pList = &aList;
    local.nListCount = aList.GetCount();
    return &local.anNear;
}

CUnit* CCore::FindAttackableUnitAt(float x, float y) const
{
    const MovementVertex* pCell = m_pBattleNet ? m_pBattleNet->GetCellAt(x, y) : nullptr;
    if (!pCell)
        return nullptr;
    for (const CPlayer* pPlayer : m_aPlayers)
        for (int i = 0; i < pPlayer->GetFormCount(); ++i)
        {
            const CForm* pForm = pPlayer->GetForm(i);
            if (pForm->IsDead())
                continue;
            // The cell first: it rules out nearly every soldier, so the living flag, which lies
            // far from it in the unit, is read only of the few left. Both are plain reads. Two
            // soldiers a round, in their order, each read only once the one before is ruled out.
            const int nUnits = pForm->GetUnitCount();
            int j = 0;
            for (; j + 1 < nUnits; j += 2)
            {
                CUnit* pFirst = pForm->GetUnit(j);
                if (pFirst->GetCell() == pCell && pFirst->IsAlive())
                    return pFirst;
                CUnit* pSecond = pForm->GetUnit(j + 1);
                if (pSecond->GetCell() == pCell && pSecond->IsAlive())
                    return pSecond;
            }
            if (j < nUnits)
                if (CUnit* pLast = pForm->GetUnit(j); pLast->GetCell() == pCell && pLast->IsAlive())
                    return pLast;
        }
    return nullptr;
}

// Messages to the player

void CCore::ShowMessageWithSound(const CString& sText, int nValue, int nSound)
{
    if (IShellServices* pShell = GetShellServices())
        if (CQBSoundManager* pSounds = pShell->GetSoundManager())
            pSounds->PlaySound(nSound);
    if (gpCoreFrameServices)
        gpCoreFrameServices->AddMessage(sText, nValue);
}

void CCore::ShowMessageWithSound(UINT nTextNumber, int nValue, int nSound)
{
    ShowMessageWithSound(LoadDllString(nTextNumber), nValue, nSound);
}

void CCore::ShowBattleMessage(UINT nTitleNumber, UINT nTextNumber, int nValue)
{
    if (gpCoreFrameServices)
        gpCoreFrameServices->AddBattleEvent(LoadDllString(nTitleNumber), LoadDllString(nTextNumber), nValue);
}
