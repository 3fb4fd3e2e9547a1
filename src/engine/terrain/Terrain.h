#pragma once
// CTerrain: the map of the current scene. This holds what its placed objects and the
// obstacle set ask of it so far: the list of placed objects (owned), the battle net they stand
// on, the static-shadow-map generation flags, the crop distance of croppable objects, the
// ground size and the ground object, and the building of the rock obstacles. It registers
// itself as the source of the obstacles' casts while it is the battle scene's terrain.

#include "system/battlenet/ObstacleScene.h"
#include "system/foundation/stream/AArray.h"

class C_Halo;
class CTerrainMesh;

class CTerrain : public IObstacleCastSource
{
public:
    CTerrain() = default;
    ~CTerrain() override;
    CTerrain(const CTerrain&) = delete;
    CTerrain& operator=(const CTerrain&) = delete;

    // Takes ownership and tells the object its terrain.
    void AddMesh(CTerrainMesh* pMesh);
    int GetMeshCount() const { return m_aMeshes.GetCount(); }
    CTerrainMesh* GetMeshAt(int i) const { return m_aMeshes[i]; }

    C_Halo* GetNet() const { return m_pNet; }
    void SetNet(C_Halo* pNet) { m_pNet = pNet; }

    // Static shadow maps: while one is generated every cast counts as visible.
    bool IsGeneratingStaticShadowMap() const { return m_bGeneratingStaticShadowMap; }
    bool IsGeneratingFarStaticShadowMap() const { return m_bGeneratingFarStaticShadowMap; }
    void SetGeneratingStaticShadowMap(bool bOn, bool bFar)
    {
        m_bGeneratingStaticShadowMap = bOn;
        m_bGeneratingFarStaticShadowMap = bOn && bFar;
    }
    void GenerateStaticShadowMap() { ++m_nStaticShadowMapRequests; }
    int GetStaticShadowMapRequests() const { return m_nStaticShadowMapRequests; }

    float GetCropDistanceSq() const { return m_fCropDistanceSq; }
    void SetCropDistanceSq(float f) { m_fCropDistanceSq = f; }
    float GetWidth() const { return m_fWidth; }
    float GetDepth() const { return m_fDepth; }
    void SetSize(float fWidth, float fDepth) { m_fWidth = fWidth; m_fDepth = fDepth; }
    CTerrainMesh* GetGroundObject() const { return m_pGroundObject; }
    void SetGroundObject(CTerrainMesh* p) { m_pGroundObject = p; }

    // The obstacles' view of the placed objects.
    bool CastHasEnemyObjects(const STerrainMeshCastInfo* pCast) const override;
    bool IsRockCast(const STerrainMeshCastInfo* pCast) const override;
    VECTOR GetCastCentre(const STerrainMeshCastInfo* pCast) const override;
    bool FindCastIndexes(const STerrainMeshCastInfo* pCast, int& nObject, int& nCast) const override;
    STerrainMeshCastInfo* GetCastAt(int nObject, int nCast) const override;
    // Drops the dynamic obstacles and hands the box outlines of every rock object to the set,
    // out of the line tests; once per battle.
    void BuildRockObstacles(CRock& rock) override;

private:
    AArray<CTerrainMesh*> m_aMeshes;
    C_Halo* m_pNet = nullptr; // not owned
    bool m_bGeneratingStaticShadowMap = false;
    bool m_bGeneratingFarStaticShadowMap = false;
    int m_nStaticShadowMapRequests = 0;
    float m_fCropDistanceSq = 16000000.0f;
    float m_fWidth = 0.0f;
    float m_fDepth = 0.0f;
    CTerrainMesh* m_pGroundObject = nullptr;
};
