// The pieces of the unit move step: a tried step and the place tests behind it, the look
// ahead for obstacles, sliding along an obstacle's edge, settling a block by trampling or
// pushing, the chain of soldiers pushed aside, and the recent headings that damp jitter.

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/movement/BodyPlace.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/DetourTurns.h"
#include "system/forces/units/InPathForms.h"
#include "system/forces/units/KeptBlocker.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/StepAtDistance.h"
#include "system/forces/units/StepHeadings.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/UnitShared.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/constants/StepConstants.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Motion.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/MagicStore.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int TRAMPLE_SPELL = 12;
constexpr float KNOCK_STRENGTH = 6000.0f;

float HeadingOf(const VECTOR& v)
{
    float flAngle = SimMath::atan2(v.y, v.x);
    if (flAngle < 0.0f)
        flAngle += TWO_PI;
    flAngle += HALF_PI;
    if (flAngle >= TWO_PI)
        flAngle -= TWO_PI;
    return flAngle;
}

struct SHeadingOfStep
{
    float operator()(float x, float y) const { return HeadingOf(VECTOR(x, y, 0.0f)); }
};

using CThreadStepHeadings = CStepHeadings<SHeadingOfStep>;

// The thread's own step headings, made on the heap at its first move step and let go at its end.
[[gnu::noinline]] CThreadStepHeadings* MakeStepHeadings()
{
    thread_local const std::unique_ptr<CThreadStepHeadings> pHeadings = std::make_unique<CThreadStepHeadings>();
    return pHeadings.get();
}

// Each thread that steps soldiers keeps its own. Asked at every move step, through a pointer with
// nothing to run before it is read: mostly one load and a test.
CThreadStepHeadings& StepHeadings()
{
    thread_local constinit CThreadStepHeadings* tpHeadings = nullptr;
    if (!tpHeadings) [[unlikely]]
        tpHeadings = MakeStepHeadings();
    return *tpHeadings;
}

// A soldier's number for the step headings: his ground place record's, which lies in a row with
// the records of the soldiers made before and after him, so that a battle's soldiers seldom share
// a slot. The record is his for his life.
std::size_t StepOwner(const CUnit& unit)
{
    return reinterpret_cast<std::uintptr_t>(&unit.GetBodyPlace().Get()) / sizeof(SBodyPlace);
}

// How far one trampling blow may multiply the rider's attack, by the trampled unit's type.
float TrampleFactor(EGYSEGTIPUS eType)
{
    switch (eType)
    {
    case 2: case 3: case 8: case 10: case 11: case 16: case 19: case 38: case 40: case 41: case 43: case 50:
    case 53: case 54: case 73: case 74: case 75: case 77: case 78: case 117: case 118: case 119: case 120:
        return 10.0f;
    case 0: case 7: case 12: case 13: case 14: case 15: case 17: case 20: case 36: case 39: case 47: case 49:
    case 52: case 57: case 58: case 59: case 60: case 61: case 72: case 107: case 108: case 109: case 110:
    case 111:
        return 7.0f;
    case 5: case 21: case 37: case 42: case 48:
        return 4.0f;
    default:
        return 1.0f;
    }
}

// Whether some kept heading's difference from flHeading is still past the bound once reduced.
// Reducing takes whole half turns off and never makes a difference larger, so one within the
// bound stays within it: only one past the bound is reduced.
bool AnyReducedFartherThan(const CKeptHeadings& kept, float flHeading, float flMost)
{
    for (const float flKept : kept)
    {
        const float flDiff = std::fabs(flHeading - flKept);
        if (flDiff > flMost && ReduceBySteps(flDiff, PI) > flMost)
            return true;
    }
    return false;
}

// Whether a form under way charges through the blocker's form of another side. The charge
// strengths ask the spells, which may hear of it, so with spells about they are asked first, as
// ever; with none they only read, and the tests that mostly fail (a blocker of the own side) go
// first.
bool ChargesThrough(CForm& form, CForm& other, int nState)
{
    const auto stronger = [&] { return form.GetChargeStrength() > other.GetChargeStrength(); };
    const bool bSpells = CMagicStore::GetSpellCount() != 0;
    if (bSpells && !stronger())
        return false;
    if (other.GetPlayer() == form.GetPlayer() || (nState != CForm::STATE_MOVING && nState != CForm::STATE_REFORMING) ||
        !form.IsAttackingOrArmyAttacking())
        return false;
    return bSpells || stronger();
}

bool AreEnemies(const CPlayer* pA, const CPlayer* pB)
{
    if (!pA || !pB)
        return false;
    for (int i = 0; i < pA->GetEnemyCount(); ++i)
        if (pA->GetEnemy(i) == pB)
            return true;
    return false;
}
} // namespace

// Steps and place tests

CUnit::SStep CUnit::TryStep(float flDt, const SPositionDir& goal, float flSpeed, float flLongest)
{
    const SStep step = TryStepAwayFromTarget(flDt, goal, flSpeed, flLongest);
    NoteStepInPlace(step);
    return step;
}

// Away from the target the in-place note changes nothing, so a try known to be made from there
// goes without it.
CUnit::SStep CUnit::TryStepAwayFromTarget(float flDt, const SPositionDir& goal, float flSpeed, float flLongest)
{
    return TryStepAtDistance(flDt, goal, flSpeed, flLongest,
                             SMotionSegment::GroundLength(m_Pos.m_vPosition, goal.m_vPosition));
}

CUnit::SStep CUnit::TryStepAtDistance(float flDt, const SPositionDir& goal, float flSpeed, float flLongest,
                                      float flToGoal)
{
    return StepAtDistance(flDt, goal, flSpeed, flLongest, flToGoal);
}

// Out of line: the search's turns tell most blocked directions in place, and only the others
// come here, so that a turn told in place keeps nothing for a call. Its first probe has just
// been told not blocked by the kept blockers, and nothing since has kept another, so it takes
// the full test at once.
[[gnu::noinline]] bool CUnit::TestDirection(const VECTOR& vDirection, int nSteps, float flSpeed, float flDt,
                                            SPositionDir& placement, CKeptBlocker& kept)
{
    if (nSteps < 1)
        return false;
    const SMotionSegment segment = SegmentAlong(m_Pos, vDirection, flSpeed);
    // The probes need only their place in the ground plane; most directions are blocked at the
    // first, so the whole placement of the first step is made only for a free one.
    const VECTOR vFirst = ProbePlace(m_Pos.m_vPosition, segment, flDt);
    if (!IsPlaceFreeInFullTest(vFirst.x, vFirst.y, kept))
        return false;
    bool bEnd = false;
    placement = m_Pos.MoveAlong(flDt, segment, bEnd);
    // A segment that goes nowhere leads every probe to its one destination, already found free.
    if (segment.m_fSpeedFactor == 0.0f)
        return true;
    for (int i = 2; i <= nSteps; ++i)
    {
        const VECTOR vProbe = ProbePlace(m_Pos.m_vPosition, segment, static_cast<float>(i) * flDt);
        if (!IsPlaceFreeInSearch(vProbe.x, vProbe.y, kept))
            return false;
    }
    return true;
}

bool CUnit::IsPlaceFreeInSearch(float x, float y, CKeptBlocker& kept)
{
    return !kept.Blocks(x, y) && IsPlaceFreeInFullTest(x, y, kept);
}

bool CUnit::IsPlaceFreeInFullTest(float x, float y, CKeptBlocker& kept)
{
    CUnit* pBlocker = nullptr;
    const bool bFree = IsPlaceFree(x, y, &pBlocker, nullptr);
    if (!bFree && pBlocker)
        kept.Keep(pBlocker, x, y);
    else if (!bFree)
        kept.NoteUnnamedBlock();
    return bFree;
}

void CKeptBlocker::Keep(const CUnit* pBlocker, float x, float y)
{
    const CForm* pForm = pBlocker->GetForm();
    const SBodyPlace& place = pBlocker->GetBodyPlace().Get();
    // A rider blocks by his footprint, which no circle bounds.
    if (!pForm || !pBlocker->IsOnFoot() || place.nOnFoot == 0)
    {
        m_bNoted = false;
        return;
    }
    SKept& kept = m_aKept[m_nNext];
    kept.nNoted = Note(pBlocker);
    if (kept.nNoted >= 0)
        NotePlace(x, y, kept.nNoted);
    MakeCircles(*pBlocker, kept);
    // The cell and whether a partner may free a place are taken now, so that an answer needs
    // nothing more than the net's look-up of its own place.
    if (C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr)
    {
        m_pNet = pNet;
        kept.pCell = pNet->GetCellAt(x, y);
        if (m_ePartners == EPartners::UNKNOWN)
            m_ePartners =
                !m_Mover.GetGivingWayTo() && !m_Mover.MayHaveFollowers() ? EPartners::NONE : EPartners::SOME;
    }
    m_nNext = m_nNext + 1 == KEPT ? 0 : m_nNext + 1;
}

void CKeptBlocker::MakeCircles(const CUnit& blocker, SKept& kept)
{
    MeasureMover();
    const SBodyPlace& place = blocker.GetBodyPlace().Get();
    // The factor the place test's form answer gives the record's radius, and the collision
    // test's own radius.
    const float flRecordFactor = blocker.GetForm()->GetState() == CForm::STATE_FIGHTING
                                     ? gpConstArray->GetFloat(CORE_UNITMERET_SZORZO_HA_A_FORM_HARCOL)
                                     : 1.0f;
    const float flRecord = place.fRadius * flRecordFactor;
    const float flBody = CCore::GetUnitRadius(&blocker, false);
    kept.record = SCircle{place.x, place.y, flRecord * flRecord + flRecord * m_flFactor + m_flAllowance};
    kept.body = SCircle{blocker.GetPosition().x, blocker.GetPosition().y,
                        flBody * flBody + flBody * m_flFactor + m_flAllowance};
}

bool CKeptBlocker::TakesInPlaces(const CUnit& blocker, int nNoted, const SPlace* aPlaces, int nPlaces)
{
    SKept circles;
    MakeCircles(blocker, circles);
    for (int i = 0; i < nPlaces; ++i)
        if (aPlaces[i].nNoted == nNoted && !circles.TakesIn(aPlaces[i].x, aPlaces[i].y))
            return false;
    return true;
}

int CKeptBlocker::Note(const CUnit* pBlocker)
{
    for (int i = 0; i < m_nNoted; ++i)
        if (m_apNoted[i] == pBlocker)
            return i;
    if (m_nNoted == NOTED)
    {
        m_bNoted = false;
        return -1;
    }
    m_apNoted[m_nNoted] = pBlocker;
    return m_nNoted++;
}

// The mover's radii as the place test works them out, once a search.
void CKeptBlocker::MeasureMover()
{
    if (m_bMoverMeasured)
        return;
    m_flFactor = 2.0f * CCore::GetUnitRadius(&m_Mover, false);
    m_flAllowance = CCore::GetUnitRadius(&m_Mover, true);
    m_bMoverMeasured = true;
}

bool CUnit::CountFreeSteps(float dx, float dy, float flLongest, int& nCount)
{
    // One step is one soldier's length.
    const float flStep = std::max(m_Properties.m_fRadius, 1.0f);
    const VECTOR vUnit = UnitXY(VECTOR(dx, dy, 0.0f));
    const int nMost = gpConstArray->GetInt(UNIT_MILYEN_MESSZE_ELORE_VIZSGALJON_UNITAKADALYOKAT);
    nCount = 0;
    for (int i = 1; i <= nMost && static_cast<float>(i) * flStep <= flLongest; ++i)
    {
        const float flAlong = static_cast<float>(i) * flStep;
        if (!IsPlaceFree(m_Pos.m_vPosition.x + vUnit.x * flAlong, m_Pos.m_vPosition.y + vUnit.y * flAlong, nullptr,
                         nullptr))
            return true;
        ++nCount;
    }
    return false;
}

bool CUnit::IsObstacleAhead(float dx, float dy, float flLongest) const
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pNet)
        return false;
    const float flStep = std::max(m_Properties.m_fRadius, 1.0f);
    const VECTOR vUnit = UnitXY(VECTOR(dx, dy, 0.0f));
    const int nMost = gpConstArray->GetInt(UNIT_MILYEN_MESSZE_ELORE_VIZSGALJON_UNITAKADALYOKAT);
    for (int i = 1; i <= nMost && static_cast<float>(i) * flStep <= flLongest; ++i)
    {
        const float flAlong = static_cast<float>(i) * flStep;
        const SHaloCell* pCell =
            pNet->GetCellAt(m_Pos.m_vPosition.x + vUnit.x * flAlong, m_Pos.m_vPosition.y + vUnit.y * flAlong);
        if (!pCell || pCell->GetGroundCode() == TEREPTIPUS_UNIT_AKADALY)
            return true;
    }
    return false;
}

VECTOR CUnit::GetSideVector() const
{
    if (m_fSideStep)
        return m_vSideStep;
    VECTOR vSide = m_TargetPos.m_vPosition - m_Pos.m_vPosition;
    vSide.z = 0.0f;
    vSide *= 20.0f;
    // A quarter turn to the left for the first two soldiers, to the right for the others.
    static const CTurnAroundZ left(HALF_PI);
    static const CTurnAroundZ right(-HALF_PI);
    return (m_nUnitIndex <= 1 ? left : right)(vSide);
}

bool CUnit::SlideAlongEdge(float flDt, float flSpeed, bool& bBlocked, SPositionDir& placement, bool& bArrived)
{
    const VECTOR vToTarget = m_TargetPos.m_vPosition - m_Pos.m_vPosition;
    if (!IsNearUnitObstacle() || !IsObstacleAhead(vToTarget.x, vToTarget.y, 70.0f))
        return false;
    const VECTOR vSide = GetSideVector();
    SPositionDir goal = m_TargetPos;
    goal.m_vPosition = m_Pos.m_vPosition + vSide;
    const SStep step = TryStep(flDt, goal, flSpeed, Distance2D(m_TargetPos.m_vPosition, GetPosition()));
    if (!step.bFree)
    {
        SetSideStep(false, VECTOR());
        return false;
    }
    bBlocked = false;
    SetSideStep(true, vSide);
    SetStateColour(255, 0, 0, 1.0f, false);
    placement = step.placement;
    bArrived = step.bArrived;
    return true;
}

// Blocks

bool CUnit::CanTrample(const CUnit* pBlocker) const
{
    const CForm* pOther = pBlocker->GetForm();
    if (!m_pForm || !pOther || pOther == m_pForm)
        return false;
    if (m_pForm->m_Abilities.Find(TRAMPLE_SPELL) == m_pForm->m_Abilities.end())
        return false;
    if (static_cast<int>(pBlocker->m_Properties.m_nTrampleClass) >= static_cast<int>(m_Properties.m_nTrampleClass))
        return false;
    return AreEnemies(m_pForm->GetPlayer(), pOther->GetPlayer());
}

bool CUnit::ResolveBlock(bool& bBlocked, float flDt, CUnit* pBlocker)
{
    if (!bBlocked || !pBlocker || !m_pForm)
        return false;
    CForm& form = *m_pForm;
    if (CanTrample(pBlocker))
    {
        const DWORD dwNow = GameTime();
        const DWORD dwWindow = gpConstArray->GetUInt(UNIT_ELTAPOSAS_MINIMUM_IDOKULONBSEG_MSEC);
        bool bHurts = true;
        const auto it = m_TrampleTimes.Find(pBlocker);
        if (it != m_TrampleTimes.end())
        {
            bHurts = dwNow - it->second >= dwWindow;
            if (bHurts)
                m_TrampleTimes.RemoveKey(pBlocker);
        }
        bBlocked = false;
        if (bHurts)
        {
            CRandomGenerator& random = CRandomGenerator::GetInstance();
            const SWeaponDesc* pWeapon = GetCurrentWeapon();
            const float flAttack = pWeapon ? static_cast<float>(WeaponAttack(*pWeapon)) : 0.0f;
            const float flFactor = random.RandFloatRange(RANDOM_SIMULATION, 1.0f,
                                                         TrampleFactor(pBlocker->m_Properties.m_eType), __FILE__, __LINE__);
            pBlocker->Sebez(static_cast<int>(flAttack * flFactor), SEBZES_TRAMPLE, this, false);
            m_TrampleTimes[pBlocker] = dwNow;
            if (!pBlocker->IsAlive())
            {
                pBlocker->m_fTurnPending = true;
                KnockAway(pBlocker);
            }
            if (random.RandInt(RANDOM_SIMULATION, 100, __FILE__, __LINE__) <=
                gpConstArray->GetInt(UNIT_ELTAPOSASKOR_A_LOVAS_SERULESENEK_ESELYE_SZAZALEK))
                Sebez(GetTrampleInjury(pBlocker), SEBZES_MELEE, nullptr, false);
        }
        return true;
    }

    CForm* pOther = pBlocker->GetForm();
    const int nState = form.GetState();
    if (pOther && ChargesThrough(form, *pOther, nState) && PushAside(flDt, form.GetSpeed(), pBlocker, 0))
    {
        bBlocked = false;
        return true;
    }

    const bool bOwnFightingIdle = pOther == m_pForm && nState == CForm::STATE_FIGHTING && !pBlocker->GetEnemy() &&
                                  !pBlocker->m_fMoving;
    const bool bLongUnderWay =
        m_fCatchingUp && ((m_flWaitAccumulator > gpConstArray->GetFloat(UNIT_ENNYI_IDO_UTAN_LETOLJA_HELYUKROL_AZ_EGYSEGEKET) &&
                           pBlocker->GetPlayer() == GetPlayer() && !pBlocker->m_fMoving) ||
                          !IsOnFoot());
    if (!bOwnFightingIdle && !bLongUnderWay)
        return false;
    // The push's answer is not asked, and it writes nothing before it gives way: a blocker of no
    // form, or one of a fighting form to a soldier of one, gives none. Mostly the blocker is of
    // the own fighting form, so the push is not made.
    const CForm* pBlockerForm = pBlocker->GetForm();
    if (pBlockerForm &&
        (m_pForm->GetState() != CForm::STATE_FIGHTING || pBlockerForm->GetState() != CForm::STATE_FIGHTING))
        PushAside(flDt, form.GetSpeed(), pBlocker, 0);
    bBlocked = false;
    return true;
}

bool CUnit::PushAside(float flDt, float flSpeed, CUnit* pOther, int nDepth)
{
    if (!pOther || nDepth == gpConstArray->GetInt(UNIT_ELLOKES_HANY_EMBERT_ERINT_MAX))
        return false;
    if (pOther->GetGivingWayTo() == this || pOther->m_flKnockdownTimer > 0.0f)
        return true;
    const CForm* pOtherForm = pOther->GetForm();
    if (!m_pForm || !pOtherForm)
        return false;
    if ((m_pForm->GetState() == CForm::STATE_FIGHTING && pOtherForm->GetState() == CForm::STATE_FIGHTING) ||
        pOtherForm->HasBuiltInAbility15())
        return false;
    return TryGiveWay(flDt, flSpeed, pOther, nDepth);
}

bool CUnit::TryGiveWay(float flDt, float flSpeed, CUnit* pOther, int nDepth)
{
    const SMotionSegment segment(m_Pos.m_vPosition, m_TargetPos, flSpeed);
    bool bEnd = false;
    const VECTOR vNext = m_Pos.MoveAlong(flDt, segment, bEnd).m_vPosition;
    const float flDistance =
        (m_Properties.m_fRadius + pOther->m_Properties.m_fRadius) * gpConstArray->GetFloat(UNIT_ELLOKES_TAVOLSAGSZORZO);
    VECTOR w(pOther->GetPosition().x - vNext.x, pOther->GetPosition().y - vNext.y, 0.0f);
    if (std::sqrt(w.x * w.x + w.y * w.y) < 1e-10f)
        return false;
    const int nUnits = std::max(m_pForm->GetUnitCount(), 1);
    float flExtra = gpConstArray->GetFloat(UNIT_AKADALY_ELTOLASAKOR_PLUSZ_MINUSZ_SZOG) *
                    static_cast<float>(m_nUnitIndex * 100 / nUnits);
    if (m_nUnitIndex > 1)
        flExtra = -flExtra;
    RotateAroundZ(w, gpConstArray->GetFloat(UNIT_AKADALY_ELTOLASAKOR_AZ_EGYENESHEZ_KEPEST_ILYEN_SZOGBEN_TOLJA_EL) + flExtra);
    const VECTOR vUnit = UnitXY(w);
    const VECTOR vSide(pOther->GetPosition().x + vUnit.x * flDistance, pOther->GetPosition().y + vUnit.y * flDistance,
                       pOther->GetPosition().z);
    CUnit* pThird = nullptr;
    bool bFree = pOther->IsPlaceFree(vSide.x, vSide.y, &pThird, nullptr);
    if (!bFree && pThird && pThird != this && pThird != pOther)
        bFree = pOther->PushAside(flDt, flSpeed, pThird, nDepth + 1);
    if (!bFree)
        return false;
    pOther->SetGivingWay(true, this);
    pOther->SetTargetPosition(vSide);
    pOther->m_flKnockdownTimer = 0.0f;
    pOther->m_fInPlace = false;
    pOther->m_fMoving = true;
    return true;
}

void CUnit::KnockAway(CUnit* pVictim)
{
    IRenderUnit* pRender = pVictim ? pVictim->GetRenderUnit() : nullptr;
    if (!pRender)
        return;
    const VECTOR vDirection = UnitXY(GetDirection() - pVictim->GetDirection());
    if (vDirection.x == 0.0f && vDirection.y == 0.0f)
        return;
    pRender->ApplyImpulse(vDirection, KNOCK_STRENGTH);
}

namespace
{
// Whether a form's soldiers can be in the way of a soldier of the own form and player, with what
// the spacing adds to their radii: a form of the side that stands or reforms, the own one alone
// when it stands. The state comes first: most forms around are under way.
struct SInPathForm
{
    const CForm* pOwn = nullptr;
    const CPlayer* pPlayer = nullptr;
    bool bOwnFormOnly = false;
    float flSpacing = 0.0f;

    bool operator()(const CForm* pOtherForm, float& flExtra) const
    {
        flExtra = pOtherForm == pOwn ? 0.0f : flSpacing;
        return StandsOrReforms(pOtherForm) && pOtherForm->GetPlayer() == pPlayer &&
               bOwnFormOnly == (pOtherForm == pOwn);
    }
};

// The probes along the step, among the neighbours of the forms accepted, the first of which
// is at nFirst among the list's forms. Out of line, so that the common answer before them (no
// form around can be in the way) keeps no room for the walk's tables of the forms.
[[gnu::noinline]] CUnit* FindProbedInPath(const CUnit& self, const AArray<CUnit*>& near,
                                          const CPlacementChecker::SFormGroups& groups, const SInPathForm& accept,
                                          int nFirst, int nProbes, const VECTOR& vStep)
{
    const float flSpacing = accept.flSpacing;
    const VECTOR vUnit = UnitXY(vStep);
    // The probes lie on a stretch of this length from the unit: a neighbour farther from it than
    // the stretch and the radii (with a unit to spare for rounding) meets none of them.
    const float flStretch = std::abs(flSpacing) * static_cast<float>(std::max(0, nProbes - 1)) *
                                std::sqrt(vUnit.x * vUnit.x + vUnit.y * vUnit.y) +
                            1.0f;
    const float flOwnRadius = self.m_Properties.m_fRadius;
    const float x = self.GetPosition().x;
    const float y = self.GetPosition().y;
    // Whether a neighbour at (ox, oy) whose radii with this unit's add up to flRadii meets one of
    // the probes.
    const auto meets = [&](float ox, float oy, float flRadii) {
        const float dx0 = ox - x;
        const float dy0 = oy - y;
        const float flReach = std::abs(flRadii) + flStretch;
        if (dx0 * dx0 + dy0 * dy0 > flReach * flReach)
            return false;
        for (int j = 0; j < nProbes; ++j)
        {
            const float flAlong = static_cast<float>(j) * flSpacing;
            const float dx = ox - (x + vUnit.x * flAlong);
            const float dy = oy - (y + vUnit.y * flAlong);
            if (dx * dx + dy * dy <= flRadii * flRadii)
                return true;
        }
        return false;
    };
    CUnit* pFound = nullptr;
    const CPlacementChecker::PlaceList* pPlaces = gpCore->GetPlacementChecker()->GetNeighbourPlaces(&near);
    if (pPlaces)
    {
        // The neighbours' compact place records give their places and radii: the few whose
        // circles reach a probe are the only soldiers whose own records are read.
        const auto byPlace = [&](CUnit* pOther, float flExtra, int nAt) {
            const SBodyPlace& place = *(*pPlaces)[static_cast<size_t>(nAt)];
            if (!meets(place.x, place.y, flOwnRadius + place.fRadius + flExtra))
                return false;
            if (pOther == &self || !pOther->IsAlive() || pOther->IsMoving())
                return false;
            pFound = pOther;
            return true;
        };
        CPlacementChecker::VisitByFormWith<float>(near, groups, accept, byPlace, nullptr, nFirst);
        return pFound;
    }
    const auto byRecord = [&](CUnit* pOther, float flExtra, int) {
        if (pOther == &self || !pOther->IsAlive() || pOther->IsMoving())
            return false;
        if (!meets(pOther->GetPosition().x, pOther->GetPosition().y,
                   flOwnRadius + pOther->m_Properties.m_fRadius + flExtra))
            return false;
        pFound = pOther;
        return true;
    };
    CPlacementChecker::VisitByFormWith<float>(near, groups, accept, byRecord, nullptr, nFirst);
    return pFound;
}
} // namespace

CUnit* CUnit::FindUnitInPath(const VECTOR& vStep)
{
    if (!gpCore || !m_pForm)
        return nullptr;
    const CPlacementChecker::SFormGroups* pGroups = nullptr;
    const AArray<CUnit*>* pNear = gpCore->GetPlacementChecker()->FindNeighbours(this, &pGroups);
    if (!pNear)
        return nullptr;
    // Mostly no form around stands or reforms: then nothing more is read or worked out. The
    // forms before the first that does are refused by the whole test as well, so it starts there.
    // The list's kept answer serves: the move step has mostly just asked it the same.
    const std::vector<CForm*>& apForms = pGroups->apForms;
    const std::size_t nFirst = FirstStandingOrReforming(*pGroups);
    if (nFirst == apForms.size())
        return nullptr;
    // Read once, and only by a walker who may meet someone: nothing here writes the table.
    const SStepConstants& constants = GetStepConstants();
    // Neighbours of forms that cannot be in the way are passed over unread.
    const SInPathForm accept{m_pForm, GetPlayer(), m_pForm->GetState() == CForm::STATE_STANDING,
                             constants.fPushProbeSpacing};
    std::size_t nAccepted = nFirst;
    float flExtra = 0.0f;
    while (nAccepted < apForms.size() && !accept(apForms[nAccepted], flExtra))
        ++nAccepted;
    if (nAccepted == apForms.size())
        return nullptr;
    return FindProbedInPath(*this, *pNear, *pGroups, accept, static_cast<int>(nAccepted),
                            constants.nPushProbes, vStep);
}

// Headings

void CUnit::RecordHeading(const VECTOR& vStep) { RecordHeadingAngle(HeadingOf(vStep), GetStepConstants()); }

// Asked only within a move step. A heading with no kept one farther than the bound is steady
// whatever the reduced differences, and is recorded as such.
bool CUnit::RecordSteadyHeading(const VECTOR& vStep)
{
    const SStepConstants& constants = StepConstantsAsRead();
    const float flHeading = StepHeadings().Heading(StepOwner(*this), vStep.x, vStep.y);
    const float flMost = constants.fSteadyHeadingAngle;
    if (!m_Floats.AnyFartherThan(flHeading, flMost))
    {
        m_Floats.RecordWithin(flHeading, constants.nKeptHeadings, flMost);
        return true;
    }
    const bool bSteady = !AnyReducedFartherThan(m_Floats, flHeading, flMost);
    RecordHeadingAngle(flHeading, constants);
    return bSteady;
}

void CUnit::RecordHeadingAngle(float flHeading, const SStepConstants& constants)
{
    m_Floats.Record(flHeading, constants.nKeptHeadings);
}

bool CUnit::IsHeadingSteady(const VECTOR& vStep) const
{
    return IsHeadingAngleSteady(HeadingOf(vStep), GetStepConstants());
}

bool CUnit::IsHeadingAngleSteady(float flHeading, const SStepConstants& constants) const
{
    const float flMost = constants.fSteadyHeadingAngle;
    // Mostly every plain difference is within the bound, and then no reduced one is past it.
    return !m_Floats.AnyFartherThan(flHeading, flMost) || !AnyReducedFartherThan(m_Floats, flHeading, flMost);
}

bool CUnit::IsTargetAlongHeadings() const
{
    if (m_Floats.GetCount() == 0)
        return true;
    const float flHeading = HeadingOf(m_TargetPos.m_vPosition - m_Pos.m_vPosition);
    return !m_Floats.AnyFartherThan(flHeading, StepConstantsAsRead().fFightHeadingDeviation);
}
