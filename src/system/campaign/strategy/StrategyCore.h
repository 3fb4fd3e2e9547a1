#pragma once
// CStrategyCore: the root of the strategic layer, reached through gpStrategyCore: rulers,
// strategic armies, ruins, diplomacy, events, strategic commands and the info panel. Made by
// the game construction after the game shell and deleted by its tear-down. Nothing fills it,
// so what other parts ask of the strategic game answers no or none.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/campaign/strategy/DiplomacyStore.h"
#include "system/campaign/strategy/EventHolder.h"
#include "system/campaign/strategy/HasabHolder.h"
#include "system/campaign/strategy/InfoPanelItem.h"
#include "system/campaign/strategy/SphereHolder.h"
#include "system/campaign/strategy/StrategyCommand.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptingModule.h"

#include <map>

class CForm;
class CHero;
class CHexaField;
class CRuin;
class CRuler;
class CSereg;
class CUnit;

// A strategic army by its player and its place in that player's list.
struct SSeregIndex
{
    int m_nPlayer = -1;
    int m_nSereg = -1;
};

class CStrategyCore : public CHasabHolder, public CSphereHolder, public CEventHolder
{
public:
    CStrategyCore() = default;
    ~CStrategyCore() override = default;

    // The strategic game is never running: a hero's level-up posts no notice.
    bool IsRunning() const { return false; }
    CRuler* GetRulerById(WORD nId) const;
    CSereg* GetSeregByIndex(const SSeregIndex& index) const;

    // The info panel: its notices and the current one, -1 for none.
    void AddInfoPanelItem(const CInfoPanelItem& item) { m_aInfoPanel.Add(item); }
    int GetInfoPanelCount() const { return m_aInfoPanel.GetCount(); }
    int GetInfoPanelCurrent() const { return m_nInfoPanelCurrent; }

    int GetRulerCount() const { return m_aRulers.GetCount(); }
    int GetRuinCount() const { return m_aRuins.GetCount(); }
    int GetFieldCount() const { return m_aFields.GetCount(); }
    int GetSeregCount() const { return m_aSeregs.GetCount(); }
    int GetCommandCount() const { return m_aCommands.GetCount(); }
    int GetScriptCount() const { return m_Scripts.GetScriptCount(); }
    const CDiplomacyStore& GetDiplomacy() const { return m_Diplomacy; }
    // The scalars the strategic game would keep, all 0.
    DWORD GetScalarSum() const { return m_anFirst[0] + m_anFirst[1] + m_nFlag + m_nSecond + m_anThird[0] + m_anThird[1]; }

private:
    DWORD m_anFirst[2] = {};
    CScriptingModule m_Scripts;
    BYTE m_nFlag = 0;
    AArray<CRuler*> m_aRulers;
    AArray<CRuin*> m_aRuins;
    CDiplomacyStore m_Diplomacy;
    std::map<DWORD, DWORD> m_mapFirst;
    AArray<CHexaField*> m_aFields;
    AArray<CHero*> m_aFirstHeroes;
    AArray<CHero*> m_aSecondHeroes;
    DWORD m_nSecond = 0;
    AArray<CStrategyCommand> m_aCommands;
    DWORD m_anThird[2] = {};
    AArray<CSereg*> m_aSeregs;
    AArray<CInfoPanelItem> m_aInfoPanel;
    int m_nInfoPanelCurrent = -1;
    std::map<CString, DWORD> m_mapNamed;
    std::map<DWORD, DWORD> m_mapLast;
};

// The strategic ruler of a unit or a form: none, as no ruler exists.
CRuler* GetNullRuler(const CUnit* pUnit);
CRuler* GetNullRuler(const CForm* pForm);

// Null outside a constructed game; the construction owns it.
inline CStrategyCore* gpStrategyCore = nullptr;
