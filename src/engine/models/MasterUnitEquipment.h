#pragma once
// CMasterUnitEquipment: one equipment piece a soldier may carry on a body part (a weapon, a
// shield, a helmet), drawn at that part's matrix of every soldier that carries it. It is a
// placed map object whose casts are a pool of per-frame instances: each frame the pool is reset
// and one cast is filled per soldier; the pool only grows.
//
// The program's built-in table names 159 equipment models by number; GetBuiltInEquipmentPath
// gives a number's folder and file.

#include "engine/models/HierarchyFrame.h"
#include "engine/models/MasterUnitBase.h"
#include "engine/terrain/TerrainMesh.h"
#include "platform/d3d9/Math.h"
#include "platform/mfc/String.h"

#include <vector>

class CMasterUnitEquipment : public CTerrainMesh
{
public:
    static constexpr int BUILT_IN_COUNT = 159;

    // Bound to the terrain of the current render core.
    CMasterUnitEquipment();

    // No cast is drawn any more.
    void ResetInstances();
    // Fills the next cast of the pool, growing it when every cast is taken.
    void AddInstance(const D3DXMATRIX* pWorld, float fFade, float fShaderValue, float fTransition);
    int GetFilledCount() const { return m_nFilled; }
    bool HasChanged() const { return m_bChanged; }

    // A number outside the table leaves both strings as they are.
    static void GetBuiltInEquipmentPath(EMasterUnitEquipmentType eType, CString& sFolder, CString& sFile);

    // One piece read from folder + file: a model container when the path holds ".KMF" (in that
    // case), else an editor text model. Null when nothing was read (a text model without meshes
    // included), and for a file name that is absolute or climbs out of its folder (logged). Every mesh of the piece loses its transform:
    // the casts place it.
    static CMasterUnitEquipment* Load(const CString& sFolder, const CString& sFile);
    // Every distinct material of the piece has its clockwise and counter-clockwise culling swapped.
    void MirrorCullModes();
    // The same over any meshes: a material that several subsets or arrays use changes once.
    static void MirrorCullModes(const std::vector<CMesh*>& aMeshes);

private:
    int m_nFilled = 0;
    bool m_bChanged = false;
};
