#pragma once
// Two forms of soldiers facing each other across a fixture net, stepped in the fight the way
// the form update steps a fighting form: the placement grid, the distance cache, each living
// soldier's fight step and visual update, then the soldiers' animation timelines on game
// time. Shared by the battle test and the step benchmark; it needs no test framework.

#include "platform/win32/Time.h"
#include "system/battlenet/Halo.h"
#include "system/core/Core.h"
#include "system/core/CoreFrameServices.h"
#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormEnemy.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/RenderUnit.h"
#include "system/forces/units/Unit.h"
#include "system/forces/units/WeaponFields.h"
#include "system/foundation/constants/ConstArray.h"
#include "system/foundation/stream/Fnv1a.h"
#include "system/foundation/time/RandomGenerator.h"
#include "system/foundation/time/TimeLog.h"
#include "system/gamedata/RuleTables.h"
#include "system/gamedata/UnitTemplates.h"
#include "tests/support/BattleScreen.h"
#include "tests/support/NetFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class CMeleeBattle
{
    // The battle screen as the core sees it, so that the battle can be saved and hashed.
public:
    static constexpr float SPACING = 12.0f;
    static constexpr DWORD FRAME_MS = 50;
    static constexpr float CLOSING_STEP = 0.5f;

    // nForms pairs of forms of nPerForm soldiers (at most 200, a form's limit) in rows of
    // nColumns, side by side; each form faces its pair's other form, the fronts nGap apart.
    CMeleeBattle(int nForms, int nPerForm, int nColumns, float flGap)
    {
        gpConstArray = &m_constants;
        BuildRuleTables();
        CRandomGenerator::GetInstance().Restart();
        m_pCore = std::make_unique<CCore>();
        gpCore = m_pCore.get();
        gpCoreFrameServices = &m_screen;
        const int nRows = (nPerForm + nColumns - 1) / nColumns;
        const float flFormWidth = static_cast<float>(nColumns + 2) * SPACING;
        const int nCells = static_cast<int>((static_cast<float>(nForms) * flFormWidth + 400.0f) / 10.0f);
        const int nDepth = static_cast<int>((2.0f * static_cast<float>(nRows) * SPACING + flGap + 400.0f) / 10.0f);
        MakeNet(nCells, nDepth);
        m_pCore->SetBattleNet(&m_net);
        for (int p = 0; p < 2; ++p)
            m_pCore->AddPlayer(new CPlayer());
        m_pCore->GetPlayer(0)->AddEnemy(m_pCore->GetPlayer(1));
        m_pCore->GetPlayer(1)->AddEnemy(m_pCore->GetPlayer(0));
        const float flFrontA = 200.0f + static_cast<float>(nRows) * SPACING;
        for (int i = 0; i < nForms; ++i)
        {
            const float flCentreX = 200.0f + flFormWidth * (static_cast<float>(i) + 0.5f);
            CForm* pA = MakeForm(m_pCore->GetPlayer(0), nPerForm, nColumns, VECTOR(flCentreX, flFrontA, 0.0f), 1.0f);
            CForm* pB =
                MakeForm(m_pCore->GetPlayer(1), nPerForm, nColumns, VECTOR(flCentreX, flFrontA + flGap, 0.0f), -1.0f);
            pA->SetEnemy(new CFormEnemy(pB));
            pB->SetEnemy(new CFormEnemy(pA));
            m_aSides[0].push_back(pA);
            m_aSides[1].push_back(pB);
        }
        m_pCore->GetPlacementChecker()->Build();
        m_pCore->UpdatePlacementGrid();
        // Stepped by fixed frames, as a replay or a headless battle is: the clock counts only
        // those, so that a loaded battle goes on from the saved tick.
        m_pCore->GetTimeLog()->ResetAll(true);
    }

    ~CMeleeBattle()
    {
        m_pCore->SetBattleNet(nullptr);
        m_pCore.reset();
        gpCore = nullptr;
        gpCoreFrameServices = nullptr;
        gpConstArray = nullptr;
    }

    CMeleeBattle(const CMeleeBattle&) = delete;
    CMeleeBattle& operator=(const CMeleeBattle&) = delete;

    // One game step of the fight.
    void Step()
    {
        const float flDt = static_cast<float>(FRAME_MS) * 0.001f;
        for (size_t i = 0; i < m_aSides[0].size(); ++i)
            CloseIn(m_aSides[0][i], m_aSides[1][i]);
        m_pCore->UpdatePlacementGrid();
        for (const auto& aSide : m_aSides)
            for (CForm* pForm : aSide)
                if (!pForm->IsDead())
                    pForm->RefreshDistances();
        for (CForm* pForm : AllForms())
        {
            if (pForm->IsDead() || !pForm->GetEnemy())
                continue;
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
                if (CUnit* pUnit = pForm->GetUnit(i); pUnit->IsAlive())
                {
                    pUnit->FightStep(flDt, true);
                    pUnit->UpdateVisual(flDt, false);
                }
        }
        for (CForm* pForm : AllForms())
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
                if (IRenderUnit* pRender = pForm->GetUnit(i)->GetRenderUnit())
                    pRender->Update(FRAME_MS, true);
        m_clock.AdvanceMilliseconds(FRAME_MS);
        m_pCore->GetTimeLog()->Refresh(FRAME_MS);
        ++m_nFrame;
    }

    // The forms' own part, which their update plays in a battle: while the nearest living
    // soldiers of a pair stand more than one soldier's place apart, both formations move their
    // places towards each other.
    static void CloseIn(CForm* pA, CForm* pB)
    {
        float flFrontA = -1e9f;
        float flFrontB = 1e9f;
        for (int i = 0; i < pA->GetUnitCount(); ++i)
            if (const CUnit* pUnit = pA->GetUnit(i); pUnit->IsAlive())
                flFrontA = std::max(flFrontA, pUnit->GetPosition().y);
        for (int i = 0; i < pB->GetUnitCount(); ++i)
            if (const CUnit* pUnit = pB->GetUnit(i); pUnit->IsAlive())
                flFrontB = std::min(flFrontB, pUnit->GetPosition().y);
        if (flFrontB - flFrontA <= SPACING)
            return;
        VECTOR vA = pA->GetPosition();
        vA.y += CLOSING_STEP;
        pA->SetPosition(vA);
        VECTOR vB = pB->GetPosition();
        vB.y -= CLOSING_STEP;
        pB->SetPosition(vB);
    }

    std::vector<CForm*> AllForms() const
    {
        std::vector<CForm*> aForms = m_aSides[0];
        aForms.insert(aForms.end(), m_aSides[1].begin(), m_aSides[1].end());
        return aForms;
    }

    // One side has no living soldier left.
    bool IsOver() const
    {
        for (const auto& aSide : m_aSides)
        {
            bool bAllDead = true;
            for (const CForm* pForm : aSide)
                bAllDead = bAllDead && pForm->IsDead();
            if (bAllDead)
                return true;
        }
        return false;
    }

    // FNV-1a over every soldier's position bits, hit points and alive flag.
    std::uint64_t Hash() const
    {
        CFnv1a hash;
        auto add = [&hash](const void* p, size_t n) { hash.Add(p, n); };
        for (const CForm* pForm : AllForms())
            for (int i = 0; i < pForm->GetUnitCount(); ++i)
            {
                const CUnit* pUnit = pForm->GetUnit(i);
                add(&pUnit->GetPosition(), sizeof(VECTOR));
                const int nHp = pUnit->GetHitPoints();
                add(&nHp, sizeof(nHp));
                const bool bAlive = pUnit->IsAlive();
                add(&bAlive, sizeof(bAlive));
            }
        return hash.Get();
    }

    // The soldiers' hash joined with the core's state hash: what the save-and-continue tests
    // compare.
    std::uint64_t HashWithCore()
    {
        std::uint64_t nCoreHash = 0;
        EXPECT_TRUE(m_pCore->GetStateHash(nCoreHash));
        return Hash() ^ nCoreHash;
    }
    // Steps on to the frame, with the hash joined with the core's at every tenth frame after
    // nFrom; atFrame(frame) runs after each step, before the hash.
    template <typename AT_FRAME>
    std::vector<std::uint64_t> StepOnTo(int nLastFrame, int nFrom, AT_FRAME atFrame)
    {
        std::vector<std::uint64_t> aHashes;
        while (m_nFrame < nLastFrame)
        {
            Step();
            atFrame(m_nFrame);
            if (m_nFrame > nFrom && m_nFrame % 10 == 0)
                aHashes.push_back(HashWithCore());
        }
        return aHashes;
    }
    std::vector<std::uint64_t> StepOnTo(int nLastFrame)
    {
        return StepOnTo(nLastFrame, m_nFrame, [](int) {});
    }

    CCore& Core() { return *m_pCore; }
    CForm* Form(int nSide, int i = 0) const { return m_aSides[nSide][static_cast<size_t>(i)]; }
    int GetLivingCount(int nSide) const
    {
        int nLiving = 0;
        for (const CForm* pForm : m_aSides[nSide])
            nLiving += pForm->GetLivingUnitCount();
        return nLiving;
    }
    int Frame() const { return m_nFrame; }

    // The whole battle as the core saves it, and a load of such a save, after which the sides
    // are the loaded players' forms and the frame count goes on from the save's.
    std::vector<BYTE> Save()
    {
        BYTE* pData = nullptr;
        const ULONG nSize = m_pCore->SaveAll(&pData);
        std::vector<BYTE> aSave(pData, pData + nSize);
        delete[] pData;
        return aSave;
    }
    bool Load(const std::vector<BYTE>& aSave, int nFrame)
    {
        if (!m_pCore->LoadAll(aSave.data(), static_cast<ULONG>(aSave.size())))
            return false;
        for (int s = 0; s < 2; ++s)
        {
            m_aSides[s].clear();
            for (int i = 0; i < m_pCore->GetPlayer(s)->GetFormCount(); ++i)
                m_aSides[s].push_back(m_pCore->GetPlayer(s)->GetForm(i));
        }
        m_nFrame = nFrame;
        return true;
    }

private:
    void MakeNet(int nWidth, int nHeight) { MakeRegularNet(m_net, nWidth, nHeight, 10.0f); }

    // A fighting form whose front row faces the enemy along flFacing (+1 or -1 in y).
    static CForm* MakeForm(CPlayer* pPlayer, int nUnits, int nColumns, const VECTOR& vFront, float flFacing)
    {
        CForm* pForm = pPlayer->CreateForm();
        pForm->AddUnits(nUnits, *GetUnitTypeProperties(13), nullptr, nullptr);
        pForm->SetFormationRecord(CForm::GetFormationRecord(0));
        pForm->SetPosition(vFront);
        pForm->SetDirection(VECTOR(0.0f, flFacing, 0.0f));
        pForm->SetSpeed(40.0f);
        pForm->SetBaseSpeed(40.0f);
        pForm->SetFightRadius(60.0f);
        pForm->m_nMorale = pForm->m_nMaxMorale = 1000;
        pForm->m_nVigour = pForm->m_nMaxVigour = 100;
        for (int i = 0; i < nUnits; ++i)
        {
            CUnit* pUnit = pForm->GetUnit(i);
            pUnit->m_Properties.m_fRadius = 5.0f;
            pUnit->m_Properties.m_fRadiusSquared = 25.0f;
            pUnit->m_Properties.m_nHitPoints = 40;
            pUnit->m_Properties.m_fSpeed = 40.0f;
            pUnit->m_Properties.m_nRank = 0;
            pUnit->m_Properties.m_nExperienceValue = 10;
            // A copy, as a soldier gets its weapons: the copy fills the squared range.
            const SWeaponDesc weapon(12, 1, 4, 0, 1.5f, 15, 0, 0, WEAPON_KIND_MELEE, 0);
            pUnit->SetWeapon(0, new SWeaponDesc(weapon));
            pUnit->SetWeapon(1, nullptr);
            pUnit->SetCurrentWeapon(0);
            const float flColumn = static_cast<float>(i % nColumns) - static_cast<float>(nColumns - 1) * 0.5f;
            const float flRow = static_cast<float>(i / nColumns);
            const VECTOR vOffset(flColumn * SPACING, -flFacing * flRow * SPACING, 0.0f);
            pForm->m_aSlotPos[i] = vOffset;
            pUnit->SetSlotIndex(i);
            VECTOR vPlace = vFront;
            vPlace += vOffset;
            pUnit->SetInitialPlacement(SPositionDir(vPlace.x, vPlace.y, 0.0f, 0.0f, flFacing, 0.0f));
        }
        pForm->m_nState = CForm::STATE_FIGHTING;
        // The places are laid out by hand, not by a formation: no soldier moves up into a
        // fallen one's place, as in a fight whose radius is beyond the refill limit.
        pForm->SetFightRadius(
            gpConstArray->GetFloat(FORM_HA_ENNEL_NAGYOBB_AZ_ELTAVOLODAS_ERTEKE_AKKOR_NINCS_HARCBAN_MOZGAS) + 1.0f);
        return pForm;
    }

    // A clock of its own, moved only by the steps, so that the clocks' real-time ticks in the
    // save repeat run by run.
    CManualClock m_clock;
    CSystemClockScope m_clockScope{m_clock};
    CConstArray m_constants;
    CBattleScreen m_screen;
    std::unique_ptr<CCore> m_pCore;
    C_Halo m_net;
    std::vector<CForm*> m_aSides[2];
    int m_nFrame = 0;
};
