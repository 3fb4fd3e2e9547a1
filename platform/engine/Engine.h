#pragma once
// C_Engine: the engine object the host hands to the game construction. This holds what the
// foundation reads of it: the hardware levels that pick the default options (probed at
// construction, settable by the host and by tests), the resolution, the gamma controls, the
// shadow and movie-mode switches, and the display settings.

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Effect.h"
#include "platform/d3d9/Math.h"
#include "platform/d3d9/PresentParameters.h"
#include "platform/engine/Light.h"
#include "platform/win32/Types.h"
#include "platform/win32/WindowHandle.h"

#include <initializer_list>
#include <map>

class IDirect3DDevice9;
#include <memory>
#include <vector>

// The shader variables the camera hands its matrices and eye to.
enum EShaderVariable
{
    SV_VIEW = 3,
    SV_VIEW_PROJECTION = 4,
    SV_SHADOW_TEXTURE = 6,
    SV_EYE = 8,
};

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
    virtual ~C_Engine();
    C_Engine(const C_Engine&) = delete;
    C_Engine& operator=(const C_Engine&) = delete;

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
    // The frame just drawn, for movie capture: the back buffer (the device's render target as
    // the last clear left it; black without one) of the presentation size. The buffer form
    // copies it as 32-bit BGRA with the bottom row first, the layout of an upright bitmap; a
    // null buffer is ignored. The surface form hands out a new surface the caller releases.
    // Each copy is counted.
    void CaptureAVIFrame(BYTE* pBuffer);
    void CaptureAVIFrame(IDirect3DSurface9** ppSurface);
    int GetCapturedFrameCount() const { return m_nCapturedFrames; }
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
    // The pass the engine is drawing (8: the deferred pass that tags subsets in the stencil) and
    // the switch that keeps meshes from turning alpha testing on.
    int GetPassNumber() const { return m_nPassNumber; }
    void SetPassNumber(int nPass) { m_nPassNumber = nPass; }
    bool IsNoAlphaTest() const { return m_bNoAlphaTest; }
    void SetNoAlphaTest(bool bOn) { m_bNoAlphaTest = bOn; }
    // The two vertex-processing indicators; both 0 means software vertex processing.
    bool HasHardwareVertexProcessing() const { return m_nHardwareVertexProcessing != 0 || m_nMixedVertexProcessing != 0; }
    void SetVertexProcessing(int nHardware, int nMixed)
    {
        m_nHardwareVertexProcessing = nHardware;
        m_nMixedVertexProcessing = nMixed;
    }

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
    // What the terrain's drawing reads and sets: the shadow detail (0 none), the shader
    // effects (ground, second ground, relief and the engine's shared parameters), the rendering
    // classes a pass steps through, light 0 and its two light matrices, the shadow-map textures
    // (made on first use on gpD3DDevice, owned), the render-target size, the weather texture
    // value, the ambient light, the cursor and the statistics the terrain adds to.
    int GetShadowDetail() const { return m_nShadowDetail; }
    void SetShadowDetail(int nDetail) { m_nShadowDetail = nDetail; }
    ID3DXEffect* GetSharedEffect() { return &m_sharedEffect; }
    ID3DXEffect* GetGroundEffect() { return &m_groundEffect; }
    ID3DXEffect* GetSecondGroundEffect() { return &m_secondGroundEffect; }
    // Null when the current quality level has no relief effect.
    ID3DXEffect* GetReliefEffect() { return m_bReliefEffect ? &m_reliefEffect : nullptr; }
    void SetReliefEffect(bool bOn) { m_bReliefEffect = bOn; }
    void SetShaderVariable(int nVariable, const D3DXVECTOR4& v);
    D3DXVECTOR4 GetShaderVariable(int nVariable) const;
    // Empties the shader parameter block (before billboard images are drawn afresh).
    void ClearShaderVariables() { m_aShaderVariables.clear(); }

    // Rendering classes: each an id with flags; Advance moves to the next (false past the last).
    struct SRenderingClass
    {
        int nId = 8;
        DWORD dwFlags = 1;
    };
    void SetRenderingClasses(const std::vector<SRenderingClass>& aClasses) { m_aClasses = aClasses; m_nClass = 0; }
    void ResetRenderingClass() { m_nClass = 0; }
    bool AdvanceRenderingClass();
    // -1 when no class is left.
    int GetRenderingClass() const;
    DWORD GetRenderingClassFlags() const;

    // What the impostor pictures are drawn with: the class flag of the rendering classes that
    // can draw them, the billboard-rendering flag, the near shadow distance (the far one is
    // above), the depth format of render targets, the shadow-map surface (level 0 of the far
    // static shadow map; the caller releases it), the billboard effect, the shader level (0 the
    // fixed function) and the diffuse-only switch the effect's technique follows.
    static constexpr DWORD RENDERING_CLASS_BILLBOARDS = 1;
    bool SetNextRenderingClass() { return AdvanceRenderingClass(); }
    bool IsBillboardRendering() const { return m_bBillboardRendering; }
    void SetBillboardRendering(bool bOn) { m_bBillboardRendering = bOn; }
    float GetNearShadowDistance() const { return m_fNearShadowDistance; }
    void SetNearShadowDistance(float fDistance) { m_fNearShadowDistance = fDistance; }
    void GenerateLightMatrices()
    {
        UpdateLightMatrices();
        ++m_nLightMatrixBuilds;
    }
    int GetLightMatrixBuildCount() const { return m_nLightMatrixBuilds; }
    D3DFORMAT GetDepthFormat() const { return D3DFMT_D24S8; }
    HRESULT GetShadowMapSurface(IDirect3DSurface9** ppSurface);
    ID3DXEffect* GetBillboardEffect() { return &m_billboardEffect; }
    int GetShaderLevel() const { return m_nShaderLevel; }
    void SetShaderLevel(int nLevel) { m_nShaderLevel = nLevel; }
    bool IsDiffuseOnly() const { return m_bDiffuseOnly; }
    void SetDiffuseOnly(bool bOn) { m_bDiffuseOnly = bOn; }

    const D3DXVECTOR3& GetLightDirection() const { return m_vLightDirection; }
    void SetLightDirection(const D3DXVECTOR3& v) { m_vLightDirection = v; }
    // Rebuilds the two light matrices (view and projection) from light 0.
    void UpdateLightMatrices(bool bVisualiser = false);
    const D3DXMATRIX& GetLightMatrix(int i) const { return m_amLight[i & 1]; }
    // The light's view, projection and view-projection (the shadow matrix), and the further
    // matrix the shadow lookup multiplies onto the view-projection; identity until set.
    const D3DXMATRIX& GetLightViewMatrix() const { return m_amLight[0]; }
    const D3DXMATRIX& GetLightProjectionMatrix() const { return m_amLight[1]; }
    const D3DXMATRIX& GetLightViewProjectionMatrix() const { return m_mShadow; }
    void SetLightMatrices(const D3DXMATRIX& mView, const D3DXMATRIX& mProjection)
    {
        m_amLight[0] = mView;
        m_amLight[1] = mProjection;
    }
    const D3DXMATRIX& GetShadowTextureMatrix() const { return m_mShadowTexture; }
    void SetShadowTextureMatrix(const D3DXMATRIX& m) { m_mShadowTexture = m; }
    // What the camera hands the shaders: its eye and its parameters by variable, each a matrix
    // or a four-component vector. The getters answer false for a variable never set.
    void SetCameraEye(const D3DXVECTOR3* pEye) { m_vCameraEye = *pEye; }
    const D3DXVECTOR3& GetCameraEye() const { return m_vCameraEye; }
    void SetShaderParameter(int nVariable, const D3DXMATRIX* pMatrix) { m_mapParameterMatrices[nVariable] = *pMatrix; }
    void SetShaderParameter(int nVariable, const D3DXVECTOR4* pVector) { m_mapParameterVectors[nVariable] = *pVector; }
    bool GetShaderParameter(int nVariable, D3DXMATRIX& m) const;
    bool GetShaderParameter(int nVariable, D3DXVECTOR4& v) const;
    void SetShadowMatrix(const D3DXMATRIX& m) { m_mShadow = m; }
    const D3DXMATRIX& GetShadowMatrix() const { return m_mShadow; }
    IDirect3DTexture9* GetStaticShadowMap(bool bFar);
    IDirect3DTexture9* GetStaticShadowDepth(bool bFar);
    IDirect3DTexture9* GetFallbackTexture();
    IDirect3DTexture9* GetDefaultTexture() { return GetFallbackTexture(); }
    IDirect3DSurface9* GetDeferredDepthSurface();
    UINT GetRenderTargetWidth() const { return m_nRenderTargetWidth; }
    void SetRenderTargetWidth(UINT n) { m_nRenderTargetWidth = n; }
    float GetWeatherTextureValue() const { return m_fWeatherTextureValue; }
    void SetWeatherTextureValue(float f) { m_fWeatherTextureValue = f; }
    void SetAmbientLight(const D3DXVECTOR4& v) { m_vAmbient = v; }
    const D3DXVECTOR4& GetAmbientLight() const { return m_vAmbient; }
    void SetCursor(int nType) { m_nCursor = nType; }
    int GetCursor() const { return m_nCursor; }
    void Update(float fFrameTime) { ++m_nUpdates; (void)fFrameTime; }
    int GetUpdateCount() const { return m_nUpdates; }
    void AddReliefPolygons(UINT n) { m_nReliefPolygons += n; }
    UINT GetReliefPolygons() const { return m_nReliefPolygons; }
    void AddMemoryStatistics(int nKind, int nBytes) { m_anMemory[nKind & 1] += nBytes; }
    int GetMemoryStatistics(int nKind) const { return m_anMemory[nKind & 1]; }
    void ReleaseShadowMaps()
    {
        for (IDirect3DTexture9** pp : {&m_apShadowMaps[0], &m_apShadowMaps[1], &m_apShadowDepths[0], &m_apShadowDepths[1],
                                       &m_pFallback})
            if (*pp)
            {
                (*pp)->Release();
                *pp = nullptr;
            }
        if (m_pDeferredDepth)
        {
            m_pDeferredDepth->Release();
            m_pDeferredDepth = nullptr;
        }
    }

private:
    int m_nShadowDetail = 2;
    int m_nPassNumber = 0;
    bool m_bNoAlphaTest = false;
    int m_nHardwareVertexProcessing = 1;
    int m_nMixedVertexProcessing = 1;
    ID3DXEffect m_sharedEffect{&gpD3DDevice};
    ID3DXEffect m_groundEffect{&gpD3DDevice};
    ID3DXEffect m_secondGroundEffect{&gpD3DDevice};
    ID3DXEffect m_reliefEffect{&gpD3DDevice};
    bool m_bReliefEffect = true;
    ID3DXEffect m_billboardEffect{&gpD3DDevice};
    bool m_bBillboardRendering = false;
    float m_fNearShadowDistance = 1000.0f;
    int m_nLightMatrixBuilds = 0;
    int m_nShaderLevel = 2;
    bool m_bDiffuseOnly = false;
    std::vector<std::pair<int, D3DXVECTOR4>> m_aShaderVariables;
    std::vector<SRenderingClass> m_aClasses{SRenderingClass{}};
    size_t m_nClass = 0;
    D3DXVECTOR3 m_vLightDirection{0.0f, 0.5f, -1.0f};
    D3DXMATRIX m_amLight[2];
    D3DXMATRIX m_mShadow;
    D3DXMATRIX m_mShadowTexture;
    D3DXVECTOR3 m_vCameraEye;
    std::map<int, D3DXMATRIX> m_mapParameterMatrices;
    std::map<int, D3DXVECTOR4> m_mapParameterVectors;
    IDirect3DTexture9* m_apShadowMaps[2] = {};
    IDirect3DTexture9* m_apShadowDepths[2] = {};
    IDirect3DTexture9* m_pFallback = nullptr;
    IDirect3DSurface9* m_pDeferredDepth = nullptr;
    UINT m_nRenderTargetWidth = 1024;
    float m_fWeatherTextureValue = 0.0f;
    D3DXVECTOR4 m_vAmbient;
    int m_nCursor = 0;
    int m_nUpdates = 0;
    UINT m_nReliefPolygons = 0;
    int m_anMemory[2] = {};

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
    int m_nCapturedFrames = 0;
};
