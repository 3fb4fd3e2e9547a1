/*
 * Keeps camera views in numbered slots, sends the camera back to one, and writes the list to a
 * crypted file or reads it back. StoreSlot copies the view out of gpCamera; RestoreSlot hands it
 * back through SetView or StartFlyTo, as m_bJump decides. Slots are addressed by position, so
 * removing or moving one renumbers others. Save and ReadSlots must keep the same field order.
 */
#include "engine/scene/CameraLockBase.h"

#include "engine/scene/Camera.h"
#include "platform/mfc/FileException.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <cstdint>

namespace
{
// A slot takes at least its state, the name's end byte and seven floats.
constexpr std::uint64_t MIN_SLOT_BYTES = 4 + 1 + 7 * 4;

SLockStruct EmptySlot()
{
    return SLockStruct();
}
} // namespace

CCameraLockBase::CCameraLockBase()
{
    for (int i = 0; i < FIXED_SLOTS; ++i)
        m_aSlots.Add(EmptySlot());
}

// An index at or past the end appends, so the slot's position can be lower than nIndex while its
// name still shows nIndex: with 4 slots, storing 9 makes slot 4, named "Camera Slot 9".
int CCameraLockBase::StoreSlot(int nIndex)
{
    if (nIndex < 0 || !gpCamera)
        return 0;
    SLockStruct slot;
    slot.m_nState = 1;
    slot.m_sName.Format("Camera Slot %d", nIndex);
    slot.m_vLookAt = gpCamera->GetLookAt();
    slot.m_fDistance = gpCamera->GetDistance();
    slot.m_fYaw = gpCamera->GetYaw();
    slot.m_fPitch = gpCamera->GetPitch();
    slot.m_fHeight = gpCamera->GetHeight();
    if (nIndex < m_aSlots.GetCount())
        m_aSlots[nIndex] = slot;
    else
        m_aSlots.Add(slot);
    return 1;
}

int CCameraLockBase::RestoreSlot(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_aSlots.GetCount() || m_aSlots[nIndex].m_nState == 0)
        return 0;
    if (!gpCamera)
        return 1;
    SLockStruct slot = m_aSlots[nIndex];
    // The stored height is not applied: the null leaves the camera's own height as it is.
    if (m_bJump)
        gpCamera->SetView(&slot.m_vLookAt, &slot.m_fDistance, &slot.m_fYaw, &slot.m_fPitch, nullptr, false);
    else
        gpCamera->StartFlyTo(&slot.m_vLookAt, &slot.m_fDistance, &slot.m_fYaw, &slot.m_fPitch, nullptr, false);
    return 1;
}

int CCameraLockBase::ClearSlot(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_aSlots.GetCount())
        return 0;
    // A fixed slot keeps its place and its old view values; state 0 is what makes RestoreSlot
    // refuse it.
    if (nIndex < FIXED_SLOTS)
    {
        m_aSlots[nIndex].m_nState = 0;
        m_aSlots[nIndex].m_sName = "Empty";
    }
    else
        m_aSlots.RemoveAt(nIndex);
    return 1;
}

int CCameraLockBase::MoveSlot(int nFrom, int nTo)
{
    const int nCount = m_aSlots.GetCount();
    if (nFrom < 0 || nFrom >= nCount || nTo < 0)
        return 0;
    const SLockStruct slot = m_aSlots[nFrom];
    if (nTo < nFrom)
    {
        m_aSlots.RemoveAt(nFrom);
        m_aSlots.InsertAt(nTo, slot);
        return 1;
    }
    // The copy goes in before the slot at nTo and the old entry is removed afterwards, so it ends
    // at nTo - 1: moving 1 to 3 in A B C D gives A C B D.
    if (nTo >= nCount)
        m_aSlots.Add(slot);
    else
        m_aSlots.InsertAt(nTo, slot);
    m_aSlots.RemoveAt(nFrom);
    return 1;
}

void CCameraLockBase::Save(CCryptedFile& file) const
{
    file.WriteDWord(static_cast<DWORD>(m_aSlots.GetCount()));
    for (const SLockStruct& slot : m_aSlots)
    {
        file.WriteDWord(static_cast<DWORD>(slot.m_nState));
        file.Write(slot.m_sName.GetString(), static_cast<UINT>(slot.m_sName.GetLength()));
        file.WriteChar('\0');
        for (float f : {slot.m_vLookAt.x, slot.m_vLookAt.y, slot.m_vLookAt.z, slot.m_fDistance, slot.m_fYaw,
                        slot.m_fPitch, slot.m_fHeight})
            file.WriteFloat(f);
    }
}

bool CCameraLockBase::Load(CCryptedFile& file)
{
    m_aSlots.RemoveAll();
    try
    {
        ReadSlots(file);
        return true;
    }
    catch (const CFileException&)
    {
        // Slots read before the data ran out are dropped too.
        m_aSlots.RemoveAll();
        CoreLog(LOG_GRAPHENGINE, 0, "CCameraLockBase: the camera slot list runs past the end of %s",
                file.GetPath().GetString());
        return false;
    }
}

void CCameraLockBase::ReadSlots(CCryptedFile& file)
{
    DWORD nCount = 0;
    file.ReadDWord(nCount);
    const std::uint64_t nLeft = file.GetSize() - file.GetPosition();
    // Checked before the loop, so a corrupt count adds no slots. The product is 64-bit and cannot
    // wrap; 10 slots need at least 330 bytes.
    if (nCount * MIN_SLOT_BYTES > nLeft)
        throw CFileException(CFileException::endOfFile, -1, file.GetPath().GetString());
    for (DWORD i = 0; i < nCount; ++i)
    {
        SLockStruct slot;
        DWORD nState = 0;
        file.ReadDWord(nState);
        slot.m_nState = static_cast<int>(nState);
        file.ReadLineString(slot.m_sName);
        for (float* p : {&slot.m_vLookAt.x, &slot.m_vLookAt.y, &slot.m_vLookAt.z, &slot.m_fDistance, &slot.m_fYaw,
                         &slot.m_fPitch, &slot.m_fHeight})
            file.ReadFloat(*p);
        m_aSlots.Add(slot);
    }
}
