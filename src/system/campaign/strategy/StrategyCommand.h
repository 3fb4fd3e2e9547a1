/*
 * Plain data for one order: number blocks, texts, form pointers, unit types and index triples,
 * starting out zero, empty or -1.
 */
#pragma once
// CStrategyCommand: an order of the strategic game; nothing makes one.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/gamedata/UnitTypes.h"

class CSeregForm;

// The -1 defaults keep a fresh entry from naming position 0.
struct SSeregFormSeregRulerIndex
{
    int m_nForm = -1;
    int m_nSereg = -1;
    int m_nRuler = -1;
};

struct CStrategyCommand
{
    DWORD m_anFirst[7] = {};
    AArray<CSeregForm*> m_aForms; // not owned
    DWORD m_nSecond = 0;
    CString m_sText;
    DWORD m_nThird = 0;
    AArray<int> m_aValues;
    AArray<EGYSEGTIPUS> m_aUnitTypes;
    DWORD m_anFourth[6] = {};
    AArray<SSeregFormSeregRulerIndex> m_aFormIndices;
    DWORD m_nLast = 0;
};
