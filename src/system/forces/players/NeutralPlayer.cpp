/*
 * Runs the animals as small state machines that CNeutralPlayer::Update drives. A unit goes from
 * newborn to living to dying to dead, one change per step, and while living it moves until a
 * counter runs out or barred ground stops it, then draws a new direction and gait. The player's
 * list owns the units, and a dead one stays in it until the next update deletes it. All randomness
 * goes through the two draw helpers.
 */
#include "system/forces/players/NeutralPlayer.h"

#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/forces/players/PlayerShared.h"
#include "system/forces/units/RenderUnit.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/math/Transcendental.h"
#include "system/foundation/time/RandomGenerator.h"

#include <cmath>

namespace
{
// Ground an animal is never born on, and the grounds it does not step onto.
constexpr int BIRTH_BARRED_GROUND = 6;
// Tested on the cell a step would land on, not on the one the animal stands on.
bool IsStepBarred(int nGround)
{
    return nGround == 6 || nGround == 7 || nGround == 9;
}

// Animation numbers forced on the render unit.
constexpr int ANIMATION_STAND = 0;
constexpr int ANIMATION_WALK = 1;
constexpr int ANIMATION_RUN = 2;

int DrawInt(int n)
{
    // The file and line passed along are this helper's own, so they are the same for every caller.
    return CRandomGenerator::GetInstance().RandInt(RANDOM_ANIMALS, n, __FILE__, __LINE__);
}
float DrawFloat(float a, float b)
{
    return CRandomGenerator::GetInstance().RandFloatRange(RANDOM_ANIMALS, a, b, __FILE__, __LINE__);
}

} // namespace

// The animal

CNeutralPlayer::CNeutralUnit::CNeutralUnit(CLogger* pLogger) : m_pLogger(pLogger)
{
    // Half of the births are of type 0, a sixth each of types 2, 3 and 4.
    const int nDraw = DrawInt(TYPE_COUNT_DRAWN);
    // Draws run from 0 to 5: 2, 3 and 4 stand for themselves, while 0, 1 and 5 all become type 0.
    m_nType = (nDraw >= 2 && nDraw <= 4) ? nDraw : 0;
    if (m_pLogger)
        m_pLogger->Log(LOG_NEUTPLAYER, 2, "[NeutralUnit] New unit born. Type: %d", m_nType);
    // The x and y bounds are equal, so only the z scale has a range, 0.9 to 1.1.
    const VECTOR vMinScale(1.0f, 1.0f, 0.9f);
    const VECTOR vMaxScale(1.0f, 1.0f, 1.1f);
    m_pRenderUnit.reset(CreateRenderUnit(nullptr, 2, 1.0f, &vMinScale, &vMaxScale));
    if (m_pRenderUnit)
        m_pRenderUnit->SetDirection(VECTOR(0.0f, 0.0f, 0.0f));
    VECTOR vPlace;
    // The type has to be drawn before this call, because the birth height depends on it.
    m_bBorn = ChooseBirthPlace(vPlace);
    if (m_bBorn)
        SetPosition(vPlace);
    else if (m_pLogger)
        m_pLogger->Log(LOG_NEUTPLAYER, 0, "[NeutralUnit] No birth place found in %d draws; no unit is born.",
                       MAX_BIRTH_PLACE_DRAWS);
    m_nMoveCounterMax = gpConstArray ? gpConstArray->GetInt(NEUTRALPLAYER_MOVEMENTCOUNTER_MAX) : 100;
    ForceAnimation(ANIMATION_STAND);
}

CNeutralPlayer::CNeutralUnit::~CNeutralUnit()
{
    // A unit that found no birth place is deleted by Update as well, and must not be reported as a
    // death.
    if (m_pLogger && m_bBorn)
        m_pLogger->Log(LOG_NEUTPLAYER, 2, "[NeutralUnit] A neutral unit died. So sad. Type: %d", m_nType);
}

void CNeutralPlayer::CNeutralUnit::ForceAnimation(int nAnimation)
{
    if (m_pRenderUnit)
        m_pRenderUnit->ForceAnimation(nAnimation);
}

// Draws cells until one exists and is not barred ground, so a net with few usable cells costs more
// draws.
bool CNeutralPlayer::CNeutralUnit::ChooseBirthPlace(VECTOR& vPoint)
{
    C_Halo* pNet = BattleNet();
    if (!pNet)
        return false;
    const int nWidth = pNet->GetWidth();
    const int nHeight = pNet->GetHeight();
    for (int nDraw = 0; nDraw < MAX_BIRTH_PLACE_DRAWS; ++nDraw)
    {
        const int nColumn = DrawInt(nWidth);
        const int nRow = DrawInt(nHeight);
        const SHaloCell* pCell = pNet->GetCellAtColRow(nColumn, nRow);
        if (!pCell || pCell->GetGroundCode() == BIRTH_BARRED_GROUND)
            continue;
        // Step keeps the height unchanged, so a type 3 animal stays between 40 and 100 for life
        // while the others stay at 0.
        const float fHeight = m_nType == 3 ? DrawFloat(40.0f, 100.0f) : 0.0f;
        vPoint = VECTOR(static_cast<float>(pCell->x), static_cast<float>(pCell->y), fHeight);
        return true;
    }
    return false;
}

void CNeutralPlayer::CNeutralUnit::ChooseDirection()
{
    const float x = DrawFloat(-0.5f, 0.5f);
    const float y = DrawFloat(-0.5f, 0.5f);
    const float fLength = std::sqrt(x * x + y * y);
    // Both draws can be 0, and dividing by that length would spoil the vector; the direction is
    // then left at its default.
    m_vDirection = fLength > 0.0f ? VECTOR(x / fLength, y / fLength, 0.0f) : VECTOR();
    // The step runs along the heading turned by -pi/2, so this heading walks the direction.
    m_flHeading = SimMath::atan2(m_vDirection.x, -m_vDirection.y);
    // A random length keeps the animals from all turning at the same moment. A draw of 0 makes the
    // next step choose again.
    m_nMoveCounter = DrawInt(m_nMoveCounterMax);
}

// Draws one of the two states the animal is not in, with equal chance, so a living animal always
// changes its gait here.
void CNeutralPlayer::CNeutralUnit::ChooseMoveState()
{
    if (m_nLifeState != LIFE_LIVING)
        return;
    switch (m_nMoveState)
    {
    case MOVE_STANDING:
        m_nMoveState = DrawInt(2) == 0 ? MOVE_RUNNING : MOVE_WALKING;
        break;
    case MOVE_WALKING:
        m_nMoveState = DrawInt(2) == 0 ? MOVE_RUNNING : MOVE_STANDING;
        break;
    case MOVE_RUNNING:
        m_nMoveState = DrawInt(2) == 0 ? MOVE_WALKING : MOVE_STANDING;
        break;
    default:
        break;
    }
    ForceAnimation(m_nMoveState == MOVE_WALKING   ? ANIMATION_WALK
                   : m_nMoveState == MOVE_RUNNING ? ANIMATION_RUN
                                                  : ANIMATION_STAND);
}

// Only marks the unit. The next Step turns it dead, and the removal pass of the following Update
// deletes it.
void CNeutralPlayer::CNeutralUnit::StartDying()
{
    m_nMoveState = MOVE_DYING;
    ForceAnimation(ANIMATION_STAND);
    m_nLifeState = LIFE_DYING;
}

void CNeutralPlayer::CNeutralUnit::Step()
{
    switch (m_nLifeState)
    {
    // The counter starts at 0, so an animal stands for this first step and chooses its first
    // direction and gait on the second.
    case LIFE_NEWBORN:
        m_nLifeState = LIFE_LIVING;
        m_nMoveState = MOVE_STANDING;
        ForceAnimation(ANIMATION_STAND);
        return;
    case LIFE_DYING:
        m_nLifeState = LIFE_DEAD;
        return;
    case LIFE_LIVING:
        break;
    default:
        return;
    }
    if (m_nMoveCounter == 0)
    {
        m_nMoveCounter = m_nMoveCounterMax;
        ChooseDirection();
        ChooseMoveState();
        return;
    }
    --m_nMoveCounter;
    // A standing animal still counts down, which is how it gets to move again.
    if (m_nMoveState != MOVE_WALKING && m_nMoveState != MOVE_RUNNING)
        return;
    const float fSpeed = gpConstArray
                             ? gpConstArray->GetFloat(m_nMoveState == MOVE_WALKING ? NEUTRALPLAYER_MOVE_SPEED
                                                                                   : NEUTRALPLAYER_RUN_SPEED)
                             : (m_nMoveState == MOVE_WALKING ? 10.0f : 20.0f);
    // With direction (1, 0) the heading is pi/2, the vector before turning is (0, speed), and the
    // turn by -pi/2 makes it (speed, 0), along the direction.
    VECTOR vStep(SimMath::cos(m_flHeading) * fSpeed, SimMath::sin(m_flHeading) * fSpeed, 0.0f);
    RotateAroundZ(vStep, -HALF_PI);
    const VECTOR& vFrom = GetPosition();
    const VECTOR vTo(vFrom.x + vStep.x, vFrom.y + vStep.y, vFrom.z);
    C_Halo* pNet = BattleNet();
    const SHaloCell* pCell =
        pNet ? pNet->GetCellAtInt(static_cast<int>(vTo.x), static_cast<int>(vTo.y)) : nullptr;
    // Off the net or on barred ground the step is dropped: the animal keeps its place this time
    // and chooses afresh, which may leave it standing.
    if (!pCell || IsStepBarred(pCell->GetGroundCode()))
    {
        ChooseDirection();
        ChooseMoveState();
        return;
    }
    SetPosition(vTo);
}

// The neutral player

CNeutralPlayer::~CNeutralPlayer()
{
    for (CNeutralUnit* pUnit : m_aUnits)
        delete pUnit;
    m_aUnits.RemoveAll();
    if (m_pLogger)
        m_pLogger->Log(LOG_NEUTPLAYER, 1, "NeutralPlayer destructed.");
}

void CNeutralPlayer::AddUnit(CNeutralUnit* pUnit)
{
    if (pUnit)
        m_aUnits.Add(pUnit);
}

void CNeutralPlayer::Update()
{
    // One chance in 50 per update. A newborn joins the list before the stepping loop, so it takes
    // its first step in this same update.
    if (DrawInt(50) == 0)
    {
        CNeutralUnit* pUnit = new CNeutralUnit(m_pLogger);
        if (pUnit->IsBorn())
            AddUnit(pUnit);
        else
            delete pUnit;
    }
    // Another chance in 50. The first unit in the list not yet dying goes, so at most one death
    // starts per update.
    if (DrawInt(50) == 0)
        for (CNeutralUnit* pUnit : m_aUnits)
            if (pUnit->GetLifeState() != CNeutralUnit::LIFE_DYING &&
                pUnit->GetLifeState() != CNeutralUnit::LIFE_DEAD)
            {
                pUnit->StartDying();
                break;
            }
    // The index moves on only when nothing was removed, since RemoveAt brings the next unit to the
    // same place. Removal comes before stepping, so a unit that turns dead below stays listed
    // until the next update.
    for (int i = 0; i < m_aUnits.GetCount();)
    {
        if (m_aUnits[i]->GetLifeState() == CNeutralUnit::LIFE_DEAD)
        {
            delete m_aUnits[i];
            m_aUnits.RemoveAt(i);
        }
        else
            ++i;
    }
    for (CNeutralUnit* pUnit : m_aUnits)
        pUnit->Step();
}

void CNeutralPlayer::UpdateRenderUnits(float fFrameTime)
{
    // A negative float has no defined conversion to an unsigned type, so zero and below become 0;
    // fractions are cut off.
    const DWORD dwFrameMs = fFrameTime > 0.0f ? static_cast<DWORD>(fFrameTime) : 0;
    for (CNeutralUnit* pUnit : m_aUnits)
        if (IRenderUnit* pRenderUnit = pUnit->GetRenderUnit())
            pRenderUnit->Update(dwFrameMs, true);
}
