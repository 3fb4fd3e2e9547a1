/*
 * Creates, numbers, loads and saves materials; Load and Save must keep the same field order, as a
 * record holds nothing but its values.
 */
#include "physics/PhysicsMaterial.h"

#include "physics/PhysicsIds.h"
#include "physics/PhysicsStream.h"
#include "system/foundation/files/CryptedFile.h"

// Only the first material to take an id in the process gets 0 and the name; Load then replaces
// both.
CPhysicsMaterial::CPhysicsMaterial() : m_nId(TakePhysicsId(gNextPhysicsMaterialId))
{
    if (m_nId == 0)
        m_sName = "Default";
}

void CPhysicsMaterial::NewId()
{
    m_nId = TakePhysicsId(gNextPhysicsMaterialId);
}

void CPhysicsMaterial::SetValues(float fRestitution, float fStaticFriction, float fDynamicFriction)
{
    m_fRestitution = fRestitution;
    m_fStaticFriction = fStaticFriction;
    m_fDynamicFriction = fDynamicFriction;
}

// The id taken at construction is given up for the stored one, and the counter is raised past
// that.
void CPhysicsMaterial::Load(CCryptedFile& file)
{
    m_nId = PhysicsStream::ReadInt(file);
    RaisePhysicsId(gNextPhysicsMaterialId, m_nId);
    m_sName = PhysicsStream::ReadText(file);
    m_fRestitution = PhysicsStream::ReadFloat(file);
    m_fStaticFriction = PhysicsStream::ReadFloat(file);
    m_fDynamicFriction = PhysicsStream::ReadFloat(file);
}

void CPhysicsMaterial::Save(CCryptedFile& file) const
{
    file.WriteInt(m_nId);
    PhysicsStream::WriteText(file, m_sName);
    file.WriteFloat(m_fRestitution);
    file.WriteFloat(m_fStaticFriction);
    file.WriteFloat(m_fDynamicFriction);
}
