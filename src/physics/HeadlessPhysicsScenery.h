#pragma once
// CHeadlessPhysicsScenery: the scenery of a battle without a presentation. Each owner link gets
// a placement that keeps its matrices in memory (the initial one the identity until it is set)
// and counts the clip and bounds rebuilds it was asked for; the wind is still.

#include "physics/PhysicsPresentation.h"

#include <map>
#include <memory>
#include <vector>

class CHeadlessPlacement : public IPhysicsPlacement
{
public:
    CHeadlessPlacement();
    const D3DXMATRIX& GetWorldMatrix() const override { return m_mWorld; }
    void SetWorldMatrix(const D3DXMATRIX& m) override { m_mWorld = m; }
    void RestoreInitialMatrix() override { m_mWorld = m_mInitial; }
    void RebuildClip(const D3DXMATRIX&) override { ++m_nClipRebuilds; }
    void RecomputeObjectBounds() override { ++m_nBoundsRecomputes; }
    void ShowFullMesh() override { m_bFullMesh = true; }
    void SinkIntoGround() override { m_bSunk = true; }
    int GetHitPoints() const override { return m_nHitPoints; }
    void SetHitPoints(int n) override { m_nHitPoints = n; }
    void SetCollapseTimer(int n) override { m_nCollapseTimer = n; }
    // It stands for a map object's placement.
    bool HasOwningObject() const override { return true; }

    void SetInitialMatrix(const D3DXMATRIX& m) { m_mInitial = m; }
    int GetClipRebuilds() const { return m_nClipRebuilds; }
    int GetBoundsRecomputes() const { return m_nBoundsRecomputes; }
    bool ShowsFullMesh() const { return m_bFullMesh; }
    bool IsSunk() const { return m_bSunk; }
    int GetCollapseTimer() const { return m_nCollapseTimer; }

private:
    D3DXMATRIX m_mWorld;
    D3DXMATRIX m_mInitial;
    int m_nClipRebuilds = 0;
    int m_nBoundsRecomputes = 0;
    bool m_bFullMesh = false;
    bool m_bSunk = false;
    int m_nHitPoints = 0;
    int m_nCollapseTimer = 0;
};

class CHeadlessPhysicsScenery : public IPhysicsScenery
{
public:
    IPhysicsPlacement* GetPlacement(const void* pOwner) override { return Placement(pOwner); }
    D3DXVECTOR3 GetWind() const override { return D3DXVECTOR3(0.0f, 0.0f, 0.0f); }
    // No map: no owner has a place in one.
    bool GetPlacementIndex(const void*, int&, int&) const override { return false; }
    const void* GetPlacementAt(int, int) const override { return nullptr; }
    const CPhysicsObjectBase* GetPlacementDescription(const void*) const override { return nullptr; }
    // Recorded, and the sounds played as well.
    void ShowEffect(int nEffect, const D3DXMATRIX& m) override { m_aEffects.push_back({nEffect, m}); }
    void PlaySoundAtOnce(int nSound, const D3DXVECTOR3& vAt, int nMin, int nMax) override;
    void PlaySound(int nSound) override;
    // Made on first use; none for no owner.
    CHeadlessPlacement* Placement(const void* pOwner);

    struct SEffect
    {
        int nEffect;
        D3DXMATRIX mWorld;
    };
    struct SSound
    {
        int nSound;
        D3DXVECTOR3 vAt; // zero for a plain one
        int nMin;
        int nMax;
        bool bAt;
    };
    const std::vector<SEffect>& GetEffects() const { return m_aEffects; }
    const std::vector<SSound>& GetSounds() const { return m_aSounds; }

private:
    std::vector<SEffect> m_aEffects;
    std::vector<SSound> m_aSounds;
    // Looked up only, never walked.
    std::map<const void*, std::unique_ptr<CHeadlessPlacement>> m_placements;
};
