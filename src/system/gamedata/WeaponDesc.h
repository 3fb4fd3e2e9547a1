#pragma once
// SWeaponDesc: a unit's weapon record (units hold a primary and a secondary one). The first ten
// values are the weapon's as the unit data gives them; the last is the squared range, which
// every copy recomputes so that it always equals the range times itself.

struct SWeaponDesc
{
    int m_nValue1 = 0;
    int m_nValue2 = 0;
    int m_nValue3 = 0;
    int m_nValue4 = 0;
    float m_fValue5 = 0.0f;
    int m_nRange = 0;
    int m_nValue7 = 0;
    int m_nValue8 = 0;
    int m_nValue9 = 0;
    int m_nValue10 = 0;
    float m_fRangeSquared = 0.0f; // 0 in the static weapon templates; filled by every copy

    SWeaponDesc() = default;
    // The ten values in field order; the squared range stays 0 until the record is copied.
    SWeaponDesc(int nValue1, int nValue2, int nValue3, int nValue4, float fValue5, int nRange, int nValue7,
                int nValue8, int nValue9, int nValue10)
        : m_nValue1(nValue1), m_nValue2(nValue2), m_nValue3(nValue3), m_nValue4(nValue4), m_fValue5(fValue5),
          m_nRange(nRange), m_nValue7(nValue7), m_nValue8(nValue8), m_nValue9(nValue9), m_nValue10(nValue10)
    {
    }
    SWeaponDesc(const SWeaponDesc& other) { *this = other; }
    SWeaponDesc& operator=(const SWeaponDesc& other);
};
