#pragma once
// A collision shape of an actor description: a sphere, capsule, box or convex hull at a local
// pose in the actor's frame, with its material's id. The kinds add their sizes; each reads and
// writes its own part of the shape record after the common fields.

#include "platform/mfc/String.h"
#include "platform/physx/NxFoundation.h"

#include <cstdint>
#include <memory>

class CCryptedFile;
class NxPhysicsSDK;

class CPhysicsShape
{
public:
    enum EKind : std::uint32_t
    {
        KIND_SPHERE = 0,
        KIND_CAPSULE = 1,
        KIND_BOX = 2,
        KIND_CONVEX = 3,
    };

    CPhysicsShape();
    virtual ~CPhysicsShape() = default;

    // A new shape of the kind; none for a kind outside 0 to 3.
    static std::unique_ptr<CPhysicsShape> Create(std::uint32_t nKind);
    // A copy with the same id, sharing a convex mesh.
    virtual std::unique_ptr<CPhysicsShape> Clone() const = 0;

    std::int32_t GetId() const { return m_nId; }
    // Raises the shape counter above the id.
    void SetId(std::int32_t nId);
    void NewId();
    std::uint32_t GetKind() const { return m_nKind; }
    void SetKind(std::uint32_t nKind) { m_nKind = nKind; }
    const CString& GetName() const { return m_sName; }
    const NxMat34& GetLocalPose() const { return m_localPose; }
    void SetLocalPose(const NxMat34& pose) { m_localPose = pose; }
    std::int32_t GetMaterialId() const { return m_nMaterialId; }
    void SetMaterialId(std::int32_t n) { m_nMaterialId = n; }

    // The record after the kind word. False for a record that cannot be in the bytes left.
    bool Load(CCryptedFile& file, const CString& sPath, unsigned char nVersion, NxPhysicsSDK* pSDK);
    void Save(CCryptedFile& file, const CString& sPath, unsigned char nVersion) const;
    // Nothing for a factor of 0 or less.
    void Scale(float fFactor, NxPhysicsSDK* pSDK);

protected:
    CPhysicsShape(const CPhysicsShape&) = default;
    virtual bool LoadSize(CCryptedFile& file, NxPhysicsSDK* pSDK) = 0;
    virtual void SaveSize(CCryptedFile& file) const = 0;
    // False when the shape could not scale (a convex without mesh or SDK): its pose stays too.
    virtual bool ScaleSize(float fFactor, NxPhysicsSDK* pSDK) = 0;

private:
    std::int32_t m_nId;
    std::uint32_t m_nKind = KIND_SPHERE;
    CString m_sName;
    NxMat34 m_localPose;
    std::int32_t m_nMaterialId = 0;
};
