#pragma once
// CSphereHolder: the spheres of the strategic layer; nothing fills the list.

#include "system/foundation/stream/AArray.h"

struct SSphere
{
    float m_afCentre[3] = {};
    float m_fRadius = 0.0f;
};

class CSphereHolder
{
public:
    virtual ~CSphereHolder() = default;
    const AArray<SSphere>& GetSpheres() const { return m_aSpheres; }

private:
    AArray<SSphere> m_aSpheres;
};
