#pragma once
// CDisease: a disease of a partition: a kind drawn by the weights of the disease table, a
// value drawn in the kind's range and the kind's table value. It stores nothing, so a loaded
// partition's disease is drawn anew.

#include "platform/win32/Types.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

struct SDiseaseKind
{
    DWORD m_nNameText;
    BYTE m_nWeight;
    BYTE m_anUnread[3];
    BYTE m_nBase;
    BYTE m_nRange;
    BYTE m_nUnread;
    BYTE m_nTableValue;
};

struct SDiseaseTable
{
    SDiseaseKind m_aKinds[4];
    BYTE m_nKindCount;
};

inline constexpr SDiseaseTable gDiseaseTable = {{
                                                    {805, 6, {1, 50, 8}, 10, 5, 8, 3},
                                                    {804, 6, {1, 40, 10}, 10, 5, 8, 3},
                                                    {806, 15, {0, 0, 1}, 0, 15, 0, 0},
                                                    {807, 30, {1, 0, 2}, 2, 4, 0, 0},
                                                },
                                                4};

class CDisease : public ISerializable
{
public:
    // Draws the kind, then the value, on the diseases' random channel.
    CDisease();
    void Serialize(CSLBuffer&) override {}

    // The kind for a draw r from 0 to the total weight - 1: the first whose weights up to it
    // reach past r; 0 when none does.
    static BYTE KindForDraw(int r);

    BYTE GetDrawnValue() const { return m_nDrawnValue; }
    BYTE GetTableValue() const { return m_nTableValue; }
    BYTE GetKind() const { return m_nKind; }

private:
    BYTE m_nDrawnValue = 0;
    BYTE m_nTableValue = 0;
    BYTE m_nKind = 0;
};
