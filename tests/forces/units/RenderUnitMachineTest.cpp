#include "system/forces/units/RenderUnitMachine.h"

#include "system/foundation/stream/SaveLoadBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace
{
// A callback context that counts its deletions, so a test sees who frees it and when.
struct SCountedContext : CEventInfoBase
{
    explicit SCountedContext(int* pDeleted) : m_pDeleted(pDeleted) {}
    ~SCountedContext() override { ++*m_pDeleted; }
    int* m_pDeleted;
};

struct SHitLog
{
    int nFrame = 0;
    std::vector<int> aHitFrames;
};
SHitLog* gpHitLog = nullptr;

void RecordHit(IRenderUnit*, void*) { gpHitLog->aHitFrames.push_back(gpHitLog->nFrame); }

// Plays one attack with a hit callback and steps frames of a fixed length until it is over.
std::vector<int> RunAttack(DWORD dwFrameMs, int* pDeleted)
{
    SHitLog log;
    gpHitLog = &log;
    CRenderUnitMachine unit;
    unit.PlayAnimationWithCallback(ANIM_ATTACK, &RecordHit, new SCountedContext(pDeleted), true, false, 0);
    for (log.nFrame = 1; log.nFrame <= 100; ++log.nFrame)
    {
        unit.Update(dwFrameMs, false); // the movement pass leaves the timeline alone
        unit.Update(dwFrameMs, true);
    }
    gpHitLog = nullptr;
    return log.aHitFrames;
}
std::vector<BYTE> Store(CRenderUnitMachine& unit)
{
    CSLMemBuffer buffer(true, false);
    unit.Serialize(buffer);
    buffer.Flush();
    return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

void Load(CRenderUnitMachine& unit, const std::vector<BYTE>& aBytes)
{
    CSLMemBuffer buffer(false, false);
    buffer.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    unit.Serialize(buffer);
}
} // namespace

TEST(RenderUnitMachine, BlowLandsInTheFirstFrameThatPassesTheHitMoment)
{
    // Frame 1 takes the attack from the queue at time 0; the hit moment is 600 ms in.
    struct
    {
        DWORD dwFrameMs;
        int nExpectedFrame;
    } cases[] = {{40, 16}, {35, 19}, {100, 7}, {600, 2}, {1000, 2}, {1300, 2}};
    for (const auto& c : cases)
    {
        int nDeleted = 0;
        const std::vector<int> aFirst = RunAttack(c.dwFrameMs, &nDeleted);
        ASSERT_EQ(aFirst.size(), 1u) << c.dwFrameMs;
        EXPECT_EQ(aFirst[0], c.nExpectedFrame) << c.dwFrameMs;
        EXPECT_EQ(nDeleted, 1) << "the owned context is freed once at the end";
        EXPECT_EQ(RunAttack(c.dwFrameMs, &nDeleted), aFirst) << "the same frames on every run";
    }
}

TEST(RenderUnitMachine, RefusedOrDroppedRequestsFreeTheirContexts)
{
    int nDeleted = 0;
    {
        CRenderUnitMachine unit;
        unit.ChangeAnimation(ANIM_DEATH, true, 0);
        for (int i = 0; i < 100; ++i)
            unit.Update(40, true);
        ASSERT_TRUE(unit.IsFinished());
        // A dead soldier takes no request: the context comes straight back.
        unit.PlayAnimationWithCallback(ANIM_ATTACK, &RecordHit, new SCountedContext(&nDeleted), true, true, 0);
        EXPECT_EQ(nDeleted, 1);
        EXPECT_EQ(unit.GetAnimationType(), ANIM_DEATH);
    }
    {
        CRenderUnitMachine unit;
        for (int i = 0; i < 12; ++i)
            unit.PlayAnimationWithCallback(ANIM_ATTACK, &RecordHit, new SCountedContext(&nDeleted), true, true, 0);
        EXPECT_EQ(unit.GetQueuedCount(), CRenderUnitMachine::QUEUE_CAPACITY);
        EXPECT_EQ(nDeleted, 1 + 3) << "the queue holds nine; the rest are refused";
    }
    EXPECT_EQ(nDeleted, 1 + 12) << "queued contexts go with the render unit";
}

TEST(RenderUnitMachine, DurationFittedOneShotRestoresItsSpeed)
{
    CRenderUnitMachine unit;
    unit.SetAnimationSpeed(1.5f);
    unit.ChangeAnimation(ANIM_ATTACK_IDLE, false, 550);
    EXPECT_EQ(unit.GetAnimationType(), ANIM_ATTACK_IDLE);
    EXPECT_FLOAT_EQ(unit.GetAnimationSpeed(), 2.0f); // 1100 ms fitted into 550
    EXPECT_EQ(unit.GetRemainingAnimationMs(), 1100u);
    unit.SetAnimationSpeed(3.0f);
    EXPECT_FLOAT_EQ(unit.GetAnimationSpeed(), 2.0f) << "Attack Idle keeps its fitted speed";
    unit.Update(100, true);
    EXPECT_EQ(unit.GetRemainingAnimationMs(), 900u);
    for (int i = 0; i < 5; ++i)
        unit.Update(100, true);
    EXPECT_EQ(unit.GetAnimationType(), ANIM_IDLE);
    EXPECT_FLOAT_EQ(unit.GetAnimationSpeed(), 1.5f);
}

TEST(RenderUnitMachine, ClassesAndFallbacks)
{
    CRenderUnitMachine unit;
    EXPECT_TRUE(unit.IsInAnimationClass(AC_IDLE, false));
    unit.PlayAnimation(ANIM_WALK_UNDER_FIRE);
    EXPECT_TRUE(unit.IsInAnimationClass(AC_MOVING, true)) << "queued";
    EXPECT_FALSE(unit.IsInAnimationClass(AC_MOVING, false));
    unit.Update(40, true);
    EXPECT_EQ(unit.GetAnimationType(), ANIM_WALK) << "a type without an animation falls back";
    EXPECT_EQ(unit.GetAnimationClass(), AC_MOVING);

    // Siege: its start once, then the loop; an attack while sieging ends the siege.
    unit.PlayAnimation(ANIM_SIEGE);
    unit.Update(40, true);
    EXPECT_EQ(unit.GetAnimationType(), ANIM_SIEGE_START);
    for (int i = 0; i < 25; ++i)
        unit.Update(40, true);
    EXPECT_EQ(unit.GetAnimationType(), ANIM_SIEGE);
    EXPECT_TRUE(unit.IsInAnimationClass(AC_FIGHTING, false));
    unit.PlayAnimationOnce(ANIM_ATTACK, false, 0);
    unit.Update(40, true);
    EXPECT_EQ(unit.GetAnimationType(), ANIM_SIEGE_END);
    EXPECT_EQ(unit.GetAnimationDurationMs(ANIM_ATTACK), 1200u);
    EXPECT_EQ(unit.GetAnimationDurationMs(ANIM_ABILITY), 1500u);
    EXPECT_EQ(unit.GetAnimationDurationMs(19), 0u);
}

TEST(RenderUnitMachine, SaveRoundTrip)
{
    CRenderUnitMachine unit;
    PlaceRenderUnit(unit, SPositionDir(10.0f, 20.0f, 3.0f));
    unit.PlayAnimation(ANIM_RUN);
    for (int i = 0; i < 5; ++i)
        unit.Update(20, true);
    const std::vector<BYTE> aStored = Store(unit);
    CRenderUnitMachine copy;
    Load(copy, aStored);
    EXPECT_EQ(copy.GetAnimationType(), ANIM_RUN);
    EXPECT_EQ(copy.GetAnimationTime(), unit.GetAnimationTime());
    EXPECT_EQ(copy.GetPlacement().m_vPosition, VECTOR(10.0f, 20.0f, 3.0f));

    // The whole timeline comes back: a one-shot under way at another speed, with more queued,
    // plays on frame by frame as the original does.
    unit.SetAnimationSpeed(1.5f);
    unit.PlayAnimationOnce(ANIM_ATTACK, false, 0);
    unit.PlayAnimation(ANIM_WALK);
    unit.PlayAnimationOnce(ANIM_WIN, false, 0);
    for (int i = 0; i < 3; ++i)
        unit.Update(20, true);
    CRenderUnitMachine resumed;
    Load(resumed, Store(unit));
    for (int i = 0; i < 120; ++i)
    {
        ASSERT_EQ(resumed.GetAnimationType(), unit.GetAnimationType()) << "frame " << i;
        ASSERT_EQ(resumed.GetAnimationTime(), unit.GetAnimationTime()) << "frame " << i;
        ASSERT_EQ(resumed.GetAnimationClass(), unit.GetAnimationClass()) << "frame " << i;
        ASSERT_EQ(resumed.GetQueuedCount(), unit.GetQueuedCount()) << "frame " << i;
        ASSERT_EQ(resumed.GetAnimationSpeed(), unit.GetAnimationSpeed()) << "frame " << i;
        unit.Update(20, true);
        resumed.Update(20, true);
    }

    CRenderUnitMachine broken;
    EXPECT_THROW(Load(broken, std::vector<BYTE>(aStored.begin(), aStored.begin() + 6)), int);
}

// The rows found by type number are the ones a search of the table finds: its first row of
// a type, none for a type it lacks, for types inside and outside the known range.
TEST(RenderUnitMachine, RowOfEachTypeIsTheTablesFirstRowOfThatType)
{
    static const SHeadlessAnimation kRows[] = {
#define HEADLESS_ANIMATION(type, name, length, hit) {type, name, length, hit},
#include "resources/animations/HeadlessAnimations.inc"
#undef HEADLESS_ANIMATION
    };
    int nFound = 0;
    for (ANIMTYPE eType = -3; eType < ANIM_TYPE_COUNT + 5; ++eType)
    {
        const SHeadlessAnimation* pExpected = nullptr;
        for (const SHeadlessAnimation& row : kRows)
            if (row.eType == eType)
            {
                pExpected = &row;
                break;
            }
        const SHeadlessAnimation* pRow = FindHeadlessAnimation(eType);
        ASSERT_EQ(pRow != nullptr, pExpected != nullptr) << "type " << eType;
        if (!pRow)
            continue;
        ++nFound;
        EXPECT_EQ(pRow->eType, eType);
        EXPECT_STREQ(pRow->pszName, pExpected->pszName);
        EXPECT_EQ(pRow->uLengthMs, pExpected->uLengthMs) << "type " << eType;
        EXPECT_EQ(pRow->uHitMs, pExpected->uHitMs) << "type " << eType;
    }
    EXPECT_EQ(nFound, static_cast<int>(std::size(kRows)));
}

// A render unit comes to rest only when its timeline has ended: a fallen soldier's death held at
// its last frame. A frame then changes nothing of what is saved, a load keeps the rest, and a
// reset brings the timeline back.
TEST(RenderUnitMachine, RestsOnlyOnceTheTimelineHasEnded)
{
    CRenderUnitMachine unit;
    EXPECT_FALSE(unit.IsAtRest()) << "a new soldier idles";
    unit.ChangeAnimation(ANIM_DEATH, true, 0);
    unit.Update(40, true);
    EXPECT_FALSE(unit.IsAtRest()) << "still falling";
    for (int i = 0; i < 100 && !unit.IsFinished(); ++i)
        unit.Update(40, true);
    ASSERT_TRUE(unit.IsFinished());
    EXPECT_TRUE(unit.IsAtRest());
    const std::vector<BYTE> aStored = Store(unit);
    for (const bool bAnimationPass : {true, false, true})
        unit.Update(40, bAnimationPass);
    EXPECT_EQ(Store(unit), aStored) << "a frame at rest changes nothing";

    CRenderUnitMachine loaded;
    Load(loaded, aStored);
    EXPECT_TRUE(loaded.IsAtRest());
    CRenderUnitMachine fresh;
    CRenderUnitMachine living;
    Load(living, Store(fresh));
    EXPECT_FALSE(living.IsAtRest()) << "a living soldier's load";

    unit.ResetAnimationState();
    EXPECT_FALSE(unit.IsAtRest());
    EXPECT_FALSE(unit.IsFinished());
}

TEST(RenderUnitMachine, ARequestForTheAnimationShownChangesNothing)
{
    // Each case: what is shown after the set-up requests and a frame, then a request that
    // resolves to it (its fallback included), plain or forced; the machine stays byte for byte
    // as its twin without the request, frame after frame.
    const struct
    {
        ANIMTYPE eShown;
        ANIMTYPE eRequest;
        bool bForce;
    } cases[] = {
        {ANIM_WALK, ANIM_WALK, false},        {ANIM_WALK, ANIM_WALK_UNDER_FIRE, false},
        {ANIM_WALK, ANIM_WALK_UNDER_FIRE, true}, {ANIM_RUN, ANIM_RUN, true},
        {ANIM_RUN, ANIM_RUN_UNDER_FIRE, false}, {ANIM_ATTACK_IDLE, ANIM_ATTACK_IDLE, false},
    };
    for (const auto& c : cases)
    {
        CRenderUnitMachine unit;
        CRenderUnitMachine twin;
        for (CRenderUnitMachine* pMachine : {&unit, &twin})
        {
            pMachine->PlayAnimation(c.eShown);
            pMachine->Update(40, true);
        }
        ASSERT_EQ(unit.GetAnimationType(), c.eShown);
        if (c.bForce)
            unit.ForceAnimation(c.eRequest);
        else
            unit.PlayAnimation(c.eRequest);
        for (int nFrame = 0; nFrame < 30; ++nFrame)
        {
            ASSERT_EQ(Store(unit), Store(twin)) << c.eShown << " " << c.eRequest << " frame " << nFrame;
            unit.Update(40, true);
            twin.Update(40, true);
        }
    }
    // Another animation is queued and shown.
    CRenderUnitMachine unit;
    unit.PlayAnimation(ANIM_WALK);
    unit.Update(40, true);
    unit.PlayAnimation(ANIM_RUN);
    unit.Update(40, true);
    EXPECT_EQ(unit.GetAnimationType(), ANIM_RUN);
}

// A plain request found shown already is dropped again only while that type is shown: once
// another plays, the same request brings its own back, plain or forced, its fallback too.
TEST(RenderUnitMachine, ARequestDroppedOnceIsTakenAgainAfterTheShownTypeChanged)
{
    const struct
    {
        ANIMTYPE eRequest;
        bool bForce;
        ANIMTYPE eShown;
    } steps[] = {
        {ANIM_WALK, false, ANIM_WALK},           {ANIM_WALK, false, ANIM_WALK},
        {ANIM_RUN, true, ANIM_RUN},              {ANIM_WALK, false, ANIM_WALK},
        {ANIM_WALK_UNDER_FIRE, false, ANIM_WALK}, {ANIM_RUN, false, ANIM_RUN},
        {ANIM_WALK_UNDER_FIRE, true, ANIM_WALK},  {ANIM_RUN_UNDER_FIRE, false, ANIM_RUN},
        {ANIM_RUN_UNDER_FIRE, false, ANIM_RUN},  {ANIM_IDLE, false, ANIM_IDLE},
        {ANIM_RUN_UNDER_FIRE, true, ANIM_RUN},
    };
    CRenderUnitMachine unit;
    int nStep = 0;
    for (const auto& step : steps)
    {
        if (step.bForce)
            unit.ForceAnimation(step.eRequest);
        else
            unit.PlayAnimation(step.eRequest);
        unit.Update(40, true);
        EXPECT_EQ(unit.GetAnimationType(), step.eShown) << "step " << nStep++;
    }
}

TEST(RenderUnitMachine, PlaceAndFaceStoresAndAnswersAsItsThreeCalls)
{
    // Each case follows the one before on the same pair, so the placement the calls find
    // differs from case to case; the answer compares the heading with the facing, so the
    // zeros' signs and a NaN are among them.
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        VECTOR p;
        VECTOR vHeading;
        VECTOR vFacing;
    } cases[] = {
        {VECTOR(1, 2, 3), VECTOR(0, 1, 0), VECTOR(0, 1, 0)},
        {VECTOR(1, 2, 3), VECTOR(0, 1, 0), VECTOR(0.1f, 0, 1.57f)},
        {VECTOR(-4, 5, 0), VECTOR(0.6f, -0.8f, 0), VECTOR(0.6f, -0.8f, 0)},
        {VECTOR(-4, 5, 0), VECTOR(0.0f, -0.0f, 0), VECTOR(-0.0f, 0.0f, 0)},
        {VECTOR(7, 7, 7), VECTOR(fNaN, 0, 0), VECTOR(fNaN, 0, 0)},
        {VECTOR(7, 7, 7), VECTOR(1, 0, 0), VECTOR(fNaN, 0, 2)},
        {VECTOR(0, 0, 0), VECTOR(1, 0, 0), VECTOR(0, 0, 1.57f)},
        {VECTOR(0, 0, 0), VECTOR(0, 0, 1.57f), VECTOR(0, 0, 1.57f)},
    };
    CRenderUnitMachine byCalls;
    CRenderUnitMachine inOne;
    for (const auto& c : cases)
    {
        byCalls.SetPosition(c.p, false, false, false);
        byCalls.SetDirection(c.vHeading);
        const bool bByCalls = byCalls.SetDirection(c.vFacing);
        const bool bInOne = inOne.PlaceAndFace(c.p, c.vHeading, c.vFacing);
        EXPECT_EQ(bInOne, bByCalls);
        EXPECT_EQ(std::memcmp(&inOne.GetPlacement(), &byCalls.GetPlacement(), sizeof(SPositionDir)), 0);
        EXPECT_EQ(Store(inOne), Store(byCalls));
    }
}

// A loop's time over frames of random lengths (none, short ones, ones that end right at its
// length and ones past it) goes round its length, and its type stays; a one-shot among them
// still delivers its blow in the frame that passes the hit moment, and the loop comes back.
TEST(RenderUnitMachine, ALoopsTimeGoesRoundItsLengthOverRandomFrames)
{
    const unsigned int uLength = FindHeadlessAnimation(ANIM_IDLE)->uLengthMs * ANIMATION_TICKS_PER_MS;
    const SHeadlessAnimation& attack = *FindHeadlessAnimation(ANIM_ATTACK);
    CRenderUnitMachine unit;
    unit.Update(10, true);
    ASSERT_EQ(unit.GetAnimationType(), ANIM_IDLE);
    std::mt19937 random(7u);
    auto upTo40 = [&] { return static_cast<DWORD>(random() % 40); };
    unsigned int uExpected = unit.GetAnimationTime();
    for (int nFrame = 0; nFrame < 2000; ++nFrame)
    {
        const unsigned int uToEnd = (uLength - uExpected) / ANIMATION_TICKS_PER_MS;
        const DWORD adwFrames[] = {0, 1 + upTo40(), uToEnd, uToEnd + 1 + upTo40(), 3 * uToEnd};
        const DWORD dwFrameMs = adwFrames[random() % std::size(adwFrames)];
        unit.Update(dwFrameMs, true);
        uExpected = (uExpected + dwFrameMs * ANIMATION_TICKS_PER_MS) % uLength;
        ASSERT_EQ(unit.GetAnimationType(), ANIM_IDLE) << "frame " << nFrame;
        ASSERT_EQ(unit.GetAnimationTime(), uExpected) << "frame " << nFrame << " of " << dwFrameMs << " ms";
        ASSERT_EQ(unit.GetQueuedCount(), 0) << "frame " << nFrame;
    }

    SHitLog log;
    gpHitLog = &log;
    unit.PlayAnimationWithCallback(ANIM_ATTACK, &RecordHit, nullptr, false, false, 0);
    const DWORD dwFrameMs = 1 + upTo40();
    unsigned int uMs = 0;
    int nHitFrame = 0;
    for (log.nFrame = 1; log.nFrame <= 400; ++log.nFrame)
    {
        unit.Update(dwFrameMs, true);
        if (log.nFrame == 1)
            continue;
        uMs += dwFrameMs;
        if (nHitFrame == 0 && uMs >= attack.uHitMs)
            nHitFrame = log.nFrame;
        if (unit.GetAnimationType() == ANIM_IDLE)
            break;
    }
    gpHitLog = nullptr;
    ASSERT_EQ(log.aHitFrames.size(), 1u) << dwFrameMs;
    EXPECT_EQ(log.aHitFrames[0], nHitFrame) << dwFrameMs;
    EXPECT_EQ(unit.GetAnimationType(), ANIM_IDLE);
}

// A one-shot with entries waiting behind it: over frames of several lengths its time only
// grows and the queue waits while it is short of its end, its blow lands once in the frame
// that passes the hit moment, and the frame that passes its end starts the first waiting entry.
TEST(RenderUnitMachine, AOneShotKeepsWhatWaitsBehindItUntilItsEnd)
{
    const SHeadlessAnimation& attack = *FindHeadlessAnimation(ANIM_ATTACK);
    ASSERT_GT(attack.uHitMs, 0u);
    const DWORD adwFrames[] = {1, 13, 40, attack.uHitMs, attack.uLengthMs - 1, attack.uLengthMs};
    for (const DWORD dwFrameMs : adwFrames)
    {
        SHitLog log;
        gpHitLog = &log;
        CRenderUnitMachine unit;
        unit.PlayAnimationWithCallback(ANIM_ATTACK, &RecordHit, nullptr, false, false, 0);
        unit.Update(dwFrameMs, true);
        ASSERT_EQ(unit.GetAnimationType(), ANIM_ATTACK);
        ASSERT_TRUE(unit.IsPlayingOnce());
        unit.PlayAnimationOnce(ANIM_SHOOT, false, 0);
        unit.PlayAnimation(ANIM_WALK);
        ASSERT_EQ(unit.GetQueuedCount(), 2);
        unsigned int uMs = 0;
        int nHitFrame = 0;
        for (log.nFrame = 1; log.nFrame <= 2000 && uMs < attack.uLengthMs; ++log.nFrame)
        {
            unit.Update(dwFrameMs, true);
            uMs += dwFrameMs;
            if (nHitFrame == 0 && uMs >= attack.uHitMs)
                nHitFrame = log.nFrame;
            if (uMs >= attack.uLengthMs)
                break;
            ASSERT_EQ(unit.GetAnimationType(), ANIM_ATTACK) << dwFrameMs << " ms, frame " << log.nFrame;
            ASSERT_EQ(unit.GetAnimationTime(), uMs * ANIMATION_TICKS_PER_MS) << dwFrameMs << " ms";
            ASSERT_EQ(unit.GetQueuedCount(), 2) << dwFrameMs << " ms, frame " << log.nFrame;
        }
        gpHitLog = nullptr;
        ASSERT_EQ(log.aHitFrames.size(), 1u) << dwFrameMs << " ms";
        EXPECT_EQ(log.aHitFrames[0], nHitFrame) << dwFrameMs << " ms";
        EXPECT_EQ(unit.GetAnimationType(), ANIM_SHOOT) << dwFrameMs << " ms";
        EXPECT_TRUE(unit.IsPlayingOnce()) << dwFrameMs << " ms";
        EXPECT_EQ(unit.GetQueuedCount(), 1) << dwFrameMs << " ms";
    }
}

namespace
{
const ANIMTYPE kQuietTypes[] = {ANIM_IDLE,        ANIM_WALK,       ANIM_RUN,         ANIM_ATTACK, ANIM_WIN,
                                 ANIM_ATTACK_IDLE, ANIM_SHOOT_IDLE, ANIM_ATTACK_WALK, ANIM_LET};

// One step of a random walk over everything that changes a render unit: requests of every kind
// (mostly of the favoured kind, forced or plain, of a type that changes now and then, as a
// soldier makes them), frames, the animations turned off and on, set types, interrupts, resets
// and loads of another unit's save.
void StepAtRandom(CRenderUnitMachine& unit, CRenderUnitMachine& other, bool bPlainFavoured, ANIMTYPE& eFavourite,
                  std::mt19937& random)
{
    auto anyType = [&] { return kQuietTypes[random() % std::size(kQuietTypes)]; };
    if (random() % 40 == 0)
        eFavourite = anyType();
    const ANIMTYPE eType = random() % 4 == 0 ? anyType() : eFavourite;
    const unsigned int nOp = random() % 16;
    if (nOp < 6 && bPlainFavoured)
        unit.PlayAnimation(eType);
    else if (nOp < 6)
        unit.ForceAnimation(eType);
    else if (nOp < 10)
        unit.Update(static_cast<DWORD>(random() % 200), true);
    else if (nOp == 10 && bPlainFavoured)
        unit.ForceAnimation(eType);
    else if (nOp == 10)
        unit.PlayAnimation(eType);
    else if (nOp == 11)
        unit.PlayAnimationOnce(eType, random() % 2 == 0, 0);
    else if (nOp == 12)
        unit.ChangeAnimation(eType, false, 0);
    else if (nOp == 13)
        unit.EnableAnimations(random() % 4 != 0);
    else if (nOp == 14 && random() % 2 == 0)
        unit.SetAnimation(eType, 0, 0);
    else if (nOp == 14)
        unit.InterruptWithAnimation(eType, nullptr, nullptr, false);
    else if (random() % 2 == 0)
        unit.ResetAnimationState();
    else
    {
        other.ForceAnimation(eType);
        other.Update(static_cast<DWORD>(random() % 200), true);
        Load(unit, Store(other));
    }
}

// After each step of the random walk every type found quiet is asked for (forced or plain, as it
// was found) and the stored unit and its queue must stay the same.
void ExpectQuietRequestsChangeNothing(bool bPlain)
{
    std::mt19937 random(11u);
    CRenderUnitMachine unit;
    CRenderUnitMachine other;
    ANIMTYPE eFavourite = ANIM_WALK;
    int nQuiet = 0;
    for (int nStep = 0; nStep < 6000; ++nStep)
    {
        StepAtRandom(unit, other, bPlain, eFavourite, random);
        for (const ANIMTYPE eQuiet : kQuietTypes)
        {
            if (!(bPlain ? unit.IsPlainRequestQuiet(eQuiet) : unit.IsForcedRequestQuiet(eQuiet)))
                continue;
            ++nQuiet;
            const std::vector<BYTE> aBefore = Store(unit);
            const int nQueued = unit.GetQueuedCount();
            if (bPlain)
                unit.PlayAnimation(eQuiet);
            else
                unit.ForceAnimation(eQuiet);
            ASSERT_EQ(Store(unit), aBefore) << bPlain << " step " << nStep << ", type " << eQuiet;
            ASSERT_EQ(unit.GetQueuedCount(), nQueued) << bPlain << " step " << nStep << ", type " << eQuiet;
        }
    }
    EXPECT_GT(nQuiet, 100) << bPlain;
    EXPECT_FALSE(unit.IsForcedRequestQuiet(-1));
    EXPECT_FALSE(unit.IsPlainRequestQuiet(-1));
}
} // namespace

// A forced request the render unit answers as quiet changes nothing, whatever came before it.
TEST(RenderUnitMachine, AForcedRequestFoundQuietChangesNothingWhateverCameBefore)
{
    ExpectQuietRequestsChangeNothing(false);
}

// Nor does a plain one: a standing soldier asks for the kind he shows at nearly every step.
TEST(RenderUnitMachine, APlainRequestFoundQuietChangesNothingWhateverCameBefore)
{
    ExpectQuietRequestsChangeNothing(true);
}

// A fighter's queue fills with the waits he asks for behind his blow. A plain request the full
// queue refuses whole is quiet, and leaving it out gives the same render unit frame after frame
// as making it; one whose case does more than push (Idle's, Camp's, Let's, Siege's, a type
// without an animation, which falls back to Idle) never is. Once the queue has room, at the
// blow's end, no request is quiet until it is full again.
TEST(RenderUnitMachine, APlainRequestAFullQueueRefusesIsQuietUntilTheQueueHasRoom)
{
    const struct
    {
        ANIMTYPE eType;
        bool bQuiet;
    } cases[] = {
        {ANIM_ATTACK_IDLE, true}, {ANIM_WALK, true},  {ANIM_RUN, true},      {ANIM_ATTACK_WALK, true},
        {ANIM_WIN, true},         {ANIM_IDLE, false}, {ANIM_CAMP, false},    {ANIM_LET, false},
        {ANIM_SHOOT_IDLE, true},  {ANIM_SIEGE, false}, {ANIM_ABILITY, true}, {25, false},
    };
    for (const auto& c : cases)
    {
        CRenderUnitMachine unit;
        CRenderUnitMachine twin;
        for (CRenderUnitMachine* pMachine : {&unit, &twin})
        {
            pMachine->PlayAnimationOnce(ANIM_ATTACK, true, 0);
            pMachine->Update(40, true);
            while (pMachine->GetQueuedCount() < CRenderUnitMachine::QUEUE_CAPACITY)
                pMachine->PlayAnimation(ANIM_ATTACK_IDLE);
        }
        ASSERT_EQ(unit.GetAnimationType(), ANIM_ATTACK);
        ASSERT_FALSE(unit.IsPlainRequestQuiet(c.eType)) << c.eType;
        twin.PlayAnimation(c.eType);
        EXPECT_EQ(twin.IsPlainRequestQuiet(c.eType), c.bQuiet) << c.eType;
        if (!c.bQuiet)
            continue;
        for (int nFrame = 0; twin.GetQueuedCount() == CRenderUnitMachine::QUEUE_CAPACITY; ++nFrame)
        {
            ASSERT_TRUE(twin.IsPlainRequestQuiet(c.eType)) << c.eType << " frame " << nFrame;
            twin.PlayAnimation(c.eType);
            ASSERT_EQ(Store(twin), Store(unit)) << c.eType << " frame " << nFrame;
            unit.Update(40, true);
            twin.Update(40, true);
        }
        EXPECT_NE(twin.GetAnimationType(), ANIM_ATTACK) << c.eType;
        for (const auto& other : cases)
            EXPECT_FALSE(twin.IsPlainRequestQuiet(other.eType)) << c.eType << " then " << other.eType;
        twin.PlayAnimation(ANIM_WIN);
        EXPECT_EQ(twin.GetQueuedCount(), CRenderUnitMachine::QUEUE_CAPACITY) << c.eType;
    }
}

// The waiting flag a standing fighter's visual update reads in place of the class test answers
// as that test does after every step of the random walk over everything that changes a render
// unit (requests of every kind, frames, resets, interrupts and loads of another's save).
TEST(RenderUnitMachine, TheKnownWaitingFlagFollowsTheRunningClass)
{
    for (const bool bPlain : {true, false})
    {
        std::mt19937 random(bPlain ? 29u : 31u);
        CRenderUnitMachine unit;
        CRenderUnitMachine other;
        ANIMTYPE eFavourite = ANIM_ATTACK_IDLE;
        int nWaiting = 0;
        for (int nStep = 0; nStep < 6000; ++nStep)
        {
            StepAtRandom(unit, other, bPlain, eFavourite, random);
            ASSERT_EQ(unit.IsKnownWaiting(), unit.IsInAnimationClass(AC_WAITING, false))
                << bPlain << " step " << nStep;
            nWaiting += unit.IsKnownWaiting();
        }
        EXPECT_GT(nWaiting, 100) << bPlain;
        EXPECT_LT(nWaiting, 5900) << bPlain;
    }
}
