#pragma once
// C_WeatherSystem: the weather of the scene, reached through gpWeatherSystem. This holds what
// the placed map objects read of it: the current wind vector that makes trees sway.

#include "platform/d3d9/Math.h"

class C_WeatherSystem
{
public:
    const D3DXVECTOR3& GetWind() const { return m_vWind; }
    void SetWind(const D3DXVECTOR3& vWind) { m_vWind = vWind; }

private:
    D3DXVECTOR3 m_vWind;
};

// Null before the weather exists; not owned.
inline C_WeatherSystem* gpWeatherSystem = nullptr;
