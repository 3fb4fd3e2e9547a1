#pragma once
// C_RenderCore: the current screen core, reached through gpRenderCore. This holds what the
// placed map objects, the octree and the terrain read of it: the pass kind and the render pass
// number (0 and 1 are the shadow-map passes), the water-reflection flag, the instancing switch,
// the light position and range used with shadow type 2; and of its scene: the battle net, the
// hexagonal field net and its strategic-visibility flag, the sky and the obstacle set (not owned), the special-state byte, the
// ground and shadow switches, the range and camera position of the ground pass, the water
// heights, clip plane and packed water colour the terrain hands it, and its frame-time graph
// sections and environment binds, counted.

#include "platform/d3d9/Math.h"
#include "platform/engine/EffectRecords.h"
#include "platform/win32/Types.h"

#include <utility>
#include <vector>

class C_Halo;
class C_RenderUnit;
class CMasterUnitBase;
class CMaterialArray;
class C_Sky;
class CHexaHalo;
class CRock;
class CTerrain;
class IDirect3DDevice9;

class C_RenderCore
{
public:
    virtual ~C_RenderCore() = default;

    void SetPassKind(int nKind) { m_nPassKind = nKind; }
    void BindEnvironmentMeshes() { ++m_nEnvironmentBinds; }
    // Occlusion materials are drawn late only while this is on.
    bool IsOcclusionOn() const { return m_bOcclusion; }
    // The physics' debug view, once a frame while the physics-display switch is on, drawn with
    // stencil testing off; the stencil switch is as it was afterwards.
    void DrawPhysicsDebug(IDirect3DDevice9* pDevice) const;

    // What the meshes read while they draw: the two stencil-marking switches (the first marks
    // the units, the second the pass after them), the engine's deferred shading (off without an
    // engine), the mirrored flag that swaps the cull direction.
    bool IsUnitStencilMarking() const { return m_bUnitStencilMarking; }
    void SetUnitStencilMarking(bool bOn) { m_bUnitStencilMarking = bOn; }
    bool IsSecondStencilMarking() const { return m_bSecondStencilMarking; }
    void SetSecondStencilMarking(bool bOn) { m_bSecondStencilMarking = bOn; }
    bool IsDeferredShading() const;
    void SetDeferredShading(bool bOn);
    // Prepares the record's effect for the subset's material and keeps it in the block; true
    // when the caller must begin the effect and its pass. False without an effect or a
    // material for the subset.
    bool SetupMaterialEffect(SEffectRecord* pRecord, bool bInstanced, CMaterialArray* pMaterials, int nSubset,
                             bool bUnused, SParameterBlock* pBlock, int nVertexKindIndex);

    int m_nPassKind = 3;    // 0 far static shadow map, 1 close shadow map, 3 normal scene
    int m_nRenderPass = 3;  // 0 and 1 are the shadow-map passes
    bool m_bWaterReflection = false;
    bool m_bInstancing = true;
    bool m_bOcclusion = false;
    D3DXVECTOR3 m_vLightPosition;
    float m_fLightRange = 0.0f;
    // The boxes (least and greatest corner) the close shadows' casters gave this frame.
    void AddCloseBound(const D3DXVECTOR3& vMin, const D3DXVECTOR3& vMax) { m_aCloseBounds.emplace_back(vMin, vMax); }
    std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>> m_aCloseBounds;

    C_Halo* m_pHalo = nullptr;
    CTerrain* m_pTerrain = nullptr; // the scene's map, null without one
    CHexaHalo* m_pHexaHalo = nullptr;
    C_Sky* m_pSky = nullptr;
    CRock* m_pRock = nullptr;
    bool m_bSpecialState = false;
    // Every core hides the strategic map's unrevealed fields.
    bool m_bStrategicVisibility = true;
    bool m_bGroundSwitch = true;
    bool m_bShadowSwitch = true;
    float m_fRange = 0.0f;
    D3DXVECTOR3 m_vCameraPosition;
    float m_afWaterHeight[2] = {0.0f, 0.0f};
    D3DXVECTOR4 m_vWaterClipPlane;
    DWORD m_dwPackedColor = 0;
    int m_nEnvironmentBinds = 0;
    int m_nGraphSections = 0;
    bool m_bPhysicsDisplay = false;

    // The master unit of a unit type (0 to 120), from this core's table or, with bLoad, loaded
    // through the shared-object store and kept in the table; null otherwise. Loads run on the
    // calling thread, background requests included, so the waiting unit is not kept.
    CMasterUnitBase* GetOrLoadMasterUnit(int nUnitType, bool bLoad, bool bInBackground, C_RenderUnit* pWaitingUnit);
    static constexpr int UNIT_MODEL_TYPES = 121;
    CMasterUnitBase* m_apMasterUnits[UNIT_MODEL_TYPES] = {}; // the store owns them
    int m_nCoreType = 8; // the value stored with this core's shared entries
    bool m_bMirrored = false;

private:
    bool m_bUnitStencilMarking = false;
    bool m_bSecondStencilMarking = false;
};

// Null before the first core; not owned.
inline C_RenderCore* gpRenderCore = nullptr;

// The shared squared detail distances the scene core's graphics options set: billboards, the
// grass border, the two view distances (the first is the octree's detail distance), and the
// far plane distance (not squared).
inline float gfBillboardDistanceSq = 64000000.0f;
inline float gfGrassBorderDistanceSq = 16000000.0f;
inline float gfFirstViewDistanceSq = 22500000000.0f;
inline float gfSecondViewDistanceSq = 22500000000.0f;
inline float gfFarPlaneDistance = 150000.0f;
