// The forms' trigger spheres: made once per form, following it, putting its soldiers' bodies
// into the scene while something stays in them and taking them out in the 11th step after; and
// the render core's debug view of the scene.

#include "UnitBodyFixture.h"

#include "engine/render/RenderCore.h"
#include "physics/FormTriggers.h"
#include "platform/d3d9/Device.h"
#include "platform/physx/PhysicsSDK.h"
#include "system/forces/units/RenderUnitMachine.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
int BodiesInLevel(const CPhysicsObjectBaseStore& level, const CForm& form)
{
    int n = 0;
    for (int i = 0; i < form.GetUnitCount(); ++i)
        if (const IRenderUnit* pRenderUnit = form.GetUnit(i)->GetRenderUnit())
            if (const IPhysicsRenderUnit* pBody = const_cast<IRenderUnit*>(pRenderUnit)->GetPhysicsRenderUnit())
                n += level.Contains(pBody->GetPhysicsObject()) ? 1 : 0;
    return n;
}
} // namespace

TEST_F(UnitBodyTest, AFormGetsOneSphereThatFollowsItUntilItsCleanUp)
{
    const NxU32 nActors = m_pHandler->GetScene()->getNbActors();
    // A form set up with its soldiers has its sphere.
    CForm* pForm = MakeTroop(PlayerA(), 3, 300.0f, 200.0f);
    EXPECT_TRUE(m_pHandler->HasFormTrigger(pForm));
    EXPECT_FALSE(m_pHandler->AddFormTrigger(pForm));
    EXPECT_FALSE(m_pHandler->AddFormTrigger(nullptr));
    ASSERT_EQ(m_pHandler->GetFormTriggers().size(), 1u);
    const SFormTriggerInfo& record = *m_pHandler->GetFormTriggers()[0];
    EXPECT_EQ(m_pHandler->GetScene()->getNbActors(), nActors + 1);
    EXPECT_EQ(record.pActor->getGroup(), CPhysicsHandler::GROUP_FORM_TRIGGER);
    EXPECT_EQ(record.pShape->getGroup(), CPhysicsHandler::GROUP_FORM_TRIGGER);
    EXPECT_TRUE(record.pShape->isTrigger());
    EXPECT_FALSE(record.bBodiesOn);
    m_pHandler->Step(20);
    EXPECT_FLOAT_EQ(record.pActor->getGlobalPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(record.pActor->getGlobalPosition().y, 200.0f);
    EXPECT_FLOAT_EQ(record.pShape->getRadius(), 1.1f * static_cast<float>(pForm->GetSize()) + 10.0f);
    pForm->SetPosition(VECTOR(350.0f, 250.0f, 0.0f));
    m_pHandler->Step(20);
    EXPECT_FLOAT_EQ(record.pActor->getGlobalPosition().x, 350.0f);
    // The form's clean-up drops it and its actor.
    EXPECT_TRUE(RemoveFormPhysicsObjects(pForm));
    EXPECT_FALSE(RemoveFormPhysicsObjects(pForm));
    EXPECT_EQ(m_pHandler->GetScene()->getNbActors(), nActors);
    EXPECT_TRUE(m_pHandler->AddFormTrigger(pForm));
    // Without a scene there is none.
    CPhysicsHandler bare;
    EXPECT_FALSE(bare.AddFormTrigger(pForm));
}

TEST_F(UnitBodyTest, StayingInTheSphereEnablesTheBodiesOnceAndTheyLeaveInThe11thStepAfter)
{
    CForm* pForm = MakeTroop(PlayerA(), 3, 300.0f, 200.0f);
    CForm* pOther = MakeTroop(PlayerA(), 2, 900.0f, 200.0f);
    ASSERT_EQ(m_pHandler->GetFormTriggers().size(), 2u);
    SFormTriggerInfo& record = *m_pHandler->GetFormTriggers()[0];
    NxShape* pSphere = record.pShape;
    // A stay is taken at the next step; staying on keeps the bodies without adding them again.
    for (int nStep = 0; nStep < 5; ++nStep)
    {
        m_pHandler->OnFormTriggerStay(pSphere);
        m_pHandler->OnFormTriggerStay(pSphere);
        m_pHandler->Step(20);
        ASSERT_TRUE(record.bBodiesOn) << nStep;
        EXPECT_EQ(BodiesInLevel(Level(), *pForm), 3) << nStep;
        EXPECT_EQ(Level().GetObjectCount(), 3) << nStep;
    }
    EXPECT_EQ(BodiesInLevel(Level(), *pOther), 0);
    // A stay is reported inside a step; the step after it is the first, so the loop's last
    // step above was the first after the last stay.
    for (int nStep = 2; nStep <= 10; ++nStep)
    {
        m_pHandler->Step(20);
        EXPECT_EQ(BodiesInLevel(Level(), *pForm), 3) << nStep;
    }
    m_pHandler->Step(20);
    EXPECT_FALSE(record.bBodiesOn);
    EXPECT_EQ(BodiesInLevel(Level(), *pForm), 0);
    EXPECT_FALSE(m_pHandler->IsFormActive(&record));
    // The bodies are the soldiers' again, and come back at the next stay.
    EXPECT_NE(BodyOf(*pForm, 0)->GetPhysicsObject(), nullptr);
    m_pHandler->OnFormTriggerStay(pSphere);
    m_pHandler->Step(20);
    EXPECT_EQ(BodiesInLevel(Level(), *pForm), 3);
    // No shape asks for nothing.
    m_pHandler->OnFormTriggerStay(nullptr);
    m_pHandler->Step(20);
    EXPECT_EQ(BodiesInLevel(Level(), *pOther), 0);
}

TEST_F(UnitBodyTest, EnablingSkipsTheDeadAndTellsOfASoldierWithoutABody)
{
    CForm* pForm = MakeTroop(PlayerA(), 3, 300.0f, 200.0f);
    ASSERT_EQ(m_pHandler->GetFormTriggers().size(), 1u);
    SFormTriggerInfo& record = *m_pHandler->GetFormTriggers()[0];
    pForm->GetUnit(1)->Kill();
    EXPECT_TRUE(m_pHandler->EnableFormBodies(&record));
    EXPECT_EQ(BodiesInLevel(Level(), *pForm), 2);
    EXPECT_TRUE(m_pHandler->DisableFormBodies(&record));
    EXPECT_EQ(Level().GetObjectCount(), 0);
    // A soldier whose render unit has no body: the others still enter.
    pForm->m_Units[2]->SetRenderUnit(new CRenderUnitMachine(nullptr));
    EXPECT_FALSE(m_pHandler->EnableFormBodies(&record));
    EXPECT_EQ(BodiesInLevel(Level(), *pForm), 1);
    pForm->m_Units[2]->SetRenderUnit(nullptr);
    EXPECT_FALSE(m_pHandler->DisableFormBodies(&record));
    EXPECT_EQ(Level().GetObjectCount(), 0);
    EXPECT_FALSE(m_pHandler->EnableFormBodies(nullptr));
}

// A thrown soldier's body is the dynamic store's: his form's sphere neither puts it into the
// level store nor, when the form's bodies go, takes it and his hold with it.
TEST_F(UnitBodyTest, AThrownSoldiersBodyStaysTheDynamicStoresThroughHisFormsSphere)
{
    CForm* pForm = MakeTroop(PlayerA(), 2, 300.0f, 200.0f);
    SFormTriggerInfo& record = *m_pHandler->GetFormTriggers()[0];
    m_pCore->SetRagDollPhysics(true);
    CHeadlessUnitBody* pBody = BodyOf(*pForm, 0);
    ASSERT_NE(pBody, nullptr);
    pForm->GetUnit(0)->GetRenderUnit()->ApplyImpulse(VECTOR(2.0f, 0.0f, 0.0f), 5000.0f);
    CPhysicsObjectBase* pThrown = pBody->GetPhysicsObject();
    for (const bool bQueued : {true, false})
    {
        SCOPED_TRACE(bQueued);
        ASSERT_EQ(Dynamic().IsQueuedForAdding(pThrown), bQueued);
        EXPECT_TRUE(m_pHandler->EnableFormBodies(&record));
        EXPECT_FALSE(Level().Contains(pThrown));
        EXPECT_EQ(BodiesInLevel(Level(), *pForm), 1);
        EXPECT_TRUE(m_pHandler->DisableFormBodies(&record));
        m_pHandler->Step(20);
        ASSERT_TRUE(Dynamic().Contains(pThrown));
        EXPECT_EQ(pForm->GetUnit(0)->GetKnockdownTimer(), 100000.0f);
        EXPECT_EQ(BodiesInLevel(Level(), *pForm), 0);
    }
}

TEST_F(UnitBodyTest, ANewLevelForgetsTheSpheres)
{
    CForm* pForm = MakeTroop(PlayerA(), 1, 300.0f, 200.0f);
    ASSERT_TRUE(m_pHandler->HasFormTrigger(pForm));
    m_pHandler->OnFormTriggerStay(m_pHandler->GetFormTriggers()[0]->pShape);
    m_pHandler->ReleaseSceneContents();
    m_pHandler->Initialize();
    EXPECT_FALSE(m_pHandler->HasFormTrigger(pForm));
    m_pHandler->Step(20);
    EXPECT_EQ(Level().GetObjectCount(), 0);
    EXPECT_FALSE(m_pHandler->RemoveFormTrigger(pForm));
}

TEST_F(UnitBodyTest, TheRenderCoreDrawsTheScenesDebugViewWithStencilOffOnlyWhileItsSwitchIsOn)
{
    MakeTroop(PlayerA(), 1, 300.0f, 200.0f);
    m_pHandler->Step(20);
    CNullD3D9Backend backend;
    IDirect3DDevice9 device(&backend);
    device.SetRenderState(D3DRS_STENCILENABLE, 1);
    C_RenderCore core;
    backend.Clear();
    core.DrawPhysicsDebug(&device);
    EXPECT_TRUE(backend.GetCalls().empty());
    core.m_bPhysicsDisplay = true;
    core.DrawPhysicsDebug(&device);
    const std::vector<SD3DCall>& aCalls = backend.GetCalls();
    const auto IsStencil = [](const SD3DCall& c) { return c.eKind == SD3DCall::RENDER_STATE && c.nState == D3DRS_STENCILENABLE; };
    const auto itOff = std::find_if(aCalls.begin(), aCalls.end(), IsStencil);
    ASSERT_NE(itOff, aCalls.end());
    EXPECT_EQ(itOff->nValue, 0u);
    EXPECT_FALSE(backend.GetDraws().empty());
    const auto itOn = std::find_if(aCalls.rbegin(), aCalls.rend(), IsStencil);
    EXPECT_EQ(itOn->nValue, 1u);
    DWORD nStencil = 0;
    device.GetRenderState(D3DRS_STENCILENABLE, &nStencil);
    EXPECT_EQ(nStencil, 1u);
}

TEST_F(UnitBodyTest, TheSpheresCrossTheSaveWithTheirAgesListsAndBodies)
{
    CForm* pForm = MakeTroop(PlayerA(), 2, 300.0f, 200.0f);
    MakeTroop(PlayerB(), 1, 900.0f, 200.0f);
    m_pHandler->OnFormTriggerStay(m_pHandler->GetFormTriggers()[0]->pShape);
    m_pHandler->Step(20);
    m_pHandler->Step(20);
    m_pHandler->OnFormTriggerStay(m_pHandler->GetFormTriggers()[1]->pShape);
    CSLMemBuffer saved(true, false);
    m_pHandler->SaveState(saved);
    saved.Flush();
    const std::vector<BYTE> aSaved(saved.GetData(), saved.GetData() + saved.GetLength());
    // The load's fresh scene has the soldiers' bodies back in their hands.
    m_pHandler->DisableFormBodies(m_pHandler->GetFormTriggers()[0].get());
    CSLMemBuffer buffer(false, false);
    buffer.SetData(aSaved.data(), static_cast<ULONG>(aSaved.size()));
    m_pHandler->LoadState(buffer);
    ASSERT_EQ(m_pHandler->GetFormTriggers().size(), 2u);
    const SFormTriggerInfo& first = *m_pHandler->GetFormTriggers()[0];
    EXPECT_EQ(first.pForm, pForm);
    EXPECT_TRUE(first.bBodiesOn);
    EXPECT_EQ(first.nAge, 2);
    EXPECT_TRUE(m_pHandler->IsFormActive(&first));
    EXPECT_EQ(BodiesInLevel(Level(), *pForm), 2);
    EXPECT_FALSE(m_pHandler->GetFormTriggers()[1]->bBodiesOn);
    // The second form's stay was asked for before the save: its bodies come at the next step.
    m_pHandler->Step(20);
    EXPECT_TRUE(m_pHandler->GetFormTriggers()[1]->bBodiesOn);
    // A sphere of a form the battle lacks fails the load with the class's text.
    std::vector<BYTE> aBroken = aSaved;
    const std::size_t nFormAt = aBroken.size() - (4 + 4 + 4 + 4) - 2 * (4 + 4 + 1 + 4);
    const int nNoForm = 77;
    std::memcpy(&aBroken[nFormAt], &nNoForm, 4);
    CSLMemBuffer broken(false, false);
    broken.SetData(aBroken.data(), static_cast<ULONG>(aBroken.size()));
    std::string sText;
    try
    {
        m_pHandler->LoadState(broken);
    }
    catch (const CString& s)
    {
        sText = s.GetString();
    }
    EXPECT_EQ(sText, "CPhysicsHandler::LoadState: a form's sphere names no form of the battle");
}
