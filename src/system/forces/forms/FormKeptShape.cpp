/*
 * Looks shapes up by whole key among two entries, overwriting the one used longer ago.
 */
#include "system/forces/forms/FormKeptShape.h"

bool CKeptFormationShape::Find(const SKey& key, SShape& shape)
{
    for (std::size_t i = 0; i < m_aEntries.size(); ++i)
        if (m_aEntries[i].bKept && m_aEntries[i].key == key)
        {
            shape = m_aEntries[i].shape;
            // A hit spares this entry from the next Keep.
            m_nLatest = i;
            return true;
        }
    return false;
}

void CKeptFormationShape::Keep(const SKey& key, const SShape& shape)
{
    // With two entries this picks the other: 1 wraps to 0.
    m_nLatest = (m_nLatest + 1) % m_aEntries.size();
    m_aEntries[m_nLatest] = {key, shape, true};
}
