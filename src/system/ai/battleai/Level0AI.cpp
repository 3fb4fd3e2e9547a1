/*
 * Drives a computer player's battle: it places the forms through a tactic, then on each full step
 * rebuilds the army tests of both sides, refreshes the battle ratios and hands control to the
 * tactic. A tactic that deployed successfully is kept when the steps begin; otherwise a new one is
 * made then. Caution is worked out from the strengths and the victory point ratio, so those two
 * are updated before it. Exceptions in a step or a deployment end in the log and the status text,
 * while a failure reported through Fail also stops all later steps.
 */
#include "system/ai/battleai/Level0AI.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/BattleAIFightHelper.h"
#include "system/ai/battleai/tactics/BattleAITacticBase.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/SimulationOrderScope.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace
{
const char* const SOURCE = "System/Ai/BattleAI/Level0AI";
const char* const MISSIONAI_SOURCE = "System/Ai/BattleAI/MissionAI";
const char* const GENERAL_CHOOSE_FAILED = "ERROR! Tactic choose( Altalanos ) failed";

// The core's victory locations; a loop over them meets no null entry.
const AArray<CVictoryLocationBase*>& Locations(int nLoopLine)
{
    // Static because a reference to it is returned. Callers can loop over the result without
    // testing for a core themselves.
    static const AArray<CVictoryLocationBase*> aNone;
    if (!gpCore)
        return aNone;
    const AArray<CVictoryLocationBase*>& aLocations = gpCore->GetVictoryLocations();
    // The whole list is checked before it is handed out, so a null entry throws before the caller
    // has handled any location. The line number passed in tells the callers apart in the
    // exception.
    for (const CVictoryLocationBase* pLocation : aLocations)
        if (!pLocation)
            throw SQBException(SOURCE, nLoopLine);
    return aLocations;
}

VECTOR MeanPosition(const AArray<CForm*>& aForms)
{
    // Leaves before the division by the count, which would be 0.
    if (aForms.GetCount() == 0)
        return VECTOR();
    VECTOR vSum;
    for (const CForm* pForm : aForms)
        vSum += pForm->GetPosition();
    const float fCount = static_cast<float>(aForms.GetCount());
    return VECTOR(vSum.x / fCount, vSum.y / fCount, vSum.z / fCount);
}

// The integer the battle net's record of the location carries beside its kind.
int ExtraValueOf(const CVictoryLocationBase& location)
{
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    const SVictoryLocation* pRecord = pNet ? pNet->GetVictoryLocation(location.GetNetIndex()) : nullptr;
    return pRecord ? static_cast<int>(pRecord->m_uValue) : 0;
}

float VPIncomeOf(const CPlayer* pPlayer)
{
    float fIncome = 0.0f;
    // The player is tested as well because a location without an owner would otherwise match a
    // null player and count as its income.
    for (CVictoryLocationBase* pLocation : Locations(509))
        if (pPlayer && pLocation->GetOwner() == pPlayer)
            fIncome += pLocation->GetEffectiveVictoryPoints();
    return fIncome;
}

// The incomes worked out in the stretch of the core's pass that is open now: the next computer
// player's step asks for the same two sides' incomes, and nothing between the players' steps
// changes who holds a location or what it brings. Outside every pass each asking works it out.
class CKeptVPIncomes
{
public:
    static float Of(const CPlayer* pPlayer)
    {
        const std::uint64_t nStretch = CSimulationOrderScope::GetStretch();
        // 0 also marks the unused entries of the store, so it must not be looked up there: a null
        // player would match a blank entry.
        if (nStretch == 0)
            return VPIncomeOf(pPlayer);
        // One store for each thread, so the lookup needs no lock.
        static thread_local CKeptVPIncomes s_kept;
        return s_kept.In(nStretch, pPlayer);
    }

private:
    struct SIncome
    {
        std::uint64_t nStretch = 0;
        const CPlayer* pPlayer = nullptr;
        float fIncome = 0.0f;
    };
    static constexpr std::size_t KEPT = 4;

    float In(std::uint64_t nStretch, const CPlayer* pPlayer)
    {
        // Both stretch and player must match. Entries from an earlier stretch stop matching by
        // themselves, so nothing has to be cleared when a new one opens.
        for (const SIncome& kept : m_aKept)
            if (kept.nStretch == nStretch && kept.pPlayer == pPlayer)
                return kept.fIncome;
        const float fIncome = VPIncomeOf(pPlayer);
        m_aKept[m_nNext] = {nStretch, pPlayer, fIncome};
        // The entries are reused in a ring: after index 3 comes 0, and the oldest income is
        // overwritten.
        m_nNext = (m_nNext + 1) % KEPT;
        return fIncome;
    }

    std::array<SIncome, KEPT> m_aKept{};
    std::size_t m_nNext = 0;
};
} // namespace

// The constant table must be loaded before an AI is created. The fight commander is handed this
// object while later members are still uninitialised, so its constructor must not read them.
CLevel0AI::CLevel0AI()
    : m_pFightCommander(new CBattleAIFightCommander(this)),
      m_pLogger(gpCore && gpCore->GetLogger() ? gpCore->GetLogger() : CLogger::GetCurrent()),
      m_fGuardRatioOffense(gpConstArray->GetFloat(BATTLEAI_GUARDINGFORMS_MAX_RATIO_INOFFENSE)),
      m_fGuardRatioDefense(gpConstArray->GetFloat(BATTLEAI_GUARDINGFORMS_MAX_RATIO_INDEFENSE)),
      m_fCautionBase(gpConstArray->GetFloat(BATTLEAI_CAUTION_BASEVALUE))
{
}

CLevel0AI::CLevel0AI(CPlayer* pPlayer) : CLevel0AI()
{
    // The delegated constructor has finished by now, so a throw here still runs the destructor and
    // the fight commander is freed.
    if (!pPlayer)
        throw SQBException(MISSIONAI_SOURCE, 20);
    m_pPlayer = pPlayer;
}

CLevel0AI::~CLevel0AI()
{
    // The tactic is freed second, so its destructor must not reach for the fight commander.
    delete m_pFightCommander;
    delete m_pTactic;
}

// The step

void CLevel0AI::_Do()
{
    // Counted before the tests, so calls that return early use up numbers too.
    const int n = ++m_nFrame;
    if (!m_bEnabled || m_bError || n == 1)
        return;
    try
    {
        StepOnce(n);
    }
    catch (const SQBException& exception)
    {
        const CString sText = exception.GetText();
        if (m_pLogger)
            m_pLogger->Log(LOG_AI, 0, "%s", sText.GetString());
        // The error flag stays unset, so the next call tries a full step again. Only Fail stops
        // the AI for good.
        m_sStatus.Format("ERROR! %s!", sText.GetString());
    }
    catch (...)
    {
        if (m_pLogger)
            m_pLogger->Log(LOG_AI, 0, "UNEXPECTED EXCEPTION IN CLevel0AI::_Do!");
        m_sStatus = "ERROR! UNEXPECTED EXCEPTION!";
    }
}

void CLevel0AI::StepOnce(int nFrame)
{
    // Has a name so that it lives until the step returns; an unnamed temporary would end on this
    // very line.
    const CFightValueScope keptValues;
    if (nFrame == 2)
    {
        RefreshFormLists();
        // Needs the refreshed lists from the line above. The controlled forms are a list of their
        // own and can later differ from the own forms.
        m_aControlledForms = m_aOwnForms;
    }
    const float fDistance = gpConstArray->GetFloat(BATTLEAI_SEREGTEST_CSAPATTAVOLSAG);
    CSeregTest::BuildList(m_aEnemySeregTests, m_aEnemyForms, fDistance);
    CSeregTest::BuildList(m_aOwnSeregTests, m_aOwnForms, fDistance);
    CSeregTest::SortList(m_aEnemySeregTests, CSeregTest::SORT_ALL);
    CSeregTest::SortList(m_aOwnSeregTests, CSeregTest::SORT_ALL);
    if (nFrame == 2)
        ChooseTactic();
    UpdateStrengths();
    UpdateVPRatio();
    UpdateCaution();
    if (m_pTactic)
        m_pTactic->Do();
}

// The lists are fetched first because the army tests below are built from them. The tests stay
// unsorted here; the next full step builds them again and sorts them.
void CLevel0AI::RefreshAfterLoad()
{
    Refresh();
    UpdateStrengths();
    UpdateVPRatio();
    UpdateCaution();
    const float fDistance = gpConstArray->GetFloat(BATTLEAI_SEREGTEST_CSAPATTAVOLSAG);
    CSeregTest::BuildList(m_aOwnSeregTests, m_aOwnForms, fDistance);
    CSeregTest::BuildList(m_aEnemySeregTests, m_aEnemyForms, fDistance);
}

// Deployment and the tactic

void CLevel0AI::Fail(const CString& sStatus)
{
    m_sStatus = sStatus;
    Log(sStatus);
    // From now on _Do returns before doing any work; no code here clears the flag.
    m_bError = true;
}

// A caught exception changes only the status and the log, so the steps of the battle still run
// afterwards. Failures that DeployTactics reports through Fail do stop them.
void CLevel0AI::Deploy(int nZoneArray)
{
    try
    {
        DeployTactics(nZoneArray);
    }
    catch (const SQBException& exception)
    {
        if (m_pLogger)
            m_pLogger->Log(LOG_AI, 0, "%s", exception.GetText().GetString());
        m_sStatus = "ERROR! See log for details!";
    }
    catch (...)
    {
        if (m_pLogger)
            m_pLogger->Log(LOG_AI, 0, "UNEXPECTED EXCEPTION IN CLevel0AI::Deploy!");
        m_sStatus = "ERROR! See log for details!";
    }
}

void CLevel0AI::DeployTactics(int nZoneArray)
{
    RefreshFormLists();
    m_aControlledForms = m_aOwnForms;
    // An AI without forms is no error: the present tactic, the deployed flag and the status stay
    // as they are.
    if (m_aControlledForms.GetCount() == 0)
        return;
    UpdateStrengths();
    m_nDeployZoneArray = nZoneArray;
    delete m_pTactic;
    m_pTactic = CreateTactic(this, CBattleAITacticBase::KIND_GENERAL);
    m_aDeployedForms.RemoveAll();
    if (!m_pTactic)
    {
        Fail(GENERAL_CHOOSE_FAILED);
        return;
    }
    if (gpCore->GetVictoryLocations().GetCount() == 0)
    {
        Fail("ERROR! No VL defined!");
        return;
    }
    if (m_pTactic->Deploy(nZoneArray))
    {
        // Tells ChooseTactic to keep this tactic and the places it has given the forms.
        m_bDeployed = true;
        return;
    }
    Log("ERROR! Deploy( Altalanos ) failed, trying tactic Megoszto");
    // The dividing tactic places the same forms again, so the failed attempt leaves no army
    // holding them and none placed.
    m_pTactic->DissolveSeregs();
    m_aDeployedForms.RemoveAll();
    // The result needs no test, since DeployWith has already set either the deployed flag or the
    // error.
    DeployWith(CBattleAITacticBase::KIND_DIVIDING, "ERROR! Tactic choose( Megoszto ) failed",
               "ERROR! Deploy( Megoszto ) failed", nZoneArray);
}

// Replaces the owned tactic with one of the given kind. If that one cannot deploy it stays in the
// member, to be freed by the next replacement or the destructor.
bool CLevel0AI::DeployWith(int nKind, const char* pszChooseError, const char* pszDeployError, int nZoneArray)
{
    delete m_pTactic;
    m_pTactic = CreateTactic(this, nKind);
    if (!m_pTactic)
    {
        Fail(pszChooseError);
        return false;
    }
    if (!m_pTactic->Deploy(nZoneArray))
    {
        Fail(pszDeployError);
        return false;
    }
    m_bDeployed = true;
    return true;
}

void CLevel0AI::ChooseTactic()
{
    // Initial targets are set last, once ratios and distance classes are fresh. In a new battle
    // the victory point ratio and caution would otherwise still be at their starting 0.
    UpdateStrengths();
    UpdateVPRatio();
    UpdateCaution();
    SetVLCentreOnVLs();
    SetFrontCentreOnVLs();
    if (m_bDeployed && m_pTactic)
    {
        m_pTactic->SetInitialTargets(true);
        return;
    }
    delete m_pTactic;
    m_pTactic = CreateTactic(this, CBattleAITacticBase::KIND_GENERAL);
    if (!m_pTactic)
    {
        Fail(GENERAL_CHOOSE_FAILED);
        return;
    }
    m_pTactic->SetInitialTargets(false);
}

// The ratios

void CLevel0AI::UpdateStrengths()
{
    m_fOwnStrength = m_pFightCommander->GetOwnStrength(true, true);
    m_fEnemyStrength = m_pFightCommander->GetEnemyStrength(true, true);
}

float CLevel0AI::GetStrengthRatio() const
{
    // Also guards the division. With both sides at 0 the answer is 1000, not 1.
    if (m_fEnemyStrength < 0.01f)
        return 1000.0f;
    return m_fOwnStrength / m_fEnemyStrength;
}

// Compares how long each side still needs to reach its maximum; above 1 the AI is ahead. With a
// modifier of 1, 400 points to go at income 9 take 400 / 10 = 40, and the enemy's 600 at income 5
// take 600 / 6 = 100, so the ratio is 2.5. Only the first enemy is looked at.
void CLevel0AI::UpdateVPRatio()
{
    const AArray<CCore::SVictoryPointsData>& aRecords = *gpCore->GetVictoryPointsArray();
    const CPlayer* pEnemy = m_pPlayer ? m_pPlayer->GetEnemy(0) : nullptr;
    // Without a record for both sides nobody is ahead.
    const int nOwn = m_pPlayer ? m_pPlayer->GetIndex() : -1;
    const int nEnemy = pEnemy ? pEnemy->GetIndex() : -1;
    // The records are indexed by player index. The -1 of a missing player is turned away here
    // together with an index past the end.
    if (aRecords.GetCount() < 2 || nOwn < 0 || nOwn >= aRecords.GetCount() || nEnemy < 0 ||
        nEnemy >= aRecords.GetCount())
    {
        m_fVPRatio = 1.0f;
        return;
    }
    const CCore::SVictoryPointsData& own = aRecords[nOwn];
    const CCore::SVictoryPointsData& enemy = aRecords[nEnemy];
    const float fOwnIncome = CKeptVPIncomes::Of(m_pPlayer);
    const float fEnemyIncome = CKeptVPIncomes::Of(pEnemy);
    const float m = gpConstArray->GetFloat(BATTLEAI_VPRATIO_MODIFIER);
    // A modifier above 0 keeps the divisor from being 0 for a side that holds no locations.
    const float fEnemyTime = (enemy.flMaximum - enemy.flShown) / (m + fEnemyIncome);
    const float fOwnTime = (own.flMaximum - own.flShown) / (m + fOwnIncome);
    // The enemy is tested first, so when both sides are at their maximum the ratio is 0, as if the
    // AI were behind. The second test keeps the division below from a divisor near 0.
    if (fEnemyTime < 0.1f)
        m_fVPRatio = 0.0f;
    else if (fOwnTime < 0.01f)
        m_fVPRatio = 100.0f;
    else
        m_fVPRatio = fEnemyTime / fOwnTime;
}

// Reads the strengths and the victory point ratio as last stored, so UpdateStrengths and
// UpdateVPRatio must run before it.
void CLevel0AI::UpdateCaution()
{
    const float r = GetStrengthRatio();
    // Without own strength the AI is as careful as it gets; the formula would divide by 0.
    if (r < 0.01f)
    {
        m_fCaution = 2.0f;
        return;
    }
    // Caution equals the base when both ratios are equal, and with a positive deviation it grows
    // as the AI leads in points or is weaker in strength. With base 1, deviation 0.5, victory
    // point ratio 1 and strength ratio 0.5 it is 1 + 0.5 * (2 - 1) = 1.5.
    const float c = m_fCautionBase + gpConstArray->GetFloat(BATTLEAI_CAUTION_DEVIATION) *
                                         (m_fVPRatio / r * m_fCautionBase - m_fCautionBase);
    m_fCaution = c >= 2.0f ? 2.0f : c;
}

// Victory locations

VECTOR CLevel0AI::GetVLCentre() const
{
    const AArray<CVictoryLocationBase*>& aLocations = Locations(1159);
    if (aLocations.GetCount() == 0)
        return VECTOR();
    VECTOR vSum;
    for (const CVictoryLocationBase* pLocation : aLocations)
        vSum += PositionOf(*pLocation);
    const float fCount = static_cast<float>(aLocations.GetCount());
    return VECTOR(vSum.x / fCount, vSum.y / fCount, vSum.z / fCount);
}

void CLevel0AI::SetVLCentreOnVLs()
{
    const VECTOR vCentre = GetVLCentre();
    for (CVictoryLocationBase* pLocation : Locations(1061))
        pLocation->ComputeDistanceClassA(vCentre);
}

void CLevel0AI::SetFrontCentreOnVLs()
{
    // A side without forms has no centre, so no front can be drawn and the locations keep their
    // earlier class.
    if (m_aEnemyForms.GetCount() == 0 || m_aOwnForms.GetCount() == 0)
        return;
    const VECTOR vEnemy = GetEnemyFormCentre();
    const VECTOR vOwn = GetOwnFormCentre();
    // Halfway between the two mean positions, however many forms stand on each side: centres at x
    // 100 and 500 put the front at 300.
    const VECTOR vFront((vEnemy.x + vOwn.x) * 0.5f, (vEnemy.y + vOwn.y) * 0.5f, (vEnemy.z + vOwn.z) * 0.5f);
    for (CVictoryLocationBase* pLocation : Locations(1181))
        pLocation->ComputeDistanceClassB(vFront);
}

VECTOR CLevel0AI::GetEnemyFormCentre() const
{
    return MeanPosition(m_aEnemyForms);
}

VECTOR CLevel0AI::GetOwnFormCentre() const
{
    return MeanPosition(m_aOwnForms);
}

CString CLevel0AI::GetVLStateText() const
{
    CString sText;
    const AArray<CVictoryLocationBase*>& aLocations = Locations(1349);
    for (int i = 0; i < aLocations.GetCount(); ++i)
    {
        const CVictoryLocationBase& location = *aLocations[i];
        const int nPoints = location.GetVictoryPoints();
        const int nCentre = location.GetDistanceClassA();
        const int nFront = location.GetDistanceClassB();
        // Victory points count double: 3 points with classes 1 and 2 give 6 + 1 + 2 = 9.
        const int nWeighted = 2 * nPoints + nCentre + nFront;
        const char* pszFormat = "%d:NO %d(%d %d %d %d)  ";
        // The player is tested too, or a location without an owner would be marked AI when there
        // is no player. Any other owner gets the EN mark, without a test for enmity.
        if (location.GetOwner() == m_pPlayer && m_pPlayer)
            pszFormat = "%d:AI %d (%d %d %d %d)  ";
        else if (location.GetOwner())
            pszFormat = "%d:EN %d (%d %d %d %d)  ";
        CString sEntry;
        sEntry.Format(pszFormat, i, nWeighted, nPoints, nCentre, nFront, ExtraValueOf(location));
        sText += sEntry;
    }
    return sText;
}

AArray<int> CLevel0AI::GetVLsNear(const VECTOR& vPosition, float fRadius) const
{
    AArray<int> aNear;
    const AArray<CVictoryLocationBase*>& aLocations = Locations(1242);
    // Both sides are squared, which saves the root; a location exactly at the radius is left out.
    // The numbers returned are indices into the core's list and hold only while that list is
    // unchanged.
    for (int i = 0; i < aLocations.GetCount(); ++i)
        if (DistanceSq2D(PositionOf(*aLocations[i]), vPosition) < fRadius * fRadius)
            aNear.Add(i);
    return aNear;
}

// Null only when there are no locations. DetectVLRace relies on this and treats null as an error
// after checking the count.
CVictoryLocationBase* CLevel0AI::GetNearestVL(const VECTOR& vPosition) const
{
    CVictoryLocationBase* pNearest = nullptr;
    float fBest = 0.0f;
    for (CVictoryLocationBase* pLocation : Locations(1308))
    {
        const float d = DistanceSq2D(PositionOf(*pLocation), vPosition);
        // Among equals the last one.
        if (!pNearest || d <= fBest)
        {
            pNearest = pLocation;
            fBest = d;
        }
    }
    return pNearest;
}

// Takes two line numbers so that the exception tells a negative index from one with no location
// behind it.
CVictoryLocationBase* CLevel0AI::LocationOrThrow(int nVL, int nNegativeLine, int nMissingLine) const
{
    if (nVL < 0)
        throw SQBException(SOURCE, nNegativeLine);
    CVictoryLocationBase* pLocation = gpCore ? gpCore->GetVictoryLocations().GetAtOrNull(nVL) : nullptr;
    if (!pLocation)
        throw SQBException(SOURCE, nMissingLine);
    return pLocation;
}

bool CLevel0AI::CanEnemyReachVL(int nVL) const
{
    const CVictoryLocationBase* pLocation = LocationOrThrow(nVL, 1254, 1261);
    return m_pFightCommander->AnyEnemyFormCanReach(
        PositionOf(*pLocation), gpConstArray->GetInt(BATTLEAI_STRENGTH_RATIO_ARRIVETIME_LARGESEREG), false);
}

// True when the location is not the AI's own and no enemy form can get there in time. Doubling the
// time makes the test stricter: with a limit of 30, an enemy 45 away does not matter, but with 60
// it does.
bool CLevel0AI::CanTakeVL(int nVL, bool bDouble) const
{
    const CVictoryLocationBase* pLocation = LocationOrThrow(nVL, 1273, 1280);
    if (m_pPlayer && pLocation->GetOwner() == m_pPlayer)
        return false;
    int nTime = gpConstArray->GetInt(BATTLEAI_STRENGTH_RATIO_ARRIVETIME_SMALLSEREG);
    if (bDouble)
        nTime *= 2;
    return !m_pFightCommander->AnyEnemyFormCanReach(PositionOf(*pLocation), nTime, true);
}

// State pages and logging

int CLevel0AI::GetStateInfoCount() const
{
    if (!m_bEnabled || !m_pTactic)
        return 1;
    // Five fixed pages and one for each army: with 3 armies there are 8 pages, numbered 0 to 7.
    // Without a tactic only the status page is counted.
    return m_pTactic->GetSeregCount() + 5;
}

CString CLevel0AI::GetStateInfo(int nPage) const
{
    if (!m_bEnabled)
        return "AI WAS SHUT DOWN";
    CString sText;
    switch (nPage)
    {
    case 0:
        sText.Format("%s", m_sStatus.GetString());
        break;
    case 1:
        sText.Format("Strength Ratio: %4.2f  VP Ratio: %4.2f Caution: %4.2f", static_cast<double>(GetStrengthRatio()),
                     static_cast<double>(m_fVPRatio), static_cast<double>(m_fCaution));
        break;
    case 2:
        if (m_pTactic)
            sText.Format("Tactic:  %s( %s ) ", m_pTactic->GetName().GetString(),
                         GetTacticModeName(m_pTactic->GetMode()).GetString());
        else
            sText = "No tactic ";
        break;
    case 3:
        if (m_pTactic)
            sText.Format("VL state:  %s", GetVLStateText().GetString());
        break;
    case 4:
        if (m_pTactic)
            sText.Format("VL plan:  %s", m_pTactic->GetVLPlanText().GetString());
        else
            sText = "No VL plan";
        break;
    default:
        // Page 5 shows the army at index 0. A negative page also lands in this branch and gives an
        // empty text.
        if (nPage >= 5)
            sText = m_pTactic ? m_pTactic->GetSeregText(nPage - 5) : CString("No Sereg");
        break;
    }
    return sText;
}

bool CLevel0AI::IsLogging() const
{
    // Ordinary lines are written at level 1, so the threshold must be at least that. The exception
    // lines of _Do and Deploy use level 0 and do not pass through this test.
    const unsigned char nThreshold = CLogger::GetThreshold(LOG_AI);
    return m_pLogger && nThreshold != CLogger::CHANNEL_OFF && nThreshold >= 1;
}

void CLevel0AI::Log(const CString& sText) const
{
    if (!IsLogging())
        return;
    // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
    // stands.
    m_pLogger->Log(LOG_AI, 1, "%s", sText.GetString());
    m_pLogger->Flush();
}

void CLevel0AI::Log(const char* pszText) const
{
    if (!IsLogging())
        return;
    Log(CString(pszText));
}

void CLevel0AI::LogSereg(int nId, const CString& sText) const
{
    // Log makes the same test again; this one only saves formatting a line that would be dropped.
    // The two methods below do likewise.
    if (!IsLogging())
        return;
    CString sLine;
    sLine.Format("Sereg %d %s", nId, sText.GetString());
    Log(sLine);
}

void CLevel0AI::LogSeregNumber(int nId, const CString& sText, int nNumber) const
{
    if (!IsLogging())
        return;
    CString sLine;
    sLine.Format("Sereg %d %s %d", nId, sText.GetString(), nNumber);
    Log(sLine);
}

void CLevel0AI::LogSeregText(int nId, const CString& sText, const CString& sMore) const
{
    if (!IsLogging())
        return;
    CString sLine;
    sLine.Format("Sereg %d %s %s", nId, sText.GetString(), sMore.GetString());
    Log(sLine);
}
