/*
 * Reads and writes the joint records of a description and gives joints their ids. Load and Save go
 * through the same fields in the same order, and order alone tells the fields apart, so a change
 * to one needs the same change to the other. The version picks a short layout without local frames
 * or a full one whose tail depends on the joint kind. A loaded id also raises the shared joint
 * counter.
 */
#include "physics/PhysicsJoint.h"

#include "physics/PhysicsIds.h"
#include "physics/PhysicsStream.h"
#include "system/foundation/files/CryptedFile.h"

namespace
{
// The last version with the short layout: 45 still has it, 46 has the full one.
constexpr unsigned char kVersionJointKinds = 45;

SPhysicsJointLimit ReadLimit(CCryptedFile& file)
{
    SPhysicsJointLimit limit;
    limit.fValue = PhysicsStream::ReadFloat(file);
    limit.fRestitution = PhysicsStream::ReadFloat(file);
    limit.fHardness = PhysicsStream::ReadFloat(file);
    return limit;
}

void WriteLimit(CCryptedFile& file, const SPhysicsJointLimit& limit)
{
    file.WriteFloat(limit.fValue);
    file.WriteFloat(limit.fRestitution);
    file.WriteFloat(limit.fHardness);
}

SPhysicsJointSpring ReadSpring(CCryptedFile& file)
{
    SPhysicsJointSpring spring;
    spring.fSpring = PhysicsStream::ReadFloat(file);
    spring.fDamper = PhysicsStream::ReadFloat(file);
    spring.fTarget = PhysicsStream::ReadFloat(file);
    return spring;
}

void WriteSpring(CCryptedFile& file, const SPhysicsJointSpring& spring)
{
    file.WriteFloat(spring.fSpring);
    file.WriteFloat(spring.fDamper);
    file.WriteFloat(spring.fTarget);
}
} // namespace

CPhysicsJoint::CPhysicsJoint() : m_nId(TakePhysicsId(gNextPhysicsJointId))
{
}

// A copied joint carries its source's id until this is called. The old id is not given back to the
// counter.
void CPhysicsJoint::NewId()
{
    m_nId = TakePhysicsId(gNextPhysicsJointId);
}

bool CPhysicsJoint::Load(CCryptedFile& file, unsigned char nVersion)
{
    if (nVersion <= kVersionJointKinds)
    {
        m_nId = PhysicsStream::ReadInt(file);
        // With the counter at 5, a loaded id 9 moves it to 10, while a loaded 3 leaves it at 5.
        RaisePhysicsId(gNextPhysicsJointId, m_nId);
        // The kind word is read only to move past it; the name follows directly.
        PhysicsStream::ReadDWord(file);
        m_nKind = KIND_FIXED;
        m_sName = PhysicsStream::ReadText(file);
        m_nActors[0] = PhysicsStream::ReadInt(file);
        m_nActors[1] = PhysicsStream::ReadInt(file);
        m_fMaxForce = PhysicsStream::ReadFloat(file);
        m_fMaxTorque = PhysicsStream::ReadFloat(file);
        return true;
    }
    m_nKind = PhysicsStream::ReadDWord(file);
    // The kind decides what the tail holds, so an unknown one stops here, before the id or the
    // counter is touched.
    if (m_nKind > KIND_REVOLUTE)
        return false;
    m_nId = PhysicsStream::ReadInt(file);
    RaisePhysicsId(gNextPhysicsJointId, m_nId);
    m_sName = PhysicsStream::ReadText(file);
    m_nActors[0] = PhysicsStream::ReadInt(file);
    m_nActors[1] = PhysicsStream::ReadInt(file);
    // Both axes, then both normals, then both anchors: each pair is for the first and second
    // actor, in the order Save writes them.
    for (NxVec3* p : {&m_vAxes[0], &m_vAxes[1], &m_vNormals[0], &m_vNormals[1], &m_vAnchors[0], &m_vAnchors[1]})
        *p = PhysicsStream::ReadVec(file);
    m_fMaxForce = PhysicsStream::ReadFloat(file);
    m_fMaxTorque = PhysicsStream::ReadFloat(file);
    // A fixed joint has no tail. Fields of a kind other than the one read keep the values they
    // had.
    if (m_nKind == KIND_SPHERICAL)
    {
        m_vSwingAxis = PhysicsStream::ReadVec(file);
        m_twistLow = ReadLimit(file);
        m_twistHigh = ReadLimit(file);
        m_swingLimit = ReadLimit(file);
        m_twistSpring = ReadSpring(file);
        m_swingSpring = ReadSpring(file);
        m_jointSpring = ReadSpring(file);
        for (unsigned char& b : m_abSpherical)
            b = PhysicsStream::ReadFlag(file);
    }
    else if (m_nKind == KIND_REVOLUTE)
    {
        m_lowLimit = ReadLimit(file);
        m_highLimit = ReadLimit(file);
        m_spring = ReadSpring(file);
        m_bLimit = PhysicsStream::ReadFlag(file);
        m_bSpring = PhysicsStream::ReadFlag(file);
    }
    return true;
}

void CPhysicsJoint::Save(CCryptedFile& file, unsigned char nVersion) const
{
    // Saving a revolute joint at version 45 drops its frames, limits and spring, and it loads
    // again as a fixed joint.
    if (nVersion <= kVersionJointKinds)
    {
        file.WriteInt(m_nId);
        file.WriteDWord(m_nKind);
        PhysicsStream::WriteText(file, m_sName);
        file.WriteInt(m_nActors[0]);
        file.WriteInt(m_nActors[1]);
        file.WriteFloat(m_fMaxForce);
        file.WriteFloat(m_fMaxTorque);
        return;
    }
    // Here the kind comes before the id, the reverse of the short layout.
    file.WriteDWord(m_nKind);
    file.WriteInt(m_nId);
    PhysicsStream::WriteText(file, m_sName);
    file.WriteInt(m_nActors[0]);
    file.WriteInt(m_nActors[1]);
    for (const NxVec3* p : {&m_vAxes[0], &m_vAxes[1], &m_vNormals[0], &m_vNormals[1], &m_vAnchors[0], &m_vAnchors[1]})
        PhysicsStream::WriteVec(file, *p);
    file.WriteFloat(m_fMaxForce);
    file.WriteFloat(m_fMaxTorque);
    if (m_nKind == KIND_SPHERICAL)
    {
        PhysicsStream::WriteVec(file, m_vSwingAxis);
        WriteLimit(file, m_twistLow);
        WriteLimit(file, m_twistHigh);
        WriteLimit(file, m_swingLimit);
        WriteSpring(file, m_twistSpring);
        WriteSpring(file, m_swingSpring);
        WriteSpring(file, m_jointSpring);
        for (unsigned char b : m_abSpherical)
            file.WriteChar(static_cast<char>(b));
    }
    else if (m_nKind == KIND_REVOLUTE)
    {
        WriteLimit(file, m_lowLimit);
        WriteLimit(file, m_highLimit);
        WriteSpring(file, m_spring);
        file.WriteChar(static_cast<char>(m_bLimit));
        file.WriteChar(static_cast<char>(m_bSpring));
    }
}
