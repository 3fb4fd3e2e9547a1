#pragma once
// A joint between two actors of a description (an id of -1 is the world), in one of three
// layouts by kind: 0 fixed, 1 spherical, 2 revolute. The anchors, axes and normals lie in the
// frames of the two actors.

#include "platform/mfc/String.h"
#include "platform/physx/NxFoundation.h"

#include <cstdint>

class CCryptedFile;

// Value, restitution, hardness.
struct SPhysicsJointLimit
{
    float fValue = 0.0f;
    float fRestitution = 0.0f;
    float fHardness = 1.0f;
};

// Spring, damper, target value.
struct SPhysicsJointSpring
{
    float fSpring = 0.0f;
    float fDamper = 0.0f;
    float fTarget = 0.0f;
};

class CPhysicsJoint
{
public:
    enum EKind : std::uint32_t
    {
        KIND_FIXED = 0,
        KIND_SPHERICAL = 1,
        KIND_REVOLUTE = 2,
    };

    CPhysicsJoint();

    std::int32_t GetId() const { return m_nId; }
    void NewId();
    std::uint32_t GetKind() const { return m_nKind; }
    void SetKind(std::uint32_t n) { m_nKind = n; }
    const CString& GetName() const { return m_sName; }
    std::int32_t GetFirstActorId() const { return m_nActors[0]; }
    std::int32_t GetSecondActorId() const { return m_nActors[1]; }
    void SetFirstActorId(std::int32_t n) { m_nActors[0] = n; }
    void SetSecondActorId(std::int32_t n) { m_nActors[1] = n; }
    const NxVec3& GetLocalAxis(int i) const { return m_vAxes[i]; }
    const NxVec3& GetLocalNormal(int i) const { return m_vNormals[i]; }
    const NxVec3& GetLocalAnchor(int i) const { return m_vAnchors[i]; }
    void SetLocalAnchor(int i, const NxVec3& v) { m_vAnchors[i] = v; }
    float GetMaxForce() const { return m_fMaxForce; }
    float GetMaxTorque() const { return m_fMaxTorque; }
    void SetBreakable(float fForce, float fTorque)
    {
        m_fMaxForce = fForce;
        m_fMaxTorque = fTorque;
    }
    // Spherical.
    const NxVec3& GetSwingAxis() const { return m_vSwingAxis; }
    const SPhysicsJointLimit& GetTwistLow() const { return m_twistLow; }
    const SPhysicsJointLimit& GetTwistHigh() const { return m_twistHigh; }
    const SPhysicsJointLimit& GetSwingLimit() const { return m_swingLimit; }
    const SPhysicsJointSpring& GetTwistSpring() const { return m_twistSpring; }
    const SPhysicsJointSpring& GetSwingSpring() const { return m_swingSpring; }
    const SPhysicsJointSpring& GetJointSpring() const { return m_jointSpring; }
    // Twist limit, swing limit, twist spring, swing spring, joint spring.
    bool GetSphericalSwitch(int i) const { return m_abSpherical[i] != 0; }
    void SetSphericalSwitch(int i, bool b) { m_abSpherical[i] = b ? 1 : 0; }
    // Revolute.
    const SPhysicsJointLimit& GetLowLimit() const { return m_lowLimit; }
    const SPhysicsJointLimit& GetHighLimit() const { return m_highLimit; }
    void SetLimits(const SPhysicsJointLimit& low, const SPhysicsJointLimit& high)
    {
        m_lowLimit = low;
        m_highLimit = high;
    }
    const SPhysicsJointSpring& GetSpring() const { return m_spring; }
    bool IsLimitEnabled() const { return m_bLimit != 0; }
    bool IsSpringEnabled() const { return m_bSpring != 0; }
    void SetRevoluteSwitches(bool bLimit, bool bSpring)
    {
        m_bLimit = bLimit ? 1 : 0;
        m_bSpring = bSpring ? 1 : 0;
    }

    // Reads the record; a kind outside 0 to 2 is false. Up to version 45 every joint has the
    // fixed layout and is a fixed joint, whatever its kind word.
    bool Load(CCryptedFile& file, unsigned char nVersion);
    void Save(CCryptedFile& file, unsigned char nVersion) const;

private:
    std::int32_t m_nId;
    std::uint32_t m_nKind = KIND_FIXED;
    CString m_sName;
    std::int32_t m_nActors[2] = {-1, -1};
    NxVec3 m_vAxes[2] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
    NxVec3 m_vNormals[2] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    NxVec3 m_vAnchors[2];
    float m_fMaxForce = NX_MAX_REAL;
    float m_fMaxTorque = NX_MAX_REAL;
    NxVec3 m_vSwingAxis{0.0f, 0.0f, 1.0f};
    SPhysicsJointLimit m_twistLow;
    SPhysicsJointLimit m_twistHigh;
    SPhysicsJointLimit m_swingLimit;
    SPhysicsJointSpring m_twistSpring;
    SPhysicsJointSpring m_swingSpring;
    SPhysicsJointSpring m_jointSpring;
    unsigned char m_abSpherical[5] = {0, 0, 0, 0, 0};
    SPhysicsJointLimit m_lowLimit;
    SPhysicsJointLimit m_highLimit;
    SPhysicsJointSpring m_spring;
    unsigned char m_bLimit = 0;
    unsigned char m_bSpring = 0;
};
