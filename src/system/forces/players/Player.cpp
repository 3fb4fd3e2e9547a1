/*
 * Owns a player's forms, armies and AI, and ties them to the rest of the battle. Forms and armies
 * are created here, handed out as borrowed pointers and freed here, while enemies are only
 * referred to. Update refreshes the strength totals, re-issues multi-form attacks on a timer, then
 * updates the armies and after them the forms. Serialize writes and reads the player in one fixed
 * field order, and a load ends its lists with RelinkAfterLoad, which restores the links from forms
 * to armies. Failures in saving or loading leave as CString exceptions.
 */
#include "system/forces/players/Player.h"

#include "system/ai/battleai/Level0AI.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/movement/PlacementChecker.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/PlayerShared.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/ShellServices.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/sound/QBSoundManager.h"
#include "system/foundation/time/TimeLog.h"

#include <algorithm>

namespace
{
// The source lines that a failed load reports ("Player::<line>").
constexpr int LINE_OPENING_MARKER = 1331;
constexpr int LINE_FORMS_END_MARKER = 1373;
// Unlike the throws that use __LINE__, these numbers stay the same when code in this file moves,
// so the reported text stays the same too.
constexpr int LINE_ARMY_INDEX = 1480;
constexpr int LINE_CLOSING_MARKER = 1398;
constexpr int LINE_MFA_OPENING_MARKER = 1630;
constexpr int LINE_MFA_CLOSING_MARKER = 1642;
// The AI kinds a save names.
constexpr ULONG AI_KIND_NONE = 0;
constexpr ULONG AI_KIND_LEVEL0 = 1;
constexpr int LINE_AI_KIND = 1391;

// A failed member read throws its name, which the handler turns into "CPlayer::<name>".
struct SMemberFailure
{
    // Borrowed: the names thrown are string literals, which outlive the exception.
    const char* pszName;
};
} // namespace

CPlayer::CPlayer()
{
    SetMagicOwner(this, MAGIC_OWNER_PLAYER);
    // The player's own counter times the re-issue of its multi-form attacks.
    if (CTimeLog* pClock = Clock())
    {
        m_nClockSlot = pClock->GetNewID();
        pClock->Add(m_nClockSlot);
    }
}

CPlayer::~CPlayer()
{
    // Nothing else frees the AI object at the end of a battle; it goes first, while the forms
    // and armies its AI armies let go of still exist.
    delete m_pAI;
    m_pAI = nullptr;
    // The spells end while the player's forms they may refer to still exist.
    ClearMagic();
    DeleteAllArmies();
    DeleteAllForms();
}

// Forms

int CPlayer::GetFormIndex(const CForm* pForm) const
{
    // The list may hold null entries, so a null argument could otherwise match one and return its
    // position.
    if (!pForm)
        return -1;
    for (int i = 0; i < m_aForms.GetCount(); ++i)
        if (m_aForms[i] == pForm)
            return i;
    return -1;
}

// Goes by the number the form carries, not by its place in the list, because the two can part:
// when TakeOverForm takes the middle one of forms 0, 1 and 2, the old player keeps 0 and 2, and
// form 2 now stands at place 1.
CForm* CPlayer::FindFormByIndex(int nIndex) const
{
    for (CForm* pForm : m_aForms)
        if (pForm && pForm->GetIndex() == nIndex)
            return pForm;
    return nullptr;
}

int CPlayer::GetLivingFormCount() const
{
    int nCount = 0;
    for (const CForm* pForm : m_aForms)
        if (pForm && !pForm->IsDead())
            ++nCount;
    return nCount;
}

CForm* CPlayer::FindFormByName(const char* pszName) const
{
    // An empty name would otherwise match the first form that has no script name.
    if (!pszName || !*pszName)
        return nullptr;
    for (CForm* pForm : m_aForms)
        if (pForm && pForm->GetScriptName() == pszName)
            return pForm;
    return nullptr;
}

// The list owns the new form and the caller only borrows it. The form's number is its place at the
// end: with three forms already listed, it gets 3.
CForm* CPlayer::CreateForm()
{
    CForm* pForm = new CForm();
    m_aForms.Add(pForm);
    pForm->SetPlayer(this);
    pForm->SetIndex(m_aForms.GetCount() - 1);
    return pForm;
}

void CPlayer::TakeOverForm(CForm* pForm)
{
    if (!pForm)
        return;
    // The placement grid keys its units by their player and form numbers: the form's units
    // leave it under the old numbers and come back under the new ones.
    CPlacementChecker* pGrid = gpCore ? gpCore->GetPlacementChecker() : nullptr;
    // Only units that were in the grid are noted, so a unit that was outside it is not put in by
    // the change of player.
    AArray<CUnit*> aGridUnits;
    for (int i = 0; pGrid && i < pForm->GetUnitCount(); ++i)
        if (pGrid->GetEntryIndex(pForm->GetUnit(i)) >= 0)
        {
            aGridUnits.Add(pForm->GetUnit(i));
            pGrid->RemoveUnit(pForm->GetUnit(i));
        }
    if (CPlayer* pOld = pForm->GetPlayer())
        pOld->m_aForms.Remove(pForm);
    m_aForms.Add(pForm);
    pForm->SetPlayer(this);
    pForm->SetIndex(m_aForms.GetCount() - 1);
    // Without a grid nothing was collected, so this loop does not run and the null pointer is
    // never used.
    for (int i = 0; i < aGridUnits.GetCount(); ++i)
        pGrid->AddUnit(aGridUnits[i]);
}

void CPlayer::DeleteAllForms()
{
    for (CForm* pForm : m_aForms)
        delete pForm;
    m_aForms.RemoveAll();
}

// Armies

int CPlayer::GetArmyIndex(const CArmy* pArmy) const
{
    if (!pArmy)
        return -1;
    for (int i = 0; i < m_aArmies.GetCount(); ++i)
        if (m_aArmies[i] == pArmy)
            return i;
    return -1;
}

// Searches by id because an army's index changes when an army before it is deleted. That is why a
// held link stores the id.
CArmy* CPlayer::FindArmyById(int nId) const
{
    for (CArmy* pArmy : m_aArmies)
        if (pArmy->GetId() == nId)
            return pArmy;
    return nullptr;
}

CArmy* CPlayer::CreateArmy()
{
    CArmy* pArmy = new CArmy();
    m_aArmies.Add(pArmy);
    pArmy->SetPlayer(this);
    pArmy->SetIndex(m_aArmies.GetCount() - 1);
    return pArmy;
}

void CPlayer::DeleteArmyAt(int i)
{
    if (i < 0 || i >= m_aArmies.GetCount())
        return;
    // The army's destructor runs while its pointer is still in the list.
    delete m_aArmies[i];
    m_aArmies.RemoveAt(i);
    // Keeps each army's index equal to its place: after deleting army 1 of 0, 1 and 2, the last
    // one becomes 1. RelinkAfterLoad uses stored indices as places in this list.
    for (int j = 0; j < m_aArmies.GetCount(); ++j)
        m_aArmies[j]->SetIndex(j);
}

void CPlayer::DeleteArmy(CArmy* pArmy)
{
    // An army that is null or not this player's gives -1, which DeleteArmyAt ignores.
    DeleteArmyAt(GetArmyIndex(pArmy));
}

void CPlayer::DeleteAllArmies()
{
    // Deletes from the front and reads the count anew each time, since every deletion shortens the
    // list and renumbers the rest.
    while (m_aArmies.GetCount() > 0)
        DeleteArmyAt(0);
}

// Enemies and the AI

bool CPlayer::IsEnemy(const CPlayer* pPlayer) const
{
    // Enmity is one-sided: this looks only at the player's own list, and AddEnemy does not enter
    // this player in the other's.
    for (const CPlayer* pEnemy : m_aEnemies)
        if (pEnemy == pPlayer)
            return true;
    return false;
}

void CPlayer::AddEnemy(CPlayer* pPlayer)
{
    if (pPlayer)
        m_aEnemies.AddUnique(pPlayer);
}

void CPlayer::SetAI(CMissionAI* pAI)
{
    // Setting the same AI again must do nothing; otherwise the next line would delete the object
    // that is then kept. The player owns whatever it is given.
    if (pAI == m_pAI)
        return;
    delete m_pAI;
    m_pAI = pAI;
}

// Scores and statistics

int CPlayer::GetTotalUnitValue() const
{
    int nValue = 0;
    for (const CForm* pForm : m_aForms)
        if (pForm)
            nValue += pForm->GetKillValue();
    return nValue;
}

void CPlayer::CountKilledUnit(EGYSEGTIPUS eType)
{
    if (eType < UNIT_TYPE_COUNT)
        ++m_anKilledByType[eType];
    // Drops even for a type outside the table, because RecountUnits counts such units in the fight
    // as well.
    --m_nUnitsInFight;
}

void CPlayer::CountRoutedUnit(EGYSEGTIPUS eType)
{
    if (eType < UNIT_TYPE_COUNT)
        ++m_anRoutedByType[eType];
    --m_nUnitsInFight;
}

// Starts the tallies afresh: killed and routed counts return to zero, and every unit now in the
// forms counts as in the fight. Calling it mid-battle would lose the losses counted so far.
void CPlayer::RecountUnits()
{
    std::fill(std::begin(m_anUnitsByType), std::end(m_anUnitsByType), 0);
    std::fill(std::begin(m_anKilledByType), std::end(m_anKilledByType), 0);
    std::fill(std::begin(m_anRoutedByType), std::end(m_anRoutedByType), 0);
    m_nUnitsInFight = 0;
    for (const CForm* pForm : m_aForms)
        for (int u = 0; pForm && u < pForm->GetUnitCount(); ++u)
            if (const CUnit* pUnit = pForm->GetUnit(u))
            {
                const EGYSEGTIPUS eType = pUnit->m_Properties.m_eType;
                if (eType < UNIT_TYPE_COUNT)
                    ++m_anUnitsByType[eType];
                ++m_nUnitsInFight;
            }
}

VECTOR CPlayer::GetCentre(const AArray<CForm*>& aForms) const
{
    VECTOR vSum;
    // An empty list returns here, before the division by its count.
    if (aForms.GetCount() == 0)
        return vSum;
    for (const CForm* pForm : aForms)
        if (pForm)
            vSum += pForm->GetPosition();
    // The mean is over forms, not units: a small form weighs as much as a large one, so two forms
    // at x = 0 and x = 10 give 5.
    vSum *= 1.0f / static_cast<float>(aForms.GetCount());
    return vSum;
}

bool CPlayer::HasAbility22Hero() const
{
    for (const CForm* pForm : m_aForms)
    {
        // A dead or routed form's hero does not count, even if he is alive himself.
        if (!pForm || pForm->IsDead() || pForm->GetState() == CForm::STATE_ROUTED)
            continue;
        CHero* pHero = pForm->GetHero();
        if (!pHero || !pHero->IsAlive())
            continue;
        // A passive of the right type at level 0 gives nothing, so both type and level are tested.
        for (int i = 0; i < pHero->GetPassiveCount(); ++i)
            if (pHero->GetPassive(i).GetTypeId() == 22 && pHero->GetPassive(i).GetLevel() > 0)
                return true;
    }
    return false;
}

bool CPlayer::HasSightAdvantageOver(const CPlayer* pOther) const
{
    // The ability cancels out: when both players have such a hero, neither has the advantage.
    return pOther && HasAbility22Hero() && !pOther->HasAbility22Hero();
}

void CPlayer::StopFormSounds()
{
    for (CForm* pForm : m_aForms)
        if (pForm)
        {
            pForm->StopLoopedSounds();
            pForm->StopGroundSound();
        }
}

// Per-frame work

void CPlayer::UpdateFormMorale()
{
    for (CForm* pForm : m_aForms)
        if (pForm && !pForm->IsDead())
        {
            pForm->UpdateMorale();
            pForm->UpdateVigour();
        }
}

void CPlayer::UpdateMagic()
{
    // The player's own spells are updated before those of its forms.
    CMagicStoreHolder::UpdateMagic();
    for (CForm* pForm : m_aForms)
        if (pForm)
            pForm->TickMagic();
}

void CPlayer::UpdateStrengths()
{
    int nArchery = 0;
    int nScrum = 0;
    for (const CForm* pForm : m_aForms)
    {
        if (!pForm)
            continue;
        // Each term is cut to a whole number before adding, so two forms of 10.7 give 20, not 21.
        // The value of GetArcheryStrength goes into the scrum total, while the archery total takes
        // only the bow strength.
        nArchery += static_cast<int>(pForm->GetBowStrength());
        nScrum += static_cast<int>(pForm->GetArcheryStrength()) + static_cast<int>(pForm->GetStrength());
    }
    m_nArcheryStrength = nArchery;
    m_nScrumStrength = nScrum;
}

void CPlayer::Update()
{
    // Comes first, so the armies and forms updated below find this update's totals.
    UpdateStrengths();
    if (CTimeLog* pClock = Clock())
    {
        DWORD nElapsed = 0;
        // The counter is reset only after a re-issue, so the interval runs from the last one and a
        // late update does not bring several at once.
        if (pClock->QueryRunTime(m_nClockSlot, nElapsed) &&
            nElapsed >= static_cast<DWORD>(gpConstArray->GetInt(PLAYER_MULTIFORMATTACK_AUTOMATIKUS_UJRAKIADAS_IDOKOZ_MSEC)))
        {
            ReissueMultiFormAttacks();
            pClock->Reset(m_nClockSlot);
        }
    }
    // An army's or a form's work may change the lists: their sizes are read each time.
    for (int i = 0; i < m_aArmies.GetCount(); ++i)
        m_aArmies[i]->Update();
    for (int i = 0; i < m_aForms.GetCount(); ++i)
        m_aForms[i]->Update();
}

void CPlayer::ApplyCombatMorale()
{
    for (CForm* pForm : m_aForms)
        if (pForm)
            pForm->ApplyCombatMorale();
}

// Persistence

void CPlayer::Serialize(CSLBuffer& buffer)
{
    // Both directions share this body, so the order of the calls is the save format: a field added
    // or moved for one direction must be added or moved for the other, and older saves then no
    // longer match.
    try
    {
        const bool bStoring = buffer.IsStoring();
        SerializeMagic(buffer);
        if (bStoring ? !WriteSerializeMarker(buffer) : !CheckSerializeMarker(buffer))
            throw LINE_OPENING_MARKER;

        // Checks loads only: the first field that cannot be read ends the load with its name, and
        // a write's result is ignored.
        const auto member = [&](const char* pszName, bool bOk) {
            if (!bStoring && !bOk)
                throw SMemberFailure{pszName};
        };
        member("m_sName", bStoring ? buffer.PutString(m_sName) : buffer.GetString(m_sName));
        member("m_nPlayerIndex", bStoring ? buffer.PutInt(m_nPlayerIndex) : buffer.GetInt(m_nPlayerIndex));
        member("m_fComputer", bStoring ? buffer.PutBool(m_fComputer) : buffer.GetBool(m_fComputer));
        member("m_fWon", bStoring ? buffer.PutBool(m_fWon) : buffer.GetBool(m_fWon));
        member("m_nArcheryStrength", bStoring ? buffer.PutInt(m_nArcheryStrength) : buffer.GetInt(m_nArcheryStrength));
        member("m_nScrumStrength", bStoring ? buffer.PutInt(m_nScrumStrength) : buffer.GetInt(m_nScrumStrength));
        // Goes through a local because the buffer call takes a ULONG reference and the member may
        // be of another integer type.
        ULONG nLastCast = m_dwTimeOfLastSpellCast;
        member("m_dwTimeOfLastSpellCast", bStoring ? buffer.PutULong(nLastCast) : buffer.GetULong(nLastCast));
        m_dwTimeOfLastSpellCast = nLastCast;
        member("m_nHit", bStoring ? buffer.PutInt(m_nHit) : buffer.GetInt(m_nHit));
        member("m_nHirnev", bStoring ? buffer.PutInt(m_nHirnev) : buffer.GetInt(m_nHirnev));
        member("m_DeployMode", bStoring ? buffer.PutULong(m_DeployMode) : buffer.GetULong(m_DeployMode));
        if (bStoring)
        {
            buffer.PutFloat(m_flKillScore);
            buffer.PutULong(m_nClockSlot);
        }
        else
        {
            buffer.GetFloat(m_flKillScore);
            // The loaded slot number replaces the one taken in the constructor, and Update times
            // the re-issue by it from then on.
            buffer.GetULong(m_nClockSlot);
        }

        if (bStoring)
        {
            // Pointers mean nothing in a save, so the enemies are written as player indices. A
            // load fills only this index list, not m_aEnemies.
            m_aEnemyIndices.RemoveAll();
            for (const CPlayer* pEnemy : m_aEnemies)
                m_aEnemyIndices.Add(pEnemy->GetIndex());
            m_aEnemyIndices.Serialize(buffer);
        }
        else if (!m_aEnemyIndices.Load(buffer))
            throw static_cast<int>(__LINE__);

        if (bStoring)
        {
            buffer.PutInt(m_aForms.GetCount());
            for (CForm* pForm : m_aForms)
                pForm->Serialize(buffer);
            buffer.PutInt(m_aArmies.GetCount());
            for (CArmy* pArmy : m_aArmies)
                pArmy->Serialize(buffer);
        }
        else
        {
            // A load replaces what the player had, so the existing forms are freed before the new
            // ones are read.
            DeleteAllForms();
            UINT nForms = 0;
            if (buffer.GetUInt(nForms))
            {
                // Every form record takes more than a bit: a larger count is forged.
                if (nForms > buffer.GetRemainingBits())
                    throw static_cast<int>(__LINE__);
                for (UINT i = 0; i < nForms; ++i)
                {
                    CForm* pForm = new CForm();
                    // The form is listed before it is read, so if its record throws, the player
                    // still owns it and frees it later.
                    m_aForms.Add(pForm);
                    pForm->SetPlayer(this);
                    pForm->Serialize(buffer);
                }
            }
            DeleteAllArmies();
            UINT nArmies = 0;
            if (buffer.GetUInt(nArmies))
            {
                if (nArmies > buffer.GetRemainingBits())
                    throw static_cast<int>(__LINE__);
                for (UINT i = 0; i < nArmies; ++i)
                {
                    CArmy* pArmy = new CArmy();
                    m_aArmies.Add(pArmy);
                    pArmy->SetPlayer(this);
                    // Armies are written in list order, so the running number is the place that
                    // the forms' stored army indices refer to.
                    pArmy->SetIndex(static_cast<int>(i));
                    pArmy->Serialize(buffer);
                }
            }
            // The forms are read before the armies, so their army indices can be resolved only
            // now, when both lists are complete.
            RelinkAfterLoad();
        }

        if (bStoring ? !WriteSerializeMarker(buffer) : !CheckSerializeMarker(buffer))
            throw LINE_FORMS_END_MARKER;

        ULONG nAIKind = AI_KIND_NONE;
        if (bStoring)
        {
            // The kind is written ahead of the AI's own data, because the reader must know which
            // class to create.
            nAIKind = m_pAI ? static_cast<ULONG>(m_pAI->GetAIKind()) : AI_KIND_NONE;
            buffer.PutULong(nAIKind);
            if (m_pAI)
                m_pAI->Serialize(buffer);
        }
        else
        {
            member("dwAIType", buffer.GetULong(nAIKind));
            // A save that names no AI leaves the player's present one in place.
            if (nAIKind != AI_KIND_NONE)
            {
                delete m_pAI;
                m_pAI = nullptr;
            }
            if (nAIKind == AI_KIND_LEVEL0)
            {
                m_pAI = new CLevel0AI(this);
                m_pAI->Serialize(buffer);
            }
            // An AI of another kind has no class to read it, and its length is not stored.
            else if (nAIKind != AI_KIND_NONE)
                throw LINE_AI_KIND;
        }

        // Also shows when the AI's part was read with the wrong length, since the marker is then
        // not found where it belongs.
        if (bStoring ? !WriteSerializeMarker(buffer) : !CheckSerializeMarker(buffer))
            throw LINE_CLOSING_MARKER;
    }
    catch (const SMemberFailure& failure)
    {
        // An unreadable m_nHit is reported as "CPlayer::m_nHit".
        throw CString(CString("CPlayer::") + failure.pszName);
    }
    catch (int nLine)
    {
        CString sText;
        // A missing opening marker gives "Player::1331".
        sText.Format("Player::%d", nLine);
        throw sText;
    }
    catch (const CString&)
    {
        // Messages from nested forms, armies or the AI pass on unchanged. Without this handler the
        // catch-all below would replace them with its general text.
        throw;
    }
    catch (...)
    {
        throw CString("Unexpected exception in CPlayer::Serialize");
    }
}

void CPlayer::RelinkAfterLoad()
{
    for (CArmy* pArmy : m_aArmies)
        pArmy->SetPlayer(this);
    for (CForm* pForm : m_aForms)
    {
        pForm->SetPlayer(this);
        const int nArmy = pForm->GetLoadedArmyIndex();
        // -1 is the one negative value allowed and means no army. With three armies, 0 to 2 are
        // valid and anything else throws an int, which Serialize turns into "Player::1480".
        if (nArmy == -1)
            pForm->SetArmy(nullptr);
        else if (nArmy < 0 || nArmy >= m_aArmies.GetCount())
            throw LINE_ARMY_INDEX;
        else
            pForm->SetArmy(m_aArmies[nArmy]);
    }
}

// The pending multi-form attacks have a record of their own, apart from Serialize: a marker, the
// count, the items and a closing marker.
void CPlayer::SerializeMFA(CSLBuffer& buffer)
{
    try
    {
        if (buffer.IsStoring())
        {
            WriteSerializeMarker(buffer);
            buffer.PutInt(m_aMultiFormAttacks.GetCount());
            for (CCommandItem& item : m_aMultiFormAttacks)
                item.Serialize(buffer);
            WriteSerializeMarker(buffer);
            return;
        }
        if (!CheckSerializeMarker(buffer))
            throw LINE_MFA_OPENING_MARKER;
        m_aMultiFormAttacks.RemoveAll();
        int nCount = 0;
        // A count above the number of bits left cannot be real, so it is refused before the loop
        // starts to build items.
        if (!buffer.GetInt(nCount) || nCount < 0 || static_cast<std::uint64_t>(nCount) > buffer.GetRemainingBits())
            throw static_cast<int>(__LINE__);
        for (int i = 0; i < nCount; ++i)
        {
            CCommandItem item;
            item.Serialize(buffer);
            m_aMultiFormAttacks.Add(item);
        }
        if (!CheckSerializeMarker(buffer))
            throw LINE_MFA_CLOSING_MARKER;
    }
    catch (int nLine)
    {
        CString sText;
        // Adds the player's index, which the messages of Serialize do not carry.
        sText.Format("Player::%d (PlayerIndex: %d)", nLine, m_nPlayerIndex);
        throw sText;
    }
    catch (const CString&)
    {
        throw;
    }
    catch (...)
    {
        throw CString("Unexpected exception in CPlayer::SerializeMFA");
    }
}
