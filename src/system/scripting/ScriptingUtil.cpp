/*
 * Answers the scripts' questions about forms, armies and players, and turns their wishes into
 * commands. The queries walk a player's forms or an army's list and share the small tests
 * IsFormActive, PassesSwitches and IsFormNearPoint. The order functions fill a CCommandItem, with
 * the cell under the target point where one is needed, and pass it to the core through QueueOrder;
 * they return nothing, so a caller does not learn that an order was dropped. CreateArmy is the
 * exception: it hands its command straight to the new army. The last two functions store and load
 * point lists.
 */
#include "system/scripting/ScriptingUtil.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/battlenet/Halo.h"
#include "system/battlenet/MovementVertex.h"
#include "system/campaign/MissionManager.h"
#include "system/core/Core.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/scripting/ScriptLog.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr int ARMY_ARRANGEMENT_SMALL = 4;
constexpr int ARMY_ARRANGEMENT_LARGE = 5;
constexpr int ARMY_SMALL_FORM_LIMIT = 13;
constexpr UINT ARMY_SLOT_MODE = 2;
constexpr UINT POINT_2D_BYTES = 8;
constexpr UINT POINT_3D_BYTES = 12;

// IsFormActive comes first because it also rejects null, which the flag and state tests rely on. A
// switch that is false leaves its test out.
bool PassesSwitches(const CForm* pForm, bool bControllableOnly, bool bFightingOnly)
{
    return IsFormActive(pForm) && (!bControllableOnly || pForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK)) &&
           (!bFightingOnly || pForm->GetState() == CForm::STATE_FIGHTING);
}

// The player holds forms first .. first + count - 1.
bool HoldsRange(const CPlayer* pPlayer, int nFirst, int nCount)
{
    // The sum is made in 64 bits, so a huge first index plus a count cannot overflow and pass.
    // First 5 and count 3 need at least 8 forms. A count of 0 passes, so callers that need at
    // least one form test the count themselves.
    return pPlayer && nFirst >= 0 && nCount >= 0 &&
           static_cast<long long>(nFirst) + nCount <= pPlayer->GetFormCount();
}

// The cell starts as null and stays so without a core or a net; the order functions then give no
// order.
MovementVertex* CellAt(const VECTOR& vPoint)
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    MovementVertex* pCell = nullptr;
    if (pNet)
        pNet->GetCellRef(pCell, vPoint.x, vPoint.y);
    return pCell;
}

// The line number comes from the calling function, so the core is told which order function made
// the command. Without a core the order is dropped.
void QueueOrder(const CCommandItem& item, int nLine)
{
    if (gpCore)
        gpCore->AddCommand(item, __FILE__, nLine);
}
} // namespace

bool IsFormActive(const CForm* pForm)
{
    return pForm && !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

bool IsFormNearPoint(const CForm* pForm, const VECTOR& vPoint, float fRadius)
{
    // Squares are compared, which saves the root. The test is strict: at offsets 6 and 8 with
    // radius 10, 100 < 100 fails, so a form exactly on the edge is not near, and a radius of 0
    // matches nothing.
    return pForm && DistanceSq2D(pForm->GetPosition(), vPoint) < fRadius * fRadius;
}

// One near form is enough, whether or not it is active; an army without forms is never near.
bool IsArmyNearPoint(const CArmy* pArmy, const VECTOR& vPoint, float fRadius)
{
    if (!pArmy)
        return false;
    for (const CForm* pForm : pArmy->GetForms())
        if (IsFormNearPoint(pForm, vPoint, fRadius))
            return true;
    return false;
}

// A single form in another state makes the whole army busy. An army without forms counts as idle,
// a null army does not.
bool IsArmyIdle(const CArmy* pArmy)
{
    if (!pArmy)
        return false;
    for (const CForm* pForm : pArmy->GetForms())
        if (pForm->GetState() != CForm::STATE_STANDING && pForm->GetState() != CForm::STATE_HOLDING)
            return false;
    return true;
}

int GiveArmyToAI(CPlayer* pPlayer, CArmy* pArmy)
{
    if (!pPlayer || !pArmy)
        return -1;
    // The cast gives null when the player has no AI or one of another type, and the answer is then
    // -1.
    auto* pAI = dynamic_cast<CLevel0AI*>(pPlayer->GetAI());
    return pAI ? pAI->ReceiveArmy(pArmy) : -1;
}

int CountDeadForms(const CPlayer* pPlayer)
{
    int nDead = 0;
    if (pPlayer)
        for (int i = 0; i < pPlayer->GetFormCount(); ++i)
            nDead += pPlayer->GetForm(i)->IsDead() ? 1 : 0;
    return nDead;
}

// A range the player does not hold gives 0, the same answer as a range with nobody left alive.
float GetFormsLivingRatio(const CPlayer* pPlayer, int nFirst, int nCount)
{
    if (!HoldsRange(pPlayer, nFirst, nCount))
        return 0.0f;
    int nLiving = 0;
    int nAll = 0;
    for (int i = nFirst; i < nFirst + nCount; ++i)
    {
        nLiving += pPlayer->GetForm(i)->GetLivingUnitCount();
        nAll += pPlayer->GetForm(i)->GetUnitCount();
    }
    // Units are summed before dividing, so large forms weigh more: 10 of 10 and 0 of 30 living
    // give 0.25, not the 0.5 that averaging the two forms would give. Forms without units would
    // divide by zero, hence the test.
    return nAll > 0 ? static_cast<float>(nLiving) / static_cast<float>(nAll) : 0.0f;
}

// The mean position of the active forms in the range; dead and routed ones do not pull it. With
// active forms at x 10 and 30 and a dead one at 100, x is 20. A bad range, or one without an
// active form, gives the default vector.
VECTOR GetFormsCentre(const CPlayer* pPlayer, int nFirst, int nCount)
{
    if (nCount <= 0 || !HoldsRange(pPlayer, nFirst, nCount))
        return VECTOR();
    VECTOR vSum;
    int nActive = 0;
    for (int i = nFirst; i < nFirst + nCount; ++i)
        if (const CForm* pForm = pPlayer->GetForm(i); IsFormActive(pForm))
        {
            vSum += pForm->GetPosition();
            ++nActive;
        }
    if (nActive == 0)
        return VECTOR();
    const float fCount = static_cast<float>(nActive);
    return VECTOR(vSum.x / fCount, vSum.y / fCount, vSum.z / fCount);
}

bool IsEnemyNearForm(const CPlayer* pOther, const CForm* pForm, float fRange, bool bControllableOnly,
                     bool bFightingOnly)
{
    if (!pOther || !pForm)
    {
        ScriptLog("Nullpointer!");
        return false;
    }
    for (int i = 0; i < pOther->GetFormCount(); ++i)
    {
        const CForm* pEnemy = pOther->GetForm(i);
        // The form itself is skipped, so a player can be searched for forms near one of his own.
        if (pEnemy != pForm && PassesSwitches(pEnemy, bControllableOnly, bFightingOnly) &&
            IsFormNearPoint(pEnemy, pForm->GetPosition(), fRange))
            return true;
    }
    return false;
}

// Asks IsEnemyNearForm for each form in turn and stops at the first hit, so the range is measured
// from every form and not from the army's centre.
bool IsEnemyNearArmy(const CPlayer* pOther, const CArmy* pArmy, float fRange, bool bControllableOnly,
                     bool bFightingOnly)
{
    if (!pOther || !pArmy)
    {
        ScriptLog("Nullpointer!");
        return false;
    }
    for (const CForm* pForm : pArmy->GetForms())
        if (IsEnemyNearForm(pOther, pForm, fRange, bControllableOnly, bFightingOnly))
            return true;
    return false;
}

bool IsPlayerNearPoint(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius, bool bControllableOnly)
{
    if (!pPlayer)
        return false;
    for (int i = 0; i < pPlayer->GetFormCount(); ++i)
    {
        const CForm* pForm = pPlayer->GetForm(i);
        if (PassesSwitches(pForm, bControllableOnly, false) && IsFormNearPoint(pForm, vPoint, fRadius))
            return true;
    }
    return false;
}

// True at the first point that has a passing form near it; an empty list gives false.
bool IsPlayerNearAnyPoint(const CPlayer* pPlayer, AArray<VECTOR> aPoints, float fRadius, bool bControllableOnly)
{
    for (const VECTOR& vPoint : aPoints)
        if (IsPlayerNearPoint(pPlayer, vPoint, fRadius, bControllableOnly))
            return true;
    return false;
}

// A form counts by its own position: when that lies within the radius, all its living units are
// added, even those standing outside it.
int CountUnitsNearPoint(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius, bool bControllableOnly)
{
    int nUnits = 0;
    if (pPlayer)
        for (int i = 0; i < pPlayer->GetFormCount(); ++i)
        {
            const CForm* pForm = pPlayer->GetForm(i);
            if (PassesSwitches(pForm, bControllableOnly, false) && IsFormNearPoint(pForm, vPoint, fRadius))
                nUnits += pForm->GetLivingUnitCount();
        }
    return nUnits;
}

// The flag tested is FLAG_MELEE_FIGHTING, and one form carrying it is enough.
bool IsArmyFlag10Set(const CArmy* pArmy)
{
    if (pArmy)
        for (const CForm* pForm : pArmy->GetForms())
            if (pForm->GetFlag(CForm::FLAG_MELEE_FIGHTING))
                return true;
    return false;
}

// The flag tested is FLAG_MISSILE_ATTACKED, and only active forms count: a routed form that
// carries it does not make the answer true.
bool IsFormRangeFlag0Set(const CPlayer* pPlayer, int nFirst, int nCount)
{
    if (nCount <= 0 || !HoldsRange(pPlayer, nFirst, nCount))
        return false;
    for (int i = nFirst; i < nFirst + nCount; ++i)
        if (const CForm* pForm = pPlayer->GetForm(i);
            IsFormActive(pForm) && pForm->GetFlag(CForm::FLAG_MISSILE_ATTACKED))
            return true;
    return false;
}

// Judged by living units, not by IsDead. A player without forms, or without any that the switch
// lets through, counts as all dead; a null player does not.
bool AreAllFormsDead(const CPlayer* pPlayer, bool bControllableOnly)
{
    if (!pPlayer)
        return false;
    for (int i = 0; i < pPlayer->GetFormCount(); ++i)
    {
        const CForm* pForm = pPlayer->GetForm(i);
        if (bControllableOnly && !pForm->GetFlag(CForm::FLAG_MAY_FIGHT_BACK))
            continue;
        if (pForm->GetLivingUnitCount() > 0)
            return false;
    }
    return true;
}

// Null entries are passed over; a form listed twice is counted twice.
int SumLivingUnits(AArray<CForm*> aForms)
{
    int nUnits = 0;
    for (const CForm* pForm : aForms)
        if (pForm)
            nUnits += pForm->GetLivingUnitCount();
    return nUnits;
}

// The candidate is a point, while the directions are already relative to the origin. It is refused
// when the way to it lies within the limit angle of any direction, on either side; an angle equal
// to the limit is refused too. With no directions every candidate is clear.
bool IsFleeDirectionClear(const VECTOR& vCandidate, const VECTOR& vOrigin, AArray<VECTOR> aDirections)
{
    const float fLimit = gpConstArray->GetFloat(FORM_KEEPATRANGE_MINIMALIS_SZOGKULONBSEG_MENEKULESHEZ);
    const float fToX = vCandidate.x - vOrigin.x;
    const float fToY = vCandidate.y - vOrigin.y;
    for (const VECTOR& vDirection : aDirections)
        if (std::fabs(WrapAngle(AngleBetween2D(fToX, fToY, vDirection.x, vDirection.y))) <= fLimit)
            return false;
    return true;
}

VECTOR FindFleePoint(const VECTOR& vOrigin, AArray<CPlayer*> aPlayers, int nPreferred)
{
    AArray<VECTOR> aDirections;
    // Gathers the direction from the origin to each form of the listed players, whatever the
    // form's state, for the clearness tests below.
    for (const CPlayer* pPlayer : aPlayers)
        if (pPlayer)
            for (int i = 0; i < pPlayer->GetFormCount(); ++i)
                aDirections.Add(pPlayer->GetForm(i)->GetPosition() - vOrigin);
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pNet)
        return VECTOR();
    const AArray<VECTOR>& aPoints = pNet->GetPoints();
    // The preferred point wins whenever it is clear, even if another is nearer. An index outside
    // the list, such as -1, means no preference.
    if (nPreferred >= 0 && nPreferred < aPoints.GetCount() &&
        IsFleeDirectionClear(aPoints[nPreferred], vOrigin, aDirections))
        return aPoints[nPreferred];
    const VECTOR* pBest = nullptr;
    float fBest = 0.0f;
    for (const VECTOR& vPoint : aPoints)
    {
        if (!IsFleeDirectionClear(vPoint, vOrigin, aDirections))
            continue;
        const float fDistance = DistanceSq2D(vPoint, vOrigin);
        // Squared distances suffice for finding the nearest. Of two equally near points the
        // earlier in the list stays, as the comparison is strict.
        if (!pBest || fDistance < fBest)
        {
            pBest = &vPoint;
            fBest = fDistance;
        }
    }
    // When no point is clear the caller gets the same default vector as without a net.
    return pBest ? *pBest : VECTOR();
}

void CollectEnemiesInRange(CForm* pForm, CPlayer* pOther, AArray<CForm*>& aOut)
{
    if (!pForm)
        return;
    // Replaces whatever the caller's list held; for a null form the list is left untouched.
    aOut = pForm->CollectFormsInRange(pOther, pForm->GetMissileRange());
    const CHero* pMainHero = gpMissionManager ? gpMissionManager->GetMainHero() : nullptr;
    // This return is needed: compared with a null main hero, a form whose GetHero answers null
    // would match and be removed.
    if (!pMainHero)
        return;
    // Runs backwards because a removal moves the later entries down: after index 2 goes, the old 3
    // sits at 2 and has been checked already.
    for (int i = aOut.GetCount() - 1; i >= 0; --i)
        if (aOut[i] && aOut[i]->GetHero() == pMainHero)
            aOut.RemoveAt(i);
}

// Differs from OrderFormToPoint in the field it sets: immediate execution here, running there.
// Inactive forms get no order.
void FormMoveTo(CForm* pForm, const VECTOR& vPoint, bool bImmediate, bool bAttack)
{
    if (!IsFormActive(pForm))
        return;
    MovementVertex* pCell = CellAt(vPoint);
    if (!pCell)
        return;
    CCommandItem item = CCommandItem::Make(bAttack ? CT_FORMATTACKPOS : CT_FORMMOVE, pForm->GetPlayer(), pForm);
    item.aTargetPlaces.Add(pCell);
    item.fImmediateExecution = bImmediate;
    QueueOrder(item, __LINE__);
}

// The army counterpart of FormMoveTo. Its forms' states are not looked at, only that the army and
// the cell exist.
void ArmyMoveTo(CArmy* pArmy, const VECTOR& vPoint, bool bImmediate, bool bAttack)
{
    if (!pArmy)
        return;
    MovementVertex* pCell = CellAt(vPoint);
    if (!pCell)
        return;
    CCommandItem item = CCommandItem::Make(bAttack ? CT_SEREGATTACKPOS : CT_SEREGMOVE, pArmy->GetPlayer(), pArmy);
    item.aTargetPlaces.Add(pCell);
    item.fImmediateExecution = bImmediate;
    QueueOrder(item, __LINE__);
}

// Sets the running field and leaves immediate execution as Make set it; CPatrol depends on this to
// have its forms walk.
void OrderFormToPoint(CForm* pForm, const VECTOR& vPoint, bool bRunning, bool bAttack)
{
    if (!IsFormActive(pForm))
        return;
    MovementVertex* pCell = CellAt(vPoint);
    if (!pCell)
        return;
    CCommandItem item =
        CCommandItem::Make(bAttack ? CT_FORMATTACKPOS : CT_FORMMOVE, pForm->GetPlayer(), pForm);
    item.aTargetPlaces.Add(pCell);
    item.fRunning = bRunning;
    QueueOrder(item, __LINE__);
}

// Takes the same path as OrderFormToPoint with the army commands, but without a test for active
// forms.
void OrderArmyToPoint(CArmy* pArmy, const VECTOR& vPoint, bool bRunning, bool bAttack)
{
    if (!pArmy)
        return;
    MovementVertex* pCell = CellAt(vPoint);
    if (!pCell)
        return;
    CCommandItem item =
        CCommandItem::Make(bAttack ? CT_SEREGATTACKPOS : CT_SEREGMOVE, pArmy->GetPlayer(), pArmy);
    item.aTargetPlaces.Add(pCell);
    item.fRunning = bRunning;
    QueueOrder(item, __LINE__);
}

void ArmyRearrange(CArmy* pArmy, const VECTOR& vPoint)
{
    if (!pArmy)
        return;
    CCommandItem item = CCommandItem::Make(CT_SEREGREARRANGE, pArmy->GetPlayer(), pArmy);
    item.fImmediateExecution = true;
    item.nSeregType = pArmy->GetArrangement();
    // The direction is the offset from the army to the point, at its full length; the arrangement
    // passed along is the one the army has now.
    item.vDirection = vPoint - pArmy->GetPosition();
    QueueOrder(item, __LINE__);
}

void FormHold(CForm* pForm)
{
    if (!pForm)
        return;
    CCommandItem item = CCommandItem::Make(CT_FORMHOLD, pForm->GetPlayer(), pForm);
    QueueOrder(item, __LINE__);
}

void ArmyAttackArmy(CArmy* pArmy, CArmy* pTarget)
{
    if (!pArmy || !pTarget)
        return;
    CCommandItem item = CCommandItem::Make(CT_SEREGATTACKSEREG, pArmy->GetPlayer(), pArmy);
    item.pTargetArmy = pTarget;
    item.fImmediateExecution = true;
    QueueOrder(item, __LINE__);
}

// Only null is refused: the states of attacker and target are not tested, so a caller that cares
// must ask IsFormActive first.
void FormAttackForm(CForm* pForm, CForm* pTarget)
{
    if (!pForm || !pTarget)
        return;
    CCommandItem item = CCommandItem::Make(CT_FORMATTACKFORM, pForm->GetPlayer(), pForm);
    item.aTargetForms.Add(pTarget);
    item.fImmediateExecution = true;
    QueueOrder(item, __LINE__);
}

void FormAttackObject(CForm* pForm, CEnemyObject* pObject)
{
    if (!pForm || !pObject)
        return;
    CCommandItem item = CCommandItem::Make(CT_FORMATTACKOBJECT, pForm->GetPlayer(), pForm);
    item.aTargetObjects.Add(pObject);
    item.fImmediateExecution = true;
    QueueOrder(item, __LINE__);
}

void ArmyAttackForm(CArmy* pArmy, CForm* pTarget)
{
    if (!pArmy || !pTarget)
        return;
    CCommandItem item = CCommandItem::Make(CT_SEREGATTACKFORM, pArmy->GetPlayer(), pArmy);
    item.aTargetForms.Add(pTarget);
    item.fImmediateExecution = true;
    QueueOrder(item, __LINE__);
}

// The first form decides the player who gets the army, so the list should hold forms of one player
// only. An empty list, a null first entry or a first form without a player gives null.
CArmy* CreateArmy(AArray<CForm*> aForms)
{
    if (aForms.GetCount() == 0 || !aForms[0] || !aForms[0]->GetPlayer())
        return nullptr;
    CPlayer* pPlayer = aForms[0]->GetPlayer();
    CCommandItem item = CCommandItem::Make(CT_SEREGCREATE, pPlayer);
    item.aTargetForms = aForms;
    // The limit itself belongs to the large arrangement: 12 forms get 4, 13 get 5.
    item.nSeregType = aForms.GetCount() < ARMY_SMALL_FORM_LIMIT ? ARMY_ARRANGEMENT_SMALL : ARMY_ARRANGEMENT_LARGE;
    item.nSpecialArrangement = ARMY_SLOT_MODE;
    CArmy* pArmy = pPlayer->CreateArmy();
    // The command does not go through QueueOrder: the army takes it here, before the hold setting
    // below and before the caller gets the pointer.
    pArmy->ExecuteCommand(item, __FILE__, __LINE__, true);
    pArmy->SetHoldAndEngage(true, 1.0f);
    return pArmy;
}

CArmy* CreateArmyFromForms(CPlayer* pPlayer, int nFirst, int nCount)
{
    // The count is tested separately because HoldsRange accepts an empty range.
    if (nCount <= 0 || !HoldsRange(pPlayer, nFirst, nCount))
        return nullptr;
    AArray<CForm*> aForms;
    for (int i = nFirst; i < nFirst + nCount; ++i)
        aForms.Add(pPlayer->GetForm(i));
    return CreateArmy(aForms);
}

bool SerializePointArray(CSLBuffer& buffer, AArray<D3DXVECTOR2>& aPoints)
{
    if (buffer.IsStoring())
    {
        // Writes the count, then each point as two floats. Once a write fails, bOk stays false and
        // the remaining points are skipped.
        bool bOk = buffer.PutUInt(static_cast<UINT>(aPoints.GetCount()));
        for (const D3DXVECTOR2& vPoint : aPoints)
        {
            const float af[2] = {vPoint.x, vPoint.y};
            bOk = bOk && buffer.PutBlock(af, POINT_2D_BYTES);
        }
        return bOk;
    }
    // The old points go first, so a failed load leaves only the points read up to then.
    aPoints.RemoveAll();
    UINT nCount = 0;
    // A count the buffer cannot hold is refused before any point is read: 3 points need 3 * 64 =
    // 192 remaining bits. The product is made in 64 bits, since 67108864 points would wrap to 0 in
    // 32 and pass.
    if (!buffer.GetUInt(nCount) || static_cast<std::uint64_t>(nCount) * POINT_2D_BYTES * 8 > buffer.GetRemainingBits())
        return false;
    for (UINT i = 0; i < nCount; ++i)
    {
        float af[2] = {};
        if (!buffer.GetBlock(af, POINT_2D_BYTES))
            return false;
        aPoints.Add(D3DXVECTOR2(af[0], af[1]));
    }
    return true;
}

// Works like SerializePointArray with three floats a point. The two layouts do not mix: a list
// must be loaded by the function that stored it.
bool SerializeVectorArray(CSLBuffer& buffer, AArray<VECTOR>& aPoints)
{
    if (buffer.IsStoring())
    {
        bool bOk = buffer.PutUInt(static_cast<UINT>(aPoints.GetCount()));
        for (const VECTOR& vPoint : aPoints)
        {
            const float af[3] = {vPoint.x, vPoint.y, vPoint.z};
            bOk = bOk && buffer.PutBlock(af, POINT_3D_BYTES);
        }
        return bOk;
    }
    aPoints.RemoveAll();
    UINT nCount = 0;
    // Here a point takes 96 bits, so 2 points need 192 remaining.
    if (!buffer.GetUInt(nCount) || static_cast<std::uint64_t>(nCount) * POINT_3D_BYTES * 8 > buffer.GetRemainingBits())
        return false;
    for (UINT i = 0; i < nCount; ++i)
    {
        float af[3] = {};
        if (!buffer.GetBlock(af, POINT_3D_BYTES))
            return false;
        aPoints.Add(VECTOR(af[0], af[1], af[2]));
    }
    return true;
}
