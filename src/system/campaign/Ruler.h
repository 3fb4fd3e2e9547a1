#pragma once
// CRuler: the strategic ruler a hero serves. This holds what the heroes ask of one so far: its
// identifier, its experience bonus, and being found by its identifier when a hero is loaded.

#include "platform/win32/Types.h"

class CRuler
{
public:
    static constexpr WORD NO_RULER = 0xFFFF;

    // A ruler is findable by its identifier while it exists.
    explicit CRuler(WORD nId, int nXPBonusPercent = 0);
    ~CRuler();

    CRuler(const CRuler&) = delete;
    CRuler& operator=(const CRuler&) = delete;

    WORD GetId() const { return m_nId; }
    int GetXPBonusPercent() const { return m_nXPBonusPercent; }
    void SetXPBonusPercent(int nPercent) { m_nXPBonusPercent = nPercent; }

private:
    WORD m_nId;
    int m_nXPBonusPercent;
};

// The existing ruler of that identifier; null for none.
CRuler* FindRulerById(WORD nId);
