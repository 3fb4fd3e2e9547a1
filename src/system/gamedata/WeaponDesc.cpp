#include "system/gamedata/WeaponDesc.h"

SWeaponDesc& SWeaponDesc::operator=(const SWeaponDesc& other)
{
    m_nValue1 = other.m_nValue1;
    m_nValue2 = other.m_nValue2;
    m_nValue3 = other.m_nValue3;
    m_nValue4 = other.m_nValue4;
    m_fValue5 = other.m_fValue5;
    m_nRange = other.m_nRange;
    m_nValue7 = other.m_nValue7;
    m_nValue8 = other.m_nValue8;
    m_nValue9 = other.m_nValue9;
    m_nValue10 = other.m_nValue10;
    // In 64 bits: a range read from data squared in 32 bits could overflow.
    m_fRangeSquared = static_cast<float>(static_cast<long long>(m_nRange) * m_nRange);
    return *this;
}
