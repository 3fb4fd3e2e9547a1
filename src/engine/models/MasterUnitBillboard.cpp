#include "engine/models/MasterUnitBillboard.h"

#include "engine/models/HierarchyAnimation.h"
#include "engine/models/HierarchyAnimationHolder.h"
#include "engine/models/MasterUnitBase.h"
#include "system/core/Core.h"
#include "system/core/DisplayGlobals.h"
#include "system/foundation/Logger.h"
#include "system/gamedata/MapData.h"

#include <algorithm>

namespace
{
constexpr int ENGINE_LOG_LEVEL = 100;

bool IsAnimatedKind(int nKind)
{
    return nKind == CMasterUnitBillboard::SHEET_MOVING || nKind == CMasterUnitBillboard::SHEET_ATTACKING ||
           nKind == CMasterUnitBillboard::SHEET_SHOOTING;
}

bool IsKind(int nKind)
{
    return nKind >= 0 && nKind < CMasterUnitBillboard::SHEET_COUNT;
}

unsigned long FirstLength(const CHierarchyAnimationHolder& holder)
{
    const CHierarchyAnimation* pAnimation = holder.Get(0);
    return pAnimation && pAnimation->GetLength() > 0 ? static_cast<unsigned long>(pAnimation->GetLength()) : 0;
}

const std::vector<unsigned long> gaNoTimes;
} // namespace

CMasterUnitBillboard::CMasterUnitBillboard(CMasterUnitBase* pMaster, unsigned long nMaterialStart,
                                           unsigned long nMaterialCount, EGYSEGTIPUS eType)
    : m_pMaster(pMaster), m_nMaterialStart(nMaterialStart), m_nMaterialCount(nMaterialCount), m_eType(eType)
{
}

bool CMasterUnitBillboard::Covers(unsigned long nMaterialStart, unsigned long nMaterialCount) const
{
    return m_nMaterialStart <= nMaterialStart && m_nMaterialStart + m_nMaterialCount >= nMaterialStart + nMaterialCount;
}

int CMasterUnitBillboard::FrameCount(int nKind)
{
    if (!IsKind(nKind))
        return 0;
    return IsAnimatedKind(nKind) ? ANIMATED_FRAMES : 1;
}

unsigned CMasterUnitBillboard::PictureHeight(float fAspect)
{
    if (!(fAspect > 0.0f))
        return 0;
    const auto nHeight = static_cast<unsigned>(static_cast<float>(PICTURE_WIDTH) / fAspect);
    return (nHeight + 3u) / 4u * 4u;
}

int CMasterUnitBillboard::FrameIndex(int nKind, unsigned long nTime, unsigned long nLength)
{
    if (!IsAnimatedKind(nKind) || nLength == 0)
        return 0;
    const double fTenths = static_cast<double>(nTime) / static_cast<double>(nLength) * ANIMATED_FRAMES + 0.49;
    return static_cast<int>(static_cast<unsigned long>(fTenths) % ANIMATED_FRAMES);
}

bool CMasterUnitBillboard::CheckAnimations()
{
    const CHierarchyAnimationHolder* pTable = m_pMaster->GetAnimTable();
    const char* pszFile = m_pMaster->GetFileName().GetString();
    const struct
    {
        ANIMTYPE eType;
        const char* pszName;
    } REQUIRED[] = {{ANIM_IDLE, "Idle"}, {ANIM_WALK, "Walk"}, {ANIM_RUN, "Run"}, {ANIM_DEATH, "Death"}};
    bool bComplete = true;
    for (const auto& r : REQUIRED)
        if (!pTable || pTable[r.eType].GetCount() == 0)
        {
            CoreLog(LOG_GRAPHENGINE, ENGINE_LOG_LEVEL, "No %s animation for Unit: %s", r.pszName, pszFile);
            bComplete = false;
        }
    if (!pTable || pTable[ANIM_ATTACK].GetCount() == 0)
    {
        CoreLog(LOG_GRAPHENGINE, ENGINE_LOG_LEVEL, "No Attack animation for Unit: %s", pszFile);
        return false;
    }
    if (!bComplete)
        return false;
    m_nRunLength = FirstLength(pTable[ANIM_RUN]);
    m_nAttackLength = FirstLength(pTable[ANIM_ATTACK]);
    m_nShootLength = pTable[ANIM_SHOOT].GetCount() > 0 ? FirstLength(pTable[ANIM_SHOOT]) : 0;
    return pTable[ANIM_RUN].Get(0) && pTable[ANIM_ATTACK].Get(0);
}

void CMasterUnitBillboard::BuildSheets()
{
    const CHierarchyAnimationHolder* pTable = m_pMaster->GetAnimTable();
    const unsigned long anLengths[SHEET_COUNT] = {0, m_nRunLength, FirstLength(pTable[ANIM_DEATH]), m_nAttackLength,
                                                 m_nShootLength};
    for (int nKind = 0; nKind < SHEET_COUNT; ++nKind)
    {
        SSheet& sheet = m_aSheets[static_cast<size_t>(nKind)];
        sheet = SSheet();
        // Without a Shoot animation the kind has no sheet and its instances are ignored.
        sheet.bExists = nKind != SHEET_SHOOTING || pTable[ANIM_SHOOT].GetCount() > 0;
        if (!sheet.bExists)
            continue;
        const unsigned long nLength = anLengths[nKind];
        for (int i = 0; i < FrameCount(nKind); ++i)
            sheet.aTimes.push_back(nKind == SHEET_DYING ? nLength : nLength * static_cast<unsigned long>(i) / 10);
    }
}

bool CMasterUnitBillboard::Prepare()
{
    // Sheets are pictures of the model: without one there is nothing to show.
    if (!m_pMaster || !m_pMaster->GetMesh())
        return false;
    if (gViewport.Width > 0 && gViewport.Height > 0)
        m_fAspect = static_cast<float>(gViewport.Width) / static_cast<float>(gViewport.Height);
    m_nPictureHeight = PictureHeight(m_fAspect);
    if (!CheckAnimations())
        return false;
    BuildSheets();
    OnRestoreDevice();
    return true;
}

int CMasterUnitBillboard::UnitCountOfType() const
{
    const CMapData* pSetup = gpCore ? gpCore->GetMapData() : nullptr;
    return pSetup ? pSetup->GetUnitCountOfType(static_cast<int>(m_eType)) : DEFAULT_CAPACITY;
}

void CMasterUnitBillboard::OnRestoreDevice()
{
    const int nCapacity = UnitCountOfType();
    for (int nKind = 0; nKind < SHEET_COUNT; ++nKind)
    {
        SSheet& sheet = m_aSheets[static_cast<size_t>(nKind)];
        if (!sheet.bExists)
            continue;
        sheet.nCapacity = nCapacity;
        for (std::vector<int>& aCounts : sheet.aFrameInstances)
            aCounts.assign(static_cast<size_t>(FrameCount(nKind)), 0);
    }
    ClearInstances();
}

void CMasterUnitBillboard::GrowInstanceBuffers(int nMore)
{
    for (SSheet& sheet : m_aSheets)
        if (sheet.bExists)
            sheet.nCapacity += nMore;
}

void CMasterUnitBillboard::AddInstance(int nKind, const D3DXMATRIX*, unsigned long nMaterial, float, unsigned long nTime,
                                       unsigned long nLength, bool bStencilMark)
{
    if (nMaterial < m_nMaterialStart || nMaterial - m_nMaterialStart >= m_nMaterialCount || !HasSheet(nKind))
        return;
    SSheet& sheet = m_aSheets[static_cast<size_t>(nKind)];
    if (sheet.anInstances[0] >= sheet.nCapacity || sheet.anInstances[1] >= sheet.nCapacity)
        GrowInstanceBuffers(CAPACITY_GROWTH);
    const size_t nGroup = bStencilMark ? 0 : 1;
    const int nFrame = FrameIndex(nKind, nTime, nLength);
    ++sheet.aFrameInstances[nGroup][static_cast<size_t>(nFrame)];
    ++sheet.anInstances[nGroup];
}

void CMasterUnitBillboard::ClearInstances()
{
    for (SSheet& sheet : m_aSheets)
    {
        sheet.anInstances = {0, 0};
        for (std::vector<int>& aCounts : sheet.aFrameInstances)
            std::fill(aCounts.begin(), aCounts.end(), 0);
    }
}

void CMasterUnitBillboard::Draw()
{
    ++m_nDraws;
    m_bUsed = false;
}

bool CMasterUnitBillboard::HasSheet(int nKind) const
{
    return IsKind(nKind) && m_aSheets[static_cast<size_t>(nKind)].bExists;
}

int CMasterUnitBillboard::GetSheetCount() const
{
    int n = 0;
    for (const SSheet& sheet : m_aSheets)
        n += sheet.bExists ? 1 : 0;
    return n;
}

const std::vector<unsigned long>& CMasterUnitBillboard::GetFrameTimes(int nKind) const
{
    return HasSheet(nKind) ? m_aSheets[static_cast<size_t>(nKind)].aTimes : gaNoTimes;
}

int CMasterUnitBillboard::GetCapacity(int nKind) const
{
    return HasSheet(nKind) ? m_aSheets[static_cast<size_t>(nKind)].nCapacity : 0;
}

int CMasterUnitBillboard::GetInstanceCount() const
{
    int n = 0;
    for (const SSheet& sheet : m_aSheets)
        n += sheet.anInstances[0] + sheet.anInstances[1];
    return n;
}

int CMasterUnitBillboard::GetInstanceCount(int nKind, bool bMarked) const
{
    return HasSheet(nKind) ? m_aSheets[static_cast<size_t>(nKind)].anInstances[bMarked ? 0 : 1] : 0;
}

int CMasterUnitBillboard::GetFrameInstanceCount(int nKind, bool bMarked, int nFrame) const
{
    if (!HasSheet(nKind) || nFrame < 0 || nFrame >= FrameCount(nKind))
        return 0;
    return m_aSheets[static_cast<size_t>(nKind)].aFrameInstances[bMarked ? 0 : 1][static_cast<size_t>(nFrame)];
}
