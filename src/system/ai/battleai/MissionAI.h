#pragma once
// CMissionAI: the battle AI of one computer player. It knows its player, keeps the lists of the
// visible enemy forms and of its own AI forms with their candidate armies, and places groups of
// forms in the deployment zones before the battle runs. The game step gives it one step a frame
// while the battle core is current and the AI is switched on.

#include "platform/mfc/String.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/battlenet/MovementVertex.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/IndexRecords.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CArmy;
class CDeployZone;
class CForm;
class CPlayer;

class CMissionAI : public ISerializable
{
public:
    // Where FindDeployPosition found the best place: the cell, the index of its zone in the
    // zone array, its squared distance to the nearest point and that point's index.
    struct SDeployPosition
    {
        MovementVertex* pCell = nullptr;
        int nZone = -1;
        float fDistanceSq = -1.0f;
        int nPoint = -1;
    };

    CMissionAI() = default;
    // Throws for a null player.
    explicit CMissionAI(CPlayer* pPlayer);
    ~CMissionAI() override = default;

    CMissionAI(const CMissionAI&) = delete;
    CMissionAI& operator=(const CMissionAI&) = delete;

    void Serialize(CSLBuffer& buffer) override = 0;
    virtual void _Do() = 0;
    virtual void Deploy(int nZoneArray) = 0;
    virtual int GetFormCount() const;
    virtual CForm* GetForm(int i) const;
    virtual int GetStateInfoCount() const { return 1; }
    virtual CString GetStateInfo(int nPage) const;
    // The kind the player's save stores before the AI.
    virtual int GetAIKind() const = 0;

    // One step: the form lists, then the kind's own step.
    void Do();

    CPlayer* GetPlayer() const { return m_pPlayer; }
    void SetPlayer(CPlayer* pPlayer);
    void RelinkPlayer(CPlayer* pPlayer);
    BYTE GetSide() const { return m_bSide; }
    bool IsEnemyPlayer(const CPlayer* pPlayer) const;

    int GetEnemyFormCount() const { return m_aEnemyForms.GetCount(); }
    CForm* GetEnemyForm(int i) const { return m_aEnemyForms.GetAtOrNull(i); }
    const AArray<CForm*>& GetEnemyForms() const { return m_aEnemyForms; }
    int GetOwnFormCount() const { return m_aOwnForms.GetCount(); }
    CForm* GetOwnForm(int i) const { return m_aOwnForms.GetAtOrNull(i); }
    const AArray<CForm*>& GetOwnForms() const { return m_aOwnForms; }
    const AArray<CSeregTest>& GetEnemySeregTests() const { return m_aEnemySeregTests; }
    const AArray<CSeregTest>& GetOwnSeregTests() const { return m_aOwnSeregTests; }
    // The enemy candidate army whose centre is nearest in the ground plane, the first of equals.
    const CSeregTest* GetNearestEnemySeregTest(const VECTOR& vPoint) const;
    // The net cell under the centre of the first (strongest) enemy candidate army.
    MovementVertex* GetStrongestEnemySeregCell() const;

    const AArray<SFormPlayerIndex>& GetDeployedFormIndices() const { return m_aDeployedFormIndices; }
    const AArray<CForm*>& GetDeployedForms() const { return m_aDeployedForms; }
    void SetDeployedForms(const AArray<CForm*>& aForms) { m_aDeployedForms = aForms; }
    int GetDeployZoneArray() const { return m_nDeployZoneArray; }
    // The zone array the placement searches; Deploy sets it before its tactic places groups.
    void SetDeployZoneArray(int nZoneArray) { m_nDeployZoneArray = nZoneArray; }

    // The visible living enemy forms and the player's AI forms, in list order.
    void RefreshFormLists();
    void Refresh() { RefreshFormLists(); }

    // Deployment placement. The army is made by its player and executes its creation item at
    // once: deployment happens before the battle runs.
    CArmy* CreateDeployArmy(const AArray<CForm*>& aForms, UINT nFormation, const VECTOR& vPlace,
                            const VECTOR& vFacing, UINT nArrangement, bool bImmediate);
    CArmy* CreateDeployArmyDefault(const AArray<CForm*>& aForms, UINT nFormation, UINT nArrangement, bool bImmediate);
    SDeployPosition FindDeployPosition(CArmy* pArmy, AArray<VECTOR> aPoints, int nStepLimit);
    bool CanPlaceArmyAt(CDeployZone* pZone, CArmy* pArmy, MovementVertex* pCell, const VECTOR& vTarget);
    bool IsDeployPlaceFree(CDeployZone* pZone, CForm* pForm, MovementVertex* pCell, const VECTOR& vFacing);
    void AddDeployedForms(const AArray<CForm*>& aForms);

protected:
    // The largest sampling step a zone's cells are searched with; -1 asks for the constant.
    static constexpr int DEFAULT_STEP_LIMIT = -1;

    // Samples the cells of one zone and keeps the best one in the result.
    void SearchDeployZone(int nZone, CArmy* pArmy, const AArray<VECTOR>& aPoints, int nStepLimit,
                          SDeployPosition& best);
    // The base's fields; a failed marker becomes "Mission0AI::<line>".
    void SerializeMissionAI(CSLBuffer& buffer);

    AArray<SFormPlayerIndex> m_aDeployedFormIndices;
    AArray<CForm*> m_aEnemyForms;
    AArray<CForm*> m_aOwnForms;
    AArray<CSeregTest> m_aEnemySeregTests;
    AArray<CSeregTest> m_aOwnSeregTests;
    BYTE m_bSide = 0;
    CPlayer* m_pPlayer = nullptr; // not owned
    BYTE m_bReservedFlag = 0;
    int m_nDeployZoneArray = 0;
    AArray<CForm*> m_aDeployedForms;
};
