#pragma once
// Stand-in for the unit-type property record, the weapon record and the formation layouts until
// their owners land: only the fields the battle set-up and the campaign records read.

#include "platform/win32/Types.h"

typedef int EGYSEGTIPUS;
typedef int FORMTYPE;

class CEgysegtulajdonsag
{
public:
    UINT m_eType = 0;
    UINT m_nRank = 0;
    int m_nPrice = 0;
    int m_nSoldiers = 0;
};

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

extern CEgysegtulajdonsag gaUnitTemplatesStandIn[121];
extern const int gaFormationCapacityStandIn[13];
