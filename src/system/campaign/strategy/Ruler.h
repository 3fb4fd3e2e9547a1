#pragma once
// CRuler: a ruler of the strategic game, known in records by a 16-bit identifier; 0xFFFF
// stands for none. A hero who serves one raises his gains by its bonus percent.

#include "platform/win32/Types.h"

class CRuler
{
public:
    static constexpr WORD NO_RULER = 0xFFFF;

    explicit CRuler(WORD nId, int nBonusPercent = 0) : m_nId(nId), m_nBonusPercent(nBonusPercent) {}

    WORD GetId() const { return m_nId; }
    int GetBonusPercent() const { return m_nBonusPercent; }

private:
    WORD m_nId;
    int m_nBonusPercent;
};

// The identifier a record stores for a ruler, NO_RULER for none.
inline WORD RulerIdOf(const CRuler* pRuler)
{
    return pRuler ? pRuler->GetId() : CRuler::NO_RULER;
}
