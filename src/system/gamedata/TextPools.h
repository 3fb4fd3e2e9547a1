#pragma once
// CTextPools: the game shell's two numbered text pools, each a list of texts and a map from a
// text's position in its source range to a value. Pool 1 holds the non-blank texts 2395 to
// 2444; pool 0 stays empty.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"

class CTextPools
{
public:
    static constexpr int POOL_COUNT = 2;

    CTextPools();
    ~CTextPools() = default;

    // Pools 0 and 1; any other number gives null.
    const AArray<CString, const CString&>* GetTexts(int nPool) const;
    const AMap<int, int>* GetPositions(int nPool) const;

private:
    static constexpr unsigned int FIRST_TEXT = 2395;
    static constexpr int TEXT_COUNT = 50;

    AArray<CString, const CString&> m_aTexts[POOL_COUNT];
    AMap<int, int> m_mapPositions[POOL_COUNT];
};
