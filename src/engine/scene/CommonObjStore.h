#pragma once
// CCommonObjStore: the process-wide cache of scene objects that several screen cores share (the
// map's terrain and nets, visualizers, fonts, unit models, raw device resources). An entry is
// addressed by a type key and a sub-key; the store owns what it holds and destroys an object
// when its entry is removed or replaced. One semaphore guards every operation, because the
// model-loading workers use the store beside the frame thread. Removed entries are detached
// under the lock and destroyed after it is released, so a destructor may call the store.
// HashString turns a path into a sub-key.

#include "engine/scene/CommonObjStoreItem.h"
#include "platform/d3d9/Device.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/Semaphore.h"
#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"

#include <cstdint>
#include <vector>

struct SObjectDescriptor
{
    int32_t m_nTypeKey = 0;
    int32_t m_nOwner = 0; // kept, never read
    int32_t m_nSubKey = 0;
    int32_t m_nUses = 0;  // readable; no lifetime depends on it
    bool m_bComObject = false;
    void* m_pItem = nullptr; // a CCommonObjStoreItem, or a device resource for the COM kind
};

class CCommonObjStore : public CDeviceRestorable
{
public:
    ~CCommonObjStore() override;

    // The singleton, made on the first call; null when it cannot be made.
    static CCommonObjStore* GetInstance();
    static void ReleaseInstance();

    void* Find(int32_t nTypeKey, int32_t nSubKey, bool bAddUse);
    bool Contains(int32_t nTypeKey, int32_t nSubKey);
    void Add(int32_t nTypeKey, int32_t nOwner, int32_t nSubKey, CCommonObjStoreItem* pItem, bool bResetUses);
    void AddComObject(int32_t nTypeKey, int32_t nOwner, int32_t nSubKey, IDirect3DResource9* pObject,
                      bool bResetUses);
    // False, with the item left to the caller, when the pair is present.
    bool AddIfAbsent(int32_t nTypeKey, int32_t nOwner, int32_t nSubKey, CCommonObjStoreItem* pItem);
    bool AddComObjectIfAbsent(int32_t nTypeKey, int32_t nOwner, int32_t nSubKey, IDirect3DResource9* pObject);
    void Remove(int32_t nTypeKey, int32_t nSubKey);
    // Destroys the objects from the most recently added to the oldest.
    void Clear();

    // The entry's hand-out count, -1 without such an entry; and the number of entries.
    int GetUseCount(int32_t nTypeKey, int32_t nSubKey);
    int GetCount();

private:
    CCommonObjStore() = default;

    int IndexOf(int32_t nTypeKey, int32_t nSubKey) const;
    void Insert(int32_t nTypeKey, int32_t nOwner, int32_t nSubKey, void* pItem, bool bCom, bool bResetUses,
                std::vector<SObjectDescriptor>& aDetached);
    // Takes the entry out of the array; the caller destroys it once the lock is released.
    void RemoveAt(int nIndex, std::vector<SObjectDescriptor>& aDetached);
    static void Destroy(std::vector<SObjectDescriptor>& aDetached);

    CSemaphore m_semaphore{1, 1};
    AArray<SObjectDescriptor> m_aEntries;
};

// Null until the first GetInstance.
extern CCommonObjStore* g_pCommonObjStore;

// h = h * 65599 + byte over the text's bytes, in 32 bits.
int32_t HashString(CString sText);
