#pragma once
// CScriptMultiPlayerTacticMode: the skirmish style of a two-player battle. Whenever a side
// takes a victory location from its holder or from nobody, each enemy of that side gets back
// its lowest-numbered lost form, made anew from its entry in the battle set-up. A form's slot is
// its place in its player's list when the script was made, which is also its entry's place in
// the set-up; forms made later have no slot. It ends once a side has won.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CPlayer;
struct SFormMapData;

class CScriptMultiPlayerTacticMode : public IScriptBase
{
public:
    // A location without holder, and a slot whose form is dead and not yet made anew.
    static constexpr int NOBODY = -1;
    static constexpr int LOST = -1;
    // Every made form starts with this many vassals, whom the entry's soldiers then replace.
    static constexpr int VASSAL_SOLDIERS = 12;
    static constexpr const char* REMADE_FORM_NAME = "Corwyn";

    using IntMap = AMap<int, int>;

    // Notes the locations' holders and gives every form of every player its slot.
    CScriptMultiPlayerTacticMode();

    // The holders, then the number of slot maps and each map: a map is its entry count and,
    // in key order, each key and value as a block of 4 bytes. A load that cannot be read
    // whole throws.
    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MULTIPLAYER_TACTIC_MODE; }

    // The slots of dead forms become lost.
    void ReleaseDeadSlots();

    const IntMap& GetLocationOwners() const { return m_mapLocationOwners; }
    int GetSlotMapCount() const { return m_aSlotMaps.GetCount(); }
    const IntMap& GetSlotMap(int nPlayer) const { return m_aSlotMaps[nPlayer]; }

private:
    static int GetOwnerIndex(int nLocation);
    // The enemies of the new holder each get back their lowest lost slot's form.
    void GiveBackLostForms(const CPlayer* pHolder);
    void GiveBackLostForm(CPlayer* pEnemy);
    // The new form's index in its player's list.
    static int RemakeForm(CPlayer* pPlayer, const SFormMapData& entry);
    static void SerializeMap(CSLBuffer& buffer, IntMap& map);

    IntMap m_mapLocationOwners;
    AArray<IntMap, const IntMap&> m_aSlotMaps;
};
