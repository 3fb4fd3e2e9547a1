#pragma once
// CMasterUnitBillboard: the billboard sheets that stand in for the far soldiers of one material
// range of a master unit: five kinds of motion (idle, moving, dying, attacking, shooting), one
// or ten frames each taken from the master unit's animations, and per sheet the instances the
// render units add each frame, counted per frame in two groups (stencil-marked or not).
// Each frame has a diffuse and a normal-map picture per side of the model; the pictures are
// rendered once, kept as bitmaps in the model's cache folder and loaded from there later. The
// instances are written into one buffer per sheet and group, each frame's part holding first
// the front quads of its instances, then the side quads.

#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "system/gamedata/UnitTypes.h"

#include <array>
#include <cstdint>
#include <vector>

class CHierarchyAnimation;
class CMasterUnitBase;
class IDirect3DSurface9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;

class CMasterUnitBillboard : public CDeviceRestorable
{
public:
    enum ESheet
    {
        SHEET_IDLE = 0,
        SHEET_MOVING = 1,
        SHEET_DYING = 2,
        SHEET_ATTACKING = 3,
        SHEET_SHOOTING = 4,
        SHEET_COUNT = 5,
    };
    static constexpr int ANIMATED_FRAMES = 10;
    static constexpr int PICTURE_WIDTH = 64;
    static constexpr int CAPACITY_GROWTH = 50;
    // The capacity of a sheet without a battle set-up to count the unit type in.
    static constexpr int DEFAULT_CAPACITY = 10;
    static constexpr int VIEW_COUNT = 4;
    // The diffuse pictures of the four views, then their normal-map pictures.
    static constexpr int FRAME_TEXTURES = 8;
    static constexpr int QUAD_VERTICES = 6;
    static constexpr UINT TEMPLATE_STRIDE = 20;
    static constexpr UINT INSTANCE_STRIDE = 84;
    // Position, texture coordinate and the four rows of the world matrix.
    static constexpr UINT INSTANCE_BYTES = 2 * QUAD_VERTICES * INSTANCE_STRIDE;
    // The longest model name a cache file is named after.
    static constexpr int MAX_NAME_LENGTH = 64;

    CMasterUnitBillboard(CMasterUnitBase* pMaster, unsigned long nMaterialStart, unsigned long nMaterialCount,
                         EGYSEGTIPUS eType);
    ~CMasterUnitBillboard() override;
    CMasterUnitBillboard(const CMasterUnitBillboard&) = delete;
    CMasterUnitBillboard& operator=(const CMasterUnitBillboard&) = delete;

    // The set's start is not above start and its end is not below start + count.
    bool Covers(unsigned long nMaterialStart, unsigned long nMaterialCount) const;
    // False, logged, for a master unit without model or without the animations the sheets show.
    bool Prepare();
    // Takes the instance when the material lies in the set's range and the kind has a sheet.
    void AddInstance(int nKind, const D3DXMATRIX* pWorld, unsigned long nMaterial, float fBlend, unsigned long nTime,
                     unsigned long nLength, bool bStencilMark);
    void ClearInstances();
    void Draw();
    void MarkUsed() { m_bUsed = true; }

    // The frame of a sheet an instance shows: for the animated kinds its time's tenth of the
    // length, rounded, wrapping at ten (0 for a length of 0); 0 for the others.
    static int FrameIndex(int nKind, unsigned long nTime, unsigned long nLength);
    static int FrameCount(int nKind);
    // Pictures are 64 wide and 64 / aspect high, raised to a multiple of 4.
    static unsigned PictureHeight(float fAspect);
    // The name part of a sheet in its file names ("Idle_", "Anim_", ...); null for no kind.
    static const char* SheetNamePart(int nKind);
    // The path of one cached picture of a frame: the writer's spelling of the folder
    // ("BillBoard") or the reader's ("Billboard"), diffuse or normal, view 0 to 3 lettered A, C,
    // B, D. False, logged, for a model name that is empty, too long or would leave the folder.
    static bool PicturePath(const CString& sModelPath, const CString& sModelName, unsigned long nMaterialStart,
                            int nKind, int nFrame, bool bNormal, int nView, bool bWriter, CString& sFile);
    // True when the file is a whole bitmap of the size the set draws; a truncated file or one
    // of another kind or size is not taken from the cache.
    static bool IsCachedPicture(const char* pszFile, unsigned nWidth, unsigned nHeight);

    // All pictures of the sheet from the cache; false when any is missing, after trying all.
    bool LoadSheet(int nKind);
    // Writes the rendered pictures of the sheet into the cache, making its folders.
    bool SaveSheet(int nKind);

    unsigned long GetMaterialStart() const { return m_nMaterialStart; }
    unsigned long GetMaterialCount() const { return m_nMaterialCount; }
    bool HasSheet(int nKind) const;
    int GetSheetCount() const;
    // The frame times of a sheet, in animation time.
    const std::vector<unsigned long>& GetFrameTimes(int nKind) const;
    int GetCapacity(int nKind) const;
    int GetInstanceCount() const;
    int GetInstanceCount(int nKind, bool bMarked) const;
    int GetFrameInstanceCount(int nKind, bool bMarked, int nFrame) const;
    int GetDrawCount() const { return m_nDraws; }
    bool IsUsed() const { return m_bUsed; }
    unsigned GetPictureHeight() const { return m_nPictureHeight; }
    float GetAspect() const { return m_fAspect; }
    // How often the sheet was rendered since the set was made.
    int GetRenderCount(int nKind) const;
    // The picture the sheet draws for a frame (0 to 7 as FRAME_TEXTURES orders them); null when
    // it did not load.
    IDirect3DTexture9* GetPicture(int nKind, int nFrame, int nTexture) const;
    const D3DXMATRIX& GetViewMatrix(int nView) const { return m_amViews[static_cast<size_t>(nView & 3)]; }
    IDirect3DVertexBuffer9* GetTemplate(int nQuad) const { return m_apTemplates[nQuad & 1]; }
    IDirect3DVertexBuffer9* GetInstanceBuffer(int nKind, bool bMarked) const;

protected:
    // The counts go with the buffers a lost device takes.
    void OnLostDevice() override;
    void OnRestoreDevice() override;

private:
    struct SFrame
    {
        std::array<IDirect3DTexture9*, FRAME_TEXTURES> apLoaded{};   // the texture loader's
        std::array<IDirect3DTexture9*, FRAME_TEXTURES> apRendered{}; // ours until saved
    };
    struct SSheet
    {
        bool bExists = false;
        std::vector<unsigned long> aTimes;
        std::vector<SFrame> aFrames;
        int nCapacity = 0;
        int nRenders = 0;
        std::array<int, 2> anInstances{};
        std::array<std::vector<int>, 2> aFrameInstances;
        std::array<IDirect3DVertexBuffer9*, 2> apBuffers{};
        std::array<BYTE*, 2> apLocked{};
    };

    bool CheckAnimations();
    void BuildSheets();
    void GrowInstanceBuffers(int nMore);
    int UnitCountOfType() const;

    // Set-up: templates, views, the picture camera.
    void CreateTemplates();
    void FillTemplates(float fSize);
    void BuildViews(float fSize);
    bool LoadOrGenerate();
    // Rendering the pictures of the sheets that did not load.
    void RenderSheets(const std::vector<int>& aKinds);
    void RenderSheet(int nKind);
    bool CreateFrameTextures(SFrame& frame);
    void RenderFrame(IDirect3DTexture9* const* apTargets, unsigned long nTime, int nKind);
    CHierarchyAnimation* SheetAnimation(int nKind) const;
    void ReleaseRendered(SSheet& sheet);
    void ReleaseLoaded(SSheet& sheet);

    // Instance storage.
    IDirect3DVertexBuffer9* CreateInstanceBuffer(int nCapacity, int nFrames) const;
    void LockBuffers();
    void UnlockBuffers();
    void ReleaseBuffers();
    void WriteInstance(BYTE* pQuad0, BYTE* pQuad1, const D3DXMATRIX& mWorld, float fBlend) const;
    void DrawGroups();
    void DrawSheet(int nKind, int nFrame, size_t nGroup);

    CMasterUnitBase* m_pMaster; // not owned
    std::array<IDirect3DVertexBuffer9*, 2> m_apTemplates{};
    std::array<const BYTE*, 2> m_apLockedTemplates{};
    IDirect3DSurface9* m_pDepthSurface = nullptr;
    std::array<D3DXMATRIX, VIEW_COUNT> m_amViews{};
    D3DXMATRIX m_mCentre;

    unsigned long m_nMaterialStart;
    unsigned long m_nMaterialCount;
    EGYSEGTIPUS m_eType;
    unsigned long m_nRunLength = 0;
    unsigned long m_nAttackLength = 0;
    unsigned long m_nShootLength = 0;
    float m_fAspect = 4.0f / 3.0f;
    unsigned m_nPictureHeight = 0;
    bool m_bUsed = false;
    int m_nDraws = 0;
    std::array<SSheet, SHEET_COUNT> m_aSheets;
};
