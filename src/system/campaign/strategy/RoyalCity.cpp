/*
 * Reads the build rounds from the constant array at construction, falling back to 5 without one.
 */
#include "system/campaign/strategy/RoyalCity.h"

#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/constants/ConstCatalogue.h"

CRoyalCity::CRoyalCity()
{
    m_nBuildRounds = gpConstArray ? static_cast<DWORD>(gpConstArray->GetInt(STRATEGY_ROYALCITY_BUILDROUNDS)) : 5;
}
