#pragma once
// What the placed-object tests share: a running shell with an engine, a device that records
// what is drawn, a camera, and box models whose vertex buffers hold the outline as the
// outline tools lay it out (ground and top vertex alternating).

#include "engine/models/HierarchyMesh.h"
#include "tools/PlainMesh.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ClipObject.h"
#include "engine/scene/Mouse.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"
#include "platform/d3d9/Device.h"
#include "platform/engine/Engine.h"
#include "system/core/GameShell.h"
#include "system/foundation/options/UserOptions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// A model of one submesh: a box of the size centred at the origin, bottom at z = 0.
inline CHierarchyMesh* MakeBoxModel(float w, float d, float h, int nKind = 0)
{
    auto* pModel = new CHierarchyMesh(gpD3DDevice);
    pModel->SetNames("box", "");
    pModel->SetBox(D3DXVECTOR3(0, 0, h / 2), D3DXVECTOR3(w, d, h), 0.5f * std::sqrt(w * w + d * d + h * h));
    std::vector<D3DXVECTOR3> aVertices;
    const float ax[4] = {-w / 2, -w / 2, w / 2, w / 2};
    const float ay[4] = {-d / 2, d / 2, d / 2, -d / 2};
    for (int i = 0; i < 4; ++i)
    {
        aVertices.emplace_back(ax[i], ay[i], 0.0f);
        aVertices.emplace_back(ax[i], ay[i], h);
    }
    // Two more faces' worth so that the draw has whole triangles.
    aVertices.emplace_back(0.0f, 0.0f, 0.0f);
    aVertices.emplace_back(0.0f, 0.0f, h);
    CMesh* pMesh = MakePlainMesh(gpD3DDevice, "box", nKind, aVertices, D3DXVECTOR3(0, 0, h / 2), D3DXVECTOR3(w, d, h));
    pMesh->m_iAlphaRefBias = 10;
    pModel->AddMesh(pMesh);
    return pModel;
}

// A cast at a position, unrotated, at scale 1.
inline STerrainMeshCastInfo* PlaceCast(CTerrainMesh& object, float x, float y, float z = 0.0f)
{
    auto* pCast = new STerrainMeshCastInfo(&object);
    pCast->m_vPos = D3DXVECTOR3(x, y, z);
    pCast->m_pClip = object.CreateCompatibleClipObject();
    object.BuildWorldMatrix(*pCast, false);
    object.AddCast(pCast);
    return pCast;
}

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pShell = std::make_unique<CGameShell>();
        gpGameShell = m_pShell.get();
        m_pShell->SetEngine(&engine);
        device.SetBackend(&backend);
        gpD3DDevice = &device;
        gpCamera = &camera;
        gpRenderCore = &core;
        camera.SetEye(0, -1000, 500);
        camera.SetLookAt(0, 0, 0);
        camera.UpdateMatrices();
        CClipObjectBase::UpdateFrustumPlanes(nullptr);
        gfBillboardFarDistanceSq = 1.0e12f;
    }
    void TearDown() override
    {
        gpD3DDevice = nullptr;
        gpCamera = nullptr;
        gpRenderCore = nullptr;
        gpGameShell = nullptr;
        m_pShell.reset();
    }

    CTempDir dir;
    C_Engine engine;
    CNullD3D9Backend backend;
    IDirect3DDevice9 device;
    C_Mouse mouse{nullptr};
    C_Camera camera{&mouse};
    C_RenderCore core;
    std::unique_ptr<CGameShell> m_pShell;
};
