#include "system/forces/forms/FormDistanceCache.h"

#include "system/forces/forms/FormShared.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
// Keys beyond these are never made by the lists; a snapshot does not hold them.
constexpr int TABLE_PLAYERS = 256;
constexpr int TABLE_FORMS = 1 << 16;

bool KeyBefore(const CFormDistanceCache::SEntry& a, const CFormDistanceCache::SEntry& b)
{
    return a.key < b.key;
}

// Which forms a snapshot holds, in which slots: shared by consecutive snapshots of the same
// lists, so that a cache refreshed again from a snapshot of the same forms simply takes the new
// one (every distance the old one answered for, the new one answers for too).
class CLayout
{
public:
    explicit CLayout(const std::vector<CFormDistanceCache::SFormPoint>& aPoints);

    bool IsUsable() const { return m_bUsable; }
    bool Matches(const std::vector<CFormDistanceCache::SFormPoint>& aPoints) const;
    // The slot of the key, or -1.
    int SlotOf(const SFormPlayerIndex& key) const
    {
        if (key.m_nPlayer < 0 || key.m_nPlayer >= static_cast<int>(m_aSlotByKey.size()))
            return -1;
        const std::vector<int>& aSlots = m_aSlotByKey[static_cast<size_t>(key.m_nPlayer)];
        return key.m_nForm >= 0 && key.m_nForm < static_cast<int>(aSlots.size()) ? aSlots[static_cast<size_t>(key.m_nForm)] : -1;
    }
    const CForm* FormAt(int nSlot) const { return m_aForms[static_cast<size_t>(nSlot)]; }
    const SFormPlayerIndex& KeyAt(int nSlot) const { return m_aKeys[static_cast<size_t>(nSlot)]; }
    const std::vector<int>& SlotsInKeyOrder() const { return m_aKeyOrder; }

private:
    std::vector<const CForm*> m_aForms;
    std::vector<SFormPlayerIndex> m_aKeys;
    std::vector<int> m_aKeyOrder;
    std::vector<std::vector<int>> m_aSlotByKey; // [player][form]
    bool m_bUsable = true;
};

CLayout::CLayout(const std::vector<CFormDistanceCache::SFormPoint>& aPoints)
{
    for (const CFormDistanceCache::SFormPoint& point : aPoints)
    {
        const SFormPlayerIndex& key = point.key;
        if (key.m_nPlayer < 0 || key.m_nPlayer >= TABLE_PLAYERS || key.m_nForm < 0 || key.m_nForm >= TABLE_FORMS)
        {
            m_bUsable = false;
            return;
        }
        if (key.m_nPlayer >= static_cast<int>(m_aSlotByKey.size()))
            m_aSlotByKey.resize(static_cast<size_t>(key.m_nPlayer) + 1);
        std::vector<int>& aSlots = m_aSlotByKey[static_cast<size_t>(key.m_nPlayer)];
        if (key.m_nForm >= static_cast<int>(aSlots.size()))
            aSlots.resize(static_cast<size_t>(key.m_nForm) + 1, -1);
        int& nSlot = aSlots[static_cast<size_t>(key.m_nForm)];
        if (nSlot >= 0)
        {
            m_bUsable = false;
            return;
        }
        nSlot = static_cast<int>(m_aForms.size());
        m_aForms.push_back(point.pForm);
        m_aKeys.push_back(key);
    }
    for (const std::vector<int>& aSlots : m_aSlotByKey)
        for (const int nSlot : aSlots)
            if (nSlot >= 0)
                m_aKeyOrder.push_back(nSlot);
}

bool CLayout::Matches(const std::vector<CFormDistanceCache::SFormPoint>& aPoints) const
{
    if (!m_bUsable || aPoints.size() != m_aForms.size())
        return false;
    for (size_t i = 0; i < aPoints.size(); ++i)
        if (aPoints[i].pForm != m_aForms[i] || !(aPoints[i].key == m_aKeys[i]))
            return false;
    return true;
}
} // namespace

class CFormDistanceCache::CSnapshot
{
public:
    CSnapshot(std::shared_ptr<const CLayout> pLayout, std::vector<VECTOR> aPositions)
        : m_pLayout(std::move(pLayout)), m_aPositions(std::move(aPositions))
    {
    }

    const CLayout& Layout() const { return *m_pLayout; }
    bool SharesLayoutWith(const CSnapshot& other) const { return m_pLayout == other.m_pLayout; }
    const VECTOR& PositionAt(int nSlot) const { return m_aPositions[static_cast<size_t>(nSlot)]; }

private:
    std::shared_ptr<const CLayout> m_pLayout;
    std::vector<VECTOR> m_aPositions; // by slot
};

CFormDistanceCache::SnapshotPtr CFormDistanceCache::MakeSnapshot(const std::vector<SFormPoint>& aPoints)
{
    // The last layout made: the lists rarely change from one step to the next.
    static std::weak_ptr<const CLayout> s_pLastLayout;
    std::shared_ptr<const CLayout> pLayout = s_pLastLayout.lock();
    if (!pLayout || !pLayout->Matches(aPoints))
    {
        pLayout = std::make_shared<const CLayout>(aPoints);
        if (!pLayout->IsUsable())
            return nullptr;
        s_pLastLayout = pLayout;
    }
    std::vector<VECTOR> aPositions;
    aPositions.reserve(aPoints.size());
    for (const SFormPoint& point : aPoints)
        aPositions.push_back(point.vPosition);
    return std::make_shared<const CSnapshot>(std::move(pLayout), std::move(aPositions));
}

bool CFormDistanceCache::FindInSnapshot(const SFormPlayerIndex& key, float& fValue) const
{
    if (!m_pSnapshot)
        return false;
    const int nSlot = m_pSnapshot->Layout().SlotOf(key);
    if (nSlot < 0 || m_pSnapshot->Layout().FormAt(nSlot) == m_pOwner)
        return false;
    fValue = Distance2D(m_vOwnerPosition, m_pSnapshot->PositionAt(nSlot));
    return true;
}

bool CFormDistanceCache::Find(const SFormPlayerIndex& key, float& fValue) const
{
    if (FindInSnapshot(key, fValue))
        return true;
    const SEntry probe{key, 0.0f};
    const auto it = std::lower_bound(m_aEntries.begin(), m_aEntries.end(), probe, KeyBefore);
    if (it == m_aEntries.end() || !(it->key == key))
        return false;
    fValue = it->fValue;
    return true;
}

const std::vector<CFormDistanceCache::SEntry>& CFormDistanceCache::GetEntries()
{
    StoreSnapshot();
    return m_aEntries;
}

void CFormDistanceCache::Set(const SFormPlayerIndex& key, float fValue)
{
    float fUnused = 0.0f;
    if (FindInSnapshot(key, fUnused))
        StoreSnapshot();
    if (m_aEntries.empty() || m_aEntries.back().key < key)
    {
        m_aEntries.push_back({key, fValue});
        return;
    }
    const SEntry entry{key, fValue};
    const auto it = std::lower_bound(m_aEntries.begin(), m_aEntries.end(), entry, KeyBefore);
    if (it != m_aEntries.end() && it->key == key)
        it->fValue = fValue;
    else
        m_aEntries.insert(it, entry);
}

void CFormDistanceCache::RefreshFrom(const SnapshotPtr& pSnapshot, const CForm* pOwner, const VECTOR& vOwnerPosition)
{
    if (m_pSnapshot && (m_pOwner != pOwner || !m_pSnapshot->SharesLayoutWith(*pSnapshot)))
        StoreSnapshot();
    m_pSnapshot = pSnapshot;
    m_pOwner = pOwner;
    m_vOwnerPosition = vOwnerPosition;
}

void CFormDistanceCache::RemoveAll()
{
    m_aEntries.clear();
    m_pSnapshot.reset();
}

void CFormDistanceCache::Assign(std::vector<SEntry> aEntries)
{
    m_pSnapshot.reset();
    std::stable_sort(aEntries.begin(), aEntries.end(), KeyBefore);
    m_aEntries.clear();
    for (const SEntry& entry : aEntries)
        if (!m_aEntries.empty() && m_aEntries.back().key == entry.key)
            m_aEntries.back().fValue = entry.fValue;
        else
            m_aEntries.push_back(entry);
}

void CFormDistanceCache::StoreSnapshot()
{
    if (!m_pSnapshot)
        return;
    const CLayout& layout = m_pSnapshot->Layout();
    std::vector<SEntry> aMerged;
    aMerged.reserve(m_aEntries.size() + layout.SlotsInKeyOrder().size());
    auto it = m_aEntries.begin();
    for (const int nSlot : layout.SlotsInKeyOrder())
    {
        if (layout.FormAt(nSlot) == m_pOwner)
            continue;
        const SFormPlayerIndex& key = layout.KeyAt(nSlot);
        while (it != m_aEntries.end() && it->key < key)
            aMerged.push_back(*it++);
        if (it != m_aEntries.end() && it->key == key)
            ++it;
        aMerged.push_back({key, Distance2D(m_vOwnerPosition, m_pSnapshot->PositionAt(nSlot))});
    }
    aMerged.insert(aMerged.end(), it, m_aEntries.end());
    m_aEntries = std::move(aMerged);
    m_pSnapshot.reset();
}
