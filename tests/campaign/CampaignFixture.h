#pragma once
// A campaign on a built game: the shell with its hero roster, the constants, and a mission
// manager of its own as gpMissionManager (the loads replace it). The relics' carriers start
// empty, as they are process-wide.

#include "system/campaign/MissionManager.h"
#include "system/campaign/Relic.h"
#include "system/forces/units/Hero.h"
#include "system/gamedata/FormData.h"
#include "system/gamedata/UnitTexts.h"
#include "tests/support/ScriptBattle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

class CCampaignFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pBattle = std::make_unique<CScriptBattle>();
        for (int i = 0; i < CRelic::COUNT; ++i)
            GetGlobalRelic(i).RestoreHero(nullptr);
        gpMissionManager = new CMissionManager(0);
    }
    void TearDown() override
    {
        for (int i = 0; i < CRelic::COUNT; ++i)
            GetGlobalRelic(i).RestoreHero(nullptr);
        delete gpMissionManager;
        gpMissionManager = nullptr;
        m_pBattle.reset();
    }

    static CMissionManager& Manager() { return *gpMissionManager; }
    static CHero* Hero(int nType) { return GetHeroByUnitType(nType); }

    // A resolved form of the type, with a captain when one is given.
    static CFormData* MakeForm(const char* pszTemplate, int nSoldiers, CHero* pCaptain = nullptr)
    {
        auto* pForm = new CFormData();
        SFormMapData& data = pForm->GetFormMapData();
        data.m_sUnitTemplateName = pszTemplate;
        data.m_nUnitNumber = nSoldiers;
        data.m_sRankName = "RANG1";
        data.m_sFormationName = "fal";
        EXPECT_TRUE(data.ResolveTemplates());
        if (pCaptain)
            Manager().AttachHeroToForm(pCaptain, pForm, true, nullptr);
        return pForm;
    }

    static std::vector<BYTE> Store(CMissionManager& manager)
    {
        CSLMemBuffer buffer(true, true);
        manager.Serialize(buffer);
        buffer.Flush();
        return std::vector<BYTE>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    }

    static bool Load(const std::vector<BYTE>& bytes, ULONG nVersion, CString* pError = nullptr)
    {
        CSLMemBuffer buffer(false, true);
        if (!bytes.empty())
            buffer.SetData(bytes.data(), static_cast<ULONG>(bytes.size()));
        return LoadMissionManager(buffer, nVersion, pError);
    }

    std::unique_ptr<CScriptBattle> m_pBattle;
};
