#pragma once
// Index records: what saves, replays and packets store in place of pointers to forms, armies,
// units and army groups. A record holds the positions of the object and of its owners in the
// arrays that hold them; -1 (0xFFFF for an owner) means no object. Every peer and every reload
// rebuilds the same arrays in the same order, so the positions name the same objects again.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

struct SFormPlayerIndex
{
    int m_nForm = -1;
    int m_nPlayer = -1;

    SFormPlayerIndex() = default;
    SFormPlayerIndex(int nForm, int nPlayer) : m_nForm(nForm), m_nPlayer(nPlayer) {}

    bool operator==(const SFormPlayerIndex& o) const { return m_nForm == o.m_nForm && m_nPlayer == o.m_nPlayer; }
    bool operator<(const SFormPlayerIndex& o) const
    {
        return m_nPlayer < o.m_nPlayer || (m_nPlayer == o.m_nPlayer && m_nForm < o.m_nForm);
    }
    void Serialize(CSLBuffer& buffer);
};

struct SArmyPlayerIndex
{
    int m_nArmy = -1;
    int m_nPlayer = -1;

    SArmyPlayerIndex() = default;
    SArmyPlayerIndex(int nArmy, int nPlayer) : m_nArmy(nArmy), m_nPlayer(nPlayer) {}

    bool operator==(const SArmyPlayerIndex& o) const { return m_nArmy == o.m_nArmy && m_nPlayer == o.m_nPlayer; }
    bool operator<(const SArmyPlayerIndex& o) const
    {
        return m_nPlayer < o.m_nPlayer || (m_nPlayer == o.m_nPlayer && m_nArmy < o.m_nArmy);
    }
    void Serialize(CSLBuffer& buffer);
};

struct SUnitFormPlayerIndex
{
    int m_nUnit = -1;
    int m_nForm = -1;
    int m_nPlayer = -1;

    SUnitFormPlayerIndex() = default;
    SUnitFormPlayerIndex(int nUnit, int nForm, int nPlayer) : m_nUnit(nUnit), m_nForm(nForm), m_nPlayer(nPlayer) {}

    bool operator==(const SUnitFormPlayerIndex& o) const
    {
        return m_nUnit == o.m_nUnit && m_nForm == o.m_nForm && m_nPlayer == o.m_nPlayer;
    }
    bool operator<(const SUnitFormPlayerIndex& o) const
    {
        if (m_nPlayer != o.m_nPlayer)
            return m_nPlayer < o.m_nPlayer;
        if (m_nForm != o.m_nForm)
            return m_nForm < o.m_nForm;
        return m_nUnit < o.m_nUnit;
    }
    void Serialize(CSLBuffer& buffer);
};

struct SSeregOwnerIndex
{
    static constexpr WORD NO_OWNER = 0xFFFF;

    int m_nNumber = -1;
    WORD m_nOwner = NO_OWNER;

    SSeregOwnerIndex() = default;
    SSeregOwnerIndex(int nNumber, WORD nOwner) : m_nNumber(nNumber), m_nOwner(nOwner) {}

    bool operator==(const SSeregOwnerIndex& o) const { return m_nNumber == o.m_nNumber && m_nOwner == o.m_nOwner; }
    void Serialize(CSLBuffer& buffer);
};

// Makers. A form, army or unit knows its own position and its owner (GetIndex, GetPlayer,
// GetForm); an army group knows its number and its strategic owner's identifier.
template <typename FORM> SFormPlayerIndex MakeFormPlayerIndex(const FORM* pForm)
{
    return pForm ? SFormPlayerIndex(pForm->GetIndex(), pForm->GetPlayer()->GetIndex()) : SFormPlayerIndex();
}

template <typename ARMY> SArmyPlayerIndex MakeArmyPlayerIndex(const ARMY* pArmy)
{
    return pArmy ? SArmyPlayerIndex(pArmy->GetIndex(), pArmy->GetPlayer()->GetIndex()) : SArmyPlayerIndex();
}

template <typename UNIT> SUnitFormPlayerIndex MakeUnitFormPlayerIndex(const UNIT* pUnit)
{
    if (!pUnit)
        return SUnitFormPlayerIndex();
    const auto* pForm = pUnit->GetForm();
    return SUnitFormPlayerIndex(pUnit->GetIndex(), pForm->GetIndex(), pForm->GetPlayer()->GetIndex());
}

template <typename GROUP> SSeregOwnerIndex MakeSeregOwnerIndex(const GROUP* pGroup)
{
    return pGroup ? SSeregOwnerIndex(pGroup->GetNumber(), pGroup->GetStrategicOwnerId()) : SSeregOwnerIndex();
}

template <typename FORM> AArray<SFormPlayerIndex> MakeFormPlayerIndexArray(const AArray<FORM*>& aForms)
{
    AArray<SFormPlayerIndex> aResult;
    for (const FORM* pForm : aForms)
        aResult.Add(MakeFormPlayerIndex(pForm));
    return aResult;
}

template <typename UNIT> AArray<SUnitFormPlayerIndex> MakeUnitFormPlayerIndexArray(const AArray<UNIT*>& aUnits)
{
    AArray<SUnitFormPlayerIndex> aResult;
    for (const UNIT* pUnit : aUnits)
        aResult.Add(MakeUnitFormPlayerIndex(pUnit));
    return aResult;
}

template <typename ARMY> AArray<SArmyPlayerIndex> MakeArmyPlayerIndexArray(const AArray<ARMY*>& aArmies)
{
    AArray<SArmyPlayerIndex> aResult;
    for (const ARMY* pArmy : aArmies)
        aResult.Add(MakeArmyPlayerIndex(pArmy));
    return aResult;
}
