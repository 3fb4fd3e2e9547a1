// The application's movie capture over the AVI layer and the engine's frame copy: files of at
// most 750 frames, the lock keys' pause and cut, the base name, JPEG sequences, both switches
// together and a file that cannot be made. The files are read back with the demuxer.

#include "engine/scene/Application.h"
#include "engine/scene/HeadlessPresentation.h"
#include "platform/d3d9/Device.h"
#include "platform/engine/Engine.h"
#include "platform/media/AviFile.h"
#include "platform/win32/KeyState.h"
#include "system/core/GameShell.h"
#include "tests/support/AviReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{
constexpr UINT WIDTH = 16;
constexpr UINT HEIGHT = 8;

// Builds an application over a small device with a known picture in its back buffer. The tests
// drive capture frame by frame and then read the finished files.
class MovieCaptureTest : public testing::Test
{
protected:
    MovieCaptureTest()
    {
        AVIFileInit();
        // Num Lock off pauses capture, so the tests that leave the lock keys alone count on this
        // reset to let frames through.
        ResetKeyState();
        D3DPRESENT_PARAMETERS parameters;
        parameters.BackBufferWidth = WIDTH;
        parameters.BackBufferHeight = HEIGHT;
        m_engine.SetDevice(&m_device, parameters);
        // The back buffer: its top row red, the rest blue (bytes B, G, R, A).
        IDirect3DSurface9* pTarget = nullptr;
        m_device.CreateRenderTarget(WIDTH, HEIGHT, D3DFMT_A8R8G8B8, 0, 0, FALSE, &pTarget, nullptr);
        std::vector<BYTE>& aBytes = pTarget->GetBytes();
        // The first WIDTH pixels are the top row. The two colours make a picture stored upside
        // down or with swapped channels show up in the bytes.
        for (UINT i = 0; i < WIDTH * HEIGHT; ++i)
        {
            const bool bTop = i < WIDTH;
            const BYTE abPixel[4] = {static_cast<BYTE>(bTop ? 0 : 255), 0, static_cast<BYTE>(bTop ? 255 : 0), 255};
            std::copy(abPixel, abPixel + 4, &aBytes[i * 4]);
        }
        m_device.SetRenderTarget(0, pTarget);
        // Drops the reference from creation; the device keeps its own to the current render
        // target.
        pTarget->Release();
        gpEngine = &m_engine;
        // Uncompressed by default, so that frame bytes can be compared exactly. The destructor
        // sets the switch back to true for other tests.
        gbAviCompression = false;
        m_pApplication = std::make_unique<C_Application>(nullptr, nullptr, "", 0, nullptr);
        g_pApplication = m_pApplication.get();
    }
    ~MovieCaptureTest() override
    {
        // The application goes first, while the engine pointer is still set and the AVI layer
        // still open, since it may have a file to finish.
        m_pApplication.reset();
        g_pApplication = nullptr;
        gpEngine = nullptr;
        gbAviCompression = true;
        ResetKeyState();
        AVIFileExit();
    }

    // One game frame's capture step, as the core frame runs it.
    void Frames(int nCount)
    {
        // Asks before every frame, so once capture has stopped the remaining frames do nothing.
        for (int i = 0; i < nCount; ++i)
            if (HeadlessPresentation().IsRecordingMovie())
                HeadlessPresentation().CaptureMovieFrame();
    }
    // Destroying the application closes the file being written, which has to happen before
    // ReadAvi. The pointer is null afterwards, so counters must be checked earlier.
    void Finish()
    {
        m_pApplication.reset();
        g_pApplication = nullptr;
    }

    CTempDir m_dir;
    // Declared before the engine, which is given its address, and therefore destroyed after it.
    IDirect3DDevice9 m_device;
    C_Engine m_engine;
    std::unique_ptr<C_Application> m_pApplication;
};
} // namespace

TEST_F(MovieCaptureTest, AFileHoldsSevenHundredFiftyUprightKeyFramesAtTwentyFive)
{
    m_pApplication->StartMovieCapture("movie.avi", false);
    ASSERT_TRUE(m_pApplication->IsRecordingMovie());
    EXPECT_EQ(m_pApplication->GetMovieBaseName(), "movie");
    Frames(749);
    EXPECT_EQ(m_pApplication->GetNextSampleIndex(), 749);
    // The counter is the number of the next file: with movie00.avi open it already reads 1.
    EXPECT_EQ(m_pApplication->GetMovieCounter(), 1);
    // The 750th frame still goes into the first file, then the next file starts.
    Frames(1);
    EXPECT_EQ(m_pApplication->GetNextSampleIndex(), 0);
    EXPECT_EQ(m_pApplication->GetMovieCounter(), 2);
    EXPECT_TRUE(m_pApplication->IsRecordingMovie());
    Frames(3);
    Finish();

    const SAviContents first = ReadAvi("movie00.avi");
    ASSERT_TRUE(first.bOpened);
    EXPECT_EQ(first.nVideoStreams, 1);
    EXPECT_EQ(first.nWidth, static_cast<int>(WIDTH));
    EXPECT_EQ(first.nHeight, static_cast<int>(HEIGHT));
    EXPECT_EQ(first.nRateNum, 25);
    EXPECT_EQ(first.nRateDen, 1);
    EXPECT_EQ(first.sCodec, "rawvideo");
    EXPECT_EQ(first.nPackets, 750);
    EXPECT_EQ(first.nKeyPackets, 750);
    // Bottom row first: the red top row is the sample's last.
    ASSERT_EQ(first.aFirstPacket.size(), WIDTH * HEIGHT * 4);
    EXPECT_EQ(first.aFirstPacket[0], 255);                              // blue, bottom row
    EXPECT_EQ(first.aFirstPacket[(HEIGHT - 1) * WIDTH * 4 + 2], 255);   // red, top row
    EXPECT_EQ(first.aFirstPacket[(HEIGHT - 1) * WIDTH * 4], 0);
    EXPECT_EQ(ReadAvi("movie01.avi").nPackets, 3);
    // The 750 frames of the first file and the 3 of the second: the change of file neither loses a
    // frame nor copies one twice.
    EXPECT_EQ(m_engine.GetCapturedFrameCount(), 753);
}

TEST_F(MovieCaptureTest, ScrollLockCutsTheFileAfterItsFrameAndIsLeftOff)
{
    m_pApplication->StartMovieCapture("cut", false);
    Frames(4);
    SetKeyToggle(VK_SCROLL, true);
    // The frame that sees Scroll Lock on still goes into the old file, 4 + 1 = 5. Capture then
    // switches the key off itself; left on, it would cut again at the next frame.
    Frames(1);
    EXPECT_EQ(GetKeyState(VK_SCROLL) & 1, 0);
    EXPECT_EQ(m_pApplication->GetMovieCounter(), 2);
    Frames(2);
    Finish();
    EXPECT_EQ(ReadAvi("cut00.avi").nPackets, 5);
    EXPECT_EQ(ReadAvi("cut01.avi").nPackets, 2);
}

TEST_F(MovieCaptureTest, NumLockOffPausesWithoutSamplesAdvanceOrCut)
{
    m_pApplication->StartMovieCapture("pause", false);
    // Stops one frame short of the limit, so a single frame counted during the pause would start a
    // new file and move the counter.
    Frames(749);
    SetKeyToggle(VK_NUMLOCK, false);
    Frames(20);
    EXPECT_EQ(m_pApplication->GetNextSampleIndex(), 749);
    EXPECT_EQ(m_pApplication->GetMovieCounter(), 1);
    // The pause comes before the engine's frame copy, not just before the write.
    EXPECT_EQ(m_engine.GetCapturedFrameCount(), 749);
    // Held down, the key state is negative even while toggled on: still paused.
    SetKeyToggle(VK_NUMLOCK, true);
    SetKeyDown(VK_NUMLOCK, true);
    Frames(1);
    EXPECT_EQ(m_pApplication->GetNextSampleIndex(), 749);
    SetKeyDown(VK_NUMLOCK, false);
    Frames(1);
    EXPECT_EQ(m_pApplication->GetMovieCounter(), 2);
    Finish();
    EXPECT_EQ(ReadAvi("pause00.avi").nPackets, 750);
}

TEST_F(MovieCaptureTest, CompressedFilesUseTheStreamHandlersCodec)
{
    // Set before the start, because the file and its stream are made there.
    gbAviCompression = true;
    m_pApplication->StartMovieCapture("packed", false);
    ASSERT_TRUE(m_pApplication->IsRecordingMovie());
    Frames(5);
    Finish();
    const SAviContents contents = ReadAvi("packed00.avi");
    EXPECT_EQ(contents.nVideoStreams, 1);
    EXPECT_EQ(contents.sCodec, "cinepak");
    EXPECT_EQ(contents.nWidth, static_cast<int>(WIDTH));
    EXPECT_EQ(contents.nPackets, 5);
    EXPECT_EQ(contents.nKeyPackets, 5);
}

TEST_F(MovieCaptureTest, AFileThatCannotBeMadeLeavesCaptureStopped)
{
    // The failure shows right at the start call: nothing is recording and no frame buffer is left
    // behind.
    m_pApplication->StartMovieCapture("no/such/folder/movie", false);
    EXPECT_FALSE(m_pApplication->IsRecordingMovie());
    EXPECT_EQ(m_pApplication->GetMovieFrameBuffer(), nullptr);
    EXPECT_FALSE(HeadlessPresentation().IsRecordingMovie());
    // Outside the layer's start and end nothing can be opened either.
    AVIFileExit();
    m_pApplication->StartMovieCapture("movie", false);
    EXPECT_FALSE(m_pApplication->IsRecordingMovie());
    // Opens the layer again so that the AVIFileExit in the destructor has its matching start.
    AVIFileInit();
    EXPECT_FALSE(std::filesystem::exists("movie01.avi"));
}

TEST_F(MovieCaptureTest, JpegAfterAviFinishesTheAviFileAndNumbersImages)
{
    std::filesystem::create_directory("MovieJPEGSeq");
    m_pApplication->StartMovieCapture("both", false);
    // The second start replaces the first: it closes the AVI file with no frames in it, gives up
    // the frame buffer and counts from 0 again, so the first image is number 00000.
    m_pApplication->StartMovieCapture("both", true);
    EXPECT_TRUE(m_pApplication->IsJpegMode());
    EXPECT_TRUE(m_pApplication->IsRecordingMovie());
    EXPECT_EQ(m_pApplication->GetMovieFrameBuffer(), nullptr);
    Frames(3);
    SetKeyToggle(VK_NUMLOCK, false);
    Frames(2);
    // Scroll Lock and the frame limit do not apply to images.
    SetKeyToggle(VK_NUMLOCK, true);
    SetKeyToggle(VK_SCROLL, true);
    Frames(1);
    EXPECT_EQ(GetKeyState(VK_SCROLL) & 1, 1);
    // In this mode the counter counts images: 3 before the pause, none during it and 1 after,
    // which makes 4.
    EXPECT_EQ(m_pApplication->GetMovieCounter(), 4);
    // Readable without Finish, as the switch to images has already closed the file.
    const SAviContents avi = ReadAvi("both00.avi");
    EXPECT_TRUE(avi.bOpened);
    EXPECT_EQ(avi.nPackets, 0);
    for (const char* pszImage : {"Sequence00000.JPG", "Sequence00001.JPG", "Sequence00002.JPG", "Sequence00003.JPG"})
    {
        const std::filesystem::path path = std::filesystem::path("MovieJPEGSeq") / pszImage;
        ASSERT_TRUE(std::filesystem::exists(path)) << pszImage;
        EXPECT_GT(std::filesystem::file_size(path), 100u) << pszImage;
    }
    EXPECT_FALSE(std::filesystem::exists("MovieJPEGSeq/Sequence00004.JPG"));
}

TEST(MovieFileNamesTest, JpegImagesCountFromFiveDigitsOn)
{
    // Five digits is a minimum width filled with zeros, not a limit: 100000 keeps all six of its
    // digits.
    const struct
    {
        int nCounter;
        const char* pszName;
    } kCases[] = {{0, "MovieJPEGSeq\\Sequence00000.JPG"},
                  {9, "MovieJPEGSeq\\Sequence00009.JPG"},
                  {10, "MovieJPEGSeq\\Sequence00010.JPG"},
                  {9999, "MovieJPEGSeq\\Sequence09999.JPG"},
                  {99999, "MovieJPEGSeq\\Sequence99999.JPG"},
                  {100000, "MovieJPEGSeq\\Sequence100000.JPG"}};
    for (const auto& c : kCases)
        EXPECT_EQ(C_Application::JpegFileName(c.nCounter), c.pszName);
}
