#include "system/spells/classes/Hiding.h"

#include "system/core/Core.h"
#include "system/spells/SpellConstants.h"

CSPELL_Hiding::CSPELL_Hiding()
{
    m_sName = "Hiding";
    m_nId = 261;
    m_nActivationKind = MAGIC_PERIODIC_WITH_EVENTS;
    m_nTargetType = 4;
    m_nPeriod = SpellConstUInt(SPELL_HIDING_INVISIBILITY_REFRESH_TIME_IN_MILLISEC);
    m_bActive = false;
}

void CSPELL_Hiding::Serialize(CSLBuffer& buffer)
{
    CMagic::Serialize(buffer);
    GuardSerialize("Hiding", "CSPELL_Hiding::Serialize",
                   [&]
                   {
                       if (buffer.IsStoring())
                           buffer.PutBool(m_bHidden);
                       else if ((gpCore ? gpCore->GetSaveVersion() : CCore::SAVE_VERSION) >=
                                    VERSION_HIDDEN_FLAG &&
                                !buffer.GetBool(m_bHidden))
                           throw static_cast<int>(__LINE__);
                   });
}

bool CSPELL_Hiding::Activate(void*, void*)
{
    return true;
}

bool CSPELL_Hiding::Update()
{
    return true;
}
