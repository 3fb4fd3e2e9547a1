#pragma once
// Descriptions written to bytes and read back through the file stream, a small model whose
// meshes and frames the links and cloths find, and an SDK to cook with.

#include "physics/PhysicsHandler.h"
#include "physics/PhysicsModel.h"
#include "physics/PhysicsObjectBase.h"
#include "platform/physx/PhysicsSDK.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A grid of points in the xy plane with its triangles, as 16-bit or 32-bit indices.
class CFakeRenderMesh : public IPhysicsRenderMesh
{
public:
    CFakeRenderMesh(int nSide, float fSize, bool b32Bit);
    const D3DXMATRIX& GetWorldMatrix() const override { return mWorld; }
    bool ReadVertices(std::vector<NxVec3>& aPositions) const override;
    bool ReadIndices(std::vector<unsigned char>& aBytes, bool& b32Bit) const override;
    int GetFaceCount() const override { return static_cast<int>(aIndices.size() / 3); }

    D3DXMATRIX mWorld;
    std::vector<NxVec3> aPoints;
    std::vector<std::uint32_t> aIndices;
    bool bIndices32;
};

class CFakeModel : public IPhysicsModel
{
public:
    int GetMeshCount() const override { return static_cast<int>(aMeshes.size()); }
    IPhysicsRenderMesh* GetMesh(int i) const override { return aMeshes[static_cast<std::size_t>(i)].get(); }
    const void* FindFrame(const CString& sName, D3DXMATRIX& mCombined) const override;

    std::vector<std::unique_ptr<CFakeRenderMesh>> aMeshes;
    std::map<std::string, D3DXMATRIX> frames;
};

class DescriptionTest : public ::testing::Test
{
protected:
    DescriptionTest();
    ~DescriptionTest() override;

    std::vector<BYTE> SaveBytes(const CPhysicsObjectBase& description, BYTE nVersion);
    // Loads the bytes; false when the load failed or threw. The position reached is kept.
    bool LoadBytes(const std::vector<BYTE>& aBytes, BYTE nVersion, CPhysicsObjectBase& description,
                   const IPhysicsModel* pModel = nullptr);

    CTempDir dir;
    NxPhysicsSDK* pSDK = nullptr;
    CPhysicsHandler handler;
    CFakeModel model;
    unsigned int nLastPosition = 0;
    unsigned int nLastSize = 0;
};

// Little-endian bytes of a hand-made record.
class CRecord
{
public:
    CRecord& U32(std::uint32_t n);
    CRecord& I32(std::int32_t n) { return U32(static_cast<std::uint32_t>(n)); }
    CRecord& U16(std::uint16_t n);
    CRecord& F32(float f);
    CRecord& Flag(BYTE n);
    CRecord& Text(const char* psz);
    CRecord& Vec(float x, float y, float z) { return F32(x).F32(y).F32(z); }
    // The identity rotation and a translation.
    CRecord& Pose(float x = 0.0f, float y = 0.0f, float z = 0.0f);
    CRecord& Append(const std::vector<BYTE>& a);

    std::vector<BYTE> bytes;
};
