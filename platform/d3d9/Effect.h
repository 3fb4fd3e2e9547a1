#pragma once
// ID3DXEffect: a shader effect with named parameters. Each parameter set, technique choice and
// pass is recorded on the device the effect belongs to (as a PARAMETER call naming the
// parameter, with the effect as its resource), and the last value of each parameter is kept so
// that a test can read what a pass handed the shaders.

#include "platform/d3d9/Device.h"

#include <map>
#include <string>
#include <vector>

// Begin leaves the device's states as the passes set them.
constexpr DWORD D3DXFX_DONOTSAVESTATE = 1;

class ID3DXEffect
{
public:
    explicit ID3DXEffect(IDirect3DDevice9** ppDevice) : m_ppDevice(ppDevice) {}

    HRESULT SetFloat(const char* pszName, float f) { return SetValues(pszName, f, 0, 0, 0, nullptr); }
    HRESULT SetInt(const char* pszName, int n) { return SetValues(pszName, static_cast<float>(n), 0, 0, 0, nullptr); }
    HRESULT SetVector(const char* pszName, const D3DXVECTOR4& v) { return SetValues(pszName, v.x, v.y, v.z, v.w, nullptr); }
    HRESULT SetMatrix(const char* pszName, const D3DXMATRIX& m);
    HRESULT SetTexture(const char* pszName, const void* pTexture) { return SetValues(pszName, 0, 0, 0, 0, pTexture); }
    // Recorded with the count as its value and the first matrix; the matrices are kept.
    HRESULT SetMatrixArray(const char* pszName, const D3DXMATRIX* pMatrices, UINT nCount);
    HRESULT SetTechnique(const char* pszName);
    // Begin records its flags as the call's state; the passes, "begin", "pass", "endpass",
    // "end" and "commit", are recorded in order.
    HRESULT Begin(UINT* pPasses, DWORD dwFlags);
    HRESULT BeginPass(UINT nPass);
    HRESULT EndPass();
    HRESULT End();
    HRESULT CommitChanges();

    // The last value set under the name: its floats, or its resource.
    bool HasParameter(const std::string& sName) const { return m_values.count(sName) != 0; }
    const SD3DCall& GetParameter(const std::string& sName) const { return m_values.at(sName); }
    const std::string& GetTechnique() const { return m_sTechnique; }
    const D3DXMATRIX& GetMatrix(const std::string& sName) const { return m_values.at(sName).mTransform; }
    const std::vector<D3DXMATRIX>& GetMatrixArray(const std::string& sName) const { return m_arrays.at(sName); }

private:
    HRESULT SetValues(const char* pszName, float a, float b, float c, float d, const void* pResource);
    void Send(const SD3DCall& call);
    void SendNamed(const char* pszName, DWORD nState, DWORD nValue);

    IDirect3DDevice9** m_ppDevice; // the device pointer the effect draws with; not owned
    std::map<std::string, SD3DCall> m_values;
    std::map<std::string, std::vector<D3DXMATRIX>> m_arrays;
    std::string m_sTechnique;
};
