#pragma once
// CMeshSinker: lets a mesh piece of a shattered map object sink into the ground. It holds the
// piece's transform (the mesh draws with it), waits out its delay, then moves the transform
// down by its depth over 10 s and hides the mesh. It is presentation only: nothing the battle
// computes reads a sinking mesh.

#include "platform/d3d9/Math.h"

class CMesh;

class CMeshSinker
{
public:
    static constexpr int SINK_MILLISECONDS = 10000;

    CMeshSinker(CMesh* pMesh, bool bSink);
    void Update(int nMilliseconds);

    D3DXMATRIX m_mTransform;
    CMesh* m_pMesh;
    bool m_bSink;
    int m_iDelay = 0;
    int m_iRemaining = 0;
    float m_fDepth = 0.0f;
};
