#pragma once
// CPhysicsObjectBase: a physics object description and its scene instance. This holds what the
// placed map objects, the map load and the mouse-sensitive objects need of it: its description
// inside their map-file record, kept as the bytes it was read from until the physics layer
// interprets them (an interim layout of ours opens with the actor and cloth counts), its kind,
// owner, scale, pose and dynamic flag.

#include "platform/d3d9/Math.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

#include <vector>

class CCryptedFile;
class CHierarchyMesh;

class CPhysicsObjectBase
{
public:
    enum EKind
    {
        KIND_BUILDING = 0,
        KIND_UNIT = 1,
        KIND_TERRAIN_PIECE = 2,
    };

    CPhysicsObjectBase() { D3DXMatrixIdentity(&m_mPose); }

    // Reads the description that Save writes; false, with nothing kept, when its length runs
    // past the data.
    bool Load(CCryptedFile* pFile, const CString& sDirectory, BYTE nVersion, CHierarchyMesh* pMesh);
    void Save(CCryptedFile* pFile, const CString& sDirectory, BYTE nVersion) const;
    bool IsEmpty() const { return m_aDescription.empty(); }
    const std::vector<BYTE>& GetDescription() const { return m_aDescription; }
    void SetDescription(const std::vector<BYTE>& a) { m_aDescription = a; }
    // A description of the given actor and cloth counts.
    void SetCounts(int nActors, int nCloths);
    int GetActorCount() const { return ReadCount(0); }
    int GetClothCount() const { return ReadCount(1); }
    void CopyFrom(const CPhysicsObjectBase& other) { m_aDescription = other.m_aDescription; }

    // A uniform scale; nothing for a scale of 0 or less or of 1.
    void SetScale(float fScale)
    {
        if (fScale > 0.0f && fScale != 1.0f)
            m_fScale = fScale;
    }
    float GetScale() const { return m_fScale; }
    void SetPose(const D3DXMATRIX& mPose) { m_mPose = mPose; }
    const D3DXMATRIX& GetPose() const { return m_mPose; }

    int GetKind() const { return m_nKind; }
    void SetKind(int nKind) { m_nKind = nKind; }
    const void* GetOwner() const { return m_pOwner; }
    void SetOwner(const void* pOwner) { m_pOwner = pOwner; }
    void SetDynamicFlag(int nFlag) { m_nDynamicFlag = nFlag; }
    int GetDynamicFlag() const { return m_nDynamicFlag; }

private:
    int ReadCount(int i) const;

    std::vector<BYTE> m_aDescription;
    float m_fScale = 1.0f;
    D3DXMATRIX m_mPose;
    int m_nKind = KIND_BUILDING;
    const void* m_pOwner = nullptr; // the cast it is bound to; not owned
    int m_nDynamicFlag = 0;
};

// A new scene physics object of the description, bound to its owner.
CPhysicsObjectBase* CreatePhysicsObject(const CPhysicsObjectBase& description, int nKind, int nFlag,
                                        const void* pOwner);
