// The weather and the effects as the scripts reach them through the headless presentation:
// each call is kept, a first weather change holds at once and later ones take their time, and
// an effect stands at the first cast of its placed object only when it was made and the object
// and cast are there.

#include "system/core/ScriptPresentation.h"
#include "engine/effects/EffectInstanceDynamic.h"
#include "engine/effects/EffectManager.h"
#include "engine/effects/WeatherSystem.h"
#include "engine/models/HierarchyMesh.h"
#include "engine/scene/HeadlessScriptPresentation.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The headless presentation is one global object shared by the tests, so it is reset before and
// after each of them to keep recorded calls and weather from leaking across.
class ScriptPresentation : public ::testing::Test
{
protected:
    void SetUp() override { HeadlessScriptPresentation().Reset(); }
    void TearDown() override
    {
        // The presentation may still point at m_terrain, which is destroyed with the fixture after
        // TearDown, so the pointer is cleared first.
        HeadlessScriptPresentation().SetTerrain(nullptr);
        HeadlessScriptPresentation().Reset();
    }

    static CHeadlessScriptPresentation& Headless() { return HeadlessScriptPresentation(); }

    // A placed object of the name with casts at the x positions.
    CTerrainMesh* AddObject(const char* pszName, const std::vector<float>& aCastX)
    {
        auto* pObject = new CTerrainMesh();
        m_terrain.AddMesh(pObject);
        auto* pModel = new CHierarchyMesh();
        // The first name is the one an effect request is matched against.
        pModel->SetNames(pszName, "");
        pObject->Attach(pModel);
        for (float x : aCastX)
        {
            auto* pCast = new STerrainMeshCastInfo(pObject);
            // Each cast gets its own x and y, so the matrix tells which one was used: x = 400
            // stands at (400, 800, 30), x = 900 at (900, 1800, 30).
            D3DXMatrixTranslation(&pCast->m_mWorld, x, 2.0f * x, 30.0f);
            pObject->AddCast(pCast);
        }
        return pObject;
    }

    CTerrain m_terrain;
};

TEST_F(ScriptPresentation, TheLibraryRegistersTheHeadlessPresentationForTheScripts)
{
    EXPECT_EQ(gpScriptPresentation, &Headless());
}

TEST_F(ScriptPresentation, AFirstWeatherChangeHoldsAtOnceAndLaterOnesTakeTheirTime)
{
    struct SStep
    {
        int nPreset;
        DWORD nMs;
        int nPresetAfter;
        int nTargetAfter;
        DWORD nChangeMsAfter;
    };
    // The steps build on each other, so their order matters. Preset 5 stays current throughout,
    // and later calls only move the target. Even the last step, with a duration of 0, leaves 5
    // current and 3 as target; only a change with no current preset holds at once.
    const SStep STEPS[] = {
        {5, 480000, 5, 5, 0},      // none current: at once
        {2, 240000, 5, 2, 240000}, // under way from 5
        {5, 1000, 5, 5, 0},        // back to the one current: nothing to change
        {3, 0, 5, 3, 0},
    };
    std::vector<std::string> aExpected;
    for (const SStep& step : STEPS)
    {
        gpScriptPresentation->ChangeWeather(step.nPreset, step.nMs);
        // The record keeps the duration as requested, even where the weather system ends up with
        // 0: the first step is noted as "ChangeTo 5 480000".
        aExpected.push_back("ChangeTo " + std::to_string(step.nPreset) + " " + std::to_string(step.nMs));
        const C_WeatherSystem& weather = Headless().GetWeather();
        EXPECT_EQ(weather.GetPreset(), step.nPresetAfter) << step.nPreset;
        EXPECT_EQ(weather.GetTargetPreset(), step.nTargetAfter) << step.nPreset;
        EXPECT_EQ(weather.GetChangeDuration(), step.nChangeMsAfter) << step.nPreset;
    }
    EXPECT_EQ(Headless().GetWeather().GetChanges(), aExpected);
}

TEST_F(ScriptPresentation, TheScenesWeatherAndEffectsAreUsedOnceTheSceneHasMadeThem)
{
    C_WeatherSystem weather;
    CEffectManager effects;
    // While these globals are set, the presentation uses them in place of its own weather and
    // effects.
    gpWeatherSystem = &weather;
    gpEffectManager = &effects;
    gpScriptPresentation->ChangeWeather(1, 30000);
    gpScriptPresentation->PlayEffect(SEffectRequest{0, 0, -1, 2, "Marker"});
    // Both globals point at locals of this test, so they are cleared before the checks and before
    // the locals go out of scope.
    gpWeatherSystem = nullptr;
    gpEffectManager = nullptr;
    EXPECT_EQ(weather.GetChanges(), std::vector<std::string>{"ChangeTo 1 30000"});
    // The manager holds no templates, so the requested template 0 is passed on as -1.
    EXPECT_EQ(effects.GetCalls(), std::vector<std::string>{"CreateInstance -1 0 -1 2"});
    // The headless presentation's own objects must have seen none of these calls.
    EXPECT_TRUE(Headless().GetWeather().GetChanges().empty());
    EXPECT_TRUE(Headless().GetEffectManager().GetCalls().empty());
}

TEST_F(ScriptPresentation, AnEffectStandsAtItsObjectsFirstCastOnlyWhenAllAreThere)
{
    struct SCase
    {
        const char* pszCase;
        // The request asks for template 5, counted from 0, so six templates are the fewest that
        // contain it.
        int nTemplates;        // templates the manager holds
        bool bTerrain;         // a level is loaded
        const char* pszObject; // the object placed on it
        std::vector<float> aCastX;
        // Made and placed are separate results: without a level, a matching object or a cast, the
        // instance still exists but PlayEffect answers false.
        bool bMade;
        bool bPlaced;
    };
    const SCase CASES[] = {
        {"placed at the first cast", 6, true, "Marker_Jelzotuz", {400.0f, 900.0f}, true, true},
        {"no such template", 5, true, "Marker_Jelzotuz", {400.0f}, false, false},
        {"no level loaded", 6, false, "", {}, true, false},
        {"no such object", 6, true, "Marker_Other", {400.0f}, true, false},
        {"object without a cast", 6, true, "Marker_Jelzotuz", {}, true, false},
    };
    for (const SCase& c : CASES)
    {
        SCOPED_TRACE(c.pszCase);
        Headless().Reset();
        // DeleteMesh takes the mesh off the terrain and hands it back for the caller to delete.
        // Index 0 is always valid here because the list shrinks with every pass.
        while (m_terrain.GetMeshCount() > 0)
            delete m_terrain.DeleteMesh(m_terrain.GetMeshAt(0));
        if (*c.pszObject)
            AddObject(c.pszObject, c.aCastX);
        // A null terrain stands for no level being loaded.
        Headless().SetTerrain(c.bTerrain ? &m_terrain : nullptr);
        CEffectManager& effects = Headless().GetEffectManager();
        for (int i = 0; i < c.nTemplates; ++i)
            effects.AddTemplate(new CEffectTemplate());

        EXPECT_EQ(gpScriptPresentation->PlayEffect(SEffectRequest{5, 0, -1, 2, "Marker_Jelzotuz"}),
                  c.bPlaced);
        EXPECT_EQ(effects.GetCalls(),
                  std::vector<std::string>{c.nTemplates > 5 ? "CreateInstance 5 0 -1 2"
                                                            : "CreateInstance -1 0 -1 2"});
        // This has to stop the test on a mismatch, since GetInstance(0) is dereferenced below.
        ASSERT_EQ(effects.GetInstanceCount(), c.bMade ? 1 : 0);
        if (!c.bMade)
            continue;
        const CEffectInstanceDynamic& instance = *effects.GetInstance(0);
        // The values read back follow the order of the request {5, 0, -1, 2}: template, kind,
        // emitter, life.
        EXPECT_EQ(instance.GetTemplate(), effects.GetTemplate(5));
        EXPECT_EQ(instance.GetKind(), 0);
        EXPECT_EQ(instance.GetEmitter(), -1);
        EXPECT_EQ(instance.GetLife(), 2);
        // An instance that found no place keeps the identity matrix. A placed one takes the cast
        // at x = 400, not the second at 900.
        D3DXMATRIX mExpected;
        if (c.bPlaced)
            D3DXMatrixTranslation(&mExpected, 400.0f, 800.0f, 30.0f);
        else
            D3DXMatrixIdentity(&mExpected);
        // Exact float comparison works because 400, 800 and 30 are represented exactly and both
        // matrices are built as plain translations.
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(instance.GetWorldMatrix().m[r][k], mExpected.m[r][k]) << r << k;
    }
}
} // namespace
