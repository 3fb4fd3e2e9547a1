#pragma once
// CScriptScenario0Reinforcement: the human's forms held back at the start (forms 6 to 11) come
// two at a time, each time the computer has lost a number of forms: shown, the human's to
// command, and walking to their release points.

#include "system/foundation/stream/AArray.h"
#include "system/scripting/ScriptBase.h"
#include "system/scripting/ScriptTypes.h"

#include <cstdint>

class CScriptScenario0Reinforcement : public IScriptBase
{
public:
    // One step, stored as its raw 8 bytes.
    struct SReinforceInfo
    {
        std::int32_t nDeadForms; // the computer's fallen forms this step needs
        std::int32_t nForms;     // the human's forms it releases
    };
    static_assert(sizeof(SReinforceInfo) == 8);
    static constexpr int FIRST_FORM = 6;

    CScriptScenario0Reinforcement();

    void Serialize(CSLBuffer& buffer) override;
    bool Run() override;
    int GetTypeId() const override { return SOTID_SCENARIO0_REINFORCEMENT; }

    int GetNextForm() const { return m_nNextForm; }
    const AArray<SReinforceInfo>& GetSteps() const { return m_aSteps; }

private:
    int m_nNextForm = FIRST_FORM;
    AArray<SReinforceInfo> m_aSteps;
};
