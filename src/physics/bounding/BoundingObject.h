#pragma once
// A collision and picking volume carried by a description beside its actors: fitted to
// points, scaled, stored, with a saved copy of its extents to go back to and a coloured
// triangle mesh of itself in device buffers, rebuilt on demand and dropped with the device.
// The volumes take no part in the simulation and answer no queries.

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/physx/NxFoundation.h"

#include <cstdint>
#include <memory>
#include <vector>

class CCryptedFile;
class NxPhysicsSDK;

class CBoundingObject : public CDeviceRestorable
{
public:
    enum EKind : std::uint32_t
    {
        KIND_SPHERE = 0,
        KIND_CAPSULE = 1,
        KIND_BOX = 2,
        KIND_HULL = 3,
    };
    // Position and diffuse colour.
    static constexpr DWORD VERTEX_FORMAT = 0x42;
    struct SVertex
    {
        float x, y, z;
        DWORD nColour;
    };

    explicit CBoundingObject(IDirect3DDevice9* pDevice, std::uint16_t nSegments = 30);
    ~CBoundingObject() override;
    CBoundingObject(const CBoundingObject&) = delete;
    CBoundingObject& operator=(const CBoundingObject&) = delete;

    // None for a kind outside 0 to 3.
    static std::unique_ptr<CBoundingObject> Create(std::uint32_t nKind, IDirect3DDevice9* pDevice);
    virtual std::uint32_t GetKind() const = 0;

    void OnLostDevice() override;
    void OnRestoreDevice() override {}
    virtual void FitToPoints(const std::vector<NxVec3>& aPoints) = 0;
    // The mesh of the current values into the buffers.
    void RebuildDrawing();
    // Nothing for a factor of 0 or less; current and saved values together.
    virtual void Scale(float fFactor) = 0;
    virtual void RestoreSaved() = 0;
    virtual void SaveCurrent() = 0;

    virtual void Write(CCryptedFile& file) const = 0;
    // The record, then the saved copy and the drawing; false for a record that cannot be in
    // the bytes left.
    bool Read(CCryptedFile& file, NxPhysicsSDK* pSDK);

    int GetVertexCount() const { return m_nVertexCount; }
    int GetIndexCount() const { return m_nIndexCount; }
    int GetVertexCapacity() const { return m_nVertexCapacity; }
    int GetIndexCapacity() const { return m_nIndexCapacity; }
    std::uint16_t GetSegmentCount() const { return m_nSegments; }
    DWORD GetColour() const { return m_nColour; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_pVertices; }
    IDirect3DIndexBuffer9* GetIndexBuffer() const { return m_pIndices; }

protected:
    virtual bool ReadRecord(CCryptedFile& file, NxPhysicsSDK* pSDK) = 0;
    virtual void BuildMesh(std::vector<SVertex>& aVertices, std::vector<std::uint16_t>& aIndices) const = 0;
    SVertex MakeVertex(const NxVec3& v) const { return {v.x, v.y, v.z, m_nColour}; }

private:
    void ReleaseBuffers();

    IDirect3DDevice9* m_pDevice;
    IDirect3DVertexBuffer9* m_pVertices = nullptr;
    IDirect3DIndexBuffer9* m_pIndices = nullptr;
    D3DXMATRIX m_mWorld;
    std::uint16_t m_nSegments;
    int m_nVertexCount = 0;
    int m_nIndexCount = 0;
    int m_nVertexCapacity = 0;
    int m_nIndexCapacity = 0;
    DWORD m_nColour = 0xFF007800;
};
