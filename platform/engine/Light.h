#pragma once
// D3DLIGHT9Ext: a Direct3D 9 light record with the engine's extension: the form-light value
// and six shake parameters that make a light flicker. The engine keeps its lights by id. Beside
// it, the Direct3D 9 material record of colours and specular power.

#include "platform/d3d9/Math.h"

struct D3DCOLORVALUE
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// A surface's colours and specular power.
struct D3DMATERIAL9
{
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power = 0.0f;
};

enum D3DLIGHTTYPE
{
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3
};

struct D3DLIGHT9
{
    D3DLIGHTTYPE Type = D3DLIGHT_POINT;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DXVECTOR3 Position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 Direction{0.0f, 0.0f, 0.0f};
    float Range = 0.0f;
    float Falloff = 0.0f;
    float Attenuation0 = 0.0f;
    float Attenuation1 = 0.0f;
    float Attenuation2 = 0.0f;
    float Theta = 0.0f;
    float Phi = 0.0f;
};

struct D3DLIGHT9Ext : public D3DLIGHT9
{
    static constexpr int SHAKE_PARAMS = 6;

    void SetFormLight(float fValue) { m_fFormLight = fValue; }
    float GetFormLight() const { return m_fFormLight; }
    // Index 0 to 5; others are ignored.
    void SetShakeParam(int nIndex, float fValue)
    {
        if (nIndex >= 0 && nIndex < SHAKE_PARAMS)
            m_afShake[nIndex] = fValue;
    }
    float GetShakeParam(int nIndex) const { return nIndex >= 0 && nIndex < SHAKE_PARAMS ? m_afShake[nIndex] : 0.0f; }

    float m_fFormLight = 0.0f;
    float m_afShake[SHAKE_PARAMS] = {};
};
