#pragma once
// CHierarchyAnimation: the animation a placed object's casts play. This holds what they read
// of it: its length in milliseconds, the time it is positioned at, and its record.

#include "platform/d3d9/Math.h"
#include "platform/win32/Types.h"

class CCryptedFile;

class CHierarchyAnimation
{
public:
    unsigned int GetLength() const { return m_nLength; }
    void SetLength(unsigned int nLength) { m_nLength = nLength; }
    // Positions the frame tracks at the time.
    void SetTime(unsigned int nTime) { m_nTime = nTime; }
    unsigned int GetTime() const { return m_nTime; }

    bool Load(CCryptedFile& file, BYTE nVersion);
    void Save(CCryptedFile& file) const;

private:
    unsigned int m_nLength = 0;
    unsigned int m_nTime = 0;
};

// CHierarchyMeshUpdater: one cast's animation state: the frame transforms of each submesh at
// the cast's world matrix and the animation time, its fade and its shader values.
class CHierarchyMesh;

class CHierarchyMeshUpdater
{
public:
    explicit CHierarchyMeshUpdater(CHierarchyMesh* pMesh) : m_pMesh(pMesh) {}

    void SetAnimation(CHierarchyAnimation* pAnimation) { m_pAnimation = pAnimation; }
    CHierarchyAnimation* GetAnimation() const { return m_pAnimation; }
    CHierarchyMesh* GetMesh() const { return m_pMesh; }
    void UpdateFrames(const D3DXMATRIX& mWorld, CHierarchyAnimation* pAnimation);
    const D3DXMATRIX& GetFrameMatrix(int nMesh) const;
    unsigned int GetFrameTime() const { return m_nFrameTime; }
    int GetUpdateCount() const { return m_nUpdates; }

    float m_fFade = 1.0f;
    float m_fHighlite = 0.0f;
    float m_fSpecularAtten = 1.0f;
    float m_fBlendValue = 1.0f;

private:
    CHierarchyMesh* m_pMesh;
    CHierarchyAnimation* m_pAnimation = nullptr;
    unsigned int m_nFrameTime = 0;
    int m_nUpdates = 0;
    D3DXMATRIX m_mWorld;
};
