/*
 * Turns calls on an effect into SD3DCall records and hands them to the device's Record. The
 * parameter setters also store the record under its name before sending it, so the getters still
 * answer when there is no device to record on. Technique and pass calls go out as the same kind of
 * record but are not put in that store.
 */
#include "platform/d3d9/Effect.h"

HRESULT ID3DXEffect::SetValues(const char* pszName, float a, float b, float c, float d, const void* pResource)
{
    if (!pszName)
        return D3DERR_INVALIDCALL;
    SD3DCall call;
    call.eKind = SD3DCall::PARAMETER;
    call.sName = pszName;
    call.afValue[0] = a;
    call.afValue[1] = b;
    call.afValue[2] = c;
    call.afValue[3] = d;
    call.pResource = pResource;
    // Replaces the whole record, so a name set first as a matrix and then as a float keeps only
    // the float's record.
    m_values[call.sName] = call;
    Send(call);
    return S_OK;
}

HRESULT ID3DXEffect::SetMatrix(const char* pszName, const D3DXMATRIX& m)
{
    if (!pszName)
        return D3DERR_INVALIDCALL;
    SD3DCall call;
    call.eKind = SD3DCall::PARAMETER;
    call.sName = pszName;
    call.mTransform = m;
    m_values[call.sName] = call;
    Send(call);
    return S_OK;
}

HRESULT ID3DXEffect::SetTechnique(const char* pszName)
{
    // A null name clears the stored technique and still succeeds, unlike the setters, which refuse
    // it.
    m_sTechnique = pszName ? pszName : "";
    SD3DCall call;
    call.eKind = SD3DCall::PARAMETER;
    call.sName = "technique " + m_sTechnique;
    Send(call);
    return S_OK;
}

HRESULT ID3DXEffect::SetMatrixArray(const char* pszName, const D3DXMATRIX* pMatrices, UINT nCount)
{
    if (!pszName || (!pMatrices && nCount > 0))
        return D3DERR_INVALIDCALL;
    SD3DCall call;
    call.eKind = SD3DCall::PARAMETER;
    call.sName = pszName;
    call.nValue = nCount;
    if (nCount > 0)
        call.mTransform = pMatrices[0];
    // Replaces the earlier array, so a shorter one leaves no old matrices behind and a count of 0
    // leaves an empty entry.
    m_arrays[call.sName].assign(pMatrices, pMatrices + nCount);
    m_values[call.sName] = call;
    Send(call);
    return S_OK;
}

HRESULT ID3DXEffect::Begin(UINT* pPasses, DWORD dwFlags)
{
    // The effect reports a single pass, so a caller looping up to this count runs its body once.
    if (pPasses)
        *pPasses = 1;
    SendNamed("begin", dwFlags, 0);
    return S_OK;
}

HRESULT ID3DXEffect::BeginPass(UINT nPass)
{
    SendNamed("pass", 0, nPass);
    return S_OK;
}

HRESULT ID3DXEffect::EndPass()
{
    SendNamed("endpass", 0, 0);
    return S_OK;
}

HRESULT ID3DXEffect::End()
{
    SendNamed("end", 0, 0);
    return S_OK;
}

HRESULT ID3DXEffect::CommitChanges()
{
    SendNamed("commit", 0, 0);
    return S_OK;
}

void ID3DXEffect::SendNamed(const char* pszName, DWORD nState, DWORD nValue)
{
    SD3DCall call;
    call.eKind = SD3DCall::PARAMETER;
    call.sName = pszName;
    call.nState = nState;
    call.nValue = nValue;
    call.pResource = this;
    Send(call);
}

void ID3DXEffect::Send(const SD3DCall& call)
{
    // The device is looked up through the outer pointer at each call, so a device put there later
    // is picked up; with none, the call is dropped.
    if (m_ppDevice && *m_ppDevice)
        (*m_ppDevice)->Record(call);
}
