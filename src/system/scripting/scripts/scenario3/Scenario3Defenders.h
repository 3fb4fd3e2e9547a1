#pragma once
// CScriptScenario3Defenders: the third player's troops, one army held at its post. Once shot at
// they take on enemies far around; they are not pulled back while under fire, and are brought
// back to their post afterwards when they have strayed far from it.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CGuard;

class CScriptScenario3Defenders : public IScriptBase
{
public:
    static constexpr int DEFENDERS_PLAYER = 2;
    static constexpr int ENGAGE_RADIUS = 3500;
    static constexpr float POST_RADIUS = 3500.0f;

    CScriptScenario3Defenders() = default;
    ~CScriptScenario3Defenders() override;
    CScriptScenario3Defenders(const CScriptScenario3Defenders&) = delete;
    CScriptScenario3Defenders& operator=(const CScriptScenario3Defenders&) = delete;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO3_DEFENDERS; }

    bool IsRadiusRaised() const { return m_bRadiusRaised; }
    const CGuard* GetGuard() const { return m_pGuard; }

private:
    bool CreateGuard();

    bool m_bRadiusRaised = false;
    CGuard* m_pGuard = nullptr; // owned
};
