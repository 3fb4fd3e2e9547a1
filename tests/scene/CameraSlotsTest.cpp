// The map's camera slots: storing, recalling, clearing and moving them, and the list written to
// a file and read back, including a list of none and a list cut short.

#include "engine/scene/CameraLock.h"
#include "system/battlenet/Halo.h"
#include "system/foundation/files/CryptedFile.h"
#include "tests/scene/SceneFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Exercises the list of stored camera views against the fixture's camera. StoreSlot takes its
// values from that camera, so a test points the camera first and stores afterwards, and
// RestoreSlot drives the same camera back. The look-at x serves as a slot's label, which lets
// Order show a whole list as a row of numbers. Saved writes a list to a file for the tests that
// load it again or cut it short.
class CameraSlotsTest : public SceneFixture
{
protected:
    // The camera looking at (x, 0, 0) with the orbit values the slot keeps.
    void LookAt(float x)
    {
        m_pCamera->SetLookAt(x, 0, 0);
    }

    // The slots' look-at x in order, 0 for a slot never stored.
    static std::vector<float> Order(const CCameraLockBase& slots)
    {
        std::vector<float> a;
        for (int i = 0; i < slots.GetSlotCount(); ++i)
            a.push_back(slots.GetSlot(i).m_vLookAt.x);
        return a;
    }

    // Returns the number of bytes Save wrote, taken from the position before the file is closed.
    // The checks are EXPECT because the ASSERT macros work only in functions returning void. Files
    // are opened with 0 to write and 1 to read.
    static UINT Saved(const CCameraLockBase& slots, const char* pszPath)
    {
        CCryptedFile file;
        EXPECT_TRUE(file.Open(pszPath, 0));
        slots.Save(file);
        const UINT nSize = file.GetPosition();
        EXPECT_TRUE(file.Close());
        return nSize;
    }

    CTempDir m_dir;
};

TEST_F(CameraSlotsTest, AFreshListHasFourEmptySlotsThatRecallNothing)
{
    CCameraLock slots;
    ASSERT_EQ(slots.GetSlotCount(), 4);
    const D3DXVECTOR3 vEye = m_pCamera->GetEye();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(slots.GetSlot(i).m_nState, 0);
        EXPECT_EQ(slots.GetSlot(i).m_sName, "Empty");
        EXPECT_EQ(slots.RestoreSlot(i), 0);
    }
    // Index 4 is the first one past the four slots; it is refused like an empty slot, and the
    // camera does not move.
    EXPECT_EQ(slots.RestoreSlot(4), 0);
    EXPECT_EQ(m_pCamera->GetEye(), vEye);
}

TEST_F(CameraSlotsTest, StoreClearAndMoveAsATable)
{
    struct SCase
    {
        const char* pszWhat;
        int nOperation; // 0 store, 1 clear, 2 move
        // The slot index, or for a move the source; b is the move's target and is ignored by the
        // other operations.
        int a, b;
        int nResult;
        // The expected labels after the operation. A move takes the slot out and puts it in front
        // of the one that stood at the target: moving index 1 before index 3 lifts label 2 out of
        // 1, 2, 3, 4 and sets it before label 4, giving 1, 3, 2, 4. A refused operation leaves 1,
        // 2, 3, 4.
        std::vector<float> aOrder;
    };
    // Slots A, B, C, D look at 1, 2, 3, 4.
    const SCase aCases[] = {
        {"move 1 before 3", 2, 1, 3, 1, {1, 3, 2, 4}},
        {"move 3 before 1", 2, 3, 1, 1, {1, 4, 2, 3}},
        {"move to the same place", 2, 2, 2, 1, {1, 2, 3, 4}},
        {"move past the end appends", 2, 0, 9, 1, {2, 3, 4, 1}},
        {"store 9 appends at 4", 0, 9, 0, 1, {1, 2, 3, 4, 9}},
        {"clear 1 keeps the fixed slot", 1, 1, 0, 1, {1, 2, 3, 4}},
        {"clear past the end", 1, 4, 0, 0, {1, 2, 3, 4}},
        {"negative store", 0, -1, 0, 0, {1, 2, 3, 4}},
        {"negative clear", 1, -1, 0, 0, {1, 2, 3, 4}},
        {"negative move source", 2, -1, 2, 0, {1, 2, 3, 4}},
        {"negative move target", 2, 1, -2, 0, {1, 2, 3, 4}},
        {"move source past the end", 2, 4, 0, 0, {1, 2, 3, 4}},
    };
    for (const SCase& c : aCases)
    {
        // A new list for each case, so that no case depends on the changes of the one before.
        CCameraLock slots;
        for (int i = 0; i < 4; ++i)
        {
            LookAt(static_cast<float>(i + 1));
            slots.StoreSlot(i);
        }
        // A label none of the four slots has, so a store made by the case shows up as 9 in the
        // order.
        LookAt(9);
        int nResult = 0;
        if (c.nOperation == 0)
            nResult = slots.StoreSlot(c.a);
        else if (c.nOperation == 1)
            nResult = slots.ClearSlot(c.a);
        else
            nResult = slots.MoveSlot(c.a, c.b);
        EXPECT_EQ(nResult, c.nResult) << c.pszWhat;
        EXPECT_EQ(Order(slots), c.aOrder) << c.pszWhat;
    }
}

TEST_F(CameraSlotsTest, StoredSlotsAreNamedByTheirIndexAndClearedOrRemoved)
{
    CCameraLock slots;
    m_pCamera->SetLookAt(1, 2, 3);
    ASSERT_EQ(slots.StoreSlot(2), 1);
    // Only indices 0 to 3 exist, so this store lands at index 4, yet the slot is named after the 9
    // that was asked for.
    ASSERT_EQ(slots.StoreSlot(9), 1);
    EXPECT_EQ(slots.GetSlot(2).m_sName, "Camera Slot 2");
    EXPECT_EQ(slots.GetSlot(2).m_nState, 1);
    EXPECT_EQ(slots.GetSlot(4).m_sName, "Camera Slot 9");
    EXPECT_FLOAT_EQ(slots.GetSlot(2).m_fDistance, m_pCamera->GetDistance());
    EXPECT_FLOAT_EQ(slots.GetSlot(2).m_fHeight, m_pCamera->GetHeight());
    // The fixed slot is emptied and keeps its values; the one beyond them goes.
    ASSERT_EQ(slots.ClearSlot(2), 1);
    EXPECT_EQ(slots.GetSlot(2).m_sName, "Empty");
    EXPECT_EQ(slots.GetSlot(2).m_nState, 0);
    EXPECT_EQ(slots.GetSlot(2).m_vLookAt, D3DXVECTOR3(1, 2, 3));
    ASSERT_EQ(slots.ClearSlot(4), 1);
    EXPECT_EQ(slots.GetSlotCount(), 4);
}

TEST_F(CameraSlotsTest, RecallingASlotFliesOrJumpsTheCameraThere)
{
    // The orbit camera drives: its own flight and placement.
    m_pCamera->SetMovementDriving(false);
    // SetView places the orbit only when the core has a net; without one it would just centre the
    // movement.
    C_Halo net;
    MakeRegularNet(net, 101, 101, 10.0f);
    m_core.m_pHalo = &net;
    const D3DXVECTOR3 vCentre(300, 400, 0);
    float fDistance = 500, fYaw = 0.5f, fPitch = 0.6f;
    m_pCamera->SetView(&vCentre, &fDistance, &fYaw, &fPitch, nullptr, false);
    CCameraLock slots;
    ASSERT_EQ(slots.StoreSlot(1), 1);
    const D3DXVECTOR3 vStoredEye = m_pCamera->GetEye();
    const D3DXVECTOR3 vElsewhere(0, 0, 0);
    // Moves the camera away, so that the recall has a distance to cover. The values passed as null
    // keep what the orbit already has.
    m_pCamera->SetView(&vElsewhere, nullptr, nullptr, nullptr, nullptr, false);

    ASSERT_EQ(slots.RestoreSlot(1), 1);
    EXPECT_TRUE(m_pCamera->GetMotion().bFlightActive);
    // AdvanceFlight returns false once the flight is over; the limit of 1000 steps keeps a flight
    // that never ends from hanging the test.
    for (int i = 0; i < 1000 && m_pCamera->AdvanceFlight(40.0f); ++i)
    {
    }
    ExpectNear(m_pCamera->GetEye(), vStoredEye, 1e-2f);

    m_pCamera->SetView(&vElsewhere, nullptr, nullptr, nullptr, nullptr, false);
    slots.SetJump(true);
    ASSERT_EQ(slots.RestoreSlot(1), 1);
    ExpectNear(m_pCamera->GetEye(), vStoredEye, 1e-3f);
    // The net is local to this test, so the core has to let go of it before it is destroyed.
    m_core.m_pHalo = nullptr;
}

TEST_F(CameraSlotsTest, TheListIsWrittenAndReadBack)
{
    CCameraLock fresh;
    // A four-byte count followed by four empty slots of 38 bytes each: 4 + 4 x 38 = 156. Slots
    // with longer names take more.
    EXPECT_EQ(Saved(fresh, "fresh.bin"), 156u);

    CCameraLock slots;
    m_pCamera->SetLookAt(-5, 6.5f, 7);
    slots.StoreSlot(0);
    slots.StoreSlot(7);
    Saved(slots, "slots.bin");
    CCameraLock loaded;
    loaded.ClearSlot(0);
    CCryptedFile file;
    ASSERT_TRUE(file.Open("slots.bin", 1));
    ASSERT_TRUE(loaded.Load(file));
    // Five, not nine: loading replaces the four slots a new list starts with instead of adding to
    // them.
    ASSERT_EQ(loaded.GetSlotCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(loaded.GetSlot(i).m_nState, slots.GetSlot(i).m_nState) << i;
        EXPECT_EQ(loaded.GetSlot(i).m_sName, slots.GetSlot(i).m_sName) << i;
        EXPECT_EQ(loaded.GetSlot(i).m_vLookAt, slots.GetSlot(i).m_vLookAt) << i;
        EXPECT_EQ(loaded.GetSlot(i).m_fPitch, slots.GetSlot(i).m_fPitch) << i;
    }
    EXPECT_EQ(loaded.GetSlot(4).m_sName, "Camera Slot 7");
}

TEST_F(CameraSlotsTest, ACountOfNoneLeavesTheListEmpty)
{
    CCryptedFile out;
    ASSERT_TRUE(out.Open("none.bin", 0));
    out.WriteDWord(0);
    ASSERT_TRUE(out.Close());
    CCameraLock slots;
    CCryptedFile file;
    ASSERT_TRUE(file.Open("none.bin", 1));
    ASSERT_TRUE(slots.Load(file));
    // The four slots of a new list are not put back when the file holds none, so even index 0 is
    // out of range afterwards.
    EXPECT_EQ(slots.GetSlotCount(), 0);
    EXPECT_EQ(slots.RestoreSlot(0), 0);
    EXPECT_EQ(slots.ClearSlot(0), 0);
}

TEST_F(CameraSlotsTest, AListCutShortIsLoggedAndLeftEmpty)
{
    CCurrentLogScope logged;
    CCameraLock fresh;
    Saved(fresh, "full.bin");
    CCryptedFile full;
    ASSERT_TRUE(full.Open("full.bin", 1));
    std::vector<BYTE> aBytes(full.GetSize());
    full.Read(aBytes.data(), full.GetSize());
    struct SCase
    {
        size_t nKeep;
        BYTE nCount;
    };
    // Cut inside the last slot's floats, inside the first name, and a count beyond the data.
    for (const SCase& c : {SCase{150, 4}, SCase{10, 4}, SCase{156, 255}})
    {
        std::vector<BYTE> aCut(aBytes.begin(), aBytes.begin() + static_cast<long>(c.nKeep));
        // The count's low byte comes first and its other three are zero in a list of four, so this
        // one byte sets the whole count.
        aCut[0] = c.nCount;
        CCryptedFile out;
        ASSERT_TRUE(out.Open("cut.bin", 0));
        out.Write(aCut.data(), static_cast<UINT>(aCut.size()));
        ASSERT_TRUE(out.Close());
        CCameraLock slots;
        CCryptedFile file;
        ASSERT_TRUE(file.Open("cut.bin", 1));
        EXPECT_FALSE(slots.Load(file)) << c.nKeep;
        // With 150 bytes kept, three slots are complete, but they are dropped as well: a failed
        // load leaves neither part of the file nor the four slots the list had before.
        EXPECT_EQ(slots.GetSlotCount(), 0) << c.nKeep;
    }
    EXPECT_NE(ReadSystemLog().find("CCameraLockBase: the camera slot list runs past the end"), std::string::npos);
}
} // namespace
