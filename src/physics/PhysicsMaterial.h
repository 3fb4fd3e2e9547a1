#pragma once
// A physics material of a description: its id, name ("Default" for id 0), restitution and the
// two frictions.

#include "platform/mfc/String.h"

#include <cstdint>

class CCryptedFile;

class CPhysicsMaterial
{
public:
    CPhysicsMaterial();

    std::int32_t GetId() const { return m_nId; }
    void NewId();
    const CString& GetName() const { return m_sName; }
    float GetRestitution() const { return m_fRestitution; }
    float GetStaticFriction() const { return m_fStaticFriction; }
    float GetDynamicFriction() const { return m_fDynamicFriction; }
    void SetValues(float fRestitution, float fStaticFriction, float fDynamicFriction);

    void Load(CCryptedFile& file);
    void Save(CCryptedFile& file) const;

private:
    std::int32_t m_nId;
    CString m_sName;
    float m_fRestitution = 0.0f;
    float m_fStaticFriction = 0.0f;
    float m_fDynamicFriction = 0.0f;
};
