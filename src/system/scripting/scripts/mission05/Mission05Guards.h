#pragma once
// CScriptMission05Guards: the watch tower's two guards, one army with a post. Shot at, they
// take on enemies from afar; after a chase they return to the tower.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

#include <memory>

class CGuard;

class CScriptMission05Guards : public IScriptBase
{
public:
    static constexpr float RETURN_RADIUS = 3500.0f;

    CScriptMission05Guards();
    ~CScriptMission05Guards() override;

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION05_GUARDS; }

    const CGuard* GetGuard() const { return m_pGuard.get(); }

private:
    bool CreateGuard();

    bool m_bWideEngage = false;
    std::unique_ptr<CGuard> m_pGuard;
};
