#pragma once
// Puts a test's campaign at a machine level, form sizes included, and gives the user option and
// the unit-type templates back when the test ends.

#include "system/campaign/MissionManager.h"
#include "system/foundation/options/UserOptions.h"

class CMachineLevelForTest
{
public:
    CMachineLevelForTest(CMissionManager& manager, int nLevel)
        : m_manager(manager), m_nOption(CUserOptions::GetInstance()->GetMachineLevel())
    {
        CUserOptions::GetInstance()->SetMachineLevel(nLevel);
        m_manager.ApplyMachineLevel();
    }
    ~CMachineLevelForTest()
    {
        CUserOptions::GetInstance()->SetMachineLevel(UNSCALED_LEVEL);
        m_manager.ApplyMachineLevel();
        CUserOptions::GetInstance()->SetMachineLevel(m_nOption);
    }
    CMachineLevelForTest(const CMachineLevelForTest&) = delete;
    CMachineLevelForTest& operator=(const CMachineLevelForTest&) = delete;

private:
    static constexpr int UNSCALED_LEVEL = 3;
    CMissionManager& m_manager;
    int m_nOption;
};
