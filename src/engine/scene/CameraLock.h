#pragma once
// CCameraLockBase and CCameraLock: the camera slots of a map (places the camera may be locked
// to). This holds what the map file needs of them: the slot list, kept as its section's bytes
// until the camera reads its slots itself.

#include "engine/effects/KeptSection.h"

class CCameraLockBase
{
public:
    virtual ~CCameraLockBase() = default;
    bool Read(CCryptedFile& file, BYTE) { return m_slots.Read(file); }
    void Write(CCryptedFile& file, BYTE) const { m_slots.Write(file); }
    SKeptSection& GetSlots() { return m_slots; }

private:
    SKeptSection m_slots;
};

class CCameraLock : public CCameraLockBase
{
};
