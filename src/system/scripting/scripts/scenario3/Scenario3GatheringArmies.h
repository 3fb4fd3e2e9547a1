#pragma once
// CScriptScenario3GatheringArmies: the eight waves of scenario 3. Three points at the map's edge
// each count down a random time; when one runs out, a wave of two or three computer forms of
// randomly chosen kinds appears there as one army, which walks the point's waypoints to the
// gathering point and joins the army gathered there, turned toward the place the human holds.
// An army disturbed on its way goes to the computer's AI, sent to the gathering point; the
// gathered army goes to the AI when disturbed. After the last wave, with no army on its way,
// every army of the AI attacks the place.

#include "system/forces/players/ArmyLink.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CArmy;
class CEgysegtulajdonsag;
class CLevel0AI;

class CScriptScenario3GatheringArmies : public IScriptBase
{
public:
    static constexpr int WAVE_COUNT = 8;
    static constexpr float ARRIVAL_RADIUS = 500.0f;
    static constexpr float ALARM_RANGE = 2000.0f;
    static constexpr float GATHERED_ALARM_RANGE = 800.0f;

    struct SAppearUnitData
    {
        const CEgysegtulajdonsag* pTemplate = nullptr; // a shared unit template
        int nWeight = 0;
    };
    struct SArmyData
    {
        CArmyLink army; // the computer's, by player and id: an order may delete it
        AArray<VECTOR> aWaypoints; // still to walk, the gathering point last
    };
    struct SAppearPositionData
    {
        VECTOR vPosition;
        AArray<VECTOR> aWaypoints;
        DWORD nCountdown = 0;
    };

    CScriptScenario3GatheringArmies();
    ~CScriptScenario3GatheringArmies() override;
    CScriptScenario3GatheringArmies(const CScriptScenario3GatheringArmies&) = delete;
    CScriptScenario3GatheringArmies& operator=(const CScriptScenario3GatheringArmies&) = delete;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO3_GATHERING_ARMIES; }

    // A template drawn by the weights; null for an empty table.
    const CEgysegtulajdonsag* PickUnitTemplate() const;
    // The template of a roll of 0 to 99: the first entry whose running sum of weights is above
    // it; null past the sum.
    const CEgysegtulajdonsag* TemplateForRoll(int nRoll) const;
    // A wave at the point, as one army; null when a form found no template.
    CArmy* SpawnWave(const VECTOR& vAt) const;

    bool IsFirstRunPending() const { return m_bFirstRunPending; }
    int GetWavesSpawned() const { return m_nWavesSpawned; }
    const VECTOR& GetGatheringPoint() const { return m_vGatheringPoint; }
    CArmy* GetGatheredArmy() const { return m_pGatheredArmy; }
    const AArray<SArmyData>& GetArmiesOnTheWay() const { return m_aOnTheWay; }
    const AArray<SAppearPositionData>& GetAppearPoints() const { return m_aAppearPoints; }
    AArray<SAppearUnitData>& GetUnitTable() { return m_aUnitTable; }

private:
    void StartFirstCountdowns();
    void SpawnWaves();
    // False ends the script.
    bool WatchArmiesOnTheWay(CLevel0AI& ai);
    bool SendDisturbedArmy(CLevel0AI& ai, SArmyData& record);
    bool JoinGatheredArmy(CArmy* pArmy);
    void WatchGatheredArmy();
    bool FinalAttack(CLevel0AI& ai);
    void SerializeFields(CSLBuffer& buffer);
    void SerializeArmiesOnTheWay(CSLBuffer& buffer);
    void SerializeAppearPoints(CSLBuffer& buffer);

    bool m_bFirstRunPending = true;
    int m_nWavesSpawned = 0;
    VECTOR m_vGatheringPoint;
    CArmyLink m_pGatheredArmy;
    AArray<SArmyData> m_aOnTheWay;
    AArray<SAppearPositionData> m_aAppearPoints;
    AArray<SAppearUnitData> m_aUnitTable;
};
