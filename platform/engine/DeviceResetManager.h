#pragma once
// CDeviceResetManager: the engine's keeper of the device through a reset. It holds the device
// and what it was created with, and the two functions the game registers: one runs when the
// device is lost, the other when it has been restored.

#include "platform/d3d9/PresentParameters.h"

class IDirect3DDevice9;

class CDeviceResetManager
{
public:
    using EventFunction = void (*)();

    static CDeviceResetManager& GetInstance()
    {
        static CDeviceResetManager manager;
        return manager;
    }

    void SetRestorableDevice(IDirect3DDevice9* pDevice) { m_pDevice = pDevice; }
    IDirect3DDevice9* GetRestorableDevice() const { return m_pDevice; }
    void SetPresentParameters(const D3DPRESENT_PARAMETERS& parameters) { m_parameters = parameters; }
    void SetLostEventFunction(EventFunction pfnLost) { m_pfnLost = pfnLost; }
    void SetRestoredEventFunction(EventFunction pfnRestored) { m_pfnRestored = pfnRestored; }

    // The device was lost, or is back: the registered function runs, when there is one.
    void DeviceLost() const
    {
        if (m_pfnLost)
            m_pfnLost();
    }
    void DeviceRestored() const
    {
        if (m_pfnRestored)
            m_pfnRestored();
    }

private:
    IDirect3DDevice9* m_pDevice = nullptr;
    D3DPRESENT_PARAMETERS m_parameters;
    EventFunction m_pfnLost = nullptr;
    EventFunction m_pfnRestored = nullptr;
};
