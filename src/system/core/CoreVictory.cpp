// Victory points, the victory check and the battle statistics.

#include "system/core/Core.h"

#include "system/battlenet/Halo.h"
#include "system/core/CoreShared.h"
#include "system/core/GameShell.h"
#include "system/core/commands/CommandItem.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/foundation/Logger.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <algorithm>

namespace
{
// Fills all three values of a player without an enemy. As a nonzero reference equal to the
// maximum, it keeps the division valid and shows the plain kill score: 250 / 1000 * 1000 = 250.
constexpr float NO_ENEMY_POINTS = 1000.0f;
// The morale a beaten side loses at once.
constexpr int DEFEAT_MORALE_LOSS = 30000;
// The place in the program that stops every form at the victory.
constexpr const char* VICTORY_SOURCE = "System/Main/Core";
constexpr int VICTORY_SOURCE_LINE = 3853;

} // namespace

// Rebuilds the records in player order, so a record's index is its player's index, which
// UpdateVictoryPoints and DecreaseVictoryPoints rely on. Locations worth 20 and 30 with a
// multiplier of 2 give a maximum of 100.
void CCore::InitVictoryPoints()
{
    m_bVictoryPointsChanged = true;
    float flSum = 0.0f;
    for (const CVictoryLocationBase* pLocation : m_aVictoryLocations)
        flSum += pLocation->GetVictoryPoints();
    // With no locations the sum is 0; the floor of 1 keeps that from making the maximum zero.
    flSum = std::max(flSum, 1.0f);
    m_aVictoryPoints.RemoveAll();
    for (int i = 0; i < m_aPlayers.GetCount(); ++i)
    {
        SVictoryPointsData record;
        record.nPlayer = i;
        record.flShown = 0.0f;
        if (CPlayer* pEnemy = m_aPlayers[i]->GetEnemy(0))
        {
            // The enemy is updated before its total unit value is read, because that value stays
            // the divisor until the next rebuild.
            pEnemy->Update();
            record.flMaximum = flSum * static_cast<float>(gpConstArray->GetInt(VP_MAX_MULTIPLIER));
            record.flRemaining = record.flMaximum;
            record.flReference = static_cast<float>(pEnemy->GetTotalUnitValue());
        }
        else
        {
            record.flMaximum = NO_ENEMY_POINTS;
            record.flRemaining = NO_ENEMY_POINTS;
            record.flReference = NO_ENEMY_POINTS;
        }
        m_aVictoryPoints.Add(record);
    }
}

// The shown points are the kill score measured against the first enemy's recorded unit value: a
// score of 30 against 120 with a maximum of 100 shows 25. The victory check runs even when this
// counting is switched off.
void CCore::UpdateVictoryPoints()
{
    if (gpConstArray->GetInt(CORE_VICTORY_POINT_SZAMOLAS_ENABLED) == 1)
    {
        // A differing count, as with a still empty list, forces a rebuild, so the loop below can
        // index both arrays alike.
        if (m_aVictoryPoints.GetCount() != m_aPlayers.GetCount())
            InitVictoryPoints();
        for (int i = 0; i < m_aPlayers.GetCount(); ++i)
        {
            SVictoryPointsData& record = m_aVictoryPoints[i];
            // An enemy without any forces gives nothing to measure against.
            if (record.flReference == 0.0f)
                continue;
            const float flValue = m_aPlayers[i]->GetKillScore() / record.flReference * record.flMaximum;
            if (flValue != record.flShown)
            {
                record.flShown = flValue;
                m_bVictoryPointsChanged = true;
            }
        }
    }
    CheckVictory();
}

// Returns -1 both when nobody has won and when several players have, so a shared win does not end
// the battle here.
int CCore::FindWinner()
{
    AArray<int> aWinners;
    for (int i = 0; i < m_aPlayers.GetCount(); ++i)
        if (m_aPlayers[i]->HasWon())
            aWinners.AddUnique(i);
    if (aWinners.GetCount() != 1)
        return -1;
    const int nWinner = aWinners[0];
    m_aPlayers[nWinner]->SetWon(true);
    return nWinner;
}

// Unlike FindWinner, this accepts the first player who has won even if others have too, and it
// changes no player.
CPlayer* CCore::GetWinner(int& nIndex) const
{
    for (int i = 0; i < m_aPlayers.GetCount(); ++i)
        if (m_aPlayers[i]->HasWon())
        {
            nIndex = i;
            return m_aPlayers[i];
        }
    nIndex = -1;
    return nullptr;
}

void CCore::CheckVictory()
{
    const int nWinner = FindWinner();
    if (nWinner < 0)
        return;
    if (!IsHandshakeState(m_nGameState))
        m_nGameState = GS_PLAYERSONLY;
    CoreLog(LOG_KERNEL, 0, "Victory detected!");
    // The statistics are taken before the stop orders and the morale loss, so neither can alter
    // the counted outcomes.
    CollectStatistics();
    StopSurvivors(nWinner);
    if (CPlayer* pLoser = m_aPlayers[nWinner]->GetEnemy(0))
        for (int i = 0; i < pLoser->GetFormCount(); ++i)
            if (CForm* pForm = pLoser->GetForm(i); IsFighting(pForm))
                pForm->AddMorale(-DEFEAT_MORALE_LOSS, false);
    CQBSoundManager* pSound = gpGameShell ? gpGameShell->GetSoundManager() : nullptr;
    if (pSound)
    {
        // The jingle is chosen from the local player's view: any winner other than the local
        // player means the defeat jingle.
        pSound->SetSoundAfterFade(nWinner == m_nLocalPlayer ? CQBSoundManager::VICTORY_JINGLE
                                                            : CQBSoundManager::DEFEAT_JINGLE);
        const int nSteps = gpConstArray->GetInt(SOUND_BATTLEEND_FADOUT_STEPNUM);
        const int nVolume = pSound->GetMusicVolume();
        const int nTarget = nVolume < nSteps ? nVolume : nVolume - nSteps;
        // The clamp keeps the target within a byte, since the cast would otherwise wrap it.
        pSound->StartMusicFade(static_cast<BYTE>(std::clamp(nTarget, 0, 255)),
                               static_cast<UINT>(gpConstArray->GetInt(SOUND_BATTLEEND_FADOUT_STEPDURATION)));
    }
}

// Orders the fighting forms of all players to stop, the winner's included; dead and routed ones
// get no order.
void CCore::StopSurvivors(int)
{
    for (CPlayer* pPlayer : m_aPlayers)
        for (int i = 0; i < pPlayer->GetFormCount(); ++i)
        {
            CForm* pForm = pPlayer->GetForm(i);
            if (!IsFighting(pForm))
                continue;
            CCommandItem stop = pForm->OrderToItself(CT_FORMSTOP);
            pForm->ExecuteCommand(stop, VICTORY_SOURCE, VICTORY_SOURCE_LINE, true, true);
        }
}

// Lowers only the remaining points, not the shown ones: 100 left, a multiplier of 0.5 and an
// amount of 30 leave 85. The result stays between zero and the record's maximum.
void CCore::DecreaseVictoryPoints(CPlayer* pPlayer, float flAmount)
{
    if (!pPlayer)
        return;
    const int nIndex = pPlayer->GetIndex();
    if (nIndex < 0 || nIndex >= m_aVictoryPoints.GetCount())
        return;
    SVictoryPointsData& record = m_aVictoryPoints[nIndex];
    const float flLeft = record.flRemaining - gpConstArray->GetFloat(VL_GLOBAL_VP_MULTIPLIER) * flAmount;
    record.flRemaining = std::clamp(flLeft, 0.0f, record.flMaximum);
    m_bVictoryPointsChanged = true;
}

// InitVictoryPoints sums these locations, so they must exist before it runs. Empty records are
// skipped, and each location keeps its index in the battle net.
void CCore::CreateVictoryLocations()
{
    DeleteVictoryLocations(m_aVictoryLocations);
    if (!m_pBattleNet)
        return;
    for (int i = 0; i < m_pBattleNet->GetActiveVictoryLocationCount(); ++i)
        if (const SVictoryLocation* pRecord = m_pBattleNet->GetVictoryLocation(i))
            CreateVictoryLocation(m_aVictoryLocations, pRecord->m_nKind, i);
}

// Adds to the counters: the local player fills the first half, all of that player's enemies
// together the second. Each half needs at least five places.
void CCore::CollectStatistics()
{
    // Outcome codes 1, 0 and 2 count into the first three counters of each side, its fallen
    // and its living units into the last two.
    auto countForms = [this](const CPlayer* pPlayer, int nBase) {
        for (int i = 0; i < pPlayer->GetFormCount(); ++i)
        {
            const CForm* pForm = pPlayer->GetForm(i);
            const int nOutcome = pForm->GetOutcome();
            // Any other outcome gives -1 and leaves the form uncounted, though its units still
            // count below.
            const int nSlot = nOutcome == 1 ? 0 : (nOutcome == 0 ? 1 : (nOutcome == 2 ? 2 : -1));
            if (nSlot >= 0)
                ++m_anStatistics[nBase + nSlot];
            for (int j = 0; j < pForm->GetUnitCount(); ++j)
                ++m_anStatistics[nBase + (pForm->GetUnit(j)->IsAlive() ? 4 : 3)];
        }
    };
    const CPlayer* pLocal = GetLocalPlayer();
    if (!pLocal)
        return;
    countForms(pLocal, 0);
    for (int i = 0; i < pLocal->GetEnemyCount(); ++i)
        countForms(pLocal->GetEnemy(i), STATISTICS_COUNT / 2);
}
