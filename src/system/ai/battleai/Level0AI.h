#pragma once
// CLevel0AI: the AI kind every computer player gets. Beside its base it owns the tactic and the
// fight commander, keeps the three battle ratios (strength, victory points, caution) and the
// AI's switches, and takes the forced orders through which the console and the mission scripts
// steer it. Its step reads no clock: the first call after creation does nothing, the second
// fetches the forms and chooses the tactic, every later one runs the whole step.

#include "platform/d3d9/Math.h"
#include "system/ai/battleai/MissionAI.h"

class CAISeregBase;
class CBattleAIFightCommander;
class CBattleAITacticBase;
class CLogger;
class CVictoryLocationBase;

class CLevel0AI : public CMissionAI
{
public:
    static constexpr int AI_KIND = 1;
    static constexpr int FIRST_SEREG_ID = 44;

    CLevel0AI();
    // Throws for a null player.
    explicit CLevel0AI(CPlayer* pPlayer);
    ~CLevel0AI() override;

    // The whole AI; a failed marker becomes "Level0AI::<line>".
    void Serialize(CSLBuffer& buffer) override;
    void _Do() override;
    void Deploy(int nZoneArray) override;
    int GetFormCount() const override { return m_aControlledForms.GetCount(); }
    CForm* GetForm(int i) const override { return m_aControlledForms.GetAtOrNull(i); }
    int GetStateInfoCount() const override;
    CString GetStateInfo(int nPage) const override;
    int GetAIKind() const override { return AI_KIND; }

    // After the core has restored the links of a loaded battle: lists, ratios and candidates.
    void RefreshAfterLoad();
    void SetControlledForms(const AArray<CForm*>& aForms) { m_aControlledForms = aForms; }
    const AArray<CForm*>& GetControlledForms() const { return m_aControlledForms; }
    CForm* GetControlledForm(int i) const { return m_aControlledForms.GetAtOrNull(i); }
    const AArray<SFormPlayerIndex>& GetControlledFormIndices() const { return m_aControlledFormIndices; }
    int GetNextSeregId() { return m_nNextSeregId++; }
    // The army's index in the tactic's army list; -1 without a tactic or when it is not there.
    int GetSeregIndex(const CAISeregBase* pSereg) const;
    // The identifiers of the tactic's idle armies; empty without a tactic.
    AArray<int> GetIdleSeregIds() const;
    // The identifiers of the tactic's armies, in list order, and of the first guard army of the
    // victory location; empty and -1 while the tactic lists no armies.
    AArray<int> GetSeregIds() const;
    int GetGuardSeregIdOfVL(int nVL) const;
    // The tactic's army at the index, null outside its list or without a tactic.
    CAISeregBase* GetSereg(int nIndex) const;
    // A copy of the tactic's army list; empty without a tactic.
    AArray<CAISeregBase*> GetSeregs() const;
    // Whether the army of the identifier exists and takes part in a fight.
    bool IsSeregInFight(int nId) const;

    CBattleAIFightCommander* GetFightCommander() const { return m_pFightCommander; }
    CBattleAITacticBase* GetTactic() const { return m_pTactic; }
    bool IsDeployed() const { return m_bDeployed; }
    float GetOwnStrength() const { return m_fOwnStrength; }
    float GetEnemyStrength() const { return m_fEnemyStrength; }
    // Own over enemy strength; 1000 when the enemy's is below 0.01.
    float GetStrengthRatio() const;
    float GetVPRatio() const { return m_fVPRatio; }
    float GetCaution() const { return m_fCaution; }
    float GetGuardingRatioOffense() const { return m_fGuardRatioOffense; }
    float GetGuardingRatioDefense() const { return m_fGuardRatioDefense; }
    bool AreTrapsEnabled() const { return m_bTrapsEnabled; }
    bool AreSpellsEnabled() const { return m_bSpellsEnabled; }
    bool GetAIFlag3() const { return m_bFightOptionA; }
    bool GetAIFlag4() const { return m_bFightOptionB; }
    bool IsRangeFightEnabled() const { return m_bRangeFight; }
    bool GetStayPut() const { return m_bStayPut; }
    bool IsVLLeavable(int nVL) const { return !m_aKeptVLs.Contains(nVL); }

    // Lines on the AI's channel, flushed at once.
    // Whether the AI's lines reach the log: a line costs its making only then.
    bool IsLogging() const;
    void Log(const CString& sText) const;
    // A fixed line, made into a string only when it reaches the log.
    void Log(const char* pszText) const;
    void LogSereg(int nId, const CString& sText) const;
    void LogSeregNumber(int nId, const CString& sText, int nNumber) const;
    void LogSeregText(int nId, const CString& sText, const CString& sMore) const;

    // The battle ratios.
    void UpdateStrengths();
    void UpdateVPRatio();
    void UpdateCaution();
    void ChooseTactic();

    // Victory-location queries over the core's list.
    VECTOR GetVLCentre() const;
    void SetVLCentreOnVLs();
    void SetFrontCentreOnVLs();
    VECTOR GetEnemyFormCentre() const;
    VECTOR GetOwnFormCentre() const;
    CString GetVLStateText() const;
    AArray<int> GetVLsNear(const VECTOR& vPosition, float fRadius) const;
    CVictoryLocationBase* GetNearestVL(const VECTOR& vPosition) const;
    bool CanEnemyReachVL(int nVL) const;
    bool CanTakeVL(int nVL, bool bDouble) const;

    // Deployment: a free place for the group in the AI's zones, nearest the VL centre, and its
    // army made there; false without a place.
    bool DeployForms(const AArray<CForm*>& aForms, int& nZone, CArmy*& pArmy);
    void PlaceFormsAt(CArmy* pArmy);

    // Forced orders and script controls. Army orders name an army by its identifier and answer
    // false (or -1) when no army has it.
    bool Shutdown();
    bool SetTrapsEnabled(bool bOn);
    bool SetSpellsEnabled(bool bOn);
    // The identifier of the tactic's largest army; -1 without a tactic or armies.
    int GetLargestSeregId() const;
    bool ForceRetreat(int nSeregId);
    bool ForceNeedSupport(int nSeregId, float fStrength);
    bool ForceAttackVL(int nSeregId, int nVL);
    bool ForceAttackPoint(int nSeregId, MovementVertex* pCell);
    bool ForceAttackSereg1(int nSeregId);
    bool ForceAttackSereg2(int nSeregId);
    bool ForceBeBrave(int nSeregId);
    bool ForceAttackVLByRoute(int nSeregId, int nVL, const AArray<D3DXVECTOR2>& aWayPoints);
    void ReceiveForms(const AArray<CForm*>& aForms);
    int ReceiveArmy(CArmy* pArmy);
    bool ReleaseForms(const AArray<CForm*>& aForms);
    bool ReleaseFormFromSereg(int nSeregId, CForm* pForm);
    bool AddFormToSereg(int nSeregId, CForm* pForm);
    void SetGuardingFormsMaxRatios(float fOffense, float fDefense);
    void SetCautionBaseValue(float fBase) { m_fCautionBase = fBase; }
    void SetRangeFightEnabled(bool bOn) { m_bRangeFight = bOn; }
    void SetStayPut(bool bOn) { m_bStayPut = bOn; }
    void KeepAllVLs();
    void ClearKeptVLs() { m_aKeptVLs.RemoveAll(); }

private:
    void StepOnce(int nFrame);
    void DeployTactics(int nZoneArray);
    bool DeployWith(int nKind, const char* pszChooseError, const char* pszDeployError, int nZoneArray);
    void Fail(const CString& sStatus);
    // The forms become the AI's own and controlled ones, each once.
    void TakeForms(const AArray<CForm*>& aForms);
    CVictoryLocationBase* LocationOrThrow(int nVL, int nNegativeLine, int nMissingLine) const;
    void Store(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);

    AArray<SFormPlayerIndex> m_aControlledFormIndices;
    int m_nNextSeregId = FIRST_SEREG_ID;
    CBattleAIFightCommander* m_pFightCommander = nullptr; // owned
    CBattleAITacticBase* m_pTactic = nullptr;             // owned
    float m_fOwnStrength = 0.0f;
    float m_fEnemyStrength = 0.0f;
    float m_fVPRatio = 0.0f;
    float m_fCaution = 0.0f;
    AArray<CForm*> m_aControlledForms;
    CString m_sStatus = "No AI error";
    bool m_bError = false;
    bool m_bDeployed = false;
    CLogger* m_pLogger = nullptr; // the core's
    int m_nFrame = 0;
    bool m_bEnabled = true;
    bool m_bTrapsEnabled = true;
    bool m_bSpellsEnabled = true;
    bool m_bFightOptionA = true;
    bool m_bFightOptionB = true;
    AArray<int> m_aKeptVLs;
    float m_fGuardRatioOffense = 0.0f;
    float m_fGuardRatioDefense = 0.0f;
    float m_fCautionBase = 0.0f;
    bool m_bRangeFight = false;
    bool m_bStayPut = false;
};
