#pragma once
// C_Application: the library's hold on the host's process and window. It reads the launch
// switches into itself and the game shell, pumps the thread's messages between frames, shows
// the window, writes the processor-pipeline switch to the registry, holds the launch mode and
// the degraded and movie-rendering flags, and captures movies: AVI files of at most 750 frames
// at 25 a second, or numbered JPEG images. While capture runs the game steps 40 ms a frame;
// Num Lock pauses it and Scroll Lock cuts the AVI file.

#include "platform/engine/DeviceRestorable.h"
#include "platform/media/AviFile.h"
#include "platform/mfc/String.h"
#include "platform/win32/WindowHandle.h"

#include <cstdint>
#include <vector>

class C_Application : public CDeviceRestorable
{
public:
    enum ELaunchMode
    {
        LAUNCH_NORMAL = 0,
        LAUNCH_ROLLING_DEMO = 1,
        LAUNCH_CUSTOM_SCENARIO = 2,
        LAUNCH_MULTIPLAYER = 3,
        LAUNCH_LOAD_AND_PLAY = 4,
    };
    static constexpr unsigned int MOVIE_FRAME_MS = 40;
    static constexpr LONG MOVIE_FILE_FRAMES = 750;

    // The command line is the host's text, read here and kept, not copied.
    C_Application(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* pszCommandLine, int nShowCommand,
                  HWND hWnd);
    ~C_Application() override;

    C_Application(const C_Application&) = delete;
    C_Application& operator=(const C_Application&) = delete;

    // Dispatches every queued message of the thread; true at once, touching nothing, while
    // movie frames are rendered. A quit message sets the game core's quit state.
    bool PumpMessages();
    void Show(int nShowCommand);
    int GetLaunchMode() const { return m_nLaunchMode; }
    bool IsDegradedMode() const { return m_bDegradedMode; }
    void SetDegradedMode(bool bDegraded) { m_bDegradedMode = bDegraded; }
    bool IsMovieRendering() const { return m_bMovieRendering; }
    void SetMovieRendering(bool bOn) { m_bMovieRendering = bOn; }
    bool ReturnTrue() const { return true; }
    void WriteDisableD3DXPSGP(bool bDisable);
    const char* GetCommandLine() const { return m_pszCommandLine; }
    HWND GetWindow() const { return m_hWnd; }
    int GetShowCommand() const { return m_nShowCommand; }

    // Movie capture
    bool IsRecordingMovie() const { return m_bRecording; }
    unsigned int GetMovieFrameTime() const { return MOVIE_FRAME_MS; }
    bool IsNumLockOn() const;
    BYTE* GetMovieFrameBuffer() { return m_aFrameBuffer.empty() ? nullptr : m_aFrameBuffer.data(); }
    void StartMovieCapture(const CString& sName, bool bJpeg);
    void OpenMovieStream(PAVIFILE pFile, PAVISTREAM pRaw, PAVISTREAM pCompressed, DWORD nFrameBytes);
    void CloseMovieStream();
    void CaptureMovieFrame();
    // The state the tests and the tools read.
    bool IsJpegMode() const { return m_bJpegMode; }
    int GetMovieCounter() const { return m_nCounter; }
    LONG GetNextSampleIndex() const { return m_nNextSample; }
    const CString& GetMovieBaseName() const { return m_sBaseName; }

    // The file of the capture's image number: "Sequence" and five digits, more from 100000 on.
    static CString JpegFileName(int nCounter);

private:
    void ParseGameStartMode(const CString& sLine);
    void ParseMultiPlayer(const CString& sLine);
    void ParseRollingDemo(const CString& sLine);
    void ParseAllocBreak(const CString& sLine);
    bool OpenAviFile();
    void CaptureJpegFrame();
    void CaptureAviFrame();

    HINSTANCE m_hInstance;
    HINSTANCE m_hPrevInstance;
    const char* m_pszCommandLine;
    int m_nShowCommand;
    HWND m_hWnd;
    bool m_bDegradedMode = false;
    int m_nLaunchMode = LAUNCH_NORMAL;
    // Movie capture
    bool m_bRecording = false;
    PAVIFILE m_pAviFile = nullptr;
    PAVISTREAM m_pRawStream = nullptr;
    PAVISTREAM m_pCompressedStream = nullptr;
    DWORD m_nFrameBytes = 0;
    std::vector<BYTE> m_aFrameBuffer; // one frame, kept for the whole file
    LONG m_nNextSample = 0;
    int m_nCounter = 0;
    CString m_sBaseName;
    bool m_bJpegMode = false;
    bool m_bMovieRendering = false;
};

// Null outside the game's construction and tear-down; owned by the presentation.
inline C_Application* g_pApplication = nullptr;
// The compression of the AVI capture, set by the facade before capture starts.
inline bool gbAviCompression = true;

// The word after a switch's keyword (case-sensitive, first occurrence) up to the first blank,
// trimmed; false when the keyword is absent.
bool FindSwitchWord(const CString& sText, const char* pszKeyword, CString& sWord);
