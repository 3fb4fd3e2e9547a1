// The camera movement's state in both its save forms: the 145-byte archive block and the
// save/load stream, each written and read back; what neither carries; and loads cut short.

#include "engine/scene/CameraMovement.h"
#include "platform/mfc/Archive.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Checks that a camera movement's state survives being written and read back. Moved builds an
// object with values set by hand, four of which are not meant to be saved. The tests write it
// through SerializeArchive or Serialize, read the bytes into a new object and compare the two with
// ExpectSameState and ExpectNotCarried. The same call writes or reads, depending on the archive or
// buffer it is given.
CCameraMovement Moved()
{
    CCameraMovement m;
    m.m_nMode = 2;
    m.m_fHeightVelocity = 0.5f;
    m.m_fTurnSpeed = -1.5f;
    m.m_fHeightLevel = 12.0f;
    m.m_fYaw = 2.5f;
    m.m_vEye = D3DXVECTOR3(1, 2, 3);
    m.m_vLookAt = D3DXVECTOR3(4, 5, 6);
    m.m_fFieldOfView = 0.9f;
    m.m_vShownEye = D3DXVECTOR3(7, 8, 9);
    m.m_vShownUp = D3DXVECTOR3(0, 1, 0);
    m.m_fShownFieldOfView = 0.8f;
    m.m_fFollowPitch = 33.0f;
    m.m_bPathActive = true;
    m.m_fPathPosition = 3.25f;
    m.m_fPathYaw = -0.5f;
    m.m_fZoomTarget = 1.0f;
    m.m_fZoom = 0.75f;
    m.m_nZoomSteps = 4;
    m.m_fInputLock = 1.0f;
    m.m_aPathPoints.Add(D3DXVECTOR3(1, 1, 1));
    m.m_aPathArc.Add(2.0f);
    m.SetFormLeash(900.0f);
    m.SetFrozen(true);
    return m;
}

// Floats are compared exactly too, since a saved value has to come back unchanged. A field added
// to the saved state needs a line here and a value in Moved that differs from a new object's, or
// its loss goes unnoticed.
void ExpectSameState(const CCameraMovement& a, const CCameraMovement& b)
{
    EXPECT_EQ(a.m_nMode, b.m_nMode);
    EXPECT_EQ(a.m_fHeightVelocity, b.m_fHeightVelocity);
    EXPECT_EQ(a.m_fTurnSpeed, b.m_fTurnSpeed);
    EXPECT_EQ(a.m_fHeightLevel, b.m_fHeightLevel);
    EXPECT_EQ(a.m_fYaw, b.m_fYaw);
    EXPECT_EQ(a.m_vEye, b.m_vEye);
    EXPECT_EQ(a.m_vLookAt, b.m_vLookAt);
    EXPECT_EQ(a.m_fFieldOfView, b.m_fFieldOfView);
    EXPECT_EQ(a.m_vShownEye, b.m_vShownEye);
    EXPECT_EQ(a.m_vShownUp, b.m_vShownUp);
    EXPECT_EQ(a.m_fShownFieldOfView, b.m_fShownFieldOfView);
    EXPECT_EQ(a.m_fFollowPitch, b.m_fFollowPitch);
    EXPECT_EQ(a.m_bPathActive, b.m_bPathActive);
    EXPECT_EQ(a.m_fPathPosition, b.m_fPathPosition);
    EXPECT_EQ(a.m_fPathYaw, b.m_fPathYaw);
    EXPECT_EQ(a.m_fZoomTarget, b.m_fZoomTarget);
    EXPECT_EQ(a.m_fZoom, b.m_fZoom);
    EXPECT_EQ(a.m_nZoomSteps, b.m_nZoomSteps);
    EXPECT_EQ(a.m_fInputLock, b.m_fInputLock);
}

// What neither form carries stays as the loading object had it.
void ExpectNotCarried(const CCameraMovement& loaded)
{
    // Moved has one path point, one arc value, a leash of 900 and the freeze on, so a form that
    // carried one of them would fail here. The expected values are a new object's, so the loading
    // object must be new as well.
    EXPECT_EQ(loaded.GetPathPoints().GetCount(), 0);
    EXPECT_EQ(loaded.GetPathArc().GetCount(), 0);
    EXPECT_EQ(loaded.GetFormLeash(), -1.0f);
    EXPECT_FALSE(loaded.IsFrozen());
}

TEST(CameraMovementSave, TheArchiveBlockOfAFreshObjectIs145BytesAndReadsBack)
{
    for (const CCameraMovement& source : {CCameraMovement(), Moved()})
    {
        // Storing goes through the same non-const method as loading, so the const source is copied
        // and stays the reference.
        CCameraMovement copy = source;
        CMemFile file;
        CArchive store(&file, CArchive::store);
        ASSERT_TRUE(copy.SerializeArchive(store));
        ASSERT_EQ(file.GetLength(), CCameraMovement::ARCHIVE_BYTES);
        CMemFile in(file.GetData());
        CArchive load(&in, CArchive::load);
        CCameraMovement loaded;
        ASSERT_TRUE(loaded.SerializeArchive(load));
        ExpectSameState(loaded, source);
        ExpectNotCarried(loaded);
    }
}

TEST(CameraMovementSave, TheStreamFormReadsBack)
{
    CCameraMovement source = Moved();
    CSLMemBuffer out(true, true);
    ASSERT_TRUE(source.Serialize(out));
    out.Flush();
    CSLMemBuffer in(false, true);
    in.SetData(out.GetData(), out.GetLength());
    CCameraMovement loaded;
    ASSERT_TRUE(loaded.Serialize(in));
    ExpectSameState(loaded, source);
    ExpectNotCarried(loaded);
}

TEST(CameraMovementSave, AStreamCutShortIsLoggedAndChangesNothing)
{
    CTempDir dir;
    CCurrentLogScope logged;
    CCameraMovement source = Moved();
    CSLMemBuffer out(true, true);
    ASSERT_TRUE(source.Serialize(out));
    out.Flush();
    // The cuts drop the last byte, the last 20 bytes, and everything, which leaves an empty
    // stream.
    for (ULONG nCut : {ULONG{1}, ULONG{20}, out.GetLength()})
    {
        CSLMemBuffer in(false, true);
        in.SetData(out.GetData(), out.GetLength() - nCut);
        CCameraMovement loaded;
        EXPECT_FALSE(loaded.Serialize(in)) << nCut;
        // With only the last byte gone nearly all fields could still be read, so a loader that
        // assigned them as it went would fail this comparison.
        ExpectSameState(loaded, CCameraMovement());
    }
    EXPECT_NE(ReadSystemLog().find("CCameraMovement: the camera state in the stream is cut short"), std::string::npos);
}
} // namespace
