#pragma once
// CTerrainPhysicsScenery: the map's placed objects as the physics moves them. Each placement a
// body is bound to gets an adapter, made at the first binding, which remembers the placement's
// matrix of that moment as its initial one, moves the placement's matrix and clip volume, shows
// the object's full model when it breaks loose and sinks a spent stone's placement. The effects
// the physics shows are the effect manager's built-in ones.

#include "physics/PhysicsPresentation.h"

#include <map>
#include <memory>

class CTerrain;
struct STerrainMeshCastInfo;

class CTerrainPhysicsScenery : public IPhysicsScenery
{
public:
    explicit CTerrainPhysicsScenery(const CTerrain& terrain) : m_terrain(terrain) {}
    // The owner links are the map's placements.
    IPhysicsPlacement* GetPlacement(const void* pOwner) override;
    bool GetPlacementIndex(const void* pOwner, int& nObject, int& nPlacement) const override;
    const void* GetPlacementAt(int nObject, int nPlacement) const override;
    // The placement's own copy of its object's description.
    const CPhysicsObjectBase* GetPlacementDescription(const void* pOwner) const override;
    D3DXVECTOR3 GetWind() const override { return D3DXVECTOR3(0.0f, 0.0f, 0.0f); }
    // A static instance of the effect manager's built-in effect, for the particles' longest
    // life; nothing without an effect manager.
    void ShowEffect(int nEffect, const D3DXMATRIX& mWorld) override;
    // The placements of a map that goes.
    void Clear() { m_placements.clear(); }

private:
    const CTerrain& m_terrain;
    // Looked up only, never walked.
    std::map<const void*, std::unique_ptr<IPhysicsPlacement>> m_placements;
};
