#pragma once
// What a render unit holds of its picture from the moment its master unit is attached: the
// updater and the body link, the clip sphere, the effect instances, the placement with its
// matrices, the equipment choice and the frame's visibility, level of detail and fade.

#include "engine/models/HierarchyMeshUpdater.h"
#include "engine/models/RenderUnit.h"
#include "engine/models/RenderUnitBody.h"
#include "engine/scene/ClipSphere.h"

struct C_RenderUnit::SPicture
{
    SPicture()
    {
        for (D3DXMATRIX* p : {&mOriginTranslation, &mPositionTranslation, &mRotation, &mScale, &mWorld,
                              &mPositionWorld})
            D3DXMatrixIdentity(p);
        for (auto& aRow : aaEquipment)
            for (int& n : aRow)
                n = -1;
    }

    std::unique_ptr<CHierarchyMeshUpdater> pUpdater;
    std::unique_ptr<CRenderUnitBody> pBody;
    CPhysicsObjectBase* pPhysics = nullptr; // owned while no store holds it
    std::unique_ptr<CClipSphere> pClipSphere;
    std::vector<CEffectInstanceDynamicBone*> aEffects; // the effects own them
    const CHierarchyAnimationHolder* pAnimTable = nullptr; // the master unit's, one per type

    D3DXVECTOR3 vPosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vOrigin{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vAngles{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vHalfDimensions{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vCentre{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vCentreOffset{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vScreen{0.0f, 0.0f, 0.0f};
    D3DXMATRIX mOriginTranslation;
    D3DXMATRIX mPositionTranslation;
    D3DXMATRIX mRotation;
    D3DXMATRIX mScale;
    D3DXMATRIX mWorld;
    D3DXMATRIX mPositionWorld;
    int aaEquipment[C_RenderUnit::EQUIPMENT_ROWS][C_RenderUnit::EQUIPMENT_PARTS];

    bool bVisible = false;
    float fDistance = 0.0f;
    int iLOD = 0;
    bool bBillboarded = false;
    float fFade = 1.0f;
    float afColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
