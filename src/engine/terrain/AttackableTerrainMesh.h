#pragma once
// CAttackableTerrainMesh: a placed map object as the forces read it to make its attackable
// objects: its flag, its model's name and radius, its points and the three enemy parameters
// (defence, armour class and the further value, in that order), and each cast's placement.
// A view over the object for the length of one look-up; it owns nothing.

#include "system/forces/combat/AttackableMapObject.h"

class CTerrainMesh;

class CAttackableTerrainMesh : public IAttackableMapObject
{
public:
    explicit CAttackableTerrainMesh(const CTerrainMesh& object) : m_object(object) {}

    bool HasEnemyObjects() const override;
    // The model's name; empty without a model.
    CString GetName() const override;
    // The model's radius; 0 without a model.
    float GetSize() const override;
    int GetPoints() const override;
    int GetDefence() const override;
    int GetArmourClass() const override;
    int GetExtraValue() const override;
    int GetInstanceCount() const override;
    // The cast's position; (0, 0, 0) for a cast the object does not have.
    VECTOR GetInstancePosition(int nInstance) const override;
    // (0, 1, 0) turned by the cast's world matrix, its scale taken out.
    VECTOR GetInstanceDirection(int nInstance) const override;
    // The model's box centre placed by the cast's world matrix.
    VECTOR GetInstanceCentre(int nInstance) const override;
    // The cast itself.
    void* GetInstanceHandle(int nInstance) const override;
    // The model's box centre in its own frame.
    VECTOR GetModelOffset() const override;

private:
    const CTerrainMesh& m_object;
};
