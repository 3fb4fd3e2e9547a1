#pragma once
// CParticleSystemManager: the particle library's manager of particle systems on one device.
// This layer holds what the map side uses: creation on a device with optional callbacks, the
// automatic sorting by emitter distance from the camera, and the draw call (counted, so that a
// headless run can see what was drawn).

#include "platform/d3d9/Device.h"

class CParticleSystemManager
{
public:
    // The callbacks are not owned; null for none.
    CParticleSystemManager(IDirect3DDevice9* pDevice, void* pCallbacks) : m_pDevice(pDevice), m_pCallbacks(pCallbacks) {}

    void SetAutoSortByEmitterDistance(bool bOn) { m_bAutoSort = bOn; }
    bool IsAutoSortByEmitterDistance() const { return m_bAutoSort; }
    IDirect3DDevice9* GetDevice() const { return m_pDevice; }
    void* GetCallbacks() const { return m_pCallbacks; }

    void Render(const D3DXMATRIX& mWorld, DWORD dwFlags)
    {
        m_mLastWorld = mWorld;
        m_dwLastFlags = dwFlags;
        ++m_nRenders;
    }
    int GetRenderCount() const { return m_nRenders; }
    const D3DXMATRIX& GetLastWorld() const { return m_mLastWorld; }
    DWORD GetLastFlags() const { return m_dwLastFlags; }

private:
    IDirect3DDevice9* m_pDevice;
    void* m_pCallbacks;
    bool m_bAutoSort = false;
    int m_nRenders = 0;
    D3DXMATRIX m_mLastWorld;
    DWORD m_dwLastFlags = 0;
};
