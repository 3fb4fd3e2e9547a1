#pragma once
// A small battle whose soldiers carry bodies: the forms' battle with a handler that has its
// runtime and scene, and the committed body descriptions in the current folder.

#include "tests/forces/forms/FormTestSupport.h"

#include "engine/models/HeadlessUnitBody.h"
#include "engine/models/MasterUnitBase.h"
#include "physics/PhysicsHandler.h"

#include <memory>

class UnitBodyTest : public FormBattleTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The body of the form's soldier; none without one.
    static CHeadlessUnitBody* BodyOf(const CForm& form, int nUnit);
    CPhysicsObjectBaseStore& Level() const { return *m_pHandler->GetLevelObjectStore(); }
    CPhysicsObjectBaseStore& Dynamic() const { return *m_pHandler->GetDynamicObjectStore(); }

    std::unique_ptr<CPhysicsHandler> m_pHandler;
};
