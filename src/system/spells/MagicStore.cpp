/*
 * Keeps one holder's running spells in a list and drives them from start to end. AddSpell asks the
 * victory locations for leave, starts the spell and lists it when it is to last. UpdateSpells and
 * DispatchToSpells then walk the list for ticks and events, ending spells whose time has run out.
 * Every listed spell ends through EndAt, which keeps the list and the counts shared by all stores
 * in step. A load empties the store, then rebuilds each spell from its ID without starting it.
 */
#include "system/spells/MagicStore.h"

#include "system/forces/forms/Form.h"
#include "system/forces/units/Unit.h"
#include "system/spells/Magic.h"
#include "system/spells/SpellRegistry.h"
#include "system/spells/victory/VictoryLocationEvents.h"

// SetOwner moves held spells between kinds: 3 spells in a store that turns from no owner to a unit
// add 3 here and leave s_nSpells unchanged.
std::atomic<int> CMagicStore::s_nSoldierSpells{0};
std::atomic<int> CMagicStore::s_nSpells{0};

CMagicStore::~CMagicStore()
{
    Clear();
}

void CMagicStore::AddSpell(void* pObject, CMagic* pSpell, bool bObjectIsForm)
{
    if (!pSpell)
        return;
    // Stays true unless a handler clears it, so a spell nobody objects to is started.
    bool bAllowed = true;
    if (bObjectIsForm)
        RaiseLocationEventForForm(static_cast<CForm*>(pObject), LOCATION_EVENT_SPELL_ALLOWED, 0, 0, &bAllowed,
                                  nullptr);
    else
        RaiseLocationEventForUnit(static_cast<CUnit*>(pObject), LOCATION_EVENT_SPELL_ALLOWED, 0, 0, &bAllowed,
                                  nullptr);
    if (m_nOwnerKind == MAGIC_OWNER_FORM)
        RaiseLocationEventForForm(static_cast<CForm*>(m_pOwner), LOCATION_EVENT_SPELL_ALLOWED, 0, 0,
                                  &bAllowed, nullptr);
    if (!bAllowed)
        return;
    // Only a true result hands ownership to the list; on false the ID is released but the spell is
    // not deleted here.
    if (pSpell->Start(pObject, m_pOwner, bObjectIsForm, this))
        AddToList(pSpell);
    else
        pSpell->ReleaseFromOwner();
}

void CMagicStore::RemoveSpell(unsigned int nSpellId)
{
    RemoveAt(FindSpell(nSpellId));
}

void CMagicStore::RemoveAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_aSpells.GetCount())
        return;
    EndAt(nIndex);
}

int CMagicStore::FindSpell(unsigned int nSpellId) const
{
    for (int i = 0; i < m_aSpells.GetCount(); ++i)
        if (m_aSpells[i]->GetId() == nSpellId)
            return i;
    return -1;
}

void CMagicStore::Clear()
{
    while (m_aSpells.GetCount() > 0)
        EndAt(m_aSpells.GetCount() - 1);
}

void CMagicStore::EndAt(int nIndex)
{
    CMagic* pSpell = m_aSpells[nIndex];
    // The spell is still listed while it is released and deactivated, so a lookup of its ID made
    // then can find it.
    pSpell->ReleaseFromOwner();
    pSpell->Deactivate();
    delete pSpell;
    m_aSpells.RemoveAt(nIndex);
    CountSpells(-1);
}

void CMagicStore::AddToList(CMagic* pSpell)
{
    m_aSpells.Add(pSpell);
    CountSpells(1);
}

void CMagicStore::UpdateSpells()
{
    int i = 0;
    while (i < m_aSpells.GetCount())
    {
        CMagic* pSpell = m_aSpells[i];
        switch (pSpell->GetActivationKind())
        {
        case MAGIC_TIMED:
            if (pSpell->QueryStartClockRunTime() > pSpell->GetDuration())
            {
                EndAt(i);
                // The next spell has moved into this index, so i stays: ending B at 1 in A, B, C
                // puts C at 1.
                continue;
            }
            break;
        case MAGIC_PERIODIC:
        case MAGIC_PERIODIC_WITH_EVENTS:
            if (pSpell->QueryPeriodCountdown() != 0)
                break;
            pSpell->SetPeriodCountdown(pSpell->GetPeriod());
            // The duration is tested only after a tick, and 0 means no limit. With ticks at 1000,
            // 2000 and 3000 ms and a duration of 2500, the third tick still runs, then the spell
            // ends.
            if (!pSpell->Tick() ||
                (pSpell->GetDuration() > 0 && pSpell->QueryStartClockRunTime() > pSpell->GetDuration()))
            {
                EndAt(i);
                continue;
            }
            break;
        default:
            break;
        }
        ++i;
    }
}

void CMagicStore::DispatchToSpells(void* pObject, void* pValue1, int nCode, int nValue2, int nValue3,
                                   void* pOut1, void* pOut2)
{
    int i = 0;
    while (i < m_aSpells.GetCount())
    {
        CMagic* pSpell = m_aSpells[i];
        const int nKind = pSpell->GetActivationKind();
        // A timed spell past its duration ends before it can answer the event; at exactly its
        // duration it still answers.
        if (nKind == MAGIC_TIMED && pSpell->QueryStartClockRunTime() > pSpell->GetDuration())
        {
            EndAt(i);
            continue;
        }
        if (nKind != MAGIC_PERIODIC)
            pSpell->OnEvent(pObject, pValue1, nCode, nValue2, nValue3, pOut1, pOut2);
        ++i;
    }
}

// ---------------------------------------------------------------------------------------------
// Stream form

void CMagicStore::Serialize(CSLBuffer& buffer)
{
    GuardSerialize("MagicStore", "CMagicStore::Serialize",
                   [&]
                   {
                       if (buffer.IsStoring())
                           Store(buffer);
                       else
                           Load(buffer);
                   });
}

void CMagicStore::Store(CSLBuffer& buffer)
{
    WriteSerializeMarker(buffer);
    buffer.PutInt(m_aSpells.GetCount());
    for (CMagic* pSpell : m_aSpells)
    {
        // The ID goes before the body because the load needs it to build the right class.
        buffer.PutUInt(pSpell->GetId());
        pSpell->Serialize(buffer);
    }
    WriteSerializeMarker(buffer);
}

void CMagicStore::Load(CSLBuffer& buffer)
{
    Clear();
    try
    {
        LoadSpells(buffer);
    }
    catch (...)
    {
        // A store that failed to load holds nothing rather than a part of the save.
        Clear();
        throw;
    }
}

void CMagicStore::LoadSpells(CSLBuffer& buffer)
{
    CHECK_SERIALIZE_MARKER(buffer);
    int nCount = 0;
    // A count of 0 is valid and goes straight on to the closing marker.
    if (!buffer.GetInt(nCount) || nCount < 0)
        throw static_cast<int>(__LINE__);
    for (int i = 0; i < nCount; ++i)
    {
        UINT nId = 0;
        if (!buffer.GetUInt(nId))
            throw static_cast<int>(__LINE__);
        CMagic* pSpell = CreateSpellById(nId);
        if (!pSpell)
        {
            CString sText;
            sText.Format(" Spell with ID %d not handled! ", static_cast<int>(nId));
            throw sText;
        }
        // Kept before it loads, so a spell that fails half-way is freed with the store.
        pSpell->SetStore(this);
        AddToList(pSpell);
        pSpell->Serialize(buffer);
    }
    CHECK_SERIALIZE_MARKER(buffer);
}
