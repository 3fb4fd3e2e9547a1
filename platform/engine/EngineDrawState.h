#pragma once
// The engine's drawing values that the models read and set, kept as plain state on the null
// backend: the highlight pass flag and its colour, the count of faces drawn, the shading level,
// the diffuse and normal capture switches, the current colour vector and the rendering class.

#include "platform/d3d9/Math.h"

struct SEngineDrawState
{
    bool m_bHighlight = false;
    D3DXVECTOR4 m_vHighlightColor{0.0f, 0.0f, 0.0f, 0.0f};
    unsigned long m_nDrawnFaces = 0;
    int m_nShadingLevel = 0;
    bool m_bCaptureDiffuse = false;
    bool m_bCaptureNormal = false;
    D3DXVECTOR4 m_vCurrentColor{1.0f, 1.0f, 1.0f, 1.0f};
    int m_nRenderingClass = 0;

    void AddDrawnFaces(unsigned long nFaces) { m_nDrawnFaces += nFaces; }
    void ResetDrawnFaces() { m_nDrawnFaces = 0; }
};

// The one engine's drawing state.
inline SEngineDrawState gEngineDrawState;
