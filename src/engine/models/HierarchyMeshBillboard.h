#pragma once
// CHierarchyMeshBillboard: the impostors of one model. Far placements of a map object are drawn
// as flat quads that turn about the vertical axis and show a picture of the model, one picture
// per weather preset (the lighting differs), cached as BMP files beside the model. Every
// placement added since the last clear is drawn in one instanced draw.

#include "platform/d3d9/Device.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/engine/Light.h"
#include "platform/mfc/String.h"

class CHierarchyMesh;

class CHierarchyMeshBillboard : public CDeviceRestorable
{
public:
    // Pictures are this many pixels wide; their height keeps the model's aspect.
    static constexpr int IMAGE_WIDTH = 64;
    static constexpr int PRESET_COUNT = 13;
    // One instance: two three-float vectors the caller gives.
    static constexpr UINT INSTANCE_BYTES = 24;
    // The colour the pictures are cleared to: grey 64 with alpha 0.
    static constexpr DWORD CLEAR_COLOUR = 0x00404040;

    // The program's mipmap switch: pictures get mipmaps when it is on (and the device makes
    // them itself), and cached pictures are loaded with it.
    static void SetMipMaps(bool bOn) { s_bMipMaps = bOn; }
    static bool GetMipMaps() { return s_bMipMaps; }

    // The capacity is the placements asked for; the buffer holds two more.
    CHierarchyMeshBillboard(CHierarchyMesh* pMesh, int nCapacity);
    ~CHierarchyMeshBillboard() override;
    CHierarchyMeshBillboard(const CHierarchyMeshBillboard&) = delete;
    CHierarchyMeshBillboard& operator=(const CHierarchyMeshBillboard&) = delete;

    // The instance buffer and the declaration live in the default pool.
    void OnLostDevice() override;
    void OnRestoreDevice() override;

    // trunc(64 / aspect) raised to a multiple of 4, the aspect being width over height.
    static int ImageHeightFor(float fSizeX, float fSizeZ);
    int GetImageHeight() const { return m_iImageHeight; }
    float GetAspect() const { return m_fAspect; }
    const D3DXVECTOR3& GetHalfSize() const { return m_vHalfSize; }
    // The cache picture of the weather preset beside the model: its folder + "Cache/Billboard/"
    // + "TBB_" + its name + the preset's name + ".bmp". False, logged, for a model name that
    // would leave that folder, and for a preset outside the table.
    static bool CacheFileName(const CString& sModelPath, const CString& sModelName, int iPreset, CString& sFile);

    // The instance buffer is made again for the count plus two entries.
    void SetCapacity(int nCapacity);
    int GetCapacity() const { return m_iCapacity; }
    void LockInstances();
    void UnlockInstances();
    // Instances past the buffer's entries are dropped.
    void AddInstance(const D3DXVECTOR3& vFirst, const D3DXVECTOR3& vSecond);
    void ClearInstances();
    int GetInstanceCount() const { return m_iInstanceCount; }

    // The terrain's frame: it clears the instances, adds its far placements, then draws them.
    void BeginFrame()
    {
        ClearInstances();
        ++m_nFrames;
    }
    void EndFrame() { Render(); }
    // The pictures made afresh, from the cache when it has them.
    void Regenerate() { GenerateImages(); }
    int GetFrameCount() const { return m_nFrames; }

    void CreateTextures();
    void ReleaseTextures();
    void SaveTextures();
    // True when at least one picture was loaded from the cache.
    bool LoadTextures();
    void RenderImages();
    void GenerateImages();
    // Draws every instance added since the last clear; nothing at all without one.
    void Render();

    IDirect3DTexture9* GetTexture(int iPreset) const;
    IDirect3DSurface9* GetDepthSurface() const { return m_pDepthSurface; }
    IDirect3DVertexBuffer9* GetInstanceBuffer() const { return m_pInstanceBuffer; }
    IDirect3DVertexBuffer9* GetQuadBuffer() const { return m_pQuadBuffer; }
    IDirect3DIndexBuffer9* GetQuadIndices() const { return m_pQuadIndices; }
    IDirect3DVertexDeclaration9* GetDeclaration() const { return m_pDeclaration; }
    UINT GetQuadStride() const { return m_nQuadStride; }
    UINT GetInstanceStride() const { return m_nInstanceStride; }
    const D3DXMATRIX& GetView() const { return m_mView; }
    const D3DXMATRIX& GetProjection() const { return m_mProjection; }
    const D3DXMATRIX& GetCenter() const { return m_mCenter; }
    const D3DXMATRIX& GetCenterInverse() const { return m_mCenterInverse; }
    const D3DMATERIAL9& GetMaterial() const { return m_matMaterial; }

private:
    IDirect3DDevice9* Device() const;
    void CreateInstanceBuffer();
    void ReleaseInstanceBuffer();
    void CreateQuad();
    void SetPictureCamera();
    bool HasEveryPicture() const;
    bool AnyPresetHasLights() const;
    void DrawModel(bool bPicturePass);
    void RenderShadowPass();
    void RenderPicture(int iPreset);
    void RenderWithEffect(class C_Engine& engine);
    void RenderFixedFunction();

    static inline bool s_bMipMaps = true;

    CHierarchyMesh* m_pMesh;
    D3DXMATRIX m_mCenter;
    D3DXMATRIX m_mCenterInverse;
    D3DXMATRIX m_mView;
    D3DXMATRIX m_mProjection;
    IDirect3DVertexBuffer9* m_pInstanceBuffer = nullptr;
    int m_iInstanceCount = 0;
    D3DMATERIAL9 m_matMaterial;
    BYTE* m_pInstanceData = nullptr;
    float m_fAspect = 1.0f;
    IDirect3DTexture9* m_apTextures[PRESET_COUNT] = {};
    // Which pictures are this billboard's own render targets (released here), not the loader's.
    bool m_abOwnTexture[PRESET_COUNT] = {};
    IDirect3DSurface9* m_pDepthSurface = nullptr;
    int m_iCapacity = 2;
    IDirect3DVertexBuffer9* m_pQuadBuffer = nullptr;
    IDirect3DIndexBuffer9* m_pQuadIndices = nullptr;
    IDirect3DVertexDeclaration9* m_pDeclaration = nullptr;
    UINT m_nQuadStride = 0;
    UINT m_nInstanceStride = 0;
    D3DXVECTOR3 m_vHalfSize{0.0f, 0.0f, 0.0f};
    int m_iImageHeight = IMAGE_WIDTH;
    int m_nFrames = 0;
};
