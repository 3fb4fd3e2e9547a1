/*
 * Keeps a list of the living rulers, joined in the constructor and left in the destructor, and
 * searches it by identifier.
 */
#include "system/campaign/Ruler.h"

#include <vector>

namespace
{
std::vector<CRuler*>& Rulers()
{
    static std::vector<CRuler*> aRulers;
    return aRulers;
}
} // namespace

CRuler::CRuler(WORD nId, int nXPBonusPercent) : m_nId(nId), m_nXPBonusPercent(nXPBonusPercent)
{
    Rulers().push_back(this);
}

CRuler::~CRuler() { std::erase(Rulers(), this); }

CRuler* FindRulerById(WORD nId)
{
    if (nId == CRuler::NO_RULER)
        return nullptr;
    // If two rulers share an identifier, the one constructed first is found.
    for (CRuler* pRuler : Rulers())
        if (pRuler->GetId() == nId)
            return pRuler;
    return nullptr;
}
