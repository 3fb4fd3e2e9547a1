/*
 * Fills pool 1 once at construction and then only hands out pointers to members, which are valid
 * as long as the pools object lives.
 */
#include "system/gamedata/TextPools.h"

#include "system/gamedata/GameDataLinks.h"

CTextPools::CTextPools()
{
    for (int p = 0; p < TEXT_COUNT; ++p)
    {
        CString sText = LoadDllString(FIRST_TEXT + static_cast<unsigned int>(p));
        sText.Trim();
        if (sText.IsEmpty())
            continue;
        m_aTexts[1].Add(sText);
        // The key is the offset from FIRST_TEXT, not the list index: if only text 2396 is blank,
        // text 2397 has key 2 but index 1.
        m_mapPositions[1][p] = 0;
    }
}

const AArray<CString, const CString&>* CTextPools::GetTexts(int nPool) const
{
    return (nPool >= 0 && nPool < POOL_COUNT) ? &m_aTexts[nPool] : nullptr;
}

const AMap<int, int>* CTextPools::GetPositions(int nPool) const
{
    return (nPool >= 0 && nPool < POOL_COUNT) ? &m_mapPositions[nPool] : nullptr;
}
