/*
 * Stores a box as three floats and scales each by the factor; nothing is cooked, so the SDK goes
 * unused and no step fails.
 */
#include "physics/PhysicsBoxShape.h"

#include "physics/PhysicsStream.h"
#include "system/foundation/files/CryptedFile.h"

bool CPhysicsBoxShape::LoadSize(CCryptedFile& file, NxPhysicsSDK*)
{
    m_vDimensions = PhysicsStream::ReadVec(file);
    return true;
}

void CPhysicsBoxShape::SaveSize(CCryptedFile& file) const
{
    PhysicsStream::WriteVec(file, m_vDimensions);
}

bool CPhysicsBoxShape::ScaleSize(float fFactor, NxPhysicsSDK*)
{
    m_vDimensions = m_vDimensions * fFactor;
    return true;
}
