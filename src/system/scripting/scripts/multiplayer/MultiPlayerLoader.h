#pragma once
// CScriptMultiPlayerLoader: the first script of a two-player battle. It adds the verdict and,
// in the skirmish style, the script that gives lost forms back, and gives the battle's
// description its one objective: to hold the victory locations the verdict asks for.

#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

class CScriptMultiPlayerLoader : public IScriptBase
{
public:
    // The lobby's style that brings lost forms back.
    static constexpr int STYLE_SKIRMISH = 1;
    // The objective's title and text: hold at least 3, or at least 4, strategic points.
    static constexpr int TEXT_HOLD_THREE = 3469;
    static constexpr int TEXT_HOLD_FOUR = 3470;

    void Serialize(CSLBuffer&) override {}
    bool Run() override;
    int GetTypeId() const override { return SOTID_MULTIPLAYER_LOADER; }
};
