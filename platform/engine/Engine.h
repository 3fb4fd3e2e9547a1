#pragma once
// C_Engine: the engine object the host hands to the game construction. This holds what the
// foundation reads of it: the hardware levels that pick the default options (probed at
// construction, settable by the host and by tests), the resolution, the gamma controls, the
// shadow and movie-mode switches, and the display settings.

#include "platform/d3d9/PresentParameters.h"
#include "platform/engine/Light.h"
#include "platform/win32/Types.h"
#include "platform/win32/WindowHandle.h"

#include <map>

class IDirect3DDevice9;

struct SDisplaySettings
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bWindowed = true;
};

class C_Engine
{
public:
    // Probes the machine: the processor cores, and from them the CPU level; the graphics
    // levels start in the middle, since the device cannot be asked before it exists.
    C_Engine();
    virtual ~C_Engine() = default;

    // Hardware levels, each a small level number
    int GetCPULevel() const { return m_nCPULevel; }
    int GetVPULevel() const { return m_nVPULevel; }
    int GetPPULevel() const { return m_nPPULevel; }
    int GetVideoMemoryLevel() const { return m_nVideoMemoryLevel; }
    int GetNumberOfCPUCores() const { return m_nCPUCores; }
    void SetCPULevel(int nLevel) { m_nCPULevel = nLevel; }
    void SetVPULevel(int nLevel) { m_nVPULevel = nLevel; }
    void SetPPULevel(int nLevel) { m_nPPULevel = nLevel; }
    void SetVideoMemoryLevel(int nLevel) { m_nVideoMemoryLevel = nLevel; }
    void SetNumberOfCPUCores(int nCores) { m_nCPUCores = nCores; }

    // Resolution: an index into the engine's list of screen modes. An index outside the list
    // keeps the current mode; the force flag re-applies an unchanged one.
    void SetResolution(int nResolution, bool bForce);
    int GetResolution() const { return m_nResolution; }
    static int GetResolutionCount();
    const SDisplaySettings& GetDisplaySettings() const { return m_displaySettings; }
    // The device the host created, with what it was created with; null before the host made
    // one. Owned by the host.
    IDirect3DDevice9* GetDevice() const { return m_pDevice; }
    void SetDevice(IDirect3DDevice9* pDevice, const D3DPRESENT_PARAMETERS& parameters)
    {
        m_pDevice = pDevice;
        m_presentParameters = parameters;
    }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_presentParameters; }
    // The rectangle the game keeps of its display; the engine only points at it.
    RECT* GetDisplayRect() const { return m_pDisplayRect; }
    void SetDisplayRect(RECT* pRect) { m_pDisplayRect = pRect; }
    // Water detail: 0 no water.
    int GetWaterSetting() const { return m_nWaterSetting; }
    void SetWaterSetting(int nSetting) { m_nWaterSetting = nSetting; }

    // Gamma ramp
    void SetGammaControls(BYTE byBrightness, BYTE byContrast, float fGamma);
    BYTE GetBrightness() const { return m_byBrightness; }
    BYTE GetContrast() const { return m_byContrast; }
    float GetGamma() const { return m_fGamma; }

    // Switches
    bool IsHighestShadowDetailAllowed() const { return m_bHighestShadowDetailAllowed; }
    void SetHighestShadowDetailAllowed(bool bAllowed) { m_bHighestShadowDetailAllowed = bAllowed; }
    bool GetMovieMode() const { return m_bMovieMode; }
    void SetMovieMode(bool bMovieMode) { m_bMovieMode = bMovieMode; }

    // Scene drawing: the machine level that picks detail and instancing, the shadow type and
    // the distance beyond which nothing enters the shadow maps, deferred shading and its mode.
    int GetMachineLevel() const { return m_nMachineLevel; }
    void SetMachineLevel(int nLevel) { m_nMachineLevel = nLevel; }
    int GetShadowType() const { return m_nShadowType; }
    void SetShadowType(int nType) { m_nShadowType = nType; }
    float GetFarShadowDistance() const { return m_fFarShadowDistance; }
    void SetFarShadowDistance(float fDistance) { m_fFarShadowDistance = fDistance; }
    bool IsDeferredShading() const { return m_bDeferredShading; }
    int GetDeferredMode() const { return m_nDeferredMode; }
    void SetDeferredShading(bool bOn, int nMode) { m_bDeferredShading = bOn; m_nDeferredMode = nMode; }

    // Frame statistics: primitives drawn per mesh kind (0 to 3) and the shadow-casting boxes
    // handed to the shadow volume.
    void AddPrimitives(int nKind, unsigned int nCount);
    unsigned int GetPrimitives(int nKind) const;
    void AddBound(const float* pCentre, const float* pSize) { ++m_nShadowBounds; }
    int GetShadowBoundCount() const { return m_nShadowBounds; }
    void ResetFrameStatistics();

    // Lights by id: a light is set, then enabled; removing forgets it.
    bool GetLight(int nId, D3DLIGHT9Ext& light) const;
    void SetLight(int nId, const D3DLIGHT9Ext& light);
    void SetLightEnabled(int nId, bool bEnabled);
    bool IsLightEnabled(int nId) const;
    void RemoveLight(int nId);
    // The lowest id without a light.
    int GetNextFreeLightID() const;
    int GetLightCount() const { return static_cast<int>(m_lights.size()); }

private:
    int m_nCPULevel = 1;
    int m_nVPULevel = 2;
    int m_nPPULevel = 2;
    int m_nVideoMemoryLevel = 2;
    int m_nCPUCores = 1;
    int m_nResolution = -1;
    SDisplaySettings m_displaySettings;
    IDirect3DDevice9* m_pDevice = nullptr;
    D3DPRESENT_PARAMETERS m_presentParameters;
    RECT* m_pDisplayRect = nullptr;
    int m_nWaterSetting = 0;
    BYTE m_byBrightness = 128;
    BYTE m_byContrast = 128;
    float m_fGamma = 1.0f;
    bool m_bHighestShadowDetailAllowed = false;
    bool m_bMovieMode = false;
    int m_nMachineLevel = 2;
    int m_nShadowType = 0;
    float m_fFarShadowDistance = 5000.0f;
    bool m_bDeferredShading = false;
    int m_nDeferredMode = 0;
    unsigned int m_anPrimitives[4] = {};
    int m_nShadowBounds = 0;
    struct SLightEntry
    {
        D3DLIGHT9Ext light;
        bool bEnabled = false;
    };
    std::map<int, SLightEntry> m_lights;
};
