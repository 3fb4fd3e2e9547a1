/*
 * Stores a capsule as two floats, radius before height in both directions, and scales both alike,
 * so its proportions stay the same.
 */
#include "physics/PhysicsCapsuleShape.h"

#include "physics/PhysicsStream.h"
#include "system/foundation/files/CryptedFile.h"

bool CPhysicsCapsuleShape::LoadSize(CCryptedFile& file, NxPhysicsSDK*)
{
    m_fRadius = PhysicsStream::ReadFloat(file);
    m_fHeight = PhysicsStream::ReadFloat(file);
    return true;
}

void CPhysicsCapsuleShape::SaveSize(CCryptedFile& file) const
{
    file.WriteFloat(m_fRadius);
    file.WriteFloat(m_fHeight);
}

bool CPhysicsCapsuleShape::ScaleSize(float fFactor, NxPhysicsSDK*)
{
    m_fRadius *= fFactor;
    m_fHeight *= fFactor;
    return true;
}
