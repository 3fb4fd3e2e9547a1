/*
 * Builds and fills the vertex storage behind billboard pictures of a distant unit. Prepare() sizes
 * the quads and picture cameras from the model, checks the animations, sets up the sheets and
 * their buffers, then loads pictures and renders those sheets that failed to load. After that,
 * each AddInstance() call picks a sheet, group and frame, locks the buffers on demand and writes
 * two quads. Instance counts and buffer contents belong together: ClearInstances() resets the
 * counts, and OnLostDevice() drops both. Capacity, frame number and the fixed byte sizes decide
 * where an instance lies, so writing, growing and drawing must share one layout.
 */
#include "engine/models/MasterUnitBillboard.h"

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyAnimationHolder.h"
#include "engine/models/MasterUnitBase.h"
#include "engine/scene/Camera.h"
#include "platform/d3d9/Device.h"
#include "platform/engine/D3DWatch.h"
#include "system/core/Core.h"
#include "system/core/DisplayGlobals.h"
#include "system/foundation/Logger.h"
#include "system/gamedata/MapData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int ENGINE_LOG_LEVEL = 100;

bool IsAnimatedKind(int nKind)
{
    return nKind == CMasterUnitBillboard::SHEET_MOVING || nKind == CMasterUnitBillboard::SHEET_ATTACKING ||
           nKind == CMasterUnitBillboard::SHEET_SHOOTING;
}

bool IsKind(int nKind)
{
    return nKind >= 0 && nKind < CMasterUnitBillboard::SHEET_COUNT;
}

// Gives 0 for a missing first animation as well as for one without a positive length, so callers
// can use 0 as "no usable length"; FrameIndex() then stays on frame 0.
unsigned long FirstLength(const CHierarchyAnimationHolder& holder)
{
    const CHierarchyAnimation* pAnimation = holder.Get(0);
    return pAnimation && pAnimation->GetLength() > 0 ? static_cast<unsigned long>(pAnimation->GetLength()) : 0;
}

// GetFrameTimes() returns a reference, so the answer for a kind without a sheet has to be an
// object that outlives the call.
const std::vector<unsigned long> gaNoTimes;

// Three position floats (12 bytes) and two texture floats (8 bytes) make the 20 bytes of
// TEMPLATE_STRIDE; the two must change together.
constexpr DWORD TEMPLATE_FVF = D3DFVF_XYZ | 0x100; // one texture coordinate
constexpr float PICTURE_MARGIN = 1.2f;
// The field of view of the picture camera without a scene camera.
constexpr float DEFAULT_FOV = 0.7853982f;

void WriteVertex(BYTE* p, float x, float y, float z, float u, float v)
{
    const float af[5] = {x, y, z, u, v};
    std::memcpy(p, af, sizeof af);
}

// Index of the group in the two-element arrays of a sheet. Marked instances are group 0 because
// DrawGroups() draws that group first and switches the stencil off before group 1.
size_t Group(bool bMarked)
{
    return bMarked ? 0 : 1;
}
} // namespace

// Touches no device and does not look into the master unit; Prepare() does that. The matrices
// start as identity so that GetViewMatrix() returns defined values even before Prepare().
CMasterUnitBillboard::CMasterUnitBillboard(CMasterUnitBase* pMaster, unsigned long nMaterialStart,
                                           unsigned long nMaterialCount, EGYSEGTIPUS eType)
    : m_pMaster(pMaster), m_nMaterialStart(nMaterialStart), m_nMaterialCount(nMaterialCount), m_eType(eType)
{
    D3DXMatrixIdentity(&m_mCentre);
    for (D3DXMATRIX& m : m_amViews)
        D3DXMatrixIdentity(&m);
}

// ReleaseBuffers() comes first because it also unlocks the templates, which must not be released
// while still locked.
CMasterUnitBillboard::~CMasterUnitBillboard()
{
    ReleaseBuffers();
    for (IDirect3DVertexBuffer9*& pTemplate : m_apTemplates)
        CD3DWatch::SafeRelease(__FILE__, __LINE__, &pTemplate);
    if (m_pDepthSurface)
        m_pDepthSurface->Release();
    m_pDepthSurface = nullptr;
    for (SSheet& sheet : m_aSheets)
    {
        ReleaseRendered(sheet);
        ReleaseLoaded(sheet);
    }
}

// Compares half-open ranges. A set with start 4 and count 6 ends at 10, so it covers start 5 with
// count 3 (end 8) but not start 8 with count 3 (end 11).
bool CMasterUnitBillboard::Covers(unsigned long nMaterialStart, unsigned long nMaterialCount) const
{
    return m_nMaterialStart <= nMaterialStart && m_nMaterialStart + m_nMaterialCount >= nMaterialStart + nMaterialCount;
}

int CMasterUnitBillboard::FrameCount(int nKind)
{
    if (!IsKind(nKind))
        return 0;
    return IsAnimatedKind(nKind) ? ANIMATED_FRAMES : 1;
}

// The negated test also turns away NaN. An aspect of 1.25 gives 64 / 1.25 = 51.2, cut to 51 and
// then raised to 52.
unsigned CMasterUnitBillboard::PictureHeight(float fAspect)
{
    if (!(fAspect > 0.0f))
        return 0;
    const auto nHeight = static_cast<unsigned>(static_cast<float>(PICTURE_WIDTH) / fAspect);
    return (nHeight + 3u) / 4u * 4u;
}

int CMasterUnitBillboard::FrameIndex(int nKind, unsigned long nTime, unsigned long nLength)
{
    if (!IsAnimatedKind(nKind) || nLength == 0)
        return 0;
    // Adding 0.49 before the cut rounds to the nearest frame, with an exact half going down. For a
    // length of 1000, time 250 gives 2.99 and frame 2, time 260 gives 3.09 and frame 3, and time
    // 960 gives 10.09, which the modulo wraps to frame 0.
    const double fTenths = static_cast<double>(nTime) / static_cast<double>(nLength) * ANIMATED_FRAMES + 0.49;
    return static_cast<int>(static_cast<unsigned long>(fTenths) % ANIMATED_FRAMES);
}

// Logs each missing animation before failing, so one run names them together. On success it leaves
// the run, attack and shoot lengths in the members that BuildSheets() reads. Shoot is optional:
// without it the length is 0 and the check still passes.
bool CMasterUnitBillboard::CheckAnimations()
{
    const CHierarchyAnimationHolder* pTable = m_pMaster->GetAnimTable();
    const char* pszFile = m_pMaster->GetFileName().GetString();
    const struct
    {
        ANIMTYPE eType;
        const char* pszName;
    } REQUIRED[] = {{ANIM_IDLE, "Idle"}, {ANIM_WALK, "Walk"}, {ANIM_RUN, "Run"}, {ANIM_DEATH, "Death"}};
    bool bComplete = true;
    for (const auto& r : REQUIRED)
        if (!pTable || pTable[r.eType].GetCount() == 0)
        {
            CoreLog(LOG_GRAPHENGINE, ENGINE_LOG_LEVEL, "No %s animation for Unit: %s", r.pszName, pszFile);
            bComplete = false;
        }
    if (!pTable || pTable[ANIM_ATTACK].GetCount() == 0)
    {
        CoreLog(LOG_GRAPHENGINE, ENGINE_LOG_LEVEL, "No Attack animation for Unit: %s", pszFile);
        return false;
    }
    if (!bComplete)
        return false;
    m_nRunLength = FirstLength(pTable[ANIM_RUN]);
    m_nAttackLength = FirstLength(pTable[ANIM_ATTACK]);
    m_nShootLength = pTable[ANIM_SHOOT].GetCount() > 0 ? FirstLength(pTable[ANIM_SHOOT]) : 0;
    // A count above 0 does not settle that entry 0 can be fetched, so the two animations are asked
    // for once more.
    return pTable[ANIM_RUN].Get(0) && pTable[ANIM_ATTACK].Get(0);
}

// Needs a successful CheckAnimations() first: the animation table is used here without a null
// test, and the stored lengths come from there.
void CMasterUnitBillboard::BuildSheets()
{
    const CHierarchyAnimationHolder* pTable = m_pMaster->GetAnimTable();
    const unsigned long anLengths[SHEET_COUNT] = {0, m_nRunLength, FirstLength(pTable[ANIM_DEATH]), m_nAttackLength,
                                                 m_nShootLength};
    for (int nKind = 0; nKind < SHEET_COUNT; ++nKind)
    {
        SSheet& sheet = m_aSheets[static_cast<size_t>(nKind)];
        // The fresh SSheet replaces counts, frames and pointers alike, so this step belongs before
        // OnRestoreDevice() creates the buffers.
        sheet = SSheet();
        // Without a Shoot animation the kind has no sheet and its instances are ignored.
        sheet.bExists = nKind != SHEET_SHOOTING || pTable[ANIM_SHOOT].GetCount() > 0;
        if (!sheet.bExists)
            continue;
        const unsigned long nLength = anLengths[nKind];
        // Moving kinds are sampled at tenths of the length: 1000 gives 0, 100, up to 900, leaving
        // out the end because the motion wraps. Dying takes the end of its animation, the fallen
        // pose, and idle has length 0 and so time 0. Multiplying before dividing keeps precision
        // for lengths that are not multiples of ten.
        for (int i = 0; i < FrameCount(nKind); ++i)
            sheet.aTimes.push_back(nKind == SHEET_DYING ? nLength : nLength * static_cast<unsigned long>(i) / 10);
        sheet.aFrames.resize(static_cast<size_t>(FrameCount(nKind)));
    }
}

// The order matters: FillTemplates() and BuildViews() need the size, FillTemplates() and
// PictureHeight() need the aspect, and LoadOrGenerate() comes last because it works with the
// finished cameras and picture height.
bool CMasterUnitBillboard::Prepare()
{
    // Sheets are pictures of the model: without one there is nothing to show.
    if (!m_pMaster || !m_pMaster->GetMesh())
        return false;
    CreateTemplates();
    const D3DXVECTOR3& vDimensions = m_pMaster->GetDimensions();
    // Half of the largest dimension plus a fifth as margin: a model whose longest side is 2 gets
    // 1.2. Taking the largest of the three lets one size serve the views from both axes.
    float fSize = PICTURE_MARGIN * 0.5f * std::max({vDimensions.x, vDimensions.y, vDimensions.z});
    // A model without extent still gets a camera that looks at something.
    if (!std::isfinite(fSize) || !(fSize > 0.0f))
        fSize = 1.0f;
    // Without a usable viewport the aspect keeps its earlier value, at first 4:3, which also
    // avoids a division by zero.
    if (gViewport.Width > 0 && gViewport.Height > 0)
        m_fAspect = static_cast<float>(gViewport.Width) / static_cast<float>(gViewport.Height);
    FillTemplates(fSize);
    const D3DXVECTOR3& vCentre = m_pMaster->GetCenter();
    // Moves the centre of the model to the origin, the point that the cameras of BuildViews() look
    // at.
    D3DXMatrixTranslation(&m_mCentre, -vCentre.x, -vCentre.y, -vCentre.z);
    BuildViews(fSize);
    m_nPictureHeight = PictureHeight(m_fAspect);
    return LoadOrGenerate();
}

// Renders just the sheets whose pictures did not load, gathered in one list for a single
// RenderSheets() call. The result tells whether the animations allow sheets at all; it stays true
// when pictures had to be rendered.
bool CMasterUnitBillboard::LoadOrGenerate()
{
    if (!CheckAnimations())
        return false;
    BuildSheets();
    // The buffers are made once the sheets they belong to exist.
    OnRestoreDevice();
    std::vector<int> aFailed;
    for (int nKind = 0; nKind < SHEET_COUNT; ++nKind)
        if (HasSheet(nKind) && !LoadSheet(nKind))
            aFailed.push_back(nKind);
    if (!aFailed.empty())
        RenderSheets(aFailed);
    return true;
}

// The templates live in system memory, which survives a device reset, so OnLostDevice() leaves
// them alone. They serve as the source that WriteInstance() copies corners from. An existing
// template is kept.
void CMasterUnitBillboard::CreateTemplates()
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    for (IDirect3DVertexBuffer9*& pTemplate : m_apTemplates)
        if (pDevice && !pTemplate)
            CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, pDevice, QUAD_VERTICES * TEMPLATE_STRIDE, 0,
                                              TEMPLATE_FVF, D3DPOOL_SYSTEMMEM, &pTemplate);
}

void CMasterUnitBillboard::FillTemplates(float fSize)
{
    const float fWide = m_fAspect * fSize;
    // Corners (across, z, u, v) of the two triangles; quad 0 runs along x with u falling, quad 1
    // along y with u rising, so each front picture is seen unmirrored.
    const float afCorners[2][QUAD_VERTICES][4] = {
        {{-fWide, fSize, 1, 0}, {fWide, fSize, 0, 0}, {fWide, -fSize, 0, 1},
         {-fWide, fSize, 1, 0}, {fWide, -fSize, 0, 1}, {-fWide, -fSize, 1, 1}},
        {{-fWide, fSize, 0, 0}, {fWide, fSize, 1, 0}, {fWide, -fSize, 1, 1},
         {-fWide, fSize, 0, 0}, {fWide, -fSize, 1, 1}, {-fWide, -fSize, 0, 1}},
    };
    for (int nQuad = 0; nQuad < 2; ++nQuad)
    {
        IDirect3DVertexBuffer9* pTemplate = m_apTemplates[static_cast<size_t>(nQuad)];
        void* pData = nullptr;
        // A template that is missing, already locked or refuses the lock is skipped and keeps its
        // contents; the other one is still filled.
        if (!pTemplate || pTemplate->IsLocked() || pTemplate->Lock(0, 0, &pData, 0) != S_OK)
            continue;
        auto* p = static_cast<BYTE*>(pData);
        for (int i = 0; i < QUAD_VERTICES; ++i, p += TEMPLATE_STRIDE)
        {
            const float* c = afCorners[nQuad][i];
            if (nQuad == 0)
                WriteVertex(p, c[0], 0.0f, c[1], c[2], c[3]);
            else
                WriteVertex(p, 0.0f, c[0], c[1], c[2], c[3]);
        }
        pTemplate->Unlock();
    }
}

void CMasterUnitBillboard::BuildViews(float fSize)
{
    const float fFov = gpCamera && gpCamera->GetFov() > 0.0f ? gpCamera->GetFov() : DEFAULT_FOV;
    // At this distance the half height fSize just fills half the field of view. With the default
    // 45 degrees and a size of 1 that is 1 / tan(22.5 degrees), about 2.41.
    const float fDistance = fSize / std::tan(fFov * 0.5f);
    // Views 0 and 1 look along y from the negative and positive side, views 2 and 3 along x. The
    // order is shared with the picture slots and with the view numbers in SIDE_DRAWS.
    const D3DXVECTOR3 avEyes[VIEW_COUNT] = {D3DXVECTOR3(0.0f, -fDistance, 0.0f), D3DXVECTOR3(0.0f, fDistance, 0.0f),
                                            D3DXVECTOR3(-fDistance, 0.0f, 0.0f), D3DXVECTOR3(fDistance, 0.0f, 0.0f)};
    const D3DXVECTOR3 vAt(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 vUp(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < VIEW_COUNT; ++i)
        D3DXMatrixLookAtLH(&m_amViews[static_cast<size_t>(i)], &avEyes[i], &vAt, &vUp);
}

int CMasterUnitBillboard::UnitCountOfType() const
{
    const CMapData* pSetup = gpCore ? gpCore->GetMapData() : nullptr;
    return pSetup ? pSetup->GetUnitCountOfType(static_cast<int>(m_eType)) : DEFAULT_CAPACITY;
}

// Serves both the first creation, called from LoadOrGenerate(), and the return of a lost device.
// It also sizes the per-frame counters, which AddInstance() indexes without a further check.
// Buffers that still exist are not created again.
void CMasterUnitBillboard::OnRestoreDevice()
{
    const int nCapacity = UnitCountOfType();
    for (int nKind = 0; nKind < SHEET_COUNT; ++nKind)
    {
        SSheet& sheet = m_aSheets[static_cast<size_t>(nKind)];
        if (!sheet.bExists)
            continue;
        sheet.nCapacity = nCapacity;
        for (std::vector<int>& aCounts : sheet.aFrameInstances)
            aCounts.assign(static_cast<size_t>(FrameCount(nKind)), 0);
        // A unit type without soldiers in the battle gets no buffers, and its sheet no instances.
        for (IDirect3DVertexBuffer9*& pBuffer : sheet.apBuffers)
            if (nCapacity >= 1 && !pBuffer)
                pBuffer = CreateInstanceBuffer(nCapacity, FrameCount(nKind));
    }
    ClearInstances();
}

// Buffers in the default pool must be released before Direct3D 9 can reset the device. The counts
// go too, since they would describe vertices that no longer exist.
void CMasterUnitBillboard::OnLostDevice()
{
    ReleaseBuffers();
    ClearInstances();
}

IDirect3DVertexBuffer9* CMasterUnitBillboard::CreateInstanceBuffer(int nCapacity, int nFrames) const
{
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    // Computed in 64 bits so that the limit test below sees the true size. An instance takes 2 * 6
    // * 84 = 1008 bytes, so 1000 instances over ten frames need 10,080,000 bytes; a ten-frame
    // sheet passes the 32-bit limit above 426,088 instances.
    const auto nBytes = static_cast<unsigned long long>(nCapacity) * static_cast<unsigned long long>(nFrames) *
                        INSTANCE_BYTES;
    if (!gpD3DDevice || nCapacity < 1 || nFrames < 1 || nBytes > 0xFFFFFFFFull)
        return nullptr;
    CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, gpD3DDevice, static_cast<UINT>(nBytes),
                                      D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &pBuffer);
    return pBuffer;
}

// Locks just what is not locked yet, so AddInstance() can call it for each instance at little
// cost. The buffers then stay locked until UnlockBuffers() runs, normally from Draw().
void CMasterUnitBillboard::LockBuffers()
{
    for (size_t nQuad = 0; nQuad < 2; ++nQuad)
    {
        IDirect3DVertexBuffer9* pTemplate = m_apTemplates[nQuad];
        void* pData = nullptr;
        if (pTemplate && !m_apLockedTemplates[nQuad] && pTemplate->Lock(0, 0, &pData, 0) == S_OK)
            m_apLockedTemplates[nQuad] = static_cast<const BYTE*>(pData);
    }
    for (SSheet& sheet : m_aSheets)
        for (size_t nGroup = 0; nGroup < 2; ++nGroup)
        {
            void* pData = nullptr;
            // A discarding lock returns memory with undefined contents, without waiting for draws
            // still in progress. ClearInstances() therefore has to run between Draw() and the
            // first instance of the next frame.
            if (sheet.apBuffers[nGroup] && !sheet.apLocked[nGroup] &&
                sheet.apBuffers[nGroup]->Lock(0, 0, &pData, D3DLOCK_DISCARD) == S_OK)
                sheet.apLocked[nGroup] = static_cast<BYTE*>(pData);
        }
}

void CMasterUnitBillboard::UnlockBuffers()
{
    for (size_t nQuad = 0; nQuad < 2; ++nQuad)
        if (m_apLockedTemplates[nQuad])
        {
            m_apTemplates[nQuad]->Unlock();
            // The null pointer is what marks a buffer as unlocked; LockBuffers() and AddInstance()
            // both test it.
            m_apLockedTemplates[nQuad] = nullptr;
        }
    for (SSheet& sheet : m_aSheets)
        for (size_t nGroup = 0; nGroup < 2; ++nGroup)
            if (sheet.apLocked[nGroup])
            {
                sheet.apBuffers[nGroup]->Unlock();
                sheet.apLocked[nGroup] = nullptr;
            }
}

// Frees the instance buffers but just unlocks the templates, whose release is left to the
// destructor.
void CMasterUnitBillboard::ReleaseBuffers()
{
    UnlockBuffers();
    for (SSheet& sheet : m_aSheets)
        for (IDirect3DVertexBuffer9*& pBuffer : sheet.apBuffers)
            CD3DWatch::SafeRelease(__FILE__, __LINE__, &pBuffer);
}

void CMasterUnitBillboard::GrowInstanceBuffers(int nMore)
{
    const bool bLocked = std::any_of(m_aSheets.begin(), m_aSheets.end(), [](const SSheet& sheet) {
        return sheet.apLocked[0] != nullptr || sheet.apLocked[1] != nullptr;
    });
    UnlockBuffers();
    const size_t nQuadBytes = QUAD_VERTICES * INSTANCE_STRIDE;
    for (int nKind = 0; nKind < SHEET_COUNT; ++nKind)
    {
        SSheet& sheet = m_aSheets[static_cast<size_t>(nKind)];
        if (!sheet.bExists)
            continue;
        const int nOld = sheet.nCapacity;
        // Both groups share one capacity, so both buffers are replaced at the new size even when
        // just one group is full. Sheets without buffers raise their capacity number only.
        const int nNew = nOld + nMore;
        for (size_t nGroup = 0; nGroup < 2; ++nGroup)
        {
            IDirect3DVertexBuffer9*& pOld = sheet.apBuffers[nGroup];
            IDirect3DVertexBuffer9* pNew = pOld ? CreateInstanceBuffer(nNew, FrameCount(nKind)) : nullptr;
            void* pFrom = nullptr;
            void* pTo = nullptr;
            if (!pOld)
                continue;
            if (!pNew || pOld->Lock(0, 0, &pFrom, 0) != S_OK)
            {
                // A buffer that cannot grow is dropped with its instances rather than overrun.
                CD3DWatch::SafeRelease(__FILE__, __LINE__, &pNew);
                CD3DWatch::SafeRelease(__FILE__, __LINE__, &pOld);
                sheet.anInstances[nGroup] = 0;
                std::fill(sheet.aFrameInstances[nGroup].begin(), sheet.aFrameInstances[nGroup].end(), 0);
                continue;
            }
            if (pNew->Lock(0, 0, &pTo, 0) == S_OK)
            {
                // Each frame's part keeps its front quads first and its side quads after them.
                for (int nFrame = 0; nFrame < FrameCount(nKind); ++nFrame)
                {
                    const size_t nCount = static_cast<size_t>(sheet.aFrameInstances[nGroup][static_cast<size_t>(nFrame)]);
                    // The start of a frame's part depends on the capacity, so a single block copy
                    // would not do. Going from 10 to 60, frame 2 moves from byte 2 * 10 * 1008 =
                    // 20160 to 2 * 60 * 1008 = 120960, and its side quads move from 5040 to 30240
                    // bytes into the part.
                    const BYTE* pSource = static_cast<const BYTE*>(pFrom) + static_cast<size_t>(nFrame) * nOld * INSTANCE_BYTES;
                    BYTE* pTarget = static_cast<BYTE*>(pTo) + static_cast<size_t>(nFrame) * nNew * INSTANCE_BYTES;
                    std::memcpy(pTarget, pSource, nCount * nQuadBytes);
                    std::memcpy(pTarget + static_cast<size_t>(nNew) * nQuadBytes,
                                pSource + static_cast<size_t>(nOld) * nQuadBytes, nCount * nQuadBytes);
                }
                pNew->Unlock();
            }
            else
            {
                // The larger buffer is still taken over here, but as an empty one, so the counts
                // must say so.
                sheet.anInstances[nGroup] = 0;
                std::fill(sheet.aFrameInstances[nGroup].begin(), sheet.aFrameInstances[nGroup].end(), 0);
            }
            pOld->Unlock();
            pOld->Release();
            pOld = pNew;
        }
        sheet.nCapacity = nNew;
    }
    if (bLocked)
        LockBuffers();
}

void CMasterUnitBillboard::AddInstance(int nKind, const D3DXMATRIX* pWorld, unsigned long nMaterial, float fBlend,
                                       unsigned long nTime, unsigned long nLength, bool bStencilMark)
{
    // The subtraction follows the lower bound test and so cannot wrap. With start 4 and count 6,
    // material 9 gives 5 and is taken, material 10 gives 6 and is refused.
    if (nMaterial < m_nMaterialStart || nMaterial - m_nMaterialStart >= m_nMaterialCount || !HasSheet(nKind) ||
        !pWorld)
        return;
    SSheet& sheet = m_aSheets[static_cast<size_t>(nKind)];
    // The whole group is held to the capacity, not the single frame. Since each frame's part has
    // room for that many, no part can overflow even if the entire group shows the same frame.
    if (sheet.anInstances[0] >= sheet.nCapacity || sheet.anInstances[1] >= sheet.nCapacity)
        GrowInstanceBuffers(CAPACITY_GROWTH);
    const size_t nGroup = Group(bStencilMark);
    // Tested after growing, because growing may drop a buffer; a unit type with no soldiers has
    // none to begin with.
    if (!sheet.apBuffers[nGroup])
        return;
    LockBuffers();
    if (!sheet.apLocked[nGroup] || !m_apLockedTemplates[0] || !m_apLockedTemplates[1])
        return;
    const int nFrame = FrameIndex(nKind, nTime, nLength);
    int& nInFrame = sheet.aFrameInstances[nGroup][static_cast<size_t>(nFrame)];
    const size_t nQuadBytes = QUAD_VERTICES * INSTANCE_STRIDE;
    // With capacity 10, the third instance of frame 2 has its part at byte 20160, its front quad
    // at 20160 + 2 * 504 = 21168 and its side quad 10 * 504 bytes later, at 26208.
    BYTE* pPart = sheet.apLocked[nGroup] + static_cast<size_t>(nFrame) * sheet.nCapacity * INSTANCE_BYTES;
    BYTE* pQuad0 = pPart + static_cast<size_t>(nInFrame) * nQuadBytes;
    WriteInstance(pQuad0, pQuad0 + static_cast<size_t>(sheet.nCapacity) * nQuadBytes, *pWorld, fBlend);
    // Both counters rise together: the frame's count gives the next free slot and the number of
    // triangles to draw, the group's count is compared with the capacity.
    ++nInFrame;
    ++sheet.anInstances[nGroup];
}

// Resets counts and nothing else; buffers, locks and capacity stay for the next round of
// instances.
void CMasterUnitBillboard::ClearInstances()
{
    for (SSheet& sheet : m_aSheets)
    {
        sheet.anInstances = {0, 0};
        for (std::vector<int>& aCounts : sheet.aFrameInstances)
            std::fill(aCounts.begin(), aCounts.end(), 0);
    }
}

// The range test comes first, so the getters and AddInstance() may pass an unchecked kind and
// index the sheets once this returns true.
bool CMasterUnitBillboard::HasSheet(int nKind) const
{
    return IsKind(nKind) && m_aSheets[static_cast<size_t>(nKind)].bExists;
}

int CMasterUnitBillboard::GetSheetCount() const
{
    int n = 0;
    for (const SSheet& sheet : m_aSheets)
        n += sheet.bExists ? 1 : 0;
    return n;
}

const std::vector<unsigned long>& CMasterUnitBillboard::GetFrameTimes(int nKind) const
{
    return HasSheet(nKind) ? m_aSheets[static_cast<size_t>(nKind)].aTimes : gaNoTimes;
}

int CMasterUnitBillboard::GetCapacity(int nKind) const
{
    return HasSheet(nKind) ? m_aSheets[static_cast<size_t>(nKind)].nCapacity : 0;
}

int CMasterUnitBillboard::GetInstanceCount() const
{
    int n = 0;
    for (const SSheet& sheet : m_aSheets)
        n += sheet.anInstances[0] + sheet.anInstances[1];
    return n;
}

int CMasterUnitBillboard::GetInstanceCount(int nKind, bool bMarked) const
{
    return HasSheet(nKind) ? m_aSheets[static_cast<size_t>(nKind)].anInstances[bMarked ? 0 : 1] : 0;
}

int CMasterUnitBillboard::GetRenderCount(int nKind) const
{
    return HasSheet(nKind) ? m_aSheets[static_cast<size_t>(nKind)].nRenders : 0;
}

// Returns the slot of the loaded pictures, not the rendered ones, and adds no reference. Slots 0
// to 3 are diffuse, 4 to 7 the normal maps of the same views.
IDirect3DTexture9* CMasterUnitBillboard::GetPicture(int nKind, int nFrame, int nTexture) const
{
    if (!HasSheet(nKind) || nFrame < 0 || nFrame >= FrameCount(nKind) || nTexture < 0 || nTexture >= FRAME_TEXTURES)
        return nullptr;
    return m_aSheets[static_cast<size_t>(nKind)].aFrames[static_cast<size_t>(nFrame)].apLoaded[static_cast<size_t>(nTexture)];
}

IDirect3DVertexBuffer9* CMasterUnitBillboard::GetInstanceBuffer(int nKind, bool bMarked) const
{
    return HasSheet(nKind) ? m_aSheets[static_cast<size_t>(nKind)].apBuffers[Group(bMarked)] : nullptr;
}

// The frame is checked against FrameCount(), the same number OnRestoreDevice() sizes the counters
// with.
int CMasterUnitBillboard::GetFrameInstanceCount(int nKind, bool bMarked, int nFrame) const
{
    if (!HasSheet(nKind) || nFrame < 0 || nFrame >= FrameCount(nKind))
        return 0;
    return m_aSheets[static_cast<size_t>(nKind)].aFrameInstances[bMarked ? 0 : 1][static_cast<size_t>(nFrame)];
}
