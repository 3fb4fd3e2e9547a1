/*
 * Keeps one army of the AI going: its forms, position, retreat, support links and save record. The
 * forms sit in a CArmy, in a loose list or in both, and Regroup and BreakUpArmy move them between
 * the two. Update drives the army on throttled game time and gives the step to spells, retreat,
 * the search for a fight or the state step, in that order. Retreat targets and bravery are set
 * from outside as fields that later updates read. Support is recorded on both armies, so the two
 * sides must change together. Loading leaves forms, army and supported sereg as indices to be
 * resolved afterwards.
 */
#include "system/ai/armies/AISeregBase.h"

#include "system/ai/battleai/BattleAIFightCommander.h"
#include "system/ai/battleai/Level0AI.h"
#include "system/ai/battleai/SeregTest.h"
#include "system/battlenet/Halo.h"
#include "system/ai/AISaveShared.h"
#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Army.h"
#include "system/forces/players/Player.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/QBException.h"
#include "system/spells/victory/VictoryLocationBase.h"

namespace
{
const char* const SOURCE = "System/Ai/Seregek/AISeregBase";
constexpr UINT ARMY_FORMATION_SMALL = 4;
constexpr UINT ARMY_FORMATION_LARGE = 5;
constexpr int SMALL_ARMY_FORMS = 12;
constexpr UINT REGROUP_ARRANGEMENT = 2;
// The retreat pattern's order of retreat-target kinds in a new army.
constexpr unsigned int DEFAULT_RETREAT_KINDS[] = {0, 1, 2, 5, 4, 3, 6};

// Save versions at which the record changed.
constexpr int VERSION_SECOND_MARKER = 2;
constexpr int VERSION_DIVIDE_FLAG = 3;
constexpr int VERSION_NO_EXTRA_UINT = 5;
constexpr int VERSION_FIGHT_ID = 6;
constexpr int VERSION_IGNORED_FIGHTS = 8;
constexpr int VERSION_NO_EXTRA_FLOAT = 9;
constexpr int VERSION_BRAVE_FOR_GOOD = 124;
constexpr int VERSION_ONE_ARMY_RECORD = 171;

// Marker lines, in the order of the markers.
constexpr int LINE_FIRST_MARKER = 2053;
// The second marker has two numbers, so the thrown value tells which of the two layouts was being
// read.
constexpr int LINE_SECOND_MARKER_AFTER_UINT = 2085;
constexpr int LINE_SECOND_MARKER = 2089;
constexpr int LINE_THIRD_MARKER = 2132;
constexpr int LINE_CLOSING_MARKER = 2167;

// Below this a need counts as none.
constexpr float NO_NEED = 0.1f;

// The AI thinks on game time, so that every run, replay and peer thinks at the same moments.
DWORD GameNow()
{
    return ai_save::CurrentGameTime();
}

bool IsLiving(const CForm* pForm)
{
    // Null, dead and routed forms are alike here: none can fight on.
    return pForm && !pForm->IsDead() && pForm->GetState() != CForm::STATE_ROUTED;
}

// The forms GetForms lists, in its order, without the list: the army's, then the loose ones.
// Stops at the first visit that answers true, and says whether one did.
template <typename VISIT> bool AnyListedForm(const CArmy* pArmy, const AArray<CForm*>& aLoose, VISIT visit)
{
    if (pArmy)
        for (CForm* pForm : pArmy->GetForms())
            if (pForm && visit(pForm))
                return true;
    for (CForm* pForm : aLoose)
        if (pForm && visit(pForm))
            return true;
    return false;
}

using ai_save::LoadedVersion;
using ai_save::Require;
} // namespace

CAISeregBase::CAISeregBase(int nId, CLevel0AI* pAI) : m_pAI(pAI), m_nID(nId)
{
    Initialise();
}

CAISeregBase::CAISeregBase(int nId, CLevel0AI* pAI, const AArray<CForm*>& aForms) : m_pAI(pAI), m_nID(nId)
{
    Initialise();
    m_aForms.Append(aForms, true);
    // The base's own Regroup is named because a derived class does not exist yet during this
    // constructor. It gathers two or more forms into a CArmy and leaves a single one loose.
    CAISeregBase::Regroup(false);
}

CAISeregBase::CAISeregBase(int nId, CLevel0AI* pAI, CArmy* pArmy) : m_pAI(pAI), m_nID(nId)
{
    Initialise();
    m_pArmy = pArmy;
    // No loose forms exist yet, so this sets the position and, if the CArmy holds a single form,
    // breaks it up into a loose one.
    CAISeregBase::Regroup(false);
}

CAISeregBase::~CAISeregBase()
{
    // The CArmy is emptied so that it does not go on listing forms for an army that is gone.
    if (m_pArmy)
        m_pArmy->RemoveAllForms();
}

// Appends without clearing, so it must run once per object, before Regroup. Load empties the list
// of kinds before reading its own.
void CAISeregBase::Initialise()
{
    for (unsigned int nKind : DEFAULT_RETREAT_KINDS)
        m_aRetreatKinds.Add(static_cast<EAI_RETREAT_TARGET>(nKind));
    m_nRetreatRefreshMultiplier = gpConstArray->GetInt(BATTLEAI_RETREAT_REFRESHMULTIPLIER);
}

// Slots of the base

MovementVertex* CAISeregBase::GetTargetCell(bool)
{
    // While retreating the goal is the retreat cell, which may be null. Otherwise it is the cell
    // under the army itself, so the base has no other destination of its own.
    if (m_bRetreating)
        return m_RetreatTarget.pCell;
    C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
    return pNet ? pNet->GetCell(m_vPosition) : nullptr;
}

// Brings the forms into one container: a single form becomes loose, several with loose ones among
// them go into a new CArmy.
void CAISeregBase::Regroup(bool bImmediate)
{
    AArray<CForm*> aForms;
    GetForms(aForms);
    UpdatePosition();
    if (aForms.GetCount() == 1)
    {
        if (m_pArmy)
            BreakUpArmy();
        return;
    }
    // Without loose forms the CArmy already holds everything, or there are no forms; in both cases
    // there is nothing to rebuild.
    if (m_aForms.GetCount() == 0)
        return;
    // The containers can be emptied because aForms holds the pointers already. The old CArmy must
    // give up its forms before the new one takes them.
    m_aForms.RemoveAll();
    if (m_pArmy)
    {
        m_pArmy->RemoveAllForms();
        m_pArmy = nullptr;
    }
    // Twelve forms still take the small formation, thirteen the large one.
    const UINT nFormation = aForms.GetCount() <= SMALL_ARMY_FORMS ? ARMY_FORMATION_SMALL : ARMY_FORMATION_LARGE;
    // Facing the cell the army heads for.
    VECTOR vFacing;
    if (const MovementVertex* pTarget = CAISeregBase::GetTargetCell(false))
    {
        const VECTOR vTarget = pTarget->GetPosition();
        // The difference is not normalised: from (100, 100) to a target at (400, 100) it is (300,
        // 0). Without a target the facing keeps its default value.
        vFacing = VECTOR(vTarget.x - m_vPosition.x, vTarget.y - m_vPosition.y, 0.0f);
    }
    m_pArmy = m_pAI->CreateDeployArmy(aForms, nFormation, m_vPosition, vFacing, REGROUP_ARRANGEMENT, bImmediate);
}

void CAISeregBase::JoinFight(int nFightId)
{
    m_bIdle = false;
    // The id is stored before Fight so that the fight step finds the army already in it.
    m_nFightID = nFightId;
    Fight();
}

// Returns the army to idle and frees it from the army it supports. Its fight id and its bravery
// are left alone.
void CAISeregBase::Reset()
{
    m_bIdle = true;
    SetImportance(DEFAULT_IMPORTANCE);
    m_fNeed = 0.0f;
    LeaveSupportedSereg();
}

bool CAISeregBase::IsActive() const
{
    // Unsigned subtraction stays right when the clock wraps: a stamp of 0xFFFFFF00 and a time of
    // 0x100 give 0x200, that is 512 ms.
    const DWORD dwElapsed = GameNow() - m_dwLastUpdate;
    DWORD dwLimit = static_cast<DWORD>(GetRefreshTime());
    // With a refresh time of 1000 ms and a multiplier of 3, a retreating army thinks again after
    // more than 3000 ms.
    if (m_bRetreating)
        dwLimit *= static_cast<DWORD>(m_nRetreatRefreshMultiplier);
    return dwLimit < dwElapsed;
}

int CAISeregBase::GetRefreshTime() const
{
    return static_cast<int>(gpConstArray->GetUInt(BATTLEAI_SEREG_REFRESHTIME_MSEC));
}

// Reaches the forms held at this moment; AddForm does not pass the importance on to later ones.
void CAISeregBase::SetImportance(int nImportance)
{
    m_nImportance = nImportance;
    AArray<CForm*> aForms;
    GetForms(aForms);
    for (CForm* pForm : aForms)
        pForm->SetImportance(nImportance);
}

CBattleAIFightCommander* CAISeregBase::GetFightCommander() const
{
    return m_pAI ? m_pAI->GetFightCommander() : nullptr;
}

void CAISeregBase::LogSereg(const CString& sText) const
{
    if (m_pAI)
        m_pAI->LogSereg(m_nID, sText);
}

// The per-step update and its retreat machine

void CAISeregBase::Update()
{
    if (m_bMarkedForDeletion || !IsActive())
        return;
    // Stamped before the work, so that whichever branch takes the step, the next one waits the
    // full refresh time.
    m_dwLastUpdate = GameNow();
    // Must precede UpdatePosition, or dead loose forms would still pull the mean position.
    RemoveDeadForms();
    UpdatePosition();
    if (CastSpells())
        return;
    // A request without a target does not start a retreat; the step goes on to the branches below.
    if (m_bRetreatRequested && m_RetreatTarget.eKind != AI_RETREAT_TARGET_NONE)
    {
        StartRetreatMove();
        return;
    }
    if (m_bRetreating)
    {
        StepRetreat();
        return;
    }
    // Just an idle army, neither fighting nor supporting, looks for a fight. The others go on with
    // their state.
    if (m_bIdle && m_nFightID < 0 && !m_pSupported)
    {
        if (CheckFight())
            Fight();
        return;
    }
    StepState();
}

// The exits are tried in order: a fight, an enemy shaken off, the target reached. If none applies
// the retreat goes on, with a new move order if the target has changed.
void CAISeregBase::StepRetreat()
{
    if (HasFight())
    {
        LogSereg("stops retreating, it rather fights");
        m_bRetreating = false;
        return;
    }
    if (!IsEnemyNear(gpConstArray->GetInt(BATTLEAI_ARRIVETIME_SHORT), true))
    {
        LogSereg("has shaked down enemy");
        m_bRetreating = false;
        // Besides going idle this clears the need and ends support, since the danger is over.
        Reset();
        return;
    }
    if (HasReachedTarget())
    {
        LogSereg("has reached retreat target");
        m_bRetreating = false;
        m_fNeed = ComputeNeed();
        // If the need remains, m_bIdle stays false as StartRetreatMove left it, and the next
        // updates go to StepState instead of looking for a fight.
        if (m_fNeed < NO_NEED)
            m_bIdle = true;
        return;
    }
    // SetRetreatTarget marks a new target as pending, and StartRetreatMove clears the mark, so the
    // move is not ordered again at each step.
    if (m_RetreatTarget.eKind != AI_RETREAT_TARGET_NONE && m_RetreatTarget.bPending)
        StartRetreatMove();
}

// Sends the army to the retreat target, running and in the formations it chooses.
void CAISeregBase::StartRetreatMove()
{
    m_RetreatTarget.bPending = false;
    MoveToPos(m_RetreatTarget.pCell, true, true);
    m_bRetreatRequested = false;
    m_bRetreating = true;
    m_bIdle = false;
}

// More than a question: if a form is shooting while the army has no fight, it starts one and
// stores the id.
bool CAISeregBase::HasFight()
{
    if (m_nFightID >= 0)
        return true;
    if (!IsAnyFormShooting())
        return false;
    CBattleAIFightCommander* pCommander = GetFightCommander();
    if (!pCommander)
        return false;
    m_nFightID = pCommander->StartFight(this);
    return m_nFightID >= 0;
}

// Forms

void CAISeregBase::GetForms(AArray<CForm*>& aForms) const
{
    // The caller's array is replaced, not extended. The CArmy's forms come first and nulls are
    // dropped, so callers can use the entries unchecked.
    aForms.RemoveAll();
    if (m_pArmy)
        for (CForm* pForm : m_pArmy->GetForms())
            if (pForm)
                aForms.Add(pForm);
    for (CForm* pForm : m_aForms)
        if (pForm)
            aForms.Add(pForm);
}

AArray<CForm*> CAISeregBase::GetFormsCopy() const
{
    // Unlike GetForms, the loose forms come first and null entries are not filtered out here.
    AArray<CForm*> aForms = m_aForms;
    if (m_pArmy)
        aForms.Append(m_pArmy->GetForms(), true);
    return aForms;
}

int CAISeregBase::GetFormCount() const
{
    return m_aForms.GetCount() + (m_pArmy ? m_pArmy->GetFormCount() : 0);
}

int CAISeregBase::GetUnitCount() const
{
    int nUnits = 0;
    AnyListedForm(m_pArmy, m_aForms, [&nUnits](const CForm* pForm) {
        nUnits += pForm->GetUnitCount();
        // Answering false keeps the walk going, so that every listed form is counted.
        return false;
    });
    return nUnits;
}

bool CAISeregBase::ContainsForm(const CForm* pForm) const
{
    if (!pForm)
        return false;
    if (m_pArmy && m_pArmy->IndexOfForm(pForm) >= 0)
        return true;
    for (const CForm* pLoose : m_aForms)
        if (pLoose == pForm)
            return true;
    return false;
}

// The form goes into the loose list and stays outside the CArmy until Regroup builds a new one.
// Duplicates are not checked for.
void CAISeregBase::AddForm(CForm* pForm)
{
    if (!pForm)
        throw SQBException(SOURCE, 553);
    m_aForms.Add(pForm);
}

void CAISeregBase::AddForms(const AArray<CForm*>& aForms)
{
    for (CForm* pForm : aForms)
        AddForm(pForm);
}

void CAISeregBase::RemoveForm(CForm* pForm)
{
    // The CArmy is searched first, and the form is taken out of one container per call.
    if (m_pArmy && m_pArmy->IndexOfForm(pForm) >= 0)
    {
        m_pArmy->RemoveForm(pForm);
        return;
    }
    m_aForms.Remove(pForm);
}

void CAISeregBase::RemoveForms(const AArray<CForm*>& aForms)
{
    for (CForm* pForm : aForms)
        RemoveForm(pForm);
}

void CAISeregBase::RemoveAllForms()
{
    m_pAI->LogSereg(m_nID, "has removed all forms");
    m_aForms.RemoveAll();
    // Emptied before the pointer is dropped, as the CArmy could not be reached through this army
    // afterwards.
    if (m_pArmy)
        m_pArmy->RemoveAllForms();
    m_pArmy = nullptr;
}

void CAISeregBase::RemoveDeadForms()
{
    // Runs backwards because RemoveAt shifts the later entries. Forms inside the CArmy are not
    // touched here.
    for (int i = m_aForms.GetCount() - 1; i >= 0; --i)
        if (!IsLiving(m_aForms[i]))
            m_aForms.RemoveAt(i);
}

// The plain mean of the listed forms: (0, 0), (100, 0) and (200, 300) give (100, 100). Without
// forms the position becomes the default vector, which avoids dividing by zero.
void CAISeregBase::UpdatePosition()
{
    VECTOR vSum;
    int nCount = 0;
    AnyListedForm(m_pArmy, m_aForms, [&](const CForm* pForm) {
        vSum += pForm->GetPosition();
        ++nCount;
        return false;
    });
    if (nCount == 0)
    {
        m_vPosition = VECTOR();
        return;
    }
    const float fCount = static_cast<float>(nCount);
    m_vPosition = VECTOR(vSum.x / fCount, vSum.y / fCount, vSum.z / fCount);
}

bool CAISeregBase::IsAllDeadOrRouted() const
{
    // An army without forms also answers true.
    return !AnyListedForm(m_pArmy, m_aForms, [](const CForm* pForm) { return IsLiving(pForm); });
}

void CAISeregBase::BreakUpArmy()
{
    if (!m_pArmy)
        return;
    // The forms must be copied out first; after RemoveAllForms the CArmy could no longer name
    // them.
    m_aForms.Append(m_pArmy->GetForms(), true);
    m_pArmy->RemoveAllForms();
    m_pArmy = nullptr;
}

// Links and requests

void CAISeregBase::SetSupportedSereg(CAISeregBase* pSupported)
{
    m_pSupported = pSupported;
    // Null clears this side alone; LeaveSupportedSereg also takes the army off the former
    // partner's list.
    if (!pSupported)
        return;
    m_fNeed = 0.0f;
    pSupported->m_aSupporters.Add(this);
    // The need is cleared on both sides and pending retreat requests are withdrawn, since help is
    // now arranged. A retreat already running is not stopped here.
    pSupported->m_fNeed = 0.0f;
    pSupported->m_bRetreatRequested = false;
    SetImportance(gpConstArray->GetInt(BATTLEAI_IMPORTANCE_SUPPORT));
    m_bRetreatRequested = false;
}

// Restores both sides of the link but, unlike SetSupportedSereg, leaves need, importance and
// retreat requests as they are.
void CAISeregBase::RelinkSupportedSereg(CAISeregBase* pSupported)
{
    m_pSupported = pSupported;
    if (pSupported)
        pSupported->m_aSupporters.Add(this);
}

// Answers the army that was supported, or null without touching the idle flag when there was none.
CAISeregBase* CAISeregBase::LeaveSupportedSereg()
{
    CAISeregBase* pFormer = m_pSupported;
    if (!pFormer)
        return nullptr;
    pFormer->m_aSupporters.Remove(this);
    m_pSupported = nullptr;
    m_bIdle = true;
    return pFormer;
}

void CAISeregBase::SetRetreatTarget(const SRetreatTarget& target)
{
    m_RetreatTarget = target;
    // Set whatever the passed target says, so that a retreating army orders the move anew. An army
    // not yet retreating still needs a retreat request before Update sends it off.
    m_RetreatTarget.bPending = true;
    SetImportance(gpConstArray->GetInt(BATTLEAI_IMPORTANCE_RETREAT));
}

// Cancels the retreat, asked for or running. From then on ComputeNeed reports no lack of strength,
// until SetNeed ends the bravery.
void CAISeregBase::BeBrave()
{
    m_bRetreatRequested = false;
    m_bRetreating = false;
    m_bBrave = true;
}

void CAISeregBase::ForceBeBrave()
{
    BeBrave();
    m_bBraveForGood = true;
}

void CAISeregBase::SetNeed(float fNeed)
{
    m_fNeed = fNeed;
    m_bBrave = false;
}

// The object does not delete itself: it gives up its forms, and Update returns at once from then
// on.
void CAISeregBase::MarkForDeletion()
{
    m_pAI->LogSereg(m_nID, "is marked for deletion");
    RemoveAllForms();
    m_bMarkedForDeletion = true;
}

float CAISeregBase::GetDistanceSqToVL(int nVL) const
{
    const CVictoryLocationBase* pLocation = gpCore ? gpCore->GetVictoryLocations().GetAtOrNull(nVL) : nullptr;
    if (!pLocation)
        throw SQBException(SOURCE, __LINE__);
    VECTOR vLocation;
    pLocation->GetPosition(vLocation);
    return DistanceSq2D(m_vPosition, vLocation);
}

// Persistence

void CAISeregBase::Serialize(CSLBuffer& buffer)
{
    GuardSerialize("AISeregBase", "CAISeregBase::Serialize", [&] {
        if (buffer.IsStoring())
            Store(buffer);
        else
            Load(buffer);
    });
}

void CAISeregBase::Store(CSLBuffer& buffer)
{
    if (!m_pAI)
        throw SQBException(SOURCE, 2037);
    // The order of the writes is the format, and Load must read in the same order. A new field
    // needs its own save version there, or older saves would be read out of step.
    WriteSerializeMarker(buffer);
    buffer.PutInt(m_nID);
    buffer.PutUInt(m_dwLastUpdate);
    buffer.PutBlock(&m_vPosition, sizeof(VECTOR));
    buffer.PutBool(m_bReserved);
    buffer.PutInt(m_nImportance);
    buffer.PutBool(m_bRetreatRequested);
    buffer.PutBool(m_bRetreating);
    buffer.PutBool(m_bIdle);
    buffer.PutBool(m_bBrave);
    buffer.PutBool(m_bMarkedForDeletion);
    WriteSerializeMarker(buffer);
    buffer.PutInt(m_aRetreatKinds.GetCount());
    for (EAI_RETREAT_TARGET eKind : m_aRetreatKinds)
        buffer.PutUInt(static_cast<UINT>(eKind));
    buffer.PutFloat(m_RetreatTarget.fDistanceSq);
    buffer.PutString(m_RetreatTarget.sName);
    buffer.PutUInt(static_cast<UINT>(m_RetreatTarget.eKind));
    buffer.PutBool(m_RetreatTarget.bPending);
    // A cell pointer means nothing in a later run, so the cell's position is saved, preceded by a
    // flag that says whether it follows.
    buffer.PutBool(m_RetreatTarget.pCell != nullptr);
    if (m_RetreatTarget.pCell)
    {
        const VECTOR vCell = m_RetreatTarget.pCell->GetPosition();
        buffer.PutBlock(&vCell, sizeof(VECTOR));
    }
    buffer.PutBool(m_bWantsDivide4Fight);
    WriteSerializeMarker(buffer);
    buffer.PutInt(m_nFightID);
    // Pointers are saved as player indices, and the members that hold loaded indices serve here as
    // the place to build them.
    m_aLoadedFormIndices = MakeFormPlayerIndexArray(m_aForms);
    m_aLoadedFormIndices.Serialize(buffer);
    m_LoadedArmyIndex = MakeArmyPlayerIndex(m_pArmy.Get());
    m_LoadedArmyIndex.Serialize(buffer);
    // The supporting side alone is saved, with -1 for none. The list of supporters is not written
    // and has to be rebuilt from these links.
    buffer.PutInt(m_pSupported ? m_pAI->GetSeregIndex(m_pSupported) : -1);
    buffer.PutFloat(m_fNeed);
    buffer.PutInt(m_aIgnoredFights.GetCount());
    for (int nFight : m_aIgnoredFights)
        buffer.PutInt(nFight);
    buffer.PutBool(m_bBraveForGood);
    WriteSerializeMarker(buffer);
}

void CAISeregBase::Load(CSLBuffer& buffer)
{
    const int nVersion = LoadedVersion();
    Require(CheckSerializeMarker(buffer), LINE_FIRST_MARKER);
    Require(buffer.GetInt(m_nID), __LINE__);
    UINT nLastUpdate = 0;
    Require(buffer.GetUInt(nLastUpdate), __LINE__);
    // An older stamp becomes the current time, so the elapsed time starts at 0 and the army waits
    // one full refresh before it thinks.
    m_dwLastUpdate = ai_save::LoadedStamp(nVersion, nLastUpdate);
    Require(buffer.GetBlock(&m_vPosition, sizeof(VECTOR)), __LINE__);
    Require(buffer.GetBool(m_bReserved), __LINE__);
    if (nVersion < VERSION_NO_EXTRA_FLOAT)
    {
        float fDropped = 0.0f;
        Require(buffer.GetFloat(fDropped), __LINE__);
    }
    Require(buffer.GetInt(m_nImportance), __LINE__);
    // The short circuit reads the flags in the order Store wrote them and stops at the first that
    // fails.
    Require(buffer.GetBool(m_bRetreatRequested) && buffer.GetBool(m_bRetreating) && buffer.GetBool(m_bIdle) &&
                buffer.GetBool(m_bBrave) && buffer.GetBool(m_bMarkedForDeletion),
            __LINE__);
    // Three layouts: version 1 has an extra bool and no marker, versions 2 to 4 an extra number
    // and then the marker, version 5 and later just the marker.
    if (nVersion < VERSION_SECOND_MARKER)
    {
        bool bDropped = false;
        Require(buffer.GetBool(bDropped), __LINE__);
    }
    else if (nVersion < VERSION_NO_EXTRA_UINT)
    {
        UINT nDropped = 0;
        Require(buffer.GetUInt(nDropped), __LINE__);
        Require(CheckSerializeMarker(buffer), LINE_SECOND_MARKER_AFTER_UINT);
    }
    else
        Require(CheckSerializeMarker(buffer), LINE_SECOND_MARKER);
    int nKinds = 0;
    // The count is tested for sign only after it was read; a negative one fails the load.
    Require(buffer.GetInt(nKinds) && nKinds >= 0, __LINE__);
    m_aRetreatKinds.RemoveAll();
    for (int i = 0; i < nKinds; ++i)
    {
        UINT nKind = 0;
        Require(buffer.GetUInt(nKind), __LINE__);
        m_aRetreatKinds.Add(static_cast<EAI_RETREAT_TARGET>(nKind));
    }
    LoadRetreatTarget(buffer);
    // Saves before version 3 lack the flag, so it needs a defined value here.
    m_bWantsDivide4Fight = false;
    if (nVersion >= VERSION_DIVIDE_FLAG)
    {
        Require(buffer.GetBool(m_bWantsDivide4Fight), __LINE__);
        Require(CheckSerializeMarker(buffer), LINE_THIRD_MARKER);
    }
    if (nVersion >= VERSION_FIGHT_ID)
        Require(buffer.GetInt(m_nFightID), __LINE__);
    Require(m_aLoadedFormIndices.Load(buffer), __LINE__);
    // Both forms of the army record are reset first, so that the one this save version does not
    // carry stays empty.
    m_aLoadedArmyIndices.RemoveAll();
    m_LoadedArmyIndex = SArmyPlayerIndex();
    if (nVersion >= VERSION_ONE_ARMY_RECORD)
        Require(buffer.GetInt(m_LoadedArmyIndex.m_nArmy) && buffer.GetInt(m_LoadedArmyIndex.m_nPlayer), __LINE__);
    else
        Require(m_aLoadedArmyIndices.Load(buffer), __LINE__);
    // Just the index is known now; the armies it refers to may not be loaded yet.
    Require(buffer.GetInt(m_nLoadedSupportedIndex), __LINE__);
    Require(buffer.GetFloat(m_fNeed), __LINE__);
    m_aIgnoredFights.RemoveAll();
    if (nVersion >= VERSION_IGNORED_FIGHTS)
    {
        int nFights = 0;
        Require(buffer.GetInt(nFights) && nFights >= 0, __LINE__);
        for (int i = 0; i < nFights; ++i)
        {
            int nFight = -1;
            Require(buffer.GetInt(nFight), __LINE__);
            m_aIgnoredFights.Add(nFight);
        }
    }
    if (nVersion >= VERSION_BRAVE_FOR_GOOD)
        Require(buffer.GetBool(m_bBraveForGood), __LINE__);
    // A marker that does not match here shows that the reads above got out of step with the
    // stream.
    Require(CheckSerializeMarker(buffer), LINE_CLOSING_MARKER);
}

void CAISeregBase::LoadRetreatTarget(CSLBuffer& buffer)
{
    // Filled as a local and assigned at the end, so a failed read leaves the army's present target
    // unchanged.
    SRetreatTarget target;
    UINT nKind = 0;
    bool bCell = false;
    Require(buffer.GetFloat(target.fDistanceSq) && buffer.GetString(target.sName) && buffer.GetUInt(nKind) &&
                buffer.GetBool(target.bPending) && buffer.GetBool(bCell),
            __LINE__);
    target.eKind = static_cast<EAI_RETREAT_TARGET>(nKind);
    if (bCell)
    {
        VECTOR vCell;
        Require(buffer.GetBlock(&vCell, sizeof(VECTOR)), __LINE__);
        C_Halo* pNet = gpCore ? gpCore->GetBattleNet() : nullptr;
        // The saved position is turned back into a cell of the current battle net; without a net
        // the target has no cell.
        target.pCell = pNet ? pNet->GetCell(vCell) : nullptr;
    }
    m_RetreatTarget = target;
}
