/*
 * Owns brides through raw pointers: Add ignores null, and both the destructor and a load free the
 * old ones through DeleteBrides.
 */
#include "system/campaign/strategy/BrideContainer.h"

#include "system/campaign/strategy/Bride.h"
#include "system/campaign/strategy/StrategyStream.h"

#include <algorithm>
#include <memory>

CBrideContainer::~CBrideContainer()
{
    DeleteBrides();
}

void CBrideContainer::DeleteBrides()
{
    for (CBride* pBride : m_aBrides)
        delete pBride;
    m_aBrides.RemoveAll();
}

void CBrideContainer::Add(CBride* pBride)
{
    if (pBride)
        m_aBrides.Add(pBride);
}

void CBrideContainer::Serialize(CSLBuffer& buffer)
{
    if (buffer.IsStoring())
    {
        buffer.PutInt(m_aBrides.GetCount());
        for (CBride* pBride : m_aBrides)
            pBride->Serialize(buffer);
        return;
    }
    DeleteBrides();
    int nCount = 0;
    buffer.GetInt(nCount);
    // A negative count is checked as 0 and the loop below then runs zero times.
    RequireStrategyCount(buffer, static_cast<UINT>(std::max(nCount, 0)), 1, "BrideContainer");
    for (int i = 0; i < nCount; ++i)
    {
        // Held here until her record is read, so a throw frees her.
        auto pBride = std::make_unique<CBride>();
        pBride->Serialize(buffer);
        m_aBrides.Add(pBride.release());
    }
}
