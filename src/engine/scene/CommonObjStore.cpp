/*
 * Keeps shared objects in one array, searched linearly by type key and sub-key, with at most one
 * entry for a pair. The operations on entries take the semaphore; those that drop entries move
 * them into a local list under the lock and hand that list to Destroy after the lock's scope ends.
 * The use count is bookkeeping and never delays a removal.
 */
#include "engine/scene/CommonObjStore.h"

#include "platform/engine/D3DWatch.h"
#include "system/foundation/SyncLock.h"

#include <new>

CCommonObjStore* g_pCommonObjStore = nullptr;

int32_t HashString(CString sText)
{
    // Unsigned arithmetic wraps by definition, and the byte cast keeps characters above 127 from
    // being added as negatives. The text AB gives 65 * 65599 + 66 = 4264001; an empty text gives
    // 0.
    uint32_t nHash = 0;
    const char* psz = sText.GetString();
    for (int i = 0; i < sText.GetLength(); ++i)
        nHash = nHash * 65599u + static_cast<unsigned char>(psz[i]);
    return static_cast<int32_t>(nHash);
}

CCommonObjStore* CCommonObjStore::GetInstance()
{
    if (!g_pCommonObjStore)
        g_pCommonObjStore = new (std::nothrow) CCommonObjStore();
    return g_pCommonObjStore;
}

void CCommonObjStore::ReleaseInstance()
{
    // The global pointer is still set while the destructor clears the store, so an object going
    // away can still reach it.
    delete g_pCommonObjStore;
    g_pCommonObjStore = nullptr;
}

CCommonObjStore::~CCommonObjStore()
{
    Clear();
}

int CCommonObjStore::IndexOf(int32_t nTypeKey, int32_t nSubKey) const
{
    for (int i = 0; i < m_aEntries.GetCount(); ++i)
        if (m_aEntries[i].m_nTypeKey == nTypeKey && m_aEntries[i].m_nSubKey == nSubKey)
            return i;
    return -1;
}

// The result stays owned by the store and is valid until its entry is removed or replaced. It was
// stored as a CCommonObjStoreItem or IDirect3DResource9 pointer, so cast the void pointer back to
// that type first.
void* CCommonObjStore::Find(int32_t nTypeKey, int32_t nSubKey, bool bAddUse)
{
    CSyncLock lock(&m_semaphore);
    const int nIndex = IndexOf(nTypeKey, nSubKey);
    if (nIndex < 0)
        return nullptr;
    if (bAddUse)
        ++m_aEntries[nIndex].m_nUses;
    return m_aEntries[nIndex].m_pItem;
}

bool CCommonObjStore::Contains(int32_t nTypeKey, int32_t nSubKey)
{
    CSyncLock lock(&m_semaphore);
    return IndexOf(nTypeKey, nSubKey) >= 0;
}

void CCommonObjStore::Insert(int32_t nTypeKey, int32_t nOwner, int32_t nSubKey, void* pItem, bool bCom,
                             bool bResetUses, std::vector<SObjectDescriptor>& aDetached)
{
    int nUses = 0;
    const int nIndex = IndexOf(nTypeKey, nSubKey);
    if (nIndex >= 0)
    {
        // A pair with 3 uses comes back with 4, or with 1 on a reset; a new pair starts at 1.
        nUses = bResetUses ? 0 : m_aEntries[nIndex].m_nUses;
        // Adding the object that is already stored must not destroy it.
        if (m_aEntries[nIndex].m_pItem == pItem)
            m_aEntries[nIndex].m_pItem = nullptr;
        RemoveAt(nIndex, aDetached);
    }
    m_aEntries.Add(SObjectDescriptor{nTypeKey, nOwner, nSubKey, nUses + 1, bCom, pItem});
}

void CCommonObjStore::Add(int32_t nTypeKey, int32_t nOwner, int32_t nSubKey, CCommonObjStoreItem* pItem,
                          bool bResetUses)
{
    // The list must outlive the lock's scope: the semaphore has a single count, so a destructor
    // calling the store on this thread while it was held would wait for itself.
    std::vector<SObjectDescriptor> aDetached;
    {
        CSyncLock lock(&m_semaphore);
        Insert(nTypeKey, nOwner, nSubKey, pItem, false, bResetUses, aDetached);
    }
    Destroy(aDetached);
}

void CCommonObjStore::AddComObject(int32_t nTypeKey, int32_t nOwner, int32_t nSubKey, IDirect3DResource9* pObject,
                                   bool bResetUses)
{
    // The store takes over the caller's reference: none is added here, and Destroy releases it.
    std::vector<SObjectDescriptor> aDetached;
    {
        CSyncLock lock(&m_semaphore);
        Insert(nTypeKey, nOwner, nSubKey, pObject, true, bResetUses, aDetached);
    }
    Destroy(aDetached);
}

bool CCommonObjStore::AddIfAbsent(int32_t nTypeKey, int32_t nOwner, int32_t nSubKey, CCommonObjStoreItem* pItem)
{
    // Looking up and adding under one lock keeps two threads from both storing the pair.
    CSyncLock lock(&m_semaphore);
    if (IndexOf(nTypeKey, nSubKey) >= 0)
        return false;
    m_aEntries.Add(SObjectDescriptor{nTypeKey, nOwner, nSubKey, 1, false, pItem});
    return true;
}

bool CCommonObjStore::AddComObjectIfAbsent(int32_t nTypeKey, int32_t nOwner, int32_t nSubKey,
                                           IDirect3DResource9* pObject)
{
    CSyncLock lock(&m_semaphore);
    if (IndexOf(nTypeKey, nSubKey) >= 0)
        return false;
    m_aEntries.Add(SObjectDescriptor{nTypeKey, nOwner, nSubKey, 1, true, pObject});
    return true;
}

void CCommonObjStore::Remove(int32_t nTypeKey, int32_t nSubKey)
{
    std::vector<SObjectDescriptor> aDetached;
    {
        CSyncLock lock(&m_semaphore);
        const int nIndex = IndexOf(nTypeKey, nSubKey);
        if (nIndex >= 0)
            RemoveAt(nIndex, aDetached);
    }
    Destroy(aDetached);
}

void CCommonObjStore::Clear()
{
    std::vector<SObjectDescriptor> aDetached;
    {
        CSyncLock lock(&m_semaphore);
        while (m_aEntries.GetCount() > 0)
            RemoveAt(m_aEntries.GetCount() - 1, aDetached);
    }
    Destroy(aDetached);
}

int CCommonObjStore::GetUseCount(int32_t nTypeKey, int32_t nSubKey)
{
    CSyncLock lock(&m_semaphore);
    const int nIndex = IndexOf(nTypeKey, nSubKey);
    return nIndex < 0 ? -1 : m_aEntries[nIndex].m_nUses;
}

int CCommonObjStore::GetCount()
{
    CSyncLock lock(&m_semaphore);
    return m_aEntries.GetCount();
}

void CCommonObjStore::RemoveAt(int nIndex, std::vector<SObjectDescriptor>& aDetached)
{
    if (nIndex < 0 || nIndex >= m_aEntries.GetCount())
        return;
    aDetached.push_back(m_aEntries[nIndex]);
    m_aEntries.RemoveAt(nIndex);
}

void CCommonObjStore::Destroy(std::vector<SObjectDescriptor>& aDetached)
{
    // In the order the entries were detached: Clear detaches from the newest to the oldest.
    for (SObjectDescriptor& entry : aDetached)
    {
        // Null can mark an object that was added again under its own key and must live on.
        if (!entry.m_pItem)
            continue;
        // The flag decides how the void pointer is cast back, so it must match the pointer type
        // stored.
        if (entry.m_bComObject)
        {
            auto* pObject = static_cast<IDirect3DResource9*>(entry.m_pItem);
            CD3DWatch::SafeRelease(__FILE__, __LINE__, &pObject);
        }
        else
            delete static_cast<CCommonObjStoreItem*>(entry.m_pItem);
    }
    aDetached.clear();
}
