#pragma once
// CScriptMission14TroopDivider: spreads the computer's forms over eleven defence nodes (four
// points on the walls, two reserves, the five victory locations). Every second each node's need
// rises to the human soldiers near it, forms that have arrived are taken into their node, and a
// node short of soldiers pulls one form that a neighbour can spare and sends it running there:
// first for nodes below their need, then for nodes below their upload maximum.

#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"
#include "system/scripting/scripts/mission14/DefenseNode.h"

class CForm;

class CScriptMission14TroopDivider : public IScriptBase
{
public:
    // From this version the record keeps the nodes' upload maxima and form lists.
    static constexpr int VERSION_NODES = 194;
    static constexpr int NODE_COUNT = 11;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION14_TROOP_DIVIDER; }

    bool BuildNodes();
    // A form taken out of a neighbour's stationed list for the node; null when none can be spared.
    CForm* UploadForm(SDefenseNode& node, bool bForced);
    void LogNodes() const;

    const AArray<SDefenseNode>& GetNodes() const { return m_aNodes; }
    AArray<SDefenseNode>& GetNodes() { return m_aNodes; }
    bool IsInitialised() const { return m_bInitialised; }

private:
    // The nodes' names, positions, minimums and links, without forms; false without the five
    // victory locations or the computer's AI.
    bool MakeNodes();
    void StationForms();
    // After a load: the stored maxima and lists on nodes made again.
    bool RestoreNodes();
    void UpdateNode(SDefenseNode& node);
    void Send(CForm* pForm, SDefenseNode& node);
    int CountSoldiers(const SDefenseNode& node) const;

    bool m_bInitialised = false;
    AArray<SDefenseNode> m_aNodes;
    // What a record of the current version held, until the next run puts it on the nodes.
    AArray<SDefenseNode> m_aLoaded;
};
