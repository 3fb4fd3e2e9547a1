#pragma once
// CFootPrints: the footprints left on a map's ground. This holds what the terrain needs of it:
// the texture it was told to load, and its drawing, counted.

#include "platform/mfc/String.h"

class CFootPrints
{
public:
    void LoadTexture(const CString& sPath) { m_sTexture = sPath; }
    const CString& GetTexturePath() const { return m_sTexture; }
    void Render() { ++m_nRenders; }
    int GetRenderCount() const { return m_nRenders; }

private:
    CString m_sTexture;
    int m_nRenders = 0;
};
