#pragma once
// C_Mouse: the mouse of the scene, reached through gpMouse. This holds what the mouse-sensitive
// objects read of it: the current screen position and the two button-down flags.

class C_Mouse
{
public:
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    bool m_bLeftButtonDown = false;
    bool m_bRightButtonDown = false;
};

// Null before the scene exists; not owned.
inline C_Mouse* gpMouse = nullptr;
