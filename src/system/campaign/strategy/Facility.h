#pragma once
// CFacility: a facility of a partition, which owns it. Abstract: the system defines no kind,
// and the partition's factory makes none.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/gamedata/UnitTypes.h"

class CPartition;

using EFacilityType = ULONG;

class CFacility : public ISerializable
{
public:
    // The base stores nothing.
    void Serialize(CSLBuffer&) override {}
    virtual void OnBuilt() {}
    virtual void OnRound() {}
    // What the concrete kind does in the strategic game.
    virtual void Act() = 0;
    virtual bool IsAvailable() const { return true; }

    EFacilityType GetKind() const { return m_eKind; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }
    int GetIndex() const { return m_nIndex; }
    void SetPartition(CPartition* pPartition) { m_pPartition = pPartition; }
    CPartition* GetPartition() const { return m_pPartition; }

protected:
    explicit CFacility(EFacilityType eKind) : m_eKind(eKind) {}

    // What the concrete kinds keep.
    DWORD m_nValue = 0;
    DWORD m_anValues[3] = {};
    DWORD m_anMore[2] = {};

private:
    EFacilityType m_eKind;
    int m_nIndex = -1;
    CPartition* m_pPartition = nullptr; // not owned
    CString m_sName;
    CString m_sSecondText;
    AArray<EGYSEGTIPUS> m_aUnitTypes;
    AArray<EFacilityType> m_aFirstKinds;
    AArray<EFacilityType> m_aSecondKinds;
};
