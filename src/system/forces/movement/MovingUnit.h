#pragma once
// IMovingUnit: the base of everything that stands and moves on the battle net (armies, forms,
// units). This holds what the units need of it so far: the body's placement and net cell, its
// move target, the stored movement state and its save; route stepping and the move step come
// with the moving-body work.

#include "system/battlenet/MovementVertex.h"
#include "system/foundation/math/Motion.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class IMovingUnit
{
public:
    static constexpr int MAX_STEPS = 50;

    IMovingUnit() = default;
    virtual ~IMovingUnit() = default;

    // Stores or loads the body's fields between two markers.
    virtual void Serialize(CSLBuffer& buffer);
    virtual int GetSize() = 0;

    // The hooks through which forms and armies shape movement; the base answers neutrally.
    virtual int GetFormationRadius(int nFormationType) { return 0; }
    virtual int GetSavedFormationType() { return 13; }
    virtual float GetClearanceRadius() { return 0.0f; }
    virtual void OnHeadingChanged(float fAngle) {}
    virtual bool OnTurnedAtOnce() { return false; }
    virtual int GetSpeedBonusPercent() { return 0; }
    virtual bool GetNextWaypoint(MovementVertex*& pCell) { return false; }
    virtual float GetTurnStepAngle();
    virtual int GetTurnSpeedBonusPercent();
    virtual float GetTurnInterval() { return 0.0f; }
    virtual float GetMinDistanceForTurnWhileMoving() { return 0.0f; }
    virtual float GetMaxAngleForTurnWhileMoving() { return 0.0f; }
    virtual void ApplySlopeSpeed(float fMs) {}
    virtual void ApplySpeedModifiers() {}
    virtual void ApplyChargeSpeed(float fMs) {}
    virtual void ApplyFatigueSpeed() {}
    virtual bool IsPositionBlocked(const VECTOR& vPosition) { return false; }

    // Placement: the net cell follows the position unless the body is off the net.
    void SetPosition(const VECTOR& vPosition);
    void SetPosition(const SPositionDir& placement);
    void SetDirection(const VECTOR& vDirection) { m_Pos.m_vDirection = vDirection; }
    void SetTargetPosition(const VECTOR& vPosition) { m_TargetPos.m_vPosition = vPosition; }
    const SPositionDir& GetPositionDir() const { return m_Pos; }
    const VECTOR& GetPosition() const { return m_Pos.m_vPosition; }
    const SPositionDir& GetTargetPositionDir() const { return m_TargetPos; }
    SHaloCell* GetCell() const { return m_pCell; }
    float GetSpeed() const { return m_fSpeed; }
    void SetSpeed(float fSpeed) { m_fSpeed = fSpeed; }
    float GetBaseSpeed() const { return m_fBaseSpeed; }
    void SetBaseSpeed(float fSpeed) { m_fBaseSpeed = fSpeed; }
    bool HasArrived() const { return m_bArrived; }
    void SetCell(SHaloCell* pCell) { m_pCell = pCell; }

protected:
    void SerializeFields(CSLBuffer& buffer);

    SHaloCell* m_pCell = nullptr; // not owned
    SPositionDir m_Pos;
    float m_fBaseSpeed = 0.0f;
    float m_fSpeed = 0.0f;
    float m_fMaxSpeed = -1.0f;
    bool m_bOffNet = false;
    bool m_bWaitingForRoute = false;
    SPositionDir m_TargetPos;
    bool m_bTurned = false;
    bool m_bTurnedAtOnce = false;
    float m_fTurnTimer = 0.0f;
    float m_fWaitTime = 0.0f;
    SPositionDir m_Steps[MAX_STEPS];
    int m_stepnum = 0;
    bool m_bArrived = true;
    bool m_bRouteFailed = false;
    bool m_bRouteValid = true;
    bool m_bNeedFullSearch = true;
};
