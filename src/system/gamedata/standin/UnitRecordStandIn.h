#pragma once
// Stand-in for the weapon record and the formation capacities until their owners land: only
// what the set-up names and records read.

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
    float m_fRangeSquared = 0.0f;
};

extern const int gaFormationCapacityStandIn[13];
