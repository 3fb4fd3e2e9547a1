/*
 * Holds animation lengths and event times per unit type and hands them out as shared, read-only
 * entries. AddVariant builds a type's entry during set-up, and Find returns it or falls back to
 * one common built-in entry. Reset drops only the table's own references, so an entry still held
 * elsewhere lives on.
 */
#include "system/forces/units/AnimationTable.h"

#include "system/forces/units/RenderUnitMachine.h"

int CUnitAnimations::GetVariantCount(ANIMTYPE eType) const
{
    if (eType < 0 || eType >= ANIM_TYPE_COUNT)
        return 0;
    return static_cast<int>(m_aVariants[eType].size());
}

const SAnimationVariant* CUnitAnimations::GetVariant(ANIMTYPE eType, int nVariant) const
{
    // A type out of range counts zero variants, so this one test also guards the array index
    // below.
    if (nVariant < 0 || nVariant >= GetVariantCount(eType))
        return nullptr;
    return &m_aVariants[eType][static_cast<size_t>(nVariant)];
}

bool CUnitAnimations::GetFlat(int nIndex, ANIMTYPE& eType, int& nVariant) const
{
    if (nIndex < 0 || nIndex >= GetFlatCount())
        return false;
    eType = m_aFlat[static_cast<size_t>(nIndex)].first;
    nVariant = m_aFlat[static_cast<size_t>(nIndex)].second;
    return true;
}

void CUnitAnimations::Add(ANIMTYPE eType, const SAnimationVariant& variant)
{
    // The count is read before the push, so it is the new variant's index: with two present, the
    // pair stores 2. The type must already be in range.
    m_aFlat.emplace_back(eType, GetVariantCount(eType));
    m_aVariants[eType].push_back(variant);
}

CAnimationTable& CAnimationTable::GetInstance()
{
    static CAnimationTable table;
    return table;
}

std::shared_ptr<const CUnitAnimations> CAnimationTable::GetBuiltIn()
{
    static const std::shared_ptr<const CUnitAnimations> pBuiltIn = [] {
        auto pRows = std::make_shared<CUnitAnimations>();
        for (ANIMTYPE eType = 0; eType < ANIM_TYPE_COUNT; ++eType)
            if (const SHeadlessAnimation* pRow = FindHeadlessAnimation(eType))
                pRows->Add(eType, {pRow->uLengthMs * ANIMATION_TICKS_PER_MS, pRow->uHitMs * ANIMATION_TICKS_PER_MS});
        return pRows;
    }();
    return pBuiltIn;
}

void CAnimationTable::Reset() { m_Types.clear(); }

void CAnimationTable::AddVariant(int nUnitType, ANIMTYPE eType, unsigned int uLength, unsigned int uEventTime)
{
    if (eType < 0 || eType >= ANIM_TYPE_COUNT)
        return;
    // A reference into the map, so a copy made below replaces the stored entry; a new type starts
    // as null.
    std::shared_ptr<CUnitAnimations>& pType = m_Types[nUnitType];
    // Render units already made keep the entry they took.
    if (!pType || pType.use_count() > 1)
        pType = pType ? std::make_shared<CUnitAnimations>(*pType) : std::make_shared<CUnitAnimations>();
    pType->m_bFromModelFiles = true;
    pType->Add(eType, {uLength, uEventTime});
}

std::shared_ptr<const CUnitAnimations> CAnimationTable::Find(int nUnitType) const
{
    const auto it = m_Types.find(nUnitType);
    // The fallback is for the whole unit type: an entry lacking some animation type reports zero
    // variants for it.
    return it != m_Types.end() ? it->second : GetBuiltIn();
}
