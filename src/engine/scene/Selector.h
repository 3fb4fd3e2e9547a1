#pragma once
// C_Selector: the drag-selection tool, reached through gpSelector. This holds what the map load
// hands it for ground picking: the battle net and its own copy of the ground's first-stage mesh.

#include "engine/models/Mesh.h"

#include <memory>

class C_Halo;

class C_Selector
{
public:
    void SetNet(C_Halo* pNet) { m_pNet = pNet; }
    C_Halo* GetNet() const { return m_pNet; }
    // Keeps a copy; the ground's own mesh may go with its map.
    void SetGroundMesh(const CMesh& mesh) { m_pGroundMesh.reset(mesh.Clone()); }
    const CMesh* GetGroundMesh() const { return m_pGroundMesh.get(); }

private:
    C_Halo* m_pNet = nullptr; // not owned
    std::unique_ptr<CMesh> m_pGroundMesh;
};

// Made by the game construction; null before. Not owned.
inline C_Selector* gpSelector = nullptr;
