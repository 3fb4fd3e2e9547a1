#pragma once
// What the victory-location tests stand on: the spell world with a battle net 10000 by 10000
// whose ground stands at GROUND_HEIGHT, holding one set of location records, two sides of forms
// that the tests place, and a spell that answers one event with a fixed value.

#include "SpellTestWorld.h"
#include "tests/support/NetFixtures.h"

#include "system/battlenet/Halo.h"
#include "system/forces/forms/Form.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"
#include "system/gamedata/UnitTemplates.h"
#include "system/spells/victory/VictoryLocationBase.h"

#include <vector>

// Sets the float (or int) behind out 1 of one event code.
class CValueSpell : public CMagic
{
public:
    CValueSpell(int nCode, float flValue) : m_nCode(nCode), m_flValue(flValue)
    {
        m_nId = 999;
        m_nActivationKind = MAGIC_LASTING;
        m_bCostsMana = false;
    }
    bool Activate(void*, void*) override { return true; }
    bool Update() override { return true; }
    void OnEvent(void*, void*, int nCode, int, int, void* pOut1, void*) override
    {
        if (nCode == m_nCode && pOut1)
            *static_cast<float*>(pOut1) = m_flValue;
    }

private:
    int m_nCode;
    float m_flValue;
};

class VictoryWorld : public SpellTestWorld
{
protected:
    static constexpr int FORMS_PER_PLAYER = 3;
    // Forms stand on the ground, well above the location's centre: range is a matter of the
    // ground plane.
    static constexpr short GROUND_HEIGHT = 400;
    // Where the first location record stands; forms are parked far from it, still on the net.
    static VECTOR Centre() { return VECTOR(5000.0f, 5000.0f, 0.0f); }
    static VECTOR Away() { return VECTOR(9900.0f, 9900.0f, 0.0f); }

    void SetUp() override
    {
        SpellTestWorld::SetUp();
        MakeRegularNet(m_net, 101, 101, 100.0f, [](int, int) { return GROUND_HEIGHT; });
        m_net.AddVictoryLocationSet(0, "0");
        m_net.SetActiveVictoryLocationSet(0);
        SVictoryLocation record;
        record.m_vPosition = Centre();
        record.m_uValue = 7;
        record.m_bFlag = true;
        record.m_vSecondPoint = VECTOR(5100.0f, 5000.0f, 0.0f);
        record.m_aPoints.Add(VECTOR(4900.0f, 5000.0f, 0.0f));
        m_net.FindVictoryLocationSet(0)->m_aLocations.Add(record);
        m_core.SetBattleNet(&m_net);
        for (int p = 0; p < 2; ++p)
        {
            auto* pPlayer = new CPlayer();
            m_core.AddPlayer(pPlayer);
            for (int f = 0; f < FORMS_PER_PLAYER; ++f)
            {
                CForm* pForm = pPlayer->CreateForm();
                // One soldier, so that a player's update (the victory points run one) keeps the
                // form among the living.
                CUnit* pSoldier = new CUnit();
                pSoldier->m_Properties = *GetUnitTypeProperties(13);
                pForm->AddUnit(pSoldier);
                pForm->SetPosition(Away());
                pForm->m_nMaxMorale = 100;
                pForm->m_fMoraleFactor = 1.0f;
                pForm->m_nMorale = 50;
                pForm->m_nMaxVigour = 200;
                pForm->m_fVigourPercentUnit = 2.0f;
                pForm->m_nVigour = 100;
            }
        }
        Player(0)->AddEnemy(Player(1));
        Player(1)->AddEnemy(Player(0));
        m_core.SetLocalPlayerIndex(0);
    }
    void TearDown() override
    {
        DeleteVictoryLocations(m_core.GetVictoryLocations());
        m_core.SetBattleNet(nullptr);
        SpellTestWorld::TearDown();
    }

    CPlayer* Player(int p) { return m_core.GetPlayer(p); }
    CForm* Form(int p, int f) { return Player(p)->GetForm(f); }
    CVictoryLocationList& List() { return m_core.GetVictoryLocations(); }
    CVictoryLocationBase* Create(int nKind) { return CreateVictoryLocation(List(), nKind, 0); }
    // The form stands on the ground at that offset from the centre.
    void Place(CForm* pForm, float dx, float dy = 0.0f)
    {
        pForm->SetPosition(VECTOR(Centre().x + dx, Centre().y + dy, 0.0f));
    }
    DWORD Now() const { return m_clock.GetGameTime(); }
    // The remaining victory points of a side; awards lower them.
    float Remaining(int p) { return (*m_core.GetVictoryPointsArray())[p].flRemaining; }

    C_Halo m_net;
};

// The stream form of the core's list, and a load of it that gives the failure text.
inline std::vector<BYTE> StoreLocations(CVictoryLocationList& list)
{
    CSLMemBuffer out(true, false);
    SerializeVictoryLocations(list, out);
    out.Flush();
    EXPECT_TRUE(out.Succeeded());
    return std::vector<BYTE>(out.GetData(), out.GetData() + out.GetLength());
}

inline CString LoadLocations(CVictoryLocationList& list, const std::vector<BYTE>& aBytes)
{
    CSLMemBuffer in(false, false);
    in.SetData(aBytes.data(), static_cast<ULONG>(aBytes.size()));
    try
    {
        SerializeVictoryLocations(list, in);
    }
    catch (const CString& sText)
    {
        return sText;
    }
    return CString();
}
