#pragma once
// CCameraLockBase: a map's stored camera views. A slot remembers the camera's look-at point and
// its orbit; recalling one flies the camera back there (or jumps, with m_bJump). Slots 0 to 3
// always exist: clearing one empties it, higher slots are removed. The list is part of the map.

#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"

class CCryptedFile;

struct SLockStruct
{
    int m_nState = 0;
    CString m_sName = "Empty";
    D3DXVECTOR3 m_vLookAt{0.0f, 0.0f, 0.0f};
    float m_fDistance = 0.0f;
    float m_fYaw = 0.0f;
    float m_fPitch = 0.0f;
    float m_fHeight = 0.0f;
};

class CCameraLockBase : public CDeviceRestorable
{
public:
    static constexpr int FIXED_SLOTS = 4;

    CCameraLockBase();
    ~CCameraLockBase() override = default;

    // Each answers 1 when it acted and 0 otherwise; a negative index changes nothing.
    virtual int StoreSlot(int nIndex);
    virtual int RestoreSlot(int nIndex);
    virtual int ClearSlot(int nIndex);
    virtual int MoveSlot(int nFrom, int nTo);

    void Save(CCryptedFile& file) const;
    // False, logged, with the list left empty, when the data ends inside it.
    bool Load(CCryptedFile& file);

    int GetSlotCount() const { return m_aSlots.GetCount(); }
    const SLockStruct& GetSlot(int i) const { return m_aSlots[i]; }
    void SetJump(bool bJump) { m_bJump = bJump; }

private:
    void ReadSlots(CCryptedFile& file);

    AArray<SLockStruct> m_aSlots;
    bool m_bJump = false;
};
