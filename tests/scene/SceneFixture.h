#pragma once
// A scene for the camera, the clip volumes, the mouse and the selector: a 1024 x 768 back
// buffer, the engine and a recording device, a battle core, and the mouse and the camera as the
// game construction makes them.

#include "engine/render/BattleCoreBase.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Mouse.h"
#include "platform/d3d9/Device.h"
#include "platform/engine/Engine.h"
#include "system/core/DisplayGlobals.h"
#include "system/core/GameShell.h"

#include <gtest/gtest.h>

#include <memory>

class SceneFixture : public testing::Test
{
protected:
    static constexpr unsigned int WIDTH = 1024;
    static constexpr unsigned int HEIGHT = 768;

    SceneFixture()
    {
        D3DPRESENT_PARAMETERS parameters;
        parameters.BackBufferWidth = WIDTH;
        parameters.BackBufferHeight = HEIGHT;
        m_engine.SetDevice(&m_device, parameters);
        FillDisplayGlobals(m_engine);
        m_pShell = std::make_unique<CGameShell>();
        gpGameShell = m_pShell.get();
        m_pShell->SetEngine(&m_engine);
        m_device.SetBackend(&m_backend);
        gpD3DDevice = &m_device;
        gpRenderCore = &m_core;
        m_pMouse = std::make_unique<C_Mouse>(nullptr);
        m_pMouse->SetRawCoordinates(true);
        gpMouse = m_pMouse.get();
        m_pCamera = std::make_unique<C_Camera>(m_pMouse.get());
        gpCamera = m_pCamera.get();
    }
    ~SceneFixture() override
    {
        gpCamera = nullptr;
        gpMouse = nullptr;
        gpRenderCore = nullptr;
        gpD3DDevice = nullptr;
        gpGameShell = nullptr;
        gPresentParameters = D3DPRESENT_PARAMETERS();
    }

    // The cursor at a back-buffer pixel, as a move message puts it there.
    void MoveTo(int x, int y) { m_pMouse->HandleMessage(0x0200, 0, static_cast<LPARAM>((y << 16) | x)); }

    C_Engine m_engine;
    CNullD3D9Backend m_backend;
    IDirect3DDevice9 m_device;
    CBattleCoreBase m_core;
    std::unique_ptr<CGameShell> m_pShell;
    std::unique_ptr<C_Mouse> m_pMouse;
    std::unique_ptr<C_Camera> m_pCamera;
};

inline void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float fTolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, fTolerance);
    EXPECT_NEAR(a.y, b.y, fTolerance);
    EXPECT_NEAR(a.z, b.z, fTolerance);
}

inline void ExpectNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float fTolerance = 1e-4f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), fTolerance) << "row " << r << " column " << c;
}
