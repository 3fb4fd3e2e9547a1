#pragma once
// CScriptMission06HiddenCamp: the hidden camp of assassins (the computer's forms 13 and 14) and
// the assassin who watches the trap. A controllable human form near the camp reveals it and
// wakes it; once the trap has fired, the assassin shows himself and walks his route.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission06HiddenCamp : public IScriptBase
{
public:
    CScriptMission06HiddenCamp();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION06_HIDDEN_CAMP; }

    bool IsDetected() const { return m_bDetected; }
    const AArray<VECTOR>& GetRoute() const { return m_aRoute; }

private:
    void Detect(CForm* pAssassin);
    void WalkAssassin(CForm* pAssassin);

    bool m_bDetected = false;
    AArray<VECTOR> m_aRoute;
};
