#pragma once
// CScriptMission10ObjVarandelHeroSurvives: the side objective (kind 25) of keeping the allied Varandel Hero
// alive; it brings him in from the map's edge to the village, where the human takes him over.

#include "system/foundation/math/Vector.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CForm;

class CScriptMission10ObjVarandelHeroSurvives : public IScriptBase
{
public:
    static constexpr int OBJECTIVE_KIND = 25;
    // Saves up to this version kept a bool in place of the joined flag.
    static constexpr int VERSION_JOINED = 151;

    CScriptMission10ObjVarandelHeroSurvives();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_MISSION10_OBJ_VARANDEL_HERO_SURVIVES; }

    bool IsJoined() const { return m_bJoined; }

private:
    static CForm* CreateHero(const VECTOR& vVillage);

    bool m_bJoined = false;
};
