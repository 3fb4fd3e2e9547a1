/*
 * Keeps its own copy of a material descriptor under an index fixed at construction, so later
 * changes to the caller's descriptor have no effect.
 */
#pragma once
// A scene material under its 16-bit index; index 0 is the scene's default material.

#include "platform/physx/NxDescriptors.h"
#include "platform/physx/NxFoundation.h"

class NxMaterial
{
public:
    NxMaterial(NxMaterialIndex nIndex, const NxMaterialDesc& desc) : m_nIndex(nIndex), m_desc(desc) {}

    NxMaterialIndex getMaterialIndex() const { return m_nIndex; }
    // The setters store values as given; the ranges in NxMaterialDesc::isValid are for the caller
    // to keep.
    void setRestitution(NxReal f) { m_desc.restitution = f; }
    void setStaticFriction(NxReal f) { m_desc.staticFriction = f; }
    void setDynamicFriction(NxReal f) { m_desc.dynamicFriction = f; }
    NxReal getRestitution() const { return m_desc.restitution; }
    NxReal getStaticFriction() const { return m_desc.staticFriction; }
    NxReal getDynamicFriction() const { return m_desc.dynamicFriction; }
    // Replaces the three coefficients together and leaves the index alone.
    void loadFromDesc(const NxMaterialDesc& desc) { m_desc = desc; }
    void saveToDesc(NxMaterialDesc& desc) const { desc = m_desc; }

private:
    NxMaterialIndex m_nIndex;
    NxMaterialDesc m_desc;
};
