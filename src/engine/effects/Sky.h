#pragma once
// C_Sky: the sky of a scene. This holds what the map file carries of it: the height offset (a
// translation along z) and the rotation about z in radians, both 0 when constructed.

class C_Sky
{
public:
    float m_fHeightOffset = 0.0f;
    float m_fRotation = 0.0f;
};
