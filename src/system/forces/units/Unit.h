#pragma once
// CUnit: one soldier of a form. This holds what the spells read and change of it so far: its
// place in its form, its current property record (unit type and mana among them), its render
// unit, the IDs of its active spells, and its spell store.

#include "system/forces/units/RenderUnit.h"
#include "system/foundation/stream/AArray.h"
#include "system/gamedata/Egysegtulajdonsag.h"
#include "system/spells/MagicStoreHolder.h"

class CForm;

class CUnit : public CMagicStoreHolder
{
public:
    CUnit() { SetMagicOwner(this, MAGIC_OWNER_UNIT); }
    // The spells end while the lists they release their IDs from still exist; the holder's
    // own clearing runs only after these members are gone.
    ~CUnit() override
    {
        ClearMagic();
        delete m_pRenderUnit;
    }

    int GetIndex() const { return m_nUnitIndex; }
    CForm* GetForm() const { return m_pForm; }
    IRenderUnit* GetRenderUnit() const { return m_pRenderUnit; }

    int m_nUnitIndex = -1;
    CEgysegtulajdonsag m_Properties;
    IRenderUnit* m_pRenderUnit = nullptr; // owned
    CForm* m_pForm = nullptr;             // the owning form; not owned
    // IDs of the spells active on the unit, one entry per running spell.
    AArray<unsigned int> m_aActiveSpellIds;
};
