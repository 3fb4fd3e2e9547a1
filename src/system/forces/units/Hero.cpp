#include "system/forces/units/Hero.h"

#include "system/campaign/Bride.h"

CHero::~CHero() { delete m_pBride; }

CUnit* CHero::GetDamagePartner(int* pValue)
{
    CUnit* pPartner = nullptr;
    RaiseMagicEvent(this, nullptr, EVENT_DAMAGE_PARTNER, 0, 0, pValue, &pPartner);
    return pPartner;
}
