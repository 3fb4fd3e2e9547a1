#include "system/forces/movement/MovingUnit.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/movement/PathFinder.h"
#include "system/forces/movement/RouteGraph.h"
#include "system/forces/movement/RouteMath.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <type_traits>

SPermutationTable gPermutationTable;

namespace
{


// The speed factor of each ground code (the ground rows' sixth value); the "no cell" code 17
// moves as a field does.
constexpr float kGroundSpeedFactor[18] = {1.19f, 1.0f, 1.0f, 0.9f,  0.8f, 0.8f, 1.0f, 1.0f, 0.5f,
                                          0.5f,  1.0f, 1.0f, 1.19f, 1.0f, 0.9f, 0.9f, 1.0f, 1.0f};

float GroundSpeedFactor(const SHaloCell* pCell)
{
    const int nCode = pCell ? pCell->GetGroundCode() : 17;
    return nCode < 18 ? kGroundSpeedFactor[nCode] : 1.0f;
}

} // namespace

IMovingUnit::IMovingUnit()
{
    D3DXMatrixIdentity(&m_mWorld);
    m_BodyPlace.SetPlace(m_Pos.m_vPosition.x, m_Pos.m_vPosition.y);
    if (!gPermutationTable.m_bBuilt)
        gPermutationTable.Build();
}

float IMovingUnit::GetTurnStepAngle()
{
    return gpConstArray->GetFloat(FORM_MINROTATEANGLE);
}

int IMovingUnit::GetTurnSpeedBonusPercent()
{
    return gpConstArray->GetInt(FORM_FORDULAS_MIATT_BEGYORSITAS);
}

// Placement

inline void IMovingUnit::CountPlaceWrite()
{
    if (m_SoldierMark.m_eKind == CSoldierMark::SOLDIER) [[likely]]
    {
        if (CForm* pForm = static_cast<CUnit*>(this)->m_pForm)
            pForm->CountPlaceWrite();
    }
    else if (m_SoldierMark.m_eKind == CSoldierMark::UNKNOWN)
        CountPlaceWriteOfUnknown();
}

void IMovingUnit::CountPlaceWriteOfUnknown()
{
    LearnWhetherSoldier();
    CountPlaceWrite();
}

void IMovingUnit::LearnWhetherSoldier()
{
    m_SoldierMark.m_eKind = dynamic_cast<CUnit*>(this) ? CSoldierMark::SOLDIER : CSoldierMark::OTHER;
}

void IMovingUnit::SetCell(SHaloCell* pCell)
{
    if (pCell != m_pCell)
        WriteNewCell(pCell);
}

// Most writes keep the cell: the count of a new one is out of their way.
void IMovingUnit::WriteNewCell(SHaloCell* pCell)
{
    m_pCell = pCell;
    if (m_SoldierMark.m_eKind == CSoldierMark::UNKNOWN)
        LearnWhetherSoldier();
    if (m_SoldierMark.m_eKind == CSoldierMark::SOLDIER)
        if (CForm* pForm = static_cast<CUnit*>(this)->m_pForm)
            pForm->CountCellWrite();
}

// Every soldier's step ends here: the cell's look-up, the snap to the ground and the world
// matrix are made in place, without three calls.
[[gnu::flatten]] void IMovingUnit::SetPosition(const VECTOR& vPosition)
{
    C_Halo* pNet = BattleNet();
    if (!pNet)
        return;
    const float x = vPosition.x;
    const float y = vPosition.y;
    SHaloCell* pCell = m_pCell;
    if (!m_bOffNet)
    {
        pCell = pNet->GetCellAt(x, y);
        if (!pCell)
            return;
    }
    // The snap writes the height, and reads the point from these values, not again from memory.
    m_Pos.m_vPosition.x = x;
    m_Pos.m_vPosition.y = y;
    SnapToGroundBody(*pNet);
    UpdateWorldMatrix();
    // Last, so that the rare call for a new cell leaves the net's fields above in registers.
    if (pCell != m_pCell) [[unlikely]]
        WriteNewCell(pCell);
    CountPlaceWrite();
}

void IMovingUnit::SetDirection(const VECTOR& vDirection)
{
    m_Pos.m_vDirection = vDirection;
    UpdateWorldMatrix();
}

void IMovingUnit::SetPositionDir(SPositionDir placement)
{
    C_Halo* pNet = BattleNet();
    if (!pNet)
        m_Pos.m_vPosition = placement.m_vPosition;
    else
    {
        SHaloCell* pCell =
            m_bOffNet ? nullptr : pNet->GetCellAt(placement.m_vPosition.x, placement.m_vPosition.y);
        if (pCell)
            SetCell(pCell);
        if (pCell || m_bOffNet)
        {
            m_Pos.m_vPosition = placement.m_vPosition;
            SnapToGround();
        }
    }
    m_Pos.m_vDirection = placement.m_vDirection;
    UpdateWorldMatrix();
    CountPlaceWrite();
}

void IMovingUnit::SnapToGround()
{
    if (const C_Halo* pNet = BattleNet())
        SnapToGroundOn(*pNet);
}

// A form snaps at every update, mostly standing by a target it keeps: both kept heights hold,
// and the body stands at the kept height already unless a write without a snap (a load, a
// placement without a net) gave it another. Such a snap writes no new place and is not counted.
void IMovingUnit::SnapToGroundOn(const C_Halo& net)
{
    const std::uint32_t nSerial = net.GetGroundSerial();
    if (m_keptHeightAt.HoldsPoint(nSerial, PointBits(m_Pos.m_vPosition)) &&
        m_keptTargetHeightAt.HoldsPoint(nSerial, PointBits(m_TargetPos.m_vPosition)) &&
        std::bit_cast<std::uint32_t>(m_Pos.m_vPosition.z) == std::bit_cast<std::uint32_t>(m_fKeptHeight))
    {
        m_TargetPos.m_vPosition.z = m_fKeptTargetHeight;
        return;
    }
    SnapToGroundAfresh(net);
}

// With both kept heights holding, the same heights as the kept answer.
void IMovingUnit::SnapToGroundAfresh(const C_Halo& net)
{
    SnapToGroundBody(net);
    CountPlaceWrite();
}

inline void IMovingUnit::SnapToGroundBody(const C_Halo& net)
{
    const std::uint32_t nSerial = net.GetGroundSerial();
    const std::uint64_t nPoint = PointBits(m_Pos.m_vPosition);
    if (!m_keptHeightAt.HoldsPoint(nSerial, nPoint))
    {
        m_fKeptHeight = net.GetHeightBySerial(m_Pos.m_vPosition.x, m_Pos.m_vPosition.y);
        m_keptHeightAt.KeepPoint(nPoint, nSerial);
    }
    m_Pos.m_vPosition.z = m_fKeptHeight;
    // Most moves that change the target end on it: the target's height is then the one just
    // read for the position (the same point under the same serial).
    const std::uint64_t nTarget = PointBits(m_TargetPos.m_vPosition);
    if (nTarget == nPoint)
    {
        m_keptTargetHeightAt.KeepPoint(nPoint, nSerial);
        m_fKeptTargetHeight = m_fKeptHeight;
    }
    else if (!m_keptTargetHeightAt.HoldsPoint(nSerial, nTarget))
    {
        m_fKeptTargetHeight = net.GetHeightBySerial(m_TargetPos.m_vPosition.x, m_TargetPos.m_vPosition.y);
        m_keptTargetHeightAt.KeepPoint(nTarget, nSerial);
    }
    m_TargetPos.m_vPosition.z = m_fKeptTargetHeight;
}

inline float IMovingUnit::KeepHeight(const C_Halo& net, SKeptPoint& kept, float& fKept, float x, float y)
{
    const std::uint32_t nSerial = net.GetGroundSerial();
    const std::uint32_t nX = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t nY = std::bit_cast<std::uint32_t>(y);
    if (!kept.Holds(nSerial, nX, nY))
    {
        fKept = net.GetHeightBySerial(x, y);
        kept = {nX, nY, nSerial};
    }
    return fKept;
}

float IMovingUnit::KeptHeight(const C_Halo& net, SKeptPoint& kept, float& fKept, float x, float y)
{
    return KeepHeight(net, kept, fKept, x, y);
}

void IMovingUnit::StepGroundHeights(const C_Halo& net, const VECTOR& vEnd, bool bEndIsTarget, float& fHere,
                                    float& fEnd)
{
    fHere = KeepHeight(net, m_keptHeightAt, m_fKeptHeight, m_Pos.m_vPosition.x, m_Pos.m_vPosition.y);
    fEnd = bEndIsTarget ? KeepHeight(net, m_keptTargetHeightAt, m_fKeptTargetHeight, vEnd.x, vEnd.y)
                        : net.GetHeightBySerial(vEnd.x, vEnd.y);
}

void IMovingUnit::UpdateWorldMatrix()
{
    // Every move asks: the bits of the direction's x and y, read as one word, against the kept
    // ones in one comparison.
    const std::uint64_t nDir = PointBits(m_Pos.m_vDirection);
    if (!m_bTurnMade || nDir != m_nTurnDir)
    {
        const float fHeading = AngleBetween2D(0.0f, 1.0f, m_Pos.m_vDirection.x, m_Pos.m_vDirection.y);
        D3DXMatrixRotationZ(&m_mWorld, fHeading);
        m_nTurnDir = nDir;
        m_bTurnMade = true;
    }
    m_mWorld._41 = m_Pos.m_vPosition.x;
    m_mWorld._42 = m_Pos.m_vPosition.y;
    m_mWorld._43 = m_Pos.m_vPosition.z;
    // Every change of the position ends here.
    m_BodyPlace.SetPlace(m_Pos.m_vPosition.x, m_Pos.m_vPosition.y);
}

// Targets and route points

void IMovingUnit::AddStep(float x, float y, float z)
{
    if (m_stepnum >= MAX_STEPS)
        return;
    m_Steps.Get()[m_stepnum++] = SPositionDir(x, y, z);
}

bool IMovingUnit::NextTarget()
{
    if (m_stepnum <= 0)
        return false;
    m_TargetPos.m_vPosition = m_Steps[0].m_vPosition;
    for (int i = 1; i < m_stepnum; ++i)
        m_Steps[i - 1] = m_Steps[i];
    --m_stepnum;
    m_bArrived = false;
    return true;
}

SPositionDir IMovingUnit::GetStep(int nIndex) const
{
    if (m_stepnum == 0 || nIndex == 0)
        return m_TargetPos;
    if (nIndex >= 1 && nIndex <= m_stepnum)
        return m_Steps[nIndex - 1];
    return SPositionDir(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

int IMovingUnit::GetRemainingStepCount() const
{
    return m_stepnum + (m_Pos.m_vPosition != m_TargetPos.m_vPosition ? 1 : 0);
}

SHaloCell* IMovingUnit::GetTargetCell() const
{
    C_Halo* pNet = BattleNet();
    return pNet ? pNet->GetCellAtInt(TruncateToInt(m_TargetPos.m_vPosition.x),
                                     TruncateToInt(m_TargetPos.m_vPosition.y))
                : nullptr;
}

SHaloCell* IMovingUnit::GetFinalCell() const
{
    C_Halo* pNet = BattleNet();
    if (!pNet)
        return nullptr;
    const VECTOR& v = m_stepnum > 0 ? m_Steps[m_stepnum - 1].m_vPosition : m_TargetPos.m_vPosition;
    return pNet->GetCellAtInt(TruncateToInt(v.x), TruncateToInt(v.y));
}

bool IMovingUnit::ClampToNetBorder(float& x, float& y)
{
    C_Halo* pNet = BattleNet();
    if (!pNet)
        return true;
    float fMinX = pNet->GetMinX();
    float fMaxX = pNet->GetMaxX();
    float fMinY = pNet->GetMinY();
    float fMaxY = pNet->GetMaxY();
    if (pNet->IsActiveRectEnabled())
    {
        const C_Halo::SRect& rc = pNet->GetActiveRect();
        fMinX = rc.m_fMinX;
        fMaxX = rc.m_fMaxX;
        fMinY = rc.m_fMinY;
        fMaxY = rc.m_fMaxY;
    }
    const float m = gpConstArray->GetFloat(FORM_BORDER_MINIMUM_DISTANCE);
    if (fMinX + m < x && x < fMaxX - m && fMinY + m < y && y < fMaxY - m)
        return true;
    // On a net narrower than two margins the low edge wins.
    x = std::max(fMinX + m, std::min(x, fMaxX - m));
    y = std::max(fMinY + m, std::min(y, fMaxY - m));
    return false;
}

SHaloCell* IMovingUnit::FindReachableTargetCell(SHaloCell* pCell)
{
    C_Halo* pNet = BattleNet();
    if (!m_pCell || !pCell || !pNet)
        return nullptr;
    if (pCell == m_pCell)
        return pCell;
    float fRadius;
    if (pCell->flags & MovementVertex::FLAG_BYPASS_ROAD)
        fRadius = static_cast<float>(GetFormationRadius(10));
    else if (pCell->GetGroundCode() == TEREPTIPUS_VAROS)
        fRadius = static_cast<float>(GetFormationRadius(0));
    else
        fRadius = GetClearanceRadius();
    return pNet->FindFreePlace(pCell, fRadius, true);
}

bool IMovingUnit::IsLoggedForm(int& nFormIndex) const
{
    const CForm* pForm = AsForm();
    if (!pForm)
        return false;
    nFormIndex = pForm->GetIndex();
    return !pForm->GetPlayer() || !pForm->GetPlayer()->IsComputer();
}

void IMovingUnit::QueueRoute(SHaloCell** ppRoute, int nCount, const VECTOR& vGoal)
{
    C_Halo* pNet = BattleNet();
    m_stepnum = 0;
    if (nCount == 1)
        AddStep(vGoal.x, vGoal.y, vGoal.z);
    else
        for (int i = 0; i < nCount; ++i)
        {
            const float x = ppRoute[i]->x;
            const float y = ppRoute[i]->y;
            AddStep(x, y, pNet ? pNet->GetCellHeight(x, y) : static_cast<float>(ppRoute[i]->height));
        }
    NextTarget();
}

// Journeys

void IMovingUnit::_goto(SHaloCell* pTargetCell, VECTOR vDirection, float fWidth, bool bSearchNow)
{
    CPathFinder finder(false);
    C_Halo* pNet = BattleNet();
    if (!pNet || !m_pCell || !pTargetCell || pTargetCell == m_pCell)
        return;
    if (fWidth < 0.0f)
        fWidth = static_cast<float>(GetSize());
    // Worked out once, when a search or a request first needs it: most journeys need neither.
    float fNarrowWidthValue = 0.0f;
    bool bNarrowWidthKnown = false;
    const auto NarrowWidth = [&] {
        if (!bNarrowWidthKnown)
            fNarrowWidthValue = static_cast<float>(GetFormationRadius(10));
        bNarrowWidthKnown = true;
        return fNarrowWidthValue;
    };
    if ((m_pCell->flags & MovementVertex::FLAG_BYPASS_ROAD) && GetSavedFormationType() != NO_FORMATION_TYPE)
        fWidth = static_cast<float>(GetFormationRadius(GetSavedFormationType()));
    SHaloCell* pCell = FindReachableTargetCell(pTargetCell);
    // No free place near the target: there is nowhere to go.
    if (!pCell)
        return;
    if (m_TargetPos.m_vPosition.x == m_Pos.m_vPosition.x && m_TargetPos.m_vPosition.y == m_Pos.m_vPosition.y)
    {
        m_bRouteValid = false;
        bSearchNow = true;
    }
    if (GetFinalCell() != pCell)
        m_bRouteValid = false;
    VECTOR vGoal = pCell->GetPosition();
    ClampToNetBorder(vGoal.x, vGoal.y);
    if (!m_bRouteValid)
        m_bNeedFullSearch = true;

    const bool bGraph = CPathFinder::IsGraphEnabled() != 0;
    // With the route graph no request is ever queued for later, so a journey whose route was
    // invalidated searches at once: waiting would leave the body standing for good.
    if (bSearchNow || (bGraph && !m_bRouteValid))
    {
        SHaloCell* pGoalCell = pNet->GetCellAt(vGoal.x, vGoal.y);
        SHaloCell** ppRoute = nullptr;
        int nCount = 0;
        // A first point asked of the graph (made by the finder with the mode on) never reads
        // the walker's narrow width.
        const bool bGraphAnswers = bGraph && gpRouteGraph && IsZero(vDirection);
        const float fNarrowWidth = bGraphAnswers ? 0.0f : NarrowWidth();
        const bool bFound =
            IsZero(vDirection)
                ? finder.FormFindPathFirst(m_pCell, pGoalCell, ppRoute, nCount, fWidth, fNarrowWidth)
                : finder.FormFindPathDir(m_pCell, pGoalCell, ppRoute, nCount, vDirection,
                                         TruncateToInt(fWidth), fWidth, fNarrowWidth, true);
        const std::unique_ptr<SHaloCell*[]> pOwned(ppRoute);
        if (bFound && ppRoute && nCount > 0)
        {
            bool bDropRequest = false;
            if (bGraph)
            {
                m_TargetPos.m_vPosition = vGoal;
                m_bRouteValid = true;
                m_bRouteFailed = false;
                QueueRoute(ppRoute, nCount, vGoal);
                m_bNeedFullSearch = false;
                bDropRequest = true;
            }
            else
            {
                const float x = ppRoute[0]->x;
                const float y = ppRoute[0]->y;
                m_stepnum = 0;
                AddStep(x, y, pNet->GetCellHeight(x, y));
                int nForm = -1;
                if (IsLoggedForm(nForm))
                {
                    CoreLog(LOG_KERNEL, 0, "_goto() Form: %d, success: X: %f; Y: %f", nForm,
                            static_cast<double>(x), static_cast<double>(y));
                    if (x == vGoal.x && y == vGoal.y)
                        CoreLog(LOG_KERNEL, 0, "_goto() Form: %d, Nincs mit keresni", nForm);
                }
                m_bRouteValid = true;
                if (ppRoute[0] == pGoalCell)
                {
                    m_bNeedFullSearch = false;
                    bDropRequest = true;
                }
                NextTarget();
            }
            if (bDropRequest)
                DropRouteRequest();
        }
    }
    if (!m_bNeedFullSearch || bGraph)
        return;
    if (!QueueRouteRequest(vGoal, vDirection, TruncateToInt(fWidth), TruncateToInt(NarrowWidth())))
    {
        CoreLog(LOG_KERNEL, 0, "IMovingUnit::_goto Nem CForm es nem CArmy.... akkor mi??");
        SPositionDir goal;
        goal.m_vPosition = vGoal;
        goal.m_vDirection = vDirection;
        UtKereses(goal, fWidth, NarrowWidth());
    }
}

void IMovingUnit::UtKereses(SPositionDir target, float fWidth, float fNarrowWidth)
{
    CPathFinder finder(false);
    C_Halo* pNet = BattleNet();
    SHaloCell* pGoalCell = pNet ? pNet->GetCellAt(target.m_vPosition.x, target.m_vPosition.y) : nullptr;
    int nForm = -1;
    const bool bLog = IsLoggedForm(nForm);
    if (bLog)
        CoreLog(LOG_KERNEL, 0, "UtKereses() Form: %d, m_TargetPos: X: %f; Y: %f", nForm,
                static_cast<double>(target.m_vPosition.x), static_cast<double>(target.m_vPosition.y));
    SHaloCell** ppRoute = nullptr;
    int nCount = 0;
    if (!m_bNeedFullSearch)
    {
        if (CPathFinder::IsGraphEnabled() != 0)
        {
            if (bLog)
                CoreLog(LOG_KERNEL, 0, "UtKereses() Form: %d, Mar van grafos utvonal", nForm);
            return;
        }
        if (bLog)
            CoreLog(LOG_KERNEL, 0, "UtKereses() Form: %d, Mar van utvonal", nForm);
        const bool bFound =
            finder.FormFindPathFirst(m_pCell, pGoalCell, ppRoute, nCount, fWidth, fNarrowWidth);
        const std::unique_ptr<SHaloCell*[]> pFirst(ppRoute);
        if (!bFound || !ppRoute || nCount <= 0)
            return;
        if (bLog)
            CoreLog(LOG_KERNEL, 0, "UtKereses() Form: %d,Az elso pont kereses sikeres", nForm);
        if (ppRoute[0] == GetTargetCell())
        {
            if (bLog)
                CoreLog(LOG_KERNEL, 0,
                        "UtKereses() Form: %d, Az elso pont kereses eredmenye megegyezik meg a jelenlegi "
                        "targettel(szoval, NEM keresunk) ",
                        nForm);
            return;
        }
        if (bLog)
            CoreLog(LOG_KERNEL, 0,
                    "UtKereses() Form: %d, Az elso pont kereses eredmenye nem egyezik meg a jelenlegi "
                    "targettel(szoval, keresunk) ",
                    nForm);
        ppRoute = nullptr;
        nCount = 0;
    }
    else if (bLog)
        CoreLog(LOG_KERNEL, 0, "UtKereses() Meg nem volt teljes ut kereses");

    const bool bFound = IsZero(target.m_vDirection)
                            ? finder.FormFindPath(m_pCell, pGoalCell, ppRoute, nCount, fWidth, fNarrowWidth)
                            : finder.FormFindPathDir(m_pCell, pGoalCell, ppRoute, nCount, target.m_vDirection,
                                                     TruncateToInt(fWidth), fWidth, fNarrowWidth, false);
    const std::unique_ptr<SHaloCell*[]> pOwned(ppRoute);
    if (!bFound || !ppRoute || nCount <= 0)
    {
        m_bRouteFailed = true;
        return;
    }
    m_TargetPos.m_vPosition = target.m_vPosition;
    m_bRouteValid = true;
    m_bRouteFailed = false;
    QueueRoute(ppRoute, nCount, target.m_vPosition);
}

// The move step

bool IMovingUnit::Turn(bool bForm, bool& bTurned, bool& bStepTurned)
{
    const VECTOR vToTarget = m_TargetPos.m_vPosition - m_Pos.m_vPosition;
    float fAngle = AngleBetween2D(m_Pos.m_vDirection.x, m_Pos.m_vDirection.y, vToTarget.x, vToTarget.y);
    if (fAngle > PI)
        fAngle -= TWO_PI;
    else if (fAngle < -PI)
        fAngle += TWO_PI;
    // Less than a tenth of a radian is no turn at all.
    if (TruncateToInt(fAngle * 10.0f) == 0)
        return false;
    if (vToTarget.x == 0.0f && vToTarget.y == 0.0f)
        return false;
    const float fDistance = FastSqrt(vToTarget.x * vToTarget.x + vToTarget.y * vToTarget.y);
    const bool bWhole =
        fDistance < GetMinDistanceForTurnWhileMoving() || std::fabs(fAngle) > GetMaxAngleForTurnWhileMoving();
    float fTurn = fAngle;
    if (!bWhole)
    {
        float fStep = GetTurnStepAngle();
        if (fAngle < 0.0f)
            fStep = -fStep;
        if (std::fabs(fAngle) > std::fabs(fStep))
            fTurn = fStep;
    }
    VECTOR vDirection(m_Pos.m_vDirection.x, m_Pos.m_vDirection.y, 0.0f);
    RotateAroundZ(vDirection, fTurn);
    m_Pos.m_vDirection = vDirection;
    UpdateWorldMatrix();
    OnHeadingChanged(SimMath::atan2(vDirection.y, vDirection.x));
    bTurned = true;
    m_fTurnTimer = GetTurnInterval();
    if (!bWhole)
    {
        bStepTurned = true;
        return false;
    }
    OnTurnedAtOnce();
    m_fTurnTimer = 0.0f;
    m_fWaitTime =
        gpConstArray->GetFloat(bForm ? FORM_VARAKOZASI_IDO_FORDULASKOR : ARMY_VARAKOZASI_IDO_FORDULASKOR);
    m_bTurned = true;
    m_bTurnedAtOnce = true;
    return true;
}

void IMovingUnit::ComputeSpeed(float fStepMs, bool bForm, bool bStepTurned)
{
    if (CArmy* pArmy = AsArmy())
    {
        const float fSlowest = pArmy->GetSlowestFormSpeed();
        m_fSpeed = fSlowest >= 0.0f ? fSlowest
                                    : static_cast<float>(GetSpeedBonusPercent() + 100) * m_fBaseSpeed * 0.01f;
        pArmy->ResetFormSpeedReport();
        return;
    }
    int nBonus = GetSpeedBonusPercent();
    if (bForm && bStepTurned)
        nBonus += GetTurnSpeedBonusPercent();
    // The weather rows' speed factors are 1.0 in every state, so only the ground counts.
    m_fSpeed = static_cast<float>(nBonus + 100) * m_fBaseSpeed * 0.01f * GroundSpeedFactor(m_pCell);
    ApplySlopeSpeed(fStepMs);
    ApplySpeedModifiers();
    ApplyChargeSpeed(fStepMs);
    ApplyFatigueSpeed();
    CForm* pForm = AsForm();
    CArmy* pArmy = pForm ? pForm->GetArmy() : nullptr;
    if (!pArmy)
        return;
    pArmy->ReportFormSpeed(m_fSpeed);
    if (pArmy->GetSpeed() > 1.0f)
        m_fSpeed = std::min(m_fSpeed, pArmy->GetSpeed());
}

int IMovingUnit::Move(float fStepMs, SPositionDir& placement, bool& bTurned, bool bForm)
{
    m_bWaitingForRoute = false;
    m_bTurned = false;
    m_bTurnedAtOnce = false;
    bTurned = false;
    bool bStepTurned = false;
    if (m_fTurnTimer > 0.0f)
        m_fTurnTimer -= fStepMs;
    if (m_fTurnTimer <= 0.0f && Turn(bForm, bTurned, bStepTurned))
        return MOVE_STEP_DONE;

    ComputeSpeed(fStepMs, bForm, bStepTurned);
    CForm* pForm = AsForm();
    if (m_fMaxSpeed > 0.0f && (!pForm || !pForm->HasSprint()))
        m_fSpeed = std::min(m_fSpeed, m_fMaxSpeed);

    if (!m_bRouteValid)
    {
        m_bWaitingForRoute = true;
        placement = m_Pos;
        if (pForm && !(gpCore && gpCore->HasPathSReq(pForm)) && m_Pos.m_vPosition == m_TargetPos.m_vPosition)
            return ReachTarget(bForm);
        return MOVE_GOING;
    }
    if (pForm)
    {
        // The form waits for its soldiers while their centre lags too far behind. The lag is
        // measured on the ground: a soldier whose place lies beyond the net's edge stands at the
        // net's off-net height, and his height alone would keep the form waiting for ever.
        VECTOR vLag = pForm->GetCentre() - m_Pos.m_vPosition;
        vLag.z = 0.0f;
        const float fMaxLag =
            static_cast<float>(gpConstArray->GetUInt(FORM_KOZEPPONT_SULYPONT_MAX_TAVOLSAG_TOVABBHALADASHOZ));
        if (vLag.Length() >= fMaxLag)
        {
            placement = m_Pos;
            return MOVE_GOING;
        }
    }

    const SMotionSegment segment = m_fTurnTimer > 0.0f
                                       ? SMotionSegment(m_Pos.m_vDirection, m_fSpeed)
                                       : SMotionSegment(m_Pos.m_vPosition, m_TargetPos, m_fSpeed);
    bool bSegmentEnded = false;
    placement = m_Pos.MoveAlong(fStepMs * 0.001f, segment, bSegmentEnded);

    const float dx = m_TargetPos.m_vPosition.x - m_Pos.m_vPosition.x;
    const float dy = m_TargetPos.m_vPosition.y - m_Pos.m_vPosition.y;
    const float fDistance = FastSqrt(dx * dx + dy * dy);
    const float fStep = fStepMs * m_fSpeed * 0.001f;
    if (fStep >= fDistance)
    {
        CoreLog(LOG_KERNEL, 0,
                "Move() Dist( %f > %f ), m_Pos: X: %f; Y: %f, pos: X: %f; Y: %f, m_TargetPos: X: %f; Y: %f",
                static_cast<double>(fStep), static_cast<double>(fDistance),
                static_cast<double>(m_Pos.m_vPosition.x), static_cast<double>(m_Pos.m_vPosition.y),
                static_cast<double>(placement.m_vPosition.x), static_cast<double>(placement.m_vPosition.y),
                static_cast<double>(m_TargetPos.m_vPosition.x),
                static_cast<double>(m_TargetPos.m_vPosition.y));
        placement = m_TargetPos;
    }
    if (IsPositionBlocked(placement.m_vPosition))
        placement = m_Pos;
    return placement == m_TargetPos ? ReachTarget(bForm) : MOVE_GOING;
}

int IMovingUnit::ReachTarget(bool bForm)
{
    if (C_Halo* pNet = BattleNet())
    {
        SHaloCell* pCell =
            m_bOffNet ? nullptr : pNet->GetCellAt(m_TargetPos.m_vPosition.x, m_TargetPos.m_vPosition.y);
        if (pCell)
            SetCell(pCell);
        if (pCell || m_bOffNet)
        {
            m_Pos.m_vPosition = m_TargetPos.m_vPosition;
            SnapToGround();
            UpdateWorldMatrix();
            CountPlaceWrite();
        }
    }
    m_fWaitTime =
        gpConstArray->GetFloat(bForm ? FORM_VARAKOZASI_IDO_CSOMOPONTON : ARMY_VARAKOZASI_IDO_CSOMOPONTON);
    if (m_stepnum > 0)
    {
        NextTarget();
        return MOVE_STEP_DONE;
    }
    SHaloCell* pWaypoint = nullptr;
    if (GetNextWaypoint(pWaypoint))
    {
        _goto(pWaypoint, VECTOR(0.0f, 0.0f, 0.0f), 0.0f, false);
        return MOVE_STEP_DONE;
    }
    return MOVE_ARRIVED;
}

// Persistence

void IMovingUnit::Serialize(CSLBuffer& buffer)
{
    GuardSerialize("IMovingUnit", "IMovingUnit::Serialize", [&] { SerializeFields(buffer); });
}

namespace
{
bool IsFiniteVector(const VECTOR& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// From this version a save holds each body's net cell: a body whose placement fell off the net
// keeps no cell where it stands, and one off the net keeps the cell it left, so the cell does
// not always follow from the position.
constexpr int VERSION_BODY_CELL = 197;
constexpr int NO_CELL_INDEX = -1;

int CellIndexOf(const SHaloCell* pCell)
{
    const C_Halo* pNet = BattleNet();
    int nIndex = NO_CELL_INDEX;
    if (!pNet || !pNet->GetCellIndexOf(pCell, nIndex))
        return NO_CELL_INDEX;
    return nIndex;
}

SHaloCell* LoadedCell(int nIndex)
{
    if (nIndex == NO_CELL_INDEX)
        return nullptr;
    C_Halo* pNet = BattleNet();
    SHaloCell* pCell = pNet ? pNet->GetCellByIndex(nIndex) : nullptr;
    // A cell the battle's net does not have: the save is broken or another map's.
    if (!pCell)
        throw static_cast<int>(__LINE__);
    return pCell;
}

// An older save has no cell: it follows from the loaded position, or stays unknown off the net.
SHaloCell* CellOfLoadedPosition(const VECTOR& vPosition, bool bOffNet)
{
    C_Halo* pNet = BattleNet();
    if (!pNet || bOffNet)
        return nullptr;
    return pNet->GetCellAt(vPosition.x, vPosition.y);
}

// A loaded place: finite, and no farther off the battle's net than the net is wide (a body may
// stand off the net, never a field's width away from it).
bool IsPlausiblePlacement(const SPositionDir& place)
{
    if (!IsFiniteVector(place.m_vPosition) || !IsFiniteVector(place.m_vDirection))
        return false;
    const C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    if (!pNet || pNet->GetCellCount() == 0)
        return true;
    const float fMarginX = pNet->GetMaxX() - pNet->GetMinX();
    const float fMarginY = pNet->GetMaxY() - pNet->GetMinY();
    const VECTOR& v = place.m_vPosition;
    return v.x >= pNet->GetMinX() - fMarginX && v.x <= pNet->GetMaxX() + fMarginX &&
           v.y >= pNet->GetMinY() - fMarginY && v.y <= pNet->GetMaxY() + fMarginY;
}
} // namespace

void IMovingUnit::SerializeFields(CSLBuffer& buffer)
{
    const auto placement = [&](SPositionDir& value)
    {
        if (buffer.IsStoring())
            buffer.PutBlock(&value, sizeof(SPositionDir));
        else if (!buffer.GetBlock(&value, sizeof(SPositionDir)) || !IsPlausiblePlacement(value))
            throw static_cast<int>(__LINE__);
    };
    const auto number = [&](auto& value)
    {
        using T = std::remove_reference_t<decltype(value)>;
        bool bOk;
        if constexpr (std::is_same_v<T, bool>)
            bOk = buffer.IsStoring() ? buffer.PutBool(value) : buffer.GetBool(value);
        else if constexpr (std::is_same_v<T, float>)
            bOk = buffer.IsStoring() ? buffer.PutFloat(value) : buffer.GetFloat(value);
        else
            bOk = buffer.IsStoring() ? buffer.PutInt(value) : buffer.GetInt(value);
        if (!bOk && !buffer.IsStoring())
            throw static_cast<int>(__LINE__);
    };
    if (buffer.IsStoring())
        WriteSerializeMarker(buffer);
    else
        CHECK_SERIALIZE_MARKER(buffer);
    // A load writes the place even when it fails part way.
    if (!buffer.IsStoring())
        CountPlaceWrite();
    placement(m_Pos);
    placement(m_TargetPos);
    number(m_fBaseSpeed);
    number(m_fSpeed);
    number(m_fMaxSpeed);
    number(m_bOffNet);
    number(m_bTurned);
    number(m_bTurnedAtOnce);
    number(m_fTurnTimer);
    number(m_fWaitTime);
    number(m_bArrived);
    number(m_bRouteFailed);
    int nSteps = m_stepnum;
    number(nSteps);
    // The queue holds 50 points: a stored count outside that is a broken save.
    if (nSteps < 0 || nSteps > MAX_STEPS)
        throw static_cast<int>(__LINE__);
    m_stepnum = nSteps;
    SPositionDir* pSteps = m_stepnum > 0 ? m_Steps.Get() : nullptr;
    for (int i = 0; i < m_stepnum; ++i)
        placement(pSteps[i]);
    // Whether the queued route may be followed decides whether the body walks on or waits, and
    // the soldiers read last step's wait before their form moves again.
    const int nVersion = gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION;
    if (nVersion >= CCore::VERSION_EXACT_RESUME)
    {
        number(m_bRouteValid);
        number(m_bNeedFullSearch);
        number(m_bWaitingForRoute);
    }
    // The state hash leaves the cell out, as it always has: two runs alike in every placement are
    // alike in their cells.
    const bool bCellStored = nVersion >= VERSION_BODY_CELL && !(gpCore && gpCore->IsWritingStateHash());
    int nCell = NO_CELL_INDEX;
    if (bCellStored)
    {
        if (buffer.IsStoring())
            nCell = CellIndexOf(m_pCell);
        number(nCell);
    }
    if (buffer.IsStoring())
        WriteSerializeMarker(buffer);
    else
    {
        CHECK_SERIALIZE_MARKER(buffer);
        // The position itself stays as saved (no new ground snap), so a loaded battle goes on exactly.
        SetCell(bCellStored ? LoadedCell(nCell) : CellOfLoadedPosition(m_Pos.m_vPosition, m_bOffNet));
        UpdateWorldMatrix();
    }
}

// Pairing by distance

void SPermutationTable::Build()
{
    m_aLists[1].RemoveAll();
    m_aLists[1].Add(1);
    for (int n = 2; n <= MAX_POINTS; ++n)
    {
        AArray<int>& aList = m_aLists[n];
        aList.RemoveAll();
        for (const int b : m_aLists[n - 1])
        {
            int nPower = 1;
            for (int l = 0; l < n; ++l, nPower *= 10)
                aList.Add(n * nPower + b % nPower + (b / nPower) * nPower * 10);
        }
    }
    m_bBuilt = true;
}

namespace
{

// Exhaustive over the orderings of n <= 8 points; the first least total wins.
void AssignByDistanceSmall(const VECTOR* pFrom, const VECTOR* pTo, int n, int* pOut)
{
    float afCost[SPermutationTable::MAX_POINTS][SPermutationTable::MAX_POINTS];
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
        {
            const float dx = pFrom[i].x - pTo[k].x;
            const float dy = pFrom[i].y - pTo[k].y;
            afCost[i][k] = std::sqrt(dx * dx + dy * dy);
        }
    int nTopPower = 1;
    for (int i = 1; i < n; ++i)
        nTopPower *= 10;
    int nBest = 0;
    float fBest = 0.0f;
    bool bAny = false;
    for (const int nOrdering : gPermutationTable.m_aLists[n])
    {
        float fTotal = 0.0f;
        for (int i = 0, nPower = nTopPower; i < n; ++i, nPower /= 10)
            fTotal += afCost[i][(nOrdering / nPower) % 10 - 1];
        if (!bAny || fTotal < fBest)
        {
            bAny = true;
            fBest = fTotal;
            nBest = nOrdering;
        }
    }
    for (int i = 0, nPower = nTopPower; i < n; ++i, nPower /= 10)
        pOut[i] = (nBest / nPower) % 10 - 1;
}

} // namespace

bool AssignByDistance(const AArray<VECTOR>& aFrom, const AArray<VECTOR>& aTo, AArray<int>& aOut)
{
    constexpr int GROUP = SPermutationTable::MAX_POINTS;
    aOut.RemoveAll();
    const int n = aFrom.GetCount();
    if (n <= 0 || n > 2 * GROUP || aTo.GetCount() != n)
    {
        CoreLog(LOG_KERNEL, 0, "AssignByDistance: %d points to %d places cannot be paired", n,
                aTo.GetCount());
        return false;
    }
    if (!gPermutationTable.m_bBuilt)
        gPermutationTable.Build();
    int anOut[2 * GROUP];
    const int nFirst = std::min(n, GROUP);
    AssignByDistanceSmall(&aFrom[0], &aTo[0], nFirst, anOut);
    if (n > GROUP)
    {
        AssignByDistanceSmall(&aFrom[GROUP], &aTo[GROUP], n - GROUP, anOut + GROUP);
        for (int i = GROUP; i < n; ++i)
            anOut[i] += GROUP;
    }
    for (int i = 0; i < n; ++i)
        aOut.Add(anOut[i]);
    return true;
}
