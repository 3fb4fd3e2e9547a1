// CTerrainMesh every frame: animation, falling, wind sway, sinking, visibility, instance
// buffers and drawing.

#include "engine/effects/WeatherSystem.h"
#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/render/RenderCore.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ClipObject.h"
#include "system/core/DisplayGlobals.h"
#include "engine/terrain/SceneEngine.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"
#include "engine/terrain/TerrainSubmesh.h"
#include "platform/engine/D3DWatch.h"
#include "system/battlenet/Halo.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/math/Geometry.h"
#include "system/foundation/math/Numbers.h"
#include "system/foundation/options/UserOptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int CONST_ALPHA_DROP_DISTANCE_SQ = 1241; // ENGINE_TERRAINMESH_ALPHANOVELES_TAVOLSAGNEGYZET
// The limit is a squared distance, so 1000000 means 1000 units.
constexpr float ALPHA_DROP_DISTANCE_SQ_DEFAULT = 1000000.0f;
constexpr DWORD INSTANCE_FVF = 0x5A0400;
// One record is sixteen floats, which is why BuildInstanceBuffer steps through the locked buffer
// sixteen floats at a time. The two must change together.
constexpr UINT INSTANCE_BYTES = 64;
// A plain distance from the eye, not a squared one like the billboard and alpha limits.
constexpr float LEVEL_MESH_VIEW_DISTANCE = 1000.0f;
// In milliseconds. A sinker that starts with this much remaining time goes down by exactly its
// m_fDepth; one with half of it goes down by half the depth.
constexpr float SINK_TIME = 10000.0f;

float AlphaDropDistanceSq()
{
    return gpConstArray ? gpConstArray->GetFloat(CONST_ALPHA_DROP_DISTANCE_SQ) : ALPHA_DROP_DISTANCE_SQ_DEFAULT;
}

// Passes 0 and 1 both count as shadow passes. Without a render core the answer is false and
// drawing follows the ordinary rules.
bool IsShadowPass()
{
    return gpRenderCore && (gpRenderCore->m_nRenderPass == 0 || gpRenderCore->m_nRenderPass == 1);
}

bool IsReflection()
{
    return gpRenderCore && gpRenderCore->m_bWaterReflection;
}

// Type 2 is the special case in this code: it skips the far shadow distance test when instance
// records are built, lets distant casts become billboards in a shadow pass and turns on the light
// range test.
int ShadowType()
{
    const C_Engine* pEngine = GetSceneEngine();
    return pEngine ? pEngine->GetShadowType() : 0;
}

float FarShadowDistance()
{
    const C_Engine* pEngine = GetSceneEngine();
    return pEngine ? pEngine->GetFarShadowDistance() : 0.0f;
}

int MachineLevel()
{
    const C_Engine* pEngine = GetSceneEngine();
    return pEngine ? pEngine->GetMachineLevel() : 0;
}

void CountPrimitives(const CMesh& mesh, UINT nPrimitives)
{
    if (C_Engine* pEngine = GetSceneEngine())
        pEngine->AddPrimitives(mesh.m_iRenderKind, nPrimitives);
}

// Alpha blending at a blend factor around one draw, the previous states restored after.
class CBlendScope
{
public:
    // A factor of -1 means no blending: the stored device stays null, and that null alone makes
    // both constructor and destructor do nothing.
    CBlendScope(IDirect3DDevice9* pDevice, int nBlendFactor) : m_pDevice(nBlendFactor != -1 ? pDevice : nullptr)
    {
        if (!m_pDevice)
            return;
        // The old states must be read before the first one is changed, or the destructor would put
        // the blended states back.
        for (int i = 0; i < 5; ++i)
            m_pDevice->GetRenderState(STATES[i], &m_adwSaved[i]);
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR);
        m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVBLENDFACTOR);
        // With the alpha test off, the blend factor alone decides how strongly a pixel shows, and
        // the alpha reference passed to the draw cuts nothing out.
        m_pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
        m_pDevice->SetRenderState(D3DRS_BLENDFACTOR, static_cast<DWORD>(nBlendFactor));
    }
    // Restoring here means that a continue after the draw, as in the instanced branch of Render,
    // still puts the states back.
    ~CBlendScope()
    {
        if (!m_pDevice)
            return;
        for (int i = 0; i < 5; ++i)
            m_pDevice->SetRenderState(STATES[i], m_adwSaved[i]);
    }
    // A copy would restore the saved states a second time, possibly over states set in between.
    CBlendScope(const CBlendScope&) = delete;
    CBlendScope& operator=(const CBlendScope&) = delete;

private:
    // Saving and restoring both walk this list, so a state newly set in the constructor has to be
    // added here, with the array sizes and loop counts raised to match.
    static constexpr D3DRENDERSTATETYPE STATES[5] = {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND,
                                                     D3DRS_ALPHATESTENABLE, D3DRS_BLENDFACTOR};
    IDirect3DDevice9* m_pDevice;
    DWORD m_adwSaved[5] = {};
};

// The blend factor of an updater's fade: each channel 255 at 1 or more, 0 at 0 or less.
int FadeBlendFactor(float fFade)
{
    // The 0.5 rounds to the nearest step: a fade of 0.5 gives 127.5 + 0.5 = 128, so the result is
    // 0x80808080.
    DWORD c = 0;
    if (fFade >= 1.0f)
        c = 255;
    else if (fFade > 0.0f)
        c = static_cast<DWORD>(fFade * 255.0f + 0.5f);
    // Channels of 255 give 0xFFFFFFFF, which is -1 as an int. CBlendScope takes that as no
    // blending, so a fade that rounds to full strength is drawn opaque.
    return static_cast<int>((c << 24) | (c << 16) | (c << 8) | c);
}
// The impostor stands at the cast's place, as tall as its largest scale makes it.
void AddToBillboard(const CHierarchyMesh& model, const STerrainMeshCastInfo& cast)
{
    // One factor is used on all three axes, so a cast scaled (1, 1, 2) gets an impostor of scale 2
    // in width as well.
    const float fScale = std::max({cast.m_vScale.x, cast.m_vScale.y, cast.m_vScale.z});
    model.GetBillboard()->AddInstance(cast.m_vPos, D3DXVECTOR3(fScale, fScale, fScale));
}
} // namespace

// The order of the tests matters: making the static shadow map overrides the blended kind 0 case,
// which in turn overrides the ordinary shadow pass. Only the last branch looks at the distance.
DWORD CTerrainMesh::GetAlphaRef(const CMesh& mesh, float fDistSq, bool bShadowPass, bool bStaticShadow)
{
    const int nBase = static_cast<int>(mesh.m_iAlphaRefBias);
    int nRef = 0;
    if (bStaticShadow)
        nRef = nBase + 60;
    else if (mesh.m_iRenderKind == 0 && mesh.m_bAlphaBlend)
        nRef = nBase + 90;
    else if (bShadowPass)
        nRef = nBase + 60;
    else
    {
        // Past the limit C the reference drops by one for each further C of squared distance, cut
        // to whole steps. With C = 1000000 and no bias, 1500000 still gives 90 and 3000000 gives
        // 90 - 2 = 88, so distant cut-out textures lose fewer pixels.
        const float C = AlphaDropDistanceSq();
        nRef = fDistSq <= C ? nBase + 90 : nBase + 90 - static_cast<int>((fDistSq - C) / C);
    }
    // Far away the drop would run below zero and wrap; the reference stays in its range.
    return static_cast<DWORD>(std::clamp(nRef, 0, 255));
}

// -----------------------------------------------------------------------------------------------
// Update

void CTerrainMesh::Update(float fFrameTime)
{
    // Visibility comes first because the animation step and the shadow bounds read the visible
    // flags. Otherwise the flags are whatever was set from outside before this call.
    if (m_bSelfVisibility)
        UpdateVisibility();
    if (!m_pMesh || m_bObstacleOnly)
        return;
    StepAnimation(fFrameTime);
    m_pMesh->UpdateMeshes(static_cast<int>(fFrameTime));
    // Falling casts move their clip volumes here, so this has to come before AddShadowBounds,
    // which reads them. Sinkers go last because they can delete casts.
    StepFalling(fFrameTime);
    AddShadowBounds();
    StepSway(fFrameTime);
    StepSinkers(fFrameTime);
}

void CTerrainMesh::StepAnimation(float fFrameTime)
{
    if (!m_pAnimation)
        return;
    const unsigned int nLength = m_pAnimation->GetLength();
    // The animation clock runs five units per millisecond, cut to whole units: a 16 ms frame
    // advances it by 80.
    const unsigned int nStep = static_cast<unsigned int>(fFrameTime * 5.0f);
    for (int i = 0; i < m_aCasts.GetCount(); ++i)
    {
        STerrainMeshCastInfo& cast = *m_aCasts[i];
        if (nLength == 0)
            cast.m_nAnimTime = 0; // an empty animation has only its first moment
        else
        {
            // The time also advances for casts that are out of sight, so they come back at the
            // right moment of the animation. Wrapping keeps the remainder: with length 100, 90 +
            // 30 becomes 20. The length itself is a valid time.
            cast.m_nAnimTime += nStep;
            while (cast.m_nAnimTime > nLength)
                cast.m_nAnimTime -= nLength;
        }
        if (!IsCastVisible(i))
            continue;
        // The casts share one animation object, so its time must be set directly before each
        // updater reads it.
        m_pAnimation->SetTime(cast.m_nAnimTime);
        if (cast.m_pUpdater)
            cast.m_pUpdater->UpdateFrames(cast.m_mWorld, m_pAnimation);
    }
}

// Only sets up the first phase and enters the cast in the falling list; StepFalling does the
// moving. The list holds cast indices, not pointers, so nCast must be a valid index, and an entry
// means something only while the cast keeps that index.
void CTerrainMesh::StartFall(int nCast, const D3DXVECTOR3& vDirection)
{
    STerrainMeshCastInfo& cast = *m_aCasts[nCast];
    cast.m_nFallPhase = 1;
    cast.m_fFallTimer = FALL_PHASE_TIME[0];
    cast.m_vFallDir = vDirection;
    cast.m_bFallen = false;
    m_aFallingCasts.Add(static_cast<unsigned long>(nCast));
}

bool CTerrainMesh::IsFalling(const STerrainMeshCastInfo* pCast) const
{
    // The falling list stores indices, so the pointer is looked up first. A negative index, for a
    // cast that is not in this object, counts as not falling.
    const int nIndex = FindCast(pCast);
    return nIndex >= 0 && m_aFallingCasts.Contains(static_cast<unsigned long>(nIndex));
}

// Moves each falling cast through five timed phases, 4550 ms in all: phase 1 tilts it to its
// resting angle, phases 2 to 5 hold that angle and vary only the bounce. The world matrix is
// rebuilt from position, rotation and scale each time, so no error builds up from frame to frame.
void CTerrainMesh::StepFalling(float dt)
{
    if (m_aFallingCasts.GetCount() == 0)
        return;
    // Asked for on every frame with an entry in the falling list, since the poses of those casts
    // are changing.
    if (m_pTerrain)
        m_pTerrain->GenerateStaticShadowMap();
    const C_Halo* pNet = m_pTerrain ? m_pTerrain->GetNet() : nullptr;
    const D3DXVECTOR3& c = m_pMesh->GetBoxCentre();
    const D3DXVECTOR3& vSize = m_pMesh->GetBoxSize();
    // The index moves on only when the entry stays. After a removal another entry takes slot k and
    // must be looked at next.
    for (int k = 0; k < m_aFallingCasts.GetCount();)
    {
        STerrainMeshCastInfo& cast = *m_aCasts[static_cast<int>(m_aFallingCasts[k])];
        cast.m_fFallTimer -= dt;
        if (cast.m_fFallTimer <= 0.0f)
        {
            // This test has to come before the table is read: FALL_PHASE_TIME has five entries,
            // and phase 5 would index past its end.
            if (cast.m_nFallPhase >= 5)
            {
                cast.m_bFallen = true;
                m_aFallingCasts.RemoveAt(k);
                continue;
            }
            // Phases count from 1 and the table from 0, so the old phase number picks the time of
            // the next phase: leaving phase 1 reads entry 1, 300 ms, for phase 2. The pose stays
            // as it was for this frame, and time overrun is not carried over.
            cast.m_fFallTimer = FALL_PHASE_TIME[cast.m_nFallPhase];
            ++cast.m_nFallPhase;
            ++k;
            continue;
        }

        const float H = vSize.z;
        const float sz = cast.m_vScale.z;
        const float fReach = H * sz;
        const float x0 = c.x + cast.m_vPos.x;
        const float y0 = c.y + cast.m_vPos.y;
        // The second point is where the top would land: the scaled height laid out along the fall
        // direction. The difference in ground height between the two points then bends the final
        // angle. Without a net both heights are 0 and the ground counts as level.
        const float x1 = x0 + fReach * cast.m_vFallDir.x;
        const float y1 = y0 + fReach * cast.m_vFallDir.y;
        const float h0 = pNet ? pNet->GetHeight(x0, y0) : 0.0f;
        const float h1 = pNet ? pNet->GetHeight(x1, y1) : 0.0f;
        // Adding PI flips the sign of the sine, so rising ground makes this negative and stops the
        // fall sooner. Level ground leaves the resting angle at 0.4 PI, or 72 degrees. A rise of
        // half the reach gives -sin(45) * 45, about -32 degrees, and so a rest at about 40.
        const float fSlope = std::sin((h1 - h0) / fReach * HALF_PI + PI) * (PI / 4.0f);
        // Runs from a quarter turn down to 0 during phase 1, so the squared term below goes from 0
        // to 1, slowly at first. Halfway, with 1000 ms left, it is about 0.086, which is only some
        // 6 of the 72 degrees on level ground.
        const float fUpright = cast.m_fFallTimer / FALL_PHASE_TIME[0] * HALF_PI;
        const float fAngle = cast.m_nFallPhase == 1
                                 ? (1.0f - std::sin(fUpright)) * (1.0f - std::sin(fUpright)) * (fSlope + 0.4f * PI)
                                 : fSlope + 0.4f * PI;
        // The axis lies in the ground plane, square to the direction of the fall.
        const VECTOR vAxis(-cast.m_vFallDir.y * fAngle, cast.m_vFallDir.x * fAngle, cast.m_vFallDir.z * fAngle);
        D3DXMATRIX mTilt;
        // The pivot lies half the scaled height below the box centre, so the model tips over near
        // its foot instead of spinning about its middle.
        EulerToMatrix(mTilt, vAxis, D3DXVECTOR3(c.x, c.y, c.z - fReach * 0.5f));

        const float T = cast.m_fFallTimer;
        float m = 0.0f;
        // Each phase starts where the one before it ended, so the bounce has no jumps: 0 to 1, 1
        // to 0.3, 0.3 to 0.7, then 0.7 to 0.5. The divisors repeat entries 1 to 4 of
        // FALL_PHASE_TIME and must be changed along with them.
        switch (cast.m_nFallPhase)
        {
        case 2: m = std::cos(T / 300.0f * HALF_PI); break;
        case 3: m = (1.0f - std::cos(T / 450.0f * HALF_PI)) * 0.7f + 0.3f; break;
        case 4: m = std::cos(T / 800.0f * HALF_PI) * 0.4f + 0.3f; break;
        case 5: m = (1.0f - std::cos(T / 1000.0f * HALF_PI)) * 0.2f + 0.5f; break;
        default: break;
        }
        // At most an eighth of the scaled box width, and negative: a width of 80 at scale 1 gives
        // -10 when m is 1. It is not part of the position; the drawing code passes it on beside
        // the matrix.
        if (cast.m_nFallPhase >= 2)
            cast.m_fBounce = -0.125f * cast.m_vScale.x * vSize.x * m;

        D3DXMATRIX mScale, mRotation, mTranslation;
        D3DXMatrixScaling(&mScale, cast.m_vScale.x, cast.m_vScale.y, cast.m_vScale.z);
        QuaternionToMatrix(mRotation, cast.m_qRot, c);
        D3DXMatrixTranslation(&mTranslation, cast.m_vPos.x, cast.m_vPos.y, cast.m_vPos.z);
        // Row vectors are multiplied from the left, so the model is scaled, given its own
        // rotation, tilted and only then moved into place. Tilting before the rotation would turn
        // the direction of the fall with the cast.
        cast.m_mWorld = mScale * (mRotation * mTilt) * mTranslation;
        // The clip volume has to follow, or frustum tests and shadow bounds would keep using the
        // upright pose.
        if (cast.m_pClip)
            cast.m_pClip->Set(c, vSize, m_pMesh->GetRadius(), &cast.m_mWorld);
        ++k;
    }
}

// Works out one sway vector for the whole object from the time gone by and the wind. Each axis has
// its own frequency, so the motion does not visibly repeat. Render hands the result to the
// submeshes through m_pWave.
void CTerrainMesh::StepSway(float dt)
{
    m_fWindPhase += dt;
    const float t = m_fWindPhase;
    const D3DXVECTOR3 W = gpWeatherSystem ? gpWeatherSystem->GetWind() : D3DXVECTOR3();
    const float fWind = D3DXVec3Length(&W);
    const CMesh* pFirst = m_pMesh->GetFirstMesh();
    // For this kind the last sine is not multiplied by the wind, so a movement of up to 1 unit
    // remains in still air. In the other branch every component is 0 without wind, and the third
    // grows with the height: height 100 and wind 1 give up to 0.8.
    if (pFirst && pFirst->m_iRenderKind == KIND_PITCH_ALIGN)
        m_vSway = D3DXVECTOR4(2.5f * W.x * std::sin(0.0011454754f * t), 2.5f * W.y * std::cos(0.00088339223f * t),
                              1.5f * fWind * std::cos(0.0010741139f * t) + std::sin(0.0008019246f * t), 0.0f);
    else
        m_vSway = D3DXVECTOR4(5.0f * W.x * std::sin(0.001f * t), 5.0f * W.y * std::cos(0.000755287f * t),
                              0.008f * m_pMesh->GetBoxSize().z * fWind * std::sin(0.00046860357f * t), 0.0f);
}

// Counts each sinker's delay down, then its sinking time, and at the end deletes both the cast and
// the sinker. Sinkers given to AddSinker are therefore owned by this object and must be allocated
// with new.
void CTerrainMesh::StepSinkers(float dt)
{
    const int d = static_cast<int>(dt);
    for (int i = 0; i < m_aSinkers.GetCount();)
    {
        CTerrainMeshCastSinker* pSinker = m_aSinkers[i];
        if (pSinker->m_nDelay > 0)
            pSinker->m_nDelay -= d;
        else if (pSinker->m_nRemaining > 0)
        {
            pSinker->m_nRemaining -= d;
            // With a depth of 200, a 16 ms frame lowers the cast by 200 * 16 / 10000 = 0.32. Only
            // the matrix changes; m_vPos keeps the old height, so rebuilding the matrix from it
            // would lift the piece back up.
            if (pSinker->m_pCast)
                pSinker->m_pCast->m_mWorld._43 -= pSinker->m_fDepth * static_cast<float>(d) / SINK_TIME;
        }
        if (pSinker->m_nRemaining <= 0)
        {
            if (pSinker->m_pCast)
                DeleteCast(pSinker->m_pCast);
            // The index is not advanced here, because another sinker may now stand in this slot.
            m_aSinkers.RemoveAt(i);
            delete pSinker;
            continue;
        }
        ++i;
    }
}

// -----------------------------------------------------------------------------------------------
// Visibility

void CTerrainMesh::UpdateCameraOffset()
{
    if (gpCamera && m_pMesh)
        m_vCameraOffset = gpCamera->GetEye() - m_pMesh->GetBoxCentre();
}

// For a level mesh a cleared flag also means not marked, which sends the cast down the other
// branch of UpdateVisibility.
void CTerrainMesh::ResetVisibility()
{
    std::fill(m_aCastVisible.begin(), m_aCastVisible.end(), 0);
    m_nVisibleCasts = 0;
}

// Decides for each cast whether it is drawn, counts those that are and refreshes their squared
// distances, which the later billboard, far model, shadow and alpha decisions rest on. Casts found
// hidden keep their old distance.
void CTerrainMesh::UpdateVisibility()
{
    if (m_bObstacleOnly || !m_pMesh)
        return;
    if (m_bDistanceCroppable && gpCamera && m_pTerrain)
    {
        // The crop distance is stored squared. On weak machines it is cut to a third: 9000000
        // gives 3000, then 1000.
        float fFar = std::sqrt(m_pTerrain->GetCropDistanceSq());
        if (MachineLevel() <= 1)
            fFar /= 3.0f;
        const D3DXMATRIX mCropped = gpCamera->GetViewProjectionWithFarPlane(fFar);
        CClipObjectBase::UpdateFrustumPlanes(&mCropped);
    }
    // While the static shadow map is made the camera must not matter, so both kinds of view test
    // below are skipped and every cast counts.
    const bool S = m_pTerrain && m_pTerrain->IsGeneratingStaticShadowMap();
    const CMesh* pFirst = m_pMesh->GetFirstMesh();
    const bool V = pFirst && pFirst->m_bObjectFlag;
    m_nVisibleCasts = 0;
    for (int i = 0; i < m_aCasts.GetCount(); ++i)
    {
        STerrainMeshCastInfo& cast = *m_aCasts[i];
        // For a level mesh the flag is input as well as output: a flag already set on entry
        // selects the stricter screen test. It has to be read before the branch below overwrites
        // it.
        const bool bMarked = m_bLevelMesh && IsCastVisible(i);
        bool bCounts = true;
        if (!bMarked)
        {
            SetCastVisible(i, true);
            if (!S && V && cast.m_pClip && !cast.m_pClip->IsInFrustum())
                bCounts = false;
        }
        else if (!S)
        {
            bCounts = false;
            if (gpCamera)
            {
                D3DXVECTOR3 vCentre, vScreen;
                D3DXVec3TransformCoord(&vCentre, &m_pMesh->GetBoxCentre(), &cast.m_mWorld);
                const D3DXMATRIX mViewProjection = gpCamera->GetViewProjection();
                // The combined matrix goes in as the projection, and the null view and world
                // matrices count as identity, since the centre is already in world space. Only
                // that one point is tested, so a cast whose centre is off the screen is dropped
                // even if its edge would show.
                D3DXVec3Project(&vScreen, &vCentre, &gViewport, &mViewProjection, nullptr, nullptr);
                const D3DVIEWPORT9& vp = gViewport;
                const D3DXVECTOR3 vToEye = vCentre - gpCamera->GetEye();
                bCounts = vScreen.x >= vp.X && vScreen.x <= vp.X + vp.Width && vScreen.y >= vp.Y &&
                          vScreen.y <= vp.Y + vp.Height && vScreen.z >= vp.MinZ && vScreen.z <= vp.MaxZ &&
                          D3DXVec3Length(&vToEye) <= LEVEL_MESH_VIEW_DISTANCE;
            }
        }
        if (!bCounts)
        {
            SetCastVisible(i, false);
            continue;
        }
        ++m_nVisibleCasts;
        // Height is left out: offsets of 300 and 400 give 250000 however high the camera is. The
        // limits this is compared with are squared too.
        const float dx = m_vCameraOffset.x - cast.m_vPos.x;
        const float dy = m_vCameraOffset.y - cast.m_vPos.y;
        cast.m_fDistSq = dx * dx + dy * dy;
        // For these objects the field carries the squared distance on to the draw, in the instance
        // record or through the submesh, and overwrites whatever it held.
        if (m_bDistanceCroppable && !bMarked)
            cast.m_fSpecularAtten = cast.m_fDistSq;
    }
    // The frustum planes are shared by all clip objects, so the shortened ones must not stay in
    // place for the next object. The condition has to match the one at the top.
    if (m_bDistanceCroppable && gpCamera && m_pTerrain)
        CClipObjectBase::UpdateFrustumPlanes(nullptr);
}

void CTerrainMesh::AddShadowBounds()
{
    if (m_bObstacleOnly || !m_pMesh)
        return;
    const CMesh* pFirst = m_pMesh->GetFirstMesh();
    // The first submesh speaks for the whole object here, whereas Render makes the same two tests
    // for every submesh.
    if (pFirst && (pFirst->m_iShadowKind == 1 || pFirst->m_iRenderKind == 3))
        return;
    C_Engine* pEngine = GetSceneEngine();
    if (!pEngine)
        return;
    const bool bStatic = m_pTerrain && m_pTerrain->IsGeneratingStaticShadowMap();
    const bool bFarStatic = m_pTerrain && m_pTerrain->IsGeneratingFarStaticShadowMap();
    for (int i = 0; i < m_aCasts.GetCount(); ++i)
    {
        const STerrainMeshCastInfo& cast = *m_aCasts[i];
        // The far static map takes in casts that are not marked as shadow casters, as the per-cast
        // shadow path in Render does.
        if (!IsCastVisible(i) || !cast.m_pClip || !(cast.m_bCastShadow || bFarStatic))
            continue;
        const D3DXVECTOR3& c = cast.m_pClip->GetBoundingCentre();
        const D3DXVECTOR3& s = *cast.m_pClip->GetBoundingSize();
        if (bStatic && !bFarStatic)
        {
            // The terrain is centred on the origin, so a width of 2000 reaches from -1000 to 1000.
            // The full box size is taken on each side of the centre: a box of size 100 still
            // counts at 850 but not at 950.
            const float fHalfW = m_pTerrain->GetWidth() / 2.0f;
            const float fHalfD = m_pTerrain->GetDepth() / 2.0f;
            if (c.x - s.x < -fHalfW || c.y - s.y < -fHalfD || c.x + s.x > fHalfW || c.y + s.y > fHalfD)
                continue;
        }
        else if (!bStatic)
        {
            // Half the diagonal stands in for a radius, so a cast counts as soon as its nearest
            // side is within shadow range. A size of (30, 40, 0) gives 25.
            const float fHalfDiagonal = 0.5f * D3DXVec3Length(&s);
            if (std::sqrt(cast.m_fDistSq) - fHalfDiagonal > pEngine->GetFarShadowDistance())
                continue;
        }
        const float afCentre[3] = {c.x, c.y, c.z};
        const float afSize[3] = {s.x, s.y, s.z};
        pEngine->AddBound(afCentre, afSize);
    }
}

// -----------------------------------------------------------------------------------------------
// Instance buffers

void CTerrainMesh::BuildInstanceBuffer(bool bFar)
{
    if (!m_bInstancing || MachineLevel() < 2 || (gpRenderCore && !gpRenderCore->m_bInstancing))
        return;
    CHierarchyMesh* pModel = bFar ? m_pFarMesh : m_pMesh;
    SMeshInstancingInfo& info = bFar ? m_FarInstancing : m_NearInstancing;
    // Cleared before the exits that follow, so when there is no model, a parallax submesh or a
    // failed buffer, Render sees no instances and draws cast by cast.
    info.m_nInstances = 0;
    if (!pModel)
        return;
    const UINT nCasts = static_cast<UINT>(m_aCasts.GetCount());
    if (nCasts == 0)
    {
        ReleaseInstancing(info);
        return;
    }
    for (int i = 0; i < pModel->GetMeshCount(); ++i)
        if (pModel->GetMesh(i)->m_bParallax)
            return;
    // The buffer is kept between frames and replaced only when it is too small. Five casts get
    // room for six records, 384 bytes, so one more cast needs no new buffer.
    if (!info.m_pBuffer || info.m_nCapacity < nCasts)
    {
        CD3DWatch::SafeRelease(__FILE__, __LINE__, &info.m_pBuffer);
        info.m_nCapacity = 0;
        // Dynamic buffers live in the default pool, which has to be released before the device can
        // be reset. The capacity is already 0 at this point, so a failed creation is tried again
        // at the next build.
        if (CD3DWatch::SafeCreateVertexBuffer(__FILE__, __LINE__, gpD3DDevice, (nCasts + 1) * INSTANCE_BYTES,
                                              D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, INSTANCE_FVF, D3DPOOL_DEFAULT,
                                              &info.m_pBuffer) != S_OK)
            return;
        info.m_nCapacity = nCasts + 1;
    }
    void* pData = nullptr;
    // Discarding gives fresh memory while the card may still be reading the old contents, so
    // nothing from the last frame survives and the records are written from the start.
    if (info.m_pBuffer->Lock(0, 0, &pData, D3DLOCK_DISCARD) != S_OK)
        return;
    auto* pRecords = static_cast<float*>(pData);

    const bool bShadow = IsShadowPass();
    const bool bReflection = IsReflection();
    const bool S = m_pTerrain && m_pTerrain->IsGeneratingStaticShadowMap();
    const float fFarSwitch = gfBillboardFarDistanceSq;
    bool bFaceCamera = false;
    for (int i = 0; i < pModel->GetMeshCount(); ++i)
        bFaceCamera |= pModel->GetMesh(i)->m_bBatchFlag;
    const CMesh* pOnly = pModel->GetMeshCount() == 1 ? pModel->GetMesh(0) : nullptr;

    for (int i = 0; i < m_aCasts.GetCount(); ++i)
    {
        const STerrainMeshCastInfo& cast = *m_aCasts[i];
        if (!IsCastVisible(i))
            continue;
        // The near and far models split the casts without overlap: one exactly at the switch
        // distance belongs to the far model. Shadow passes, the static map and objects without a
        // far model leave all distances to the near one.
        if (bFar ? cast.m_fDistSq < fFarSwitch : !(bShadow || S || !m_pFarMesh || cast.m_fDistSq < fFarSwitch))
            continue;
        if (bReflection && !cast.m_bInReflection)
            continue;
        if (bShadow && ShadowType() != 2)
        {
            const float fRadius = cast.m_pClip ? cast.m_pClip->GetBoundingRadius() : 0.0f;
            if (!cast.m_bCastShadow || !(std::sqrt(cast.m_fDistSq) - fRadius < FarShadowDistance() || S))
                continue;
        }
        // A cast handed over here gets no record. The flag then stops Render from adding it a
        // second time when some submesh is drawn cast by cast.
        if (!bFar && GoesToBillboard(cast, bShadow, S, true))
        {
            AddToBillboard(*pModel, cast);
            m_bBillboardFed = true;
            continue;
        }
        D3DXMATRIX mWorld = cast.m_mWorld;
        if (nCasts == 1 && pOnly && pOnly->m_pTransform)
            mWorld = *pOnly->m_pTransform;
        // Placed by the number of records written, not by the cast index, so skipped casts leave
        // no gaps in what is drawn.
        float* r = pRecords + static_cast<size_t>(info.m_nInstances) * 16;
        const float afValues[4] = {cast.m_fSwayPhase, cast.m_fBlendValue, cast.m_fBounce, cast.m_fSpecularAtten};
        if (!bFaceCamera)
        {
            // Stored transposed, which puts the position into the fourth float of the first three
            // rows. The fourth row would hold just 0, 0, 0, 1, so the cast's own values can take
            // its place.
            for (int row = 0; row < 4; ++row)
                for (int col = 0; col < 4; ++col)
                    r[row * 4 + col] = mWorld.m[col][row];
            std::memcpy(r + 12, afValues, sizeof(afValues));
        }
        else
        {
            D3DXVECTOR3 vCentre;
            D3DXVec3TransformCoord(&vCentre, &pModel->GetBoxCentre(), &mWorld);
            const D3DXVECTOR3 vEye = gpCamera ? gpCamera->GetEye() : D3DXVECTOR3();
            D3DXMATRIX mTurn;
            // Turns the model about its vertical axis by the angle of the line from the eye to its
            // centre, before the world matrix applies. This layout is not transposed, so the four
            // values go into the last column instead of the last row.
            D3DXMatrixRotationZ(&mTurn, AngleBetween2D(0.0f, 1.0f, vCentre.x - vEye.x, vCentre.y - vEye.y));
            const D3DXMATRIX mFacing = mTurn * mWorld;
            std::memcpy(r, &mFacing, sizeof(float) * 16);
            for (int row = 0; row < 4; ++row)
                r[row * 4 + 3] = afValues[row];
        }
        ++info.m_nInstances;
    }
    info.m_pBuffer->Unlock();
}

// -----------------------------------------------------------------------------------------------
// Drawing

bool CTerrainMesh::GoesToBillboard(const STerrainMeshCastInfo& cast, bool bShadowPass, bool bStaticShadow,
                                   bool bInstanceFilter) const
{
    // A billboard instance takes only a place and a scale and cannot show a tilt, so falling casts
    // stay with the real model.
    if (!m_pMesh || !m_pMesh->GetBillboard() || IsFalling(&cast))
        return false;
    // The instance filter is wider than the per-cast rule below: the static map sends casts at any
    // distance to the billboards, and an ordinary shadow pass may use them as long as the
    // billboard distance lies within shadow range.
    if (bInstanceFilter)
        return (bStaticShadow || cast.m_fDistSq > gfBillboardDistanceSq) &&
               (!bShadowPass || std::sqrt(gfBillboardDistanceSq) < FarShadowDistance() || ShadowType() == 2);
    return cast.m_fDistSq > gfBillboardDistanceSq && (!bShadowPass || ShadowType() == 2);
}

// Only shadow type 2 has a light position to measure from; for other types, or without a render
// core, every cast passes.
bool CTerrainMesh::PassesLightRange(const STerrainMeshCastInfo& cast, const CMesh& mesh) const
{
    if (ShadowType() != 2 || !gpRenderCore || !m_pMesh)
        return true;
    D3DXVECTOR3 vCentre;
    D3DXVec3TransformCoord(&vCentre, &m_pMesh->GetBoxCentre(), &cast.m_mWorld);
    const D3DXVECTOR3 v = vCentre - gpRenderCore->m_vLightPosition;
    return D3DXVec3Length(&v) <= mesh.m_fRadius * mesh.m_fRadius + gpRenderCore->m_fLightRange;
}

void CTerrainMesh::Render(bool bForceVisible, bool bLatePass, int nBlendFactor)
{
    if (!m_pMesh || (m_bObstacleOnly && !bForceVisible) || m_nVisibleCasts == 0 || (bLatePass && !m_bLateRendered))
        return;
    const bool bShadowPass = IsShadowPass();
    const bool bReflection = IsReflection();
    const bool S = m_pTerrain && m_pTerrain->IsGeneratingStaticShadowMap();
    // This overwrites the flags from UpdateVisibility, and they stay set until the visibility is
    // next worked out or reset.
    if (bForceVisible)
    {
        std::fill(m_aCastVisible.begin(), m_aCastVisible.end(), 1);
        m_nVisibleCasts = m_aCasts.GetCount();
    }
    // Animated objects have a separate matrix per cast and submesh, so they bypass the instance
    // buffer, the billboards and the far model.
    if (m_pAnimation)
    {
        RenderAnimated(bLatePass, bShadowPass, bReflection);
        return;
    }
    CHierarchyMeshBillboard* pBillboard = m_pMesh->GetBillboard();
    // Must come before the instance buffer is built, because building it already adds billboard
    // instances; EndFrame follows after the last possible addition.
    if (pBillboard)
        pBillboard->BeginFrame();
    m_bBillboardFed = false;
    BuildInstanceBuffer(false);
    IDirect3DDevice9* pDevice = gpD3DDevice;
    const float fFarSwitch = gfBillboardFarDistanceSq;
    const bool bFarStatic = m_pTerrain && m_pTerrain->IsGeneratingFarStaticShadowMap();
    const float fFarShadow = FarShadowDistance();

    for (int nMesh = 0; nMesh < m_pMesh->GetMeshCount(); ++nMesh)
    {
        CMesh& mesh = *m_pMesh->GetMesh(nMesh);
        if (bLatePass && !mesh.m_bLateRendered)
            continue;
        if (bShadowPass && mesh.m_iShadowKind == 1)
            continue;
        if (mesh.m_iRenderKind == 3 && (bShadowPass || bReflection))
            continue;
        // One record holds one matrix per cast, so a submesh with its own transform is drawn cast
        // by cast even when the buffer is filled.
        const bool bInstanced = m_NearInstancing.m_nInstances > 0 && !mesh.m_pTransform;
        // This points into the object itself, at the four floats of the sway vector, so later
        // changes to the sway show through without setting it again.
        mesh.m_pWave = &m_vSway.x;
        for (int nSubset = 0; nSubset < GetSubmeshSubsetCount(mesh); ++nSubset)
        {
            // Each subset belongs to exactly one of the two passes, so nothing is drawn twice.
            if (IsSubmeshSubsetLate(mesh, nSubset) != bLatePass)
                continue;
            if (bInstanced)
            {
                CBlendScope blend(pDevice, nBlendFactor);
                // One alpha reference serves the whole batch, so distance 0 is passed and the
                // distance drop never applies. The null matrix goes with the matrices in the
                // instance buffer.
                const UINT n = DrawSubmeshSubset(pDevice, mesh, nSubset, nullptr, GetAlphaRef(mesh, 0.0f, bShadowPass, S),
                                               m_NearInstancing.m_nInstances);
                CountPrimitives(mesh, n);
                continue;
            }
            for (int i = 0; i < m_aCasts.GetCount(); ++i)
            {
                STerrainMeshCastInfo& cast = *m_aCasts[i];
                if (!IsCastVisible(i))
                    continue;
                if (bShadowPass)
                {
                    const float fRadiusSq = cast.m_pClip ? cast.m_pClip->GetBoundingRadiusSq() : 0.0f;
                    if (!(cast.m_bCastShadow || bFarStatic))
                        continue;
                    if (!(cast.m_fDistSq - fRadiusSq <= fFarShadow * fFarShadow || S))
                        continue;
                }
                if (bReflection && !cast.m_bInReflection)
                    continue;
                if (!PassesLightRange(cast, mesh))
                    continue;
                if (GoesToBillboard(cast, bShadowPass, S, false))
                {
                    // Once per cast, unless the instance buffer already handed it over.
                    if (nMesh == 0 && nSubset == 0 && !m_bBillboardFed)
                        AddToBillboard(*m_pMesh, cast);
                    continue;
                }
                if (!(bShadowPass || S || !m_pFarMesh || cast.m_fDistSq < fFarSwitch))
                    continue;
                D3DXMATRIX mWorld = cast.m_mWorld;
                // An affine world matrix has zeros in these three places, so they can carry values
                // for the cast. The phase depends on the index, so neighbours do not sway in step:
                // cast 0 gets sin(1.6), about 1.0, and cast 12 gets sin(2.6), about 0.52.
                mWorld._14 = std::sin(static_cast<float>(i) * 0.083333336f + 1.6f);
                mWorld._24 = cast.m_fBlendValue;
                mWorld._34 = cast.m_fBounce;
                // The submesh is shared by all casts, so these fields must be set again before
                // every single draw.
                mesh.m_fHighlite = cast.m_fHighlite;
                mesh.m_fSpecularAtten = cast.m_fSpecularAtten;
                mesh.m_fBlendValue = cast.m_fBlendValue;
                CBlendScope blend(pDevice, nBlendFactor);
                CountPrimitives(mesh, DrawSubmeshSubset(pDevice, mesh, nSubset, &mWorld,
                                                      GetAlphaRef(mesh, cast.m_fDistSq, bShadowPass, S), 1));
            }
        }
    }
    const C_Engine* pEngine = GetSceneEngine();
    // Under deferred shading the far model is drawn only in mode 8; otherwise it would be drawn
    // again in the other modes.
    const bool bDeferredAllows = !pEngine || !pEngine->IsDeferredShading() || pEngine->GetDeferredMode() == 8;
    if (m_pFarMesh && !bShadowPass && !S && bDeferredAllows)
        RenderFar(bShadowPass, bReflection, S);
    if (pBillboard)
        pBillboard->EndFrame();
}

void CTerrainMesh::RenderFar(bool bShadowPass, bool bReflection, bool bStaticShadow)
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    const float fFarSwitch = gfBillboardFarDistanceSq;
    for (int nMesh = 0; nMesh < m_pFarMesh->GetMeshCount(); ++nMesh)
    {
        CMesh& mesh = *m_pFarMesh->GetMesh(nMesh);
        // Built once, at the first submesh, and then used for the rest. The terrain's ground
        // object is left out and does not get a buffer from here.
        if (nMesh == 0 && !(m_pTerrain && m_pTerrain->GetGroundObject() == this))
            BuildInstanceBuffer(true);
        // An existing buffer with no records means that no cast was taken for the far model, so
        // the submesh is skipped instead of falling back to single draws.
        const bool bHasBuffer = m_FarInstancing.m_pBuffer != nullptr;
        if (bHasBuffer && m_FarInstancing.m_nInstances == 0)
            continue;
        for (int nSubset = 0; nSubset < GetSubmeshSubsetCount(mesh); ++nSubset)
        {
            if (bHasBuffer)
            {
                CountPrimitives(mesh, DrawSubmeshSubset(pDevice, mesh, nSubset, nullptr,
                                                      GetAlphaRef(mesh, 0.0f, false, bStaticShadow),
                                                      m_FarInstancing.m_nInstances));
                continue;
            }
            for (int i = 0; i < m_aCasts.GetCount(); ++i)
            {
                STerrainMeshCastInfo& cast = *m_aCasts[i];
                if (!IsCastVisible(i) || (bReflection && !cast.m_bInReflection) || cast.m_fDistSq < fFarSwitch ||
                    !PassesLightRange(cast, mesh))
                    continue;
                D3DXMATRIX mWorld = cast.m_mWorld;
                // Only kinds 1 to 3 get extra values in the matrix; for the others the fourth
                // column stays as the cast has it.
                if (mesh.m_iRenderKind >= 1 && mesh.m_iRenderKind <= 3)
                {
                    mWorld._14 = std::sin(static_cast<float>(i) * 0.083333336f + 1.6f);
                    mWorld._24 = cast.m_fBlendValue;
                    mWorld._34 = cast.m_fBounce;
                }
                mesh.m_fHighlite = cast.m_fHighlite;
                mesh.m_fSpecularAtten = cast.m_fSpecularAtten;
                mesh.m_fBlendValue = cast.m_fBlendValue;
                CountPrimitives(mesh, DrawSubmeshSubset(pDevice, mesh, nSubset, &mWorld,
                                                      GetAlphaRef(mesh, cast.m_fDistSq, false, bStaticShadow), 1));
            }
        }
    }
}

void CTerrainMesh::RenderAnimated(bool bLatePass, bool bShadowPass, bool bReflection)
{
    IDirect3DDevice9* pDevice = gpD3DDevice;
    const bool S = m_pTerrain && m_pTerrain->IsGeneratingStaticShadowMap();
    for (int nMesh = 0; nMesh < m_pMesh->GetMeshCount(); ++nMesh)
    {
        CMesh& mesh = *m_pMesh->GetMesh(nMesh);
        if (bLatePass && !mesh.m_bLateRendered)
            continue;
        if (bShadowPass && mesh.m_iShadowKind == 1)
            continue;
        if (mesh.m_iRenderKind == 3 && (bShadowPass || bReflection))
            continue;
        for (int nSubset = 0; nSubset < GetSubmeshSubsetCount(mesh); ++nSubset)
        {
            if (IsSubmeshSubsetLate(mesh, nSubset) != bLatePass)
                continue;
            for (int i = 0; i < m_aCasts.GetCount(); ++i)
            {
                const STerrainMeshCastInfo& cast = *m_aCasts[i];
                // The matrices come from the updater, so a cast without one cannot be drawn on
                // this path.
                if (!IsCastVisible(i) || !cast.m_pUpdater)
                    continue;
                const CHierarchyMeshUpdater& updater = *cast.m_pUpdater;
                // Here the updater supplies the three shader values, not the cast's own fields as
                // in the other drawing paths.
                mesh.m_fHighlite = updater.GetShaderValue();
                mesh.m_fSpecularAtten = updater.GetFade();
                mesh.m_fBlendValue = updater.GetTransition();
                // A fade of 0.5 blends the draw at half strength; at 1 or more, -1 leaves the
                // render states untouched.
                CBlendScope fade(pDevice, updater.GetFade() < 1.0f ? FadeBlendFactor(updater.GetFade()) : -1);
                // Each submesh has its own matrix in the updater, as last worked out by
                // StepAnimation, which skips casts that were hidden at the time.
                CountPrimitives(mesh, DrawSubmeshSubset(pDevice, mesh, nSubset, &updater.GetFrameMatrix(nMesh),
                                                      GetAlphaRef(mesh, cast.m_fDistSq, bShadowPass, S), 1));
            }
        }
    }
}
