#pragma once
// IMovingUnit: the base of everything that stands and moves on the battle net (armies, forms,
// units, neutral animals). It keeps the body's placement, net cell and world matrix in step,
// holds its target and a fixed queue of up to 50 route points, starts journeys (_goto) and runs
// their route searches (UtKereses), and makes the move step of forms and armies: turning
// towards the target, the speed of the step and the advance along a straight segment.
//
// The twenty-four virtual hooks below are how forms and armies shape a move; the base answers
// each neutrally. Everything runs on the game thread inside the game step.

#include "platform/d3d9/Math.h"
#include "system/battlenet/MovementVertex.h"
#include "system/forces/movement/BodyPlace.h"
#include "system/foundation/math/Motion.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class CArmy;
class CForm;
class C_Halo;

// A body fills whole cache lines, so the record of a soldier built on it keeps its fields on the
// lines they were placed for, whatever the body holds.
class alignas(64) IMovingUnit
{
public:
    static constexpr int MAX_STEPS = 50;
    // The formation type that stands for none.
    static constexpr int NO_FORMATION_TYPE = 13;

    // Move results.
    static constexpr int MOVE_GOING = 0;
    static constexpr int MOVE_STEP_DONE = 1;
    static constexpr int MOVE_ARRIVED = 2;

    IMovingUnit();
    virtual ~IMovingUnit() = default;

    // Hooks, in slot order
    // Stores or loads the body's fields between two markers; a failure throws its text.
    virtual void Serialize(CSLBuffer& buffer);
    virtual int GetSize() = 0;
    virtual int GetFormationRadius(int nFormationType) { return 0; }
    virtual int GetSavedFormationType() { return NO_FORMATION_TYPE; }
    virtual float GetClearanceRadius() { return 0.0f; }
    virtual void OnHeadingChanged(float fAngle) {}
    virtual bool OnTurnedAtOnce() { return false; }
    virtual int GetSpeedBonusPercent() { return 0; }
    virtual bool GetNextWaypoint(SHaloCell*& pCell) { return false; }
    virtual float GetTurnStepAngle();
    virtual int GetTurnSpeedBonusPercent();
    virtual float GetTurnInterval() { return 0.0f; }
    virtual float GetMinDistanceForTurnWhileMoving() { return 0.0f; }
    virtual float GetMaxAngleForTurnWhileMoving() { return 0.0f; }
    virtual void ApplySlopeSpeed(float fStepMs) {}
    virtual void ApplySpeedModifiers() {}
    virtual void ApplyChargeSpeed(float fStepMs) {}
    virtual void ApplyFatigueSpeed() {}
    virtual bool IsPositionBlocked(const VECTOR& vPosition) { return false; }
    // A full route search waits in the core's list of requests for the body's kind: true when
    // it was queued there. The base has no list and searches at once.
    virtual bool QueueRouteRequest(const VECTOR& vGoal, const VECTOR& vDirection, int nWidth, int nNarrowWidth)
    {
        return false;
    }
    // Takes the body's request off that list.
    virtual void DropRouteRequest() {}
    // What the body is, for the move step: a form and an army answer with themselves, any
    // other body with null.
    virtual CForm* AsForm() { return nullptr; }
    virtual const CForm* AsForm() const { return nullptr; }
    virtual CArmy* AsArmy() { return nullptr; }

    // Placement: with a battle net the cell, the ground height and the matrix follow
    // Without a net SetPosition does nothing; a point off the net leaves the body where it is.
    void SetPosition(const VECTOR& vPosition);
    void SetDirection(const VECTOR& vDirection);
    void SetPositionDir(SPositionDir placement);
    void SnapToGround();
    void UpdateWorldMatrix();
    const D3DXMATRIX& GetWorldMatrix() const { return m_mWorld; }
    const SPositionDir& GetPositionDir() const { return m_Pos; }
    const VECTOR& GetPosition() const { return m_Pos.m_vPosition; }
    const VECTOR& GetDirection() const { return m_Pos.m_vDirection; }
    SHaloCell* GetCell() const { return m_pCell; }
    // The body's place in the compact table, current whenever its position is.
    const CBodyPlace& GetBodyPlace() const { return m_BodyPlace; }
    CBodyPlace& GetBodyPlace() { return m_BodyPlace; }
    float GetSpeed() const { return m_fSpeed; }
    void SetSpeed(float fSpeed) { m_fSpeed = fSpeed; }
    float GetBaseSpeed() const { return m_fBaseSpeed; }
    void SetBaseSpeed(float fSpeed) { m_fBaseSpeed = fSpeed; }
    // Counted in a soldier's form as a cell write when it gives him another cell.
    void SetCell(SHaloCell* pCell);
    void SetOffNet(bool bOffNet) { m_bOffNet = bOffNet; }

    void SetMaxSpeed(float fSpeed) { m_fMaxSpeed = fSpeed; }
    bool IsRouteFailed() const { return m_bRouteFailed; }
    bool IsWaitingForRoute() const { return m_bWaitingForRoute; }
    bool IsTurned() const { return m_bTurned; }
    bool IsTurnedAtOnce() const { return m_bTurnedAtOnce; }
    bool IsArrived() const { return m_bArrived; }
    void SetArrived(bool bArrived) { m_bArrived = bArrived; }
    float GetWaitTime() const { return m_fWaitTime; }
    void SetWaitTime(float fMs) { m_fWaitTime = fMs; }

    // Targets and route points
    void SetTarget(const SPositionDir& target) { m_TargetPos = target; }
    void SetTargetPosition(const VECTOR& vPosition) { m_TargetPos.m_vPosition = vPosition; }
    const SPositionDir& GetTargetPositionDir() const { return m_TargetPos; }
    // Ignored once 50 points are queued.
    void AddStep(float x, float y, float z);
    void ClearSteps() { m_stepnum = 0; }
    // Takes the first queued point as the target; false when none is queued.
    bool NextTarget();
    // Index 0 is the target, 1 to the count the queued points, anything else a zero record;
    // with an empty queue every index is the target.
    SPositionDir GetStep(int nIndex) const;
    int GetStepCount() const { return m_stepnum; }
    int GetRemainingStepCount() const;
    SHaloCell* GetTargetCell() const;
    SHaloCell* GetFinalCell() const;
    // True when the point lies inside the net by more than the border margin; otherwise the
    // point is clamped to the margin and false returned.
    static bool ClampToNetBorder(float& x, float& y);
    SHaloCell* FindReachableTargetCell(SHaloCell* pCell);

    // Journeys
    void _goto(SHaloCell* pTargetCell, VECTOR vDirection, float fWidth, bool bSearchNow);
    void UtKereses(SPositionDir target, float fWidth, float fNarrowWidth);
    // One move step of a form (bForm) or an army; dt in milliseconds. The body stays where it
    // is: the caller applies the out placement.
    int Move(float fStepMs, SPositionDir& placement, bool& bTurned, bool bForm);
    int ReachTarget(bool bForm);

protected:
    void SerializeFields(CSLBuffer& buffer);

    // What a soldier's step reads and writes comes first, by the cache lines of the body (a
    // soldier's record starts on a line): the placement, the target and the cell fill the
    // first; the world matrix follows the form's speeds, so that its position row, written at
    // every move, lies on the third line with the place record and the turn, and only a turn
    // writes the second.
    SPositionDir m_Pos;
    SPositionDir m_TargetPos;
    SHaloCell* m_pCell = nullptr; // not owned
    float m_fBaseSpeed = 0.0f;
    float m_fSpeed = 0.0f;
    float m_fMaxSpeed = -1.0f;
    float m_fTurnTimer = 0.0f;
    D3DXMATRIX m_mWorld;
    CBodyPlace m_BodyPlace;
    // The bits of the direction whose turn m_mWorld holds, x and y as one word (PointBits): a
    // move that keeps the direction keeps the turn, so only the matrix's position is written then.
    std::uint64_t m_nTurnDir = 0;
    bool m_bTurnMade = false;
    bool m_bOffNet = false;
    bool m_bWaitingForRoute = false;
    bool m_bTurned = false;
    bool m_bTurnedAtOnce = false;
    // Whether the body is a soldier, whose every place write his form counts: learnt at the
    // body's first write, in the padding of the line the write's matrix row lies on. A copy is
    // another body and learns it again; an assignment keeps what the body is.
    class CSoldierMark
    {
    public:
        enum EKind : std::uint8_t
        {
            UNKNOWN,
            SOLDIER,
            OTHER
        };
        CSoldierMark() = default;
        CSoldierMark(const CSoldierMark&) {}
        CSoldierMark& operator=(const CSoldierMark&) { return *this; }
        EKind m_eKind = UNKNOWN;
    };
    CSoldierMark m_SoldierMark;
    float m_fWaitTime = 0.0f;
    // The queue of route points, made at the first one: soldiers walk to their places without
    // one, so a body read every step stays small. A copy of the body copies the queue.
    class CStepQueue
    {
    public:
        CStepQueue() = default;
        CStepQueue(const CStepQueue& other) { *this = other; }
        CStepQueue& operator=(const CStepQueue& other)
        {
            if (this != &other)
                m_pPoints = other.m_pPoints ? Copy(other.m_pPoints.get()) : nullptr;
            return *this;
        }
        SPositionDir& operator[](int i) { return m_pPoints[i]; }
        const SPositionDir& operator[](int i) const { return m_pPoints[i]; }
        // The points, made on first use.
        SPositionDir* Get()
        {
            if (!m_pPoints)
                m_pPoints = std::make_unique<SPositionDir[]>(MAX_STEPS);
            return m_pPoints.get();
        }

    private:
        static std::unique_ptr<SPositionDir[]> Copy(const SPositionDir* pFrom)
        {
            auto pTo = std::make_unique<SPositionDir[]>(MAX_STEPS);
            std::copy(pFrom, pFrom + MAX_STEPS, pTo.get());
            return pTo;
        }
        std::unique_ptr<SPositionDir[]> m_pPoints;
    };
    CStepQueue m_Steps;
    int m_stepnum = 0;
    bool m_bArrived = true;
    bool m_bRouteFailed = false;
    bool m_bRouteValid = true;
    bool m_bNeedFullSearch = true;

private:
    // Whether log lines naming this body are written, and the form number they name.
    bool IsLoggedForm(int& nFormIndex) const;
    // The turn of one step; true when the step ends with a whole-angle turn.
    bool Turn(bool bForm, bool& bTurned, bool& bStepTurned);
    void ComputeSpeed(float fStepMs, bool bForm, bool bStepTurned);
    // Queues the route cells (or the goal alone for a one-cell route) and takes the first.
    void QueueRoute(SHaloCell** ppRoute, int nCount, const VECTOR& vGoal);
    // Counts a place write in the form of a soldier; any other body counts nowhere.
    void CountPlaceWrite();
    [[gnu::noinline]] void CountPlaceWriteOfUnknown();
    void LearnWhetherSoldier();

    // The net's last heights at the body's points: a body that stands still, or keeps its
    // target, asks for the same heights every step. Each is kept with the point's bits and the
    // net's ground serial, and stands while both are as they were (the net answers the same then).
    // The point's bits come first, in the order of a VECTOR's x and y, so that a miss stores
    // them as the pair it read.
    struct SKeptPoint
    {
        std::uint32_t nX = 0;
        std::uint32_t nY = 0;
        std::uint32_t nSerial = 0; // no net's

        // For a point given as two floats: the members compared one by one, so that no point is
        // made for a hit; x first, since a move changes it and mostly keeps the serial.
        bool Holds(std::uint32_t nAtSerial, std::uint32_t nAtX, std::uint32_t nAtY) const
        {
            return nX == nAtX && nY == nAtY && nSerial == nAtSerial;
        }
        // For a point read from memory as one word (PointBits): x and y in one comparison.
        bool HoldsPoint(std::uint32_t nAtSerial, std::uint64_t nAtPoint) const
        {
            std::uint64_t nPoint = 0;
            std::memcpy(&nPoint, this, sizeof(nPoint));
            return nPoint == nAtPoint && nSerial == nAtSerial;
        }
        void KeepPoint(std::uint64_t nPoint, std::uint32_t nAtSerial)
        {
            std::memcpy(this, &nPoint, sizeof(nPoint));
            nSerial = nAtSerial;
        }
    };
    static_assert(offsetof(SKeptPoint, nX) == 0 && offsetof(SKeptPoint, nY) == sizeof(std::uint32_t));
    // The bits of a point's x and y as one word, in their order in memory, as a kept point holds them.
    static std::uint64_t PointBits(const VECTOR& v)
    {
        static_assert(offsetof(VECTOR, y) == offsetof(VECTOR, x) + sizeof(float));
        std::uint64_t nPoint = 0;
        std::memcpy(&nPoint, &v.x, sizeof(nPoint));
        return nPoint;
    }
    // SnapToGround on the net the caller has already read: both kept heights when they hold,
    // else the snap afresh, out of line so that the kept answer needs no saved registers.
    void SnapToGroundOn(const C_Halo& net);
    [[gnu::noinline]] void SnapToGroundAfresh(const C_Halo& net);
    // The snap afresh itself, in place in its callers: a placement always moves the body.
    void SnapToGroundBody(const C_Halo& net);
    static float KeptHeight(const C_Halo& net, SKeptPoint& kept, float& fKept, float x, float y);
    // KeptHeight's work, in place in this file's callers, so that KeptHeight keeps its one caller
    // elsewhere and stays in place there.
    [[gnu::always_inline]] static float KeepHeight(const C_Halo& net, SKeptPoint& kept, float& fKept, float x, float y);
    SKeptPoint m_keptHeightAt;
    SKeptPoint m_keptTargetHeightAt;
    float m_fKeptHeight = 0.0f;
    float m_fKeptTargetHeight = 0.0f;

protected:
    // The net's height at a point through the kept height of the body's position: asked at the
    // body's own position, it is mostly the one the last snap to the ground read.
    float KeptGroundHeight(const C_Halo& net, float x, float y)
    {
        return KeptHeight(net, m_keptHeightAt, m_fKeptHeight, x, y);
    }
    // The net's heights by the ground serial at the body's point and at the end of a step from
    // it, through the kept heights: the end's through the target's when the step ends there.
    void StepGroundHeights(const C_Halo& net, const VECTOR& vEnd, bool bEndIsTarget, float& fHere, float& fEnd);

private:
    // Writes another cell and counts it in a soldier's form as a cell write: every write of
    // m_pCell but a copy's goes through it.
    [[gnu::noinline]] void WriteNewCell(SHaloCell* pCell);
};

// The orderings of 1..n for n = 1 to 8, each written as one decimal number, in the order the
// pairing tries them; built by the first moving body and kept for the process.
struct SPermutationTable
{
    static constexpr int MAX_POINTS = 8;
    AArray<int> m_aLists[MAX_POINTS + 1]; // index n: the n! orderings of 1..n
    bool m_bBuilt = false;

    void Build();
    int GetCount(int n) const { return (n >= 1 && n <= MAX_POINTS) ? m_aLists[n].GetCount() : 0; }
};
extern SPermutationTable gPermutationTable;

// Pairs each point of the first list with one of the second so that the summed ground
// distance is least: out[i] is the index in the second list given to the first list's i-th
// point. Up to 8 points are solved exactly, 9 to 16 as two groups (the first 8 and the rest).
// Lists of unequal length, empty ones and ones of more than 16 points are refused: false, with
// the out list empty.
bool AssignByDistance(const AArray<VECTOR>& aFrom, const AArray<VECTOR>& aTo, AArray<int>& aOut);
