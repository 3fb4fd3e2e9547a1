/*
 * Keeps a sphere's size as one float in the record; loading and scaling it always report success
 * and need no SDK.
 */
#include "physics/PhysicsSphereShape.h"

#include "physics/PhysicsStream.h"
#include "system/foundation/files/CryptedFile.h"

bool CPhysicsSphereShape::LoadSize(CCryptedFile& file, NxPhysicsSDK*)
{
    m_fRadius = PhysicsStream::ReadFloat(file);
    return true;
}

void CPhysicsSphereShape::SaveSize(CCryptedFile& file) const
{
    file.WriteFloat(m_fRadius);
}

bool CPhysicsSphereShape::ScaleSize(float fFactor, NxPhysicsSDK*)
{
    m_fRadius *= fFactor;
    return true;
}
