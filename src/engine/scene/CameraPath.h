#pragma once
// CCameraPath: a smooth camera flight through keys, each with its tangents, played by the
// battle core's scripted camera moves. While it plays the movement object is locked and
// frozen and the camera is set directly; the eye keeps 250 above the net. The position moves
// by one frame time smoothed over the whole program, so that every path paces alike.

#include "platform/d3d9/Math.h"
#include "system/foundation/stream/AArray.h"

struct SCameraPathKey
{
    D3DXVECTOR3 m_vEye;
    D3DXVECTOR3 m_vEyeOut;
    D3DXVECTOR3 m_vEyeIn;
    D3DXVECTOR3 m_vLookAt;
    D3DXVECTOR3 m_vLookAtOut;
    D3DXVECTOR3 m_vLookAtIn;
    D3DXVECTOR3 m_vUp;
    D3DXVECTOR3 m_vUpOut;
    D3DXVECTOR3 m_vUpIn;
    float m_fFov = 0.0f;
    float m_fFovOut = 0.0f;
    float m_fFovIn = 0.0f;
    int m_nEvent = 0;
};

class CCameraPath
{
public:
    // One frame; the event number of the key whose segment plays (-1 when inactive). False
    // once the path is over.
    bool Advance(float fFrameMs, int* pEvent);
    // To the end: the next step ends the path. Otherwise the path goes from the next key
    // straight to the last.
    void Skip(bool bToEnd);

    // The program's smoothed frame time, in ms (0 before the first step).
    static float GetSmoothedFrameTime();

    bool m_bActive = false;
    AArray<SCameraPathKey> m_aKeys;
    float m_fPosition = 0.0f;
    float m_fSpeed = 0.0f; // keys per millisecond of smoothed frame time

private:
    void End();
    const SCameraPathKey& KeyAt(int i) const { return m_aKeys[i < m_aKeys.GetCount() ? i : 0]; }
};
