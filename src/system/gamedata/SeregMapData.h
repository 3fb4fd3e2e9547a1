#pragma once
// SSeregMapData: one army of a battle set-up, a named group of its player's forms with the way
// it lines them up.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"

struct SSeregMapData
{
    bool operator==(const SSeregMapData& o) const
    {
        return m_sName == o.m_sName && m_sLineTypeName == o.m_sLineTypeName && m_nLineType == o.m_nLineType &&
               m_aFormIndices == o.m_aFormIndices;
    }

    AArray<int> m_aFormIndices; // into the owning player's forms, in the order given
    CString m_sLineTypeName;    // "sa_vonal", "sa_kor", "sa_felkor" or "sa_egyedi"
    int m_nLineType = 0;        // set from the name when a set-up is built
    CString m_sName;
};
