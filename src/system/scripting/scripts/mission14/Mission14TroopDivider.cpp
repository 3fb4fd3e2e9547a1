/*
 * Spreads the computer's forms over eleven defence nodes and moves them to where soldiers are
 * short. Each Run refreshes every node's requirement and arrivals, then lets nodes pull forms from
 * their listed neighbours: first those below their requirement, then those below their upload
 * limit. UploadForm takes a form out of its old node and Send enters it in the new one, so the two
 * belong together. After a load the nodes are made afresh, and the loaded forms and limits are
 * copied in from m_aLoaded.
 */
#include "system/scripting/scripts/mission14/Mission14TroopDivider.h"

#include "system/core/Core.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/scripting/MissionPatterns.h"
#include "system/scripting/ScriptLog.h"
#include "system/scripting/ScriptingUtil.h"
#include "system/scripting/scripts/mission14/Mission14Names.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <algorithm>
#include <initializer_list>

using namespace MissionScript;
using Mission14::FormsOf;
using Mission14::IsCatapult;
using Mission14::SerializeFormLinks;

namespace
{
// A form has arrived once within the smaller radius, and human soldiers inside it raise the
// requirement; the larger radius serves only to assign the forms present when the nodes are first
// built.
constexpr float NEAR_RADIUS = 1000.0f;
constexpr float STATION_RADIUS = 2000.0f;
constexpr int VL0_UPLOAD_MAX = 240;
constexpr int VL0_MINIMUM = 160;
constexpr int VL_MINIMUM = 80;
constexpr int VL_UPLOAD_PER_FORM = 40;
constexpr int VICTORY_LOCATIONS = 5;

struct SFixedNode
{
    const char* pszFormat;
    int nNumber;
    float x;
    float y;
};

const SFixedNode FIXED_NODES[] = {{"Wall%d", 0, -2500.0f, -1300.0f}, {"Wall%d", 1, -2000.0f, 0.0f},
                                  {"Wall%d", 2, -1500.0f, 2000.0f},  {"Wall%d", 3, -500.0f, 3750.0f},
                                  {"Reserve%d", 0, 4000.0f, -5000.0f}, {"Reserve%d", 1, 6000.0f, 4000.0f}};
constexpr int FIRST_VL_NODE = 6;

// The nodes each node may pull from, by node number: walls 0 to 3, reserves 4 and 5, VL0 to VL4
// 6 to 10. Some links are one-way.
const std::initializer_list<int> NEIGHBOURS[] = {
    {1, 8}, {0, 2, 7}, {1, 3, 7}, {2, 5, 6, 10}, {8, 9}, {3, 6, 7, 9, 10},
    {3, 5, 7, 8, 9}, {1, 2, 3, 5, 6, 8}, {0, 4, 6, 7, 9}, {4, 5, 6, 8}, {3, 5, 6, 7}};

CString Indices(const AArray<CFormLink>& aLinks)
{
    CString sText;
    for (const CForm* pForm : FormsOf(aLinks))
        sText.AppendFormat("%d ", pForm->GetIndex());
    return sText;
}

bool IsFighting(const CForm* pForm)
{
    return pForm->GetState() == CForm::STATE_FIGHTING;
}

} // namespace

bool CScriptMission14TroopDivider::Run()
{
    if (!GetLevel0AI(COMPUTER_PLAYER))
    {
        ScriptLog("Cannot get AI, script aborted");
        return false;
    }
    // Not initialised means the nodes are built from the forms on the field; initialised but
    // without nodes means a load came before this run, and the loaded state is restored.
    if (!m_bInitialised && !BuildNodes())
        return false;
    if (m_aNodes.GetCount() == 0 && !RestoreNodes())
        return false;
    // All nodes are refreshed before any form moves, because UploadForm reads the requirements of
    // the neighbours.
    for (SDefenseNode& node : m_aNodes)
        UpdateNode(node);
    LogNodes();
    AArray<int> aServed;
    // A node in need gets one form per run. CountSoldiers includes forms on their way, so help
    // already sent is not sent again at the next run.
    for (int i = 0; i < m_aNodes.GetCount(); ++i)
        if (CountSoldiers(m_aNodes[i]) < m_aNodes[i].nRequirement)
            if (CForm* pForm = UploadForm(m_aNodes[i], true))
            {
                Send(pForm, m_aNodes[i]);
                aServed.Add(i);
            }
    // Served nodes are left out, so no node gets two forms in one run. Walls and reserves have an
    // upload limit of 0 and so never pull here.
    for (int i = 0; i < m_aNodes.GetCount(); ++i)
        if (aServed.Find(i) < 0 && CountSoldiers(m_aNodes[i]) < m_aNodes[i].nUploadMax)
            if (CForm* pForm = UploadForm(m_aNodes[i], false))
                Send(pForm, m_aNodes[i]);
    return true;
}

void CScriptMission14TroopDivider::UpdateNode(SDefenseNode& node)
{
    // With a minimum of 160, 100 human soldiers nearby leave the requirement at 160, and 200 raise
    // it to 200.
    node.nRequirement =
        std::max(node.nStationedMin, CountUnitsNearPoint(GetPlayer(HUMAN_PLAYER), node.vPosition, NEAR_RADIUS, true));
    AArray<CFormLink> aStillMoving;
    for (const CFormLink& link : node.aMoving)
    {
        CForm* pForm = link.Get();
        if (!pForm)
            continue;
        // Arrival is tested first, so a form fighting at the node becomes stationed, while one
        // fighting on the way leaves the node's lists and is no longer counted.
        if (IsFormNearPoint(pForm, node.vPosition, NEAR_RADIUS))
            node.aStationed.Add(link);
        else if (!IsFighting(pForm) && !pForm->IsDead())
            aStillMoving.Add(link);
    }
    node.aMoving = aStillMoving;
}

int CScriptMission14TroopDivider::CountSoldiers(const SDefenseNode& node) const
{
    return SumLivingUnits(FormsOf(node.aStationed)) + SumLivingUnits(FormsOf(node.aMoving));
}

void CScriptMission14TroopDivider::Send(CForm* pForm, SDefenseNode& node)
{
    FormMoveTo(pForm, node.vPosition, true, false);
    pForm->SetHold(true);
    pForm->SetFlag14(true);
    pForm->SetEngageRadius(IsArcherForm(pForm) ? Mission14::ENGAGE_RANGED : Mission14::ENGAGE_MELEE);
    node.aMoving.Add(CFormLink(pForm));
}

// Picks the form a neighbour can best spare and removes it from that neighbour, so the caller must
// hand the result to Send or the form belongs to no node. Null means no neighbour can give one.
CForm* CScriptMission14TroopDivider::UploadForm(SDefenseNode& node, bool bForced)
{
    if (!GetLevel0AI(COMPUTER_PLAYER))
    {
        ScriptLog("Cannot get AI");
        return nullptr;
    }
    SDefenseNode* pBest = nullptr;
    CForm* pBestForm = nullptr;
    int nBestSurplus = 0;
    for (int nNeighbour : node.aNeighbours)
    {
        SDefenseNode& neighbour = m_aNodes[nNeighbour];
        const AArray<CForm*> aStationed = FormsOf(neighbour.aStationed);
        if (aStationed.GetCount() == 0)
            continue;
        int nRanged = 0;
        int nOthers = 0;
        CForm* pRanged = nullptr;
        CForm* pOther = nullptr;
        for (CForm* pForm : aStationed)
        {
            // Catapults are never the form sent, yet their living units still count in nTotal
            // below.
            if (IsCatapult(pForm))
                continue;
            const bool bRanged = IsArcherForm(pForm);
            ++(bRanged ? nRanged : nOthers);
            CForm*& pFirst = bRanged ? pRanged : pOther;
            if (!pFirst && !IsFighting(pForm))
                pFirst = pForm;
        }
        // When both kinds have a form free, the kind with more forms gives: 3 archer forms against
        // 2 others yield an archer form, while 2 against 2 yield the other kind.
        CForm* pCandidate = !pRanged ? pOther : !pOther ? pRanged : nRanged > nOthers ? pRanged : pOther;
        if (!pCandidate)
            continue;
        const int nTotal = SumLivingUnits(aStationed);
        const int nSurplus = nTotal - neighbour.nRequirement;
        const int nSize = pCandidate->GetLivingUnitCount();
        // The neighbour must still meet its requirement afterwards: 120 soldiers with 80 required
        // can spare a form of 40 but not one of 41. Unforced, it must also keep its upload limit,
        // so with a limit of 100 the same 40 stay.
        if (nSurplus < nSize || (!bForced && nTotal - neighbour.nUploadMax < nSize))
            continue;
        // Strictly greater, so of equal surpluses the neighbour listed first wins.
        if (!pBest || nSurplus > nBestSurplus)
        {
            pBest = &neighbour;
            pBestForm = pCandidate;
            nBestSurplus = nSurplus;
        }
    }
    if (!pBest)
        return nullptr;
    for (int i = 0; i < pBest->aStationed.GetCount(); ++i)
        if (pBest->aStationed[i].Get() == pBestForm)
        {
            pBest->aStationed.RemoveAt(i);
            break;
        }
    ScriptLog("Uploading node %s from node %s with form %d", node.sName.GetString(), pBest->sName.GetString(),
              pBestForm->GetIndex());
    return pBestForm;
}

bool CScriptMission14TroopDivider::MakeNodes()
{
    // The neighbour table names nodes by number up to 10, which fits six fixed nodes followed by
    // exactly five locations.
    if (!gpCore || gpCore->GetVictoryLocations().GetCount() != VICTORY_LOCATIONS)
    {
        ScriptLog("5 VLs are mandatory in this mission");
        return false;
    }
    if (!GetLevel0AI(COMPUTER_PLAYER))
    {
        ScriptLog("Cannot get AI, script aborted");
        return false;
    }
    m_aNodes.RemoveAll();
    for (const SFixedNode& fixed : FIXED_NODES)
    {
        SDefenseNode node;
        node.sName.Format(fixed.pszFormat, fixed.nNumber);
        node.vPosition = VECTOR(fixed.x, fixed.y, 0.0f);
        m_aNodes.Add(node);
    }
    for (int i = 0; i < VICTORY_LOCATIONS; ++i)
    {
        SDefenseNode node;
        node.sName.Format("VL%d", i);
        GetVictoryLocation(i)->GetPosition(node.vPosition);
        // At scale 0.5 location 0 gets a minimum of 80 and a limit of 120, the others a minimum of
        // 40. Their limit stays 0 until StationForms or RestoreNodes sets it.
        node.nStationedMin = Mission14::Scaled(i == 0 ? VL0_MINIMUM : VL_MINIMUM);
        node.nUploadMax = i == 0 ? Mission14::Scaled(VL0_UPLOAD_MAX) : 0;
        m_aNodes.Add(node);
    }
    for (int i = 0; i < NODE_COUNT; ++i)
        for (int nNeighbour : NEIGHBOURS[i])
            m_aNodes[i].aNeighbours.Add(nNeighbour);
    return true;
}

void CScriptMission14TroopDivider::StationForms()
{
    const CPlayer* pComputer = GetPlayer(COMPUTER_PLAYER);
    for (int f = 0; pComputer && f < pComputer->GetFormCount(); ++f)
    {
        CForm* pForm = pComputer->GetForm(f);
        // The first node in range takes the form, and the break keeps it in that node only: midway
        // between Wall0 and Wall1, about 700 from each, it goes to Wall0. Forms out of range of
        // all nodes are not managed.
        for (SDefenseNode& node : m_aNodes)
            if (IsFormNearPoint(pForm, node.vPosition, STATION_RADIUS))
            {
                node.aStationed.Add(CFormLink(pForm));
                break;
            }
    }
    // The locations other than the square fill up to what was stationed at them.
    for (int i = FIRST_VL_NODE + 1; i < NODE_COUNT; ++i)
        m_aNodes[i].nUploadMax = Mission14::Scaled(VL_UPLOAD_PER_FORM * m_aNodes[i].aStationed.GetCount());
}

bool CScriptMission14TroopDivider::BuildNodes()
{
    if (!MakeNodes())
        return false;
    StationForms();
    m_bInitialised = true;
    return true;
}

bool CScriptMission14TroopDivider::RestoreNodes()
{
    if (!MakeNodes())
        return false;
    for (int i = 0; i < NODE_COUNT && i < m_aLoaded.GetCount(); ++i)
    {
        // The limit is restored because it depends on the forms stationed at the start. Minimum,
        // position and neighbours come from MakeNodes, and UpdateNode sets the requirement in the
        // same run.
        m_aNodes[i].nUploadMax = m_aLoaded[i].nUploadMax;
        m_aNodes[i].aStationed = m_aLoaded[i].aStationed;
        m_aNodes[i].aMoving = m_aLoaded[i].aMoving;
    }
    m_aLoaded.RemoveAll();
    return true;
}

void CScriptMission14TroopDivider::LogNodes() const
{
    ScriptLog("Defense Nodes:");
    for (int i = 0; i < m_aNodes.GetCount(); ++i)
    {
        const SDefenseNode& node = m_aNodes[i];
        CString sNeighbours;
        for (int nNeighbour : node.aNeighbours)
            sNeighbours.AppendFormat("%s ", m_aNodes[nNeighbour].sName.GetString());
        // The temporary strings from Indices live until the call ends, so their buffers stay valid
        // for it.
        ScriptLog("%d. %s Req: %d StaMin:%d UplMax:%d StaForms: %s MovForms: %s Neigbours:%s", i,
                  node.sName.GetString(), node.nRequirement, node.nStationedMin, node.nUploadMax,
                  Indices(node.aStationed).GetString(), Indices(node.aMoving).GetString(), sNeighbours.GetString());
    }
}

void CScriptMission14TroopDivider::Serialize(CSLBuffer& buffer)
{
    SerializeBool(buffer, m_bInitialised);
    if (!HasField(buffer, VERSION_NODES))
    {
        // An older record kept the flag alone: the nodes are built again at the next run.
        m_bInitialised = false;
        return;
    }
    // Stored before the next run after a load, the nodes are still what was loaded.
    AArray<SDefenseNode>& aNodes = buffer.IsStoring() && m_aNodes.GetCount() > 0 ? m_aNodes : m_aLoaded;
    int nCount = aNodes.GetCount();
    SerializeInt(buffer, nCount);
    if (buffer.IsStoring())
    {
        for (SDefenseNode& node : aNodes)
        {
            SerializeInt(buffer, node.nUploadMax);
            SerializeFormLinks(buffer, node.aStationed);
            SerializeFormLinks(buffer, node.aMoving);
        }
        return;
    }
    // The record holds every node or none: the nodes are fixed in the code.
    if (nCount != 0 && nCount != NODE_COUNT)
        throw __LINE__;
    if (nCount == 0 && m_bInitialised)
        throw __LINE__;
    // With m_aNodes empty and the flag set, the next Run goes through RestoreNodes.
    m_aNodes.RemoveAll();
    m_aLoaded.RemoveAll();
    for (int i = 0; i < nCount; ++i)
    {
        SDefenseNode node;
        SerializeInt(buffer, node.nUploadMax);
        SerializeFormLinks(buffer, node.aStationed);
        SerializeFormLinks(buffer, node.aMoving);
        m_aLoaded.Add(node);
    }
}
