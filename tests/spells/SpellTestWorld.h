#pragma once
// What the spell tests stand on: a core with its game clock, the constant table, and a probe
// spell that records what the store does with it.

#include "system/core/Core.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/time/TimeLog.h"
#include "system/spells/Magic.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// What happened to probe spells; it outlives the spells, which their store deletes.
struct SProbeLog
{
    int nActivations = 0;
    int nUpdates = 0;
    int nDeactivations = 0;
    int nDeleted = 0;
    std::vector<unsigned int> aEventsSeenBy; // the ID of each spell an event reached, in order
};

class CProbeSpell : public CMagic
{
public:
    CProbeSpell(SProbeLog* pLog, unsigned int nId, int nKind, unsigned int nDuration = 0,
                unsigned int nPeriod = 0)
        : m_pLog(pLog)
    {
        m_nId = nId;
        m_nActivationKind = nKind;
        m_nDuration = nDuration;
        m_nPeriod = nPeriod;
        m_bCostsMana = false;
    }
    ~CProbeSpell() override { ++m_pLog->nDeleted; }

    bool Activate(void*, void*) override
    {
        ++m_pLog->nActivations;
        return true;
    }
    bool Update() override
    {
        ++m_pLog->nUpdates;
        return m_bUpdateResult;
    }
    void Deactivate() override { ++m_pLog->nDeactivations; }
    void OnEvent(void*, void*, int, int, int, void*, void*) override
    {
        m_pLog->aEventsSeenBy.push_back(m_nId);
    }

    void SetCostsMana(bool bCosts, int nCost)
    {
        m_bCostsMana = bCosts;
        m_nManaCost = nCost;
    }
    bool m_bUpdateResult = true;

private:
    SProbeLog* m_pLog;
};

class SpellTestWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pConstants = std::make_unique<CConstArray>();
        gpConstArray = m_pConstants.get();
        m_core.SetTimeLog(&m_clock);
        gpCore = &m_core;
    }
    void TearDown() override
    {
        gpCore = nullptr;
        gpConstArray = nullptr;
    }

    // One game step of the given length.
    void Step(DWORD nMs) { m_clock.Refresh(nMs); }

    CTempDir m_dir; // the constant table looks for its ini files here
    std::unique_ptr<CConstArray> m_pConstants;
    CTimeLog m_clock;
    CCore m_core;
};
