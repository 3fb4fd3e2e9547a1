#pragma once
// CTimelineAI: the tests' army-stepping AI that also writes down what its armies do, step by
// step: the command items the step queued (by type name) and how each army describes itself (its
// state text unless the test says otherwise) whenever that changed. A test walks an army through its states
// and compares the timeline with the order the states must come in.

#include "system/core/Core.h"
#include "system/core/commands/ChanneledQueue.h"
#include "tests/support/ArmyStepAI.h"

#include <functional>
#include <string>
#include <vector>

class CTimelineAI : public CArmyStepAI
{
public:
    explicit CTimelineAI(CPlayer* pPlayer) : CArmyStepAI(pPlayer) {}

    void _Do() override
    {
        ChanneledQueue& queue = gpCore->GetCommandQueue();
        const int nBefore = queue.GetCount();
        CArmyStepAI::_Do();
        for (int k = nBefore; k < queue.GetCount(); ++k)
            m_aTimeline.push_back(
                queue.GetItemAt((queue.GetHead() + k) % queue.GetCapacity()).GetTypeName().GetString());
        for (size_t i = 0; i < m_aWatched.size(); ++i)
        {
            const std::string sText = m_aDescribe[i](*m_aWatched[i]);
            if (sText != m_aLastTexts[i])
                m_aTimeline.push_back(sText);
            m_aLastTexts[i] = sText;
        }
    }

    using Describe = std::function<std::string(const CAISeregBase&)>;

    // How the army describes itself enters the timeline from now on whenever it changes.
    void Watch(const CAISeregBase* pSereg, Describe describe = StateText)
    {
        m_aWatched.push_back(pSereg);
        m_aLastTexts.push_back(describe(*pSereg));
        m_aDescribe.push_back(std::move(describe));
    }
    static std::string StateText(const CAISeregBase& sereg) { return sereg.GetStateText().GetString(); }
    // What happened since the last call.
    std::vector<std::string> TakeTimeline()
    {
        std::vector<std::string> aTimeline;
        aTimeline.swap(m_aTimeline);
        return aTimeline;
    }

private:
    std::vector<const CAISeregBase*> m_aWatched;
    std::vector<std::string> m_aLastTexts;
    std::vector<Describe> m_aDescribe;
    std::vector<std::string> m_aTimeline;
};
