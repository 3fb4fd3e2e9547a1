/*
 * Turns the command line into start settings, drains the window's message queue and records frames
 * as JPEG or AVI files. The constructor reads the switches once and passes most results on to the
 * game shell and other globals. For capture, StartMovieCapture picks the kind, CaptureMovieFrame
 * adds a frame while m_bRecording is set, and CloseMovieStream ends an AVI file. A long AVI
 * capture runs over several numbered files, since the frame writer itself closes one and opens the
 * next.
 */
#include "engine/scene/Application.h"

#include "engine/scene/ErrorHandler.h"
#include "platform/d3d9/SurfaceSaver.h"
#include "platform/engine/D3DWatch.h"
#include "platform/engine/Engine.h"
#include "platform/win32/KeyState.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/Registry.h"
#include "system/core/Core.h"
#include "system/core/GameShell.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
constexpr const char* DIRECT3D_KEY = "Software\\Microsoft\\Direct3D";
constexpr const char* JPEG_SEQUENCE = "MovieJPEGSeq\\Sequence";
constexpr DWORD MOVIE_HANDLER = MAKEFOURCC('C', 'V', 'I', 'D');

// A path the game makes, resolved under the data root.
std::string ResolvedProgramPath(const CString& sPath)
{
    // An empty result stands for a path that was refused; both callers test for it before they
    // write a file.
    std::string sResolved;
    if (ResolvePath(sPath.GetString(), EPathOrigin::Program, sResolved) != EPathVerdict::Ok)
        return std::string();
    return sResolved;
}

BITMAPINFOHEADER MovieFormat(LONG nWidth, LONG nHeight, DWORD nFrameBytes)
{
    BITMAPINFOHEADER format;
    format.biWidth = nWidth;
    format.biHeight = nHeight;
    format.biPlanes = 1;
    format.biBitCount = 32;
    format.biCompression = BI_RGB;
    format.biSizeImage = nFrameBytes;
    format.biXPelsPerMeter = nWidth;
    format.biYPelsPerMeter = nHeight;
    return format;
}
} // namespace

// Takes the text between the keyword and the next blank, or the end of the line:
// "rollingdemo:Strategy x" gives "Strategy". The keyword is matched with its case, at its first
// occurrence. A blank straight after the keyword gives an empty word and still returns true;
// without the keyword sWord is left alone.
bool FindSwitchWord(const CString& sText, const char* pszKeyword, CString& sWord)
{
    const int nAt = sText.Find(pszKeyword);
    if (nAt < 0)
        return false;
    const CString sRest = sText.Mid(nAt + static_cast<int>(std::char_traits<char>::length(pszKeyword)));
    const int nBlank = sRest.Find(' ');
    sWord = nBlank < 0 ? sRest : sRest.Left(nBlank);
    sWord.Trim();
    return true;
}

C_Application::C_Application(HINSTANCE hInstance, HINSTANCE hPrevInstance, const char* pszCommandLine,
                             int nShowCommand, HWND hWnd)
    : m_hInstance(hInstance), m_hPrevInstance(hPrevInstance), m_pszCommandLine(pszCommandLine),
      m_nShowCommand(nShowCommand), m_hWnd(hWnd)
{
    const CString sLine = pszCommandLine ? pszCommandLine : "";
    // The launch mode must be read first, because ParseMultiPlayer does nothing unless it is
    // LAUNCH_MULTIPLAYER. The shell must exist by now too, or the network and demo settings are
    // dropped.
    ParseGameStartMode(sLine);
    ParseMultiPlayer(sLine);
    ParseRollingDemo(sLine);
    ParseAllocBreak(sLine);
}

C_Application::~C_Application()
{
    // A JPEG capture leaves its AVI state alone; the file of a cut AVI capture is finished.
    m_bJpegMode = false;
    // CloseMovieStream returns early in JPEG mode, which is why the flag is cleared first. With no
    // AVI open the handles are null and nothing is released.
    CloseMovieStream();
    WriteDisableD3DXPSGP(false);
}

void C_Application::ParseGameStartMode(const CString& sLine)
{
    CString sWord;
    if (!FindSwitchWord(sLine, "gamestartmode:", sWord))
        return;
    const struct
    {
        const char* pszWord;
        int nMode;
    } kModes[] = {{"RollingDemo", LAUNCH_ROLLING_DEMO},
                  {"CustomScenario", LAUNCH_CUSTOM_SCENARIO},
                  {"MultiPlayer", LAUNCH_MULTIPLAYER},
                  {"LoadAndPlay", LAUNCH_LOAD_AND_PLAY}};
    // The words are compared without regard to case, and an unknown one leaves the launch mode as
    // it was.
    for (const auto& mode : kModes)
        if (sWord.CompareNoCase(mode.pszWord) == 0)
            m_nLaunchMode = mode.nMode;
    if (m_nLaunchMode == LAUNCH_ROLLING_DEMO)
        gReplayFlags = REPLAY_PLAY_SYSTEM | REPLAY_PLAY_CAMERA;
}

void C_Application::ParseMultiPlayer(const CString& sLine)
{
    const int nAt = sLine.Find("MultiPlayer");
    if (m_nLaunchMode != LAUNCH_MULTIPLAYER || nAt < 0 || !gpGameShell)
        return;
    // 11 is the length of "MultiPlayer", so the search for role, address and name starts right
    // behind that word.
    const CString sRest = sLine.Mid(nAt + 11);
    // HostGame is looked for first and wins when both words are present. With neither, the role is
    // cleared and address and name are not read.
    if (sRest.Find("HostGame") >= 0)
        gpGameShell->SetNetworkRole(NR_HOST);
    else if (sRest.Find("JoinGame") >= 0)
        gpGameShell->SetNetworkRole(NR_CLIENT);
    else
    {
        gpGameShell->SetNetworkRole(NR_NOROLE);
        return;
    }
    // The address ends at the first blank, as every other value does: it never holds one.
    CString sAddress;
    if (FindSwitchWord(sRest, "IP:", sAddress))
        gpGameShell->SetHostAddress(sAddress);
    const int nName = sRest.Find("Name:\"");
    if (nName < 0)
        return;
    // 6 skips Name and its colon and opening quote. The name runs to the closing quote and may
    // therefore hold blanks, which FindSwitchWord would cut at. Without a closing quote no name is
    // set.
    const CString sQuoted = sRest.Mid(nName + 6);
    const int nClose = sQuoted.Find('"');
    if (nClose < 0)
        return;
    const CString sName = sQuoted.Left(nClose);
    if (gpGameShell->GetNetworkRole() == NR_HOST)
        gpGameShell->SetHostPlayerName(sName);
    else if (gpGameShell->GetNetworkRole() == NR_CLIENT)
        gpGameShell->SetClientPlayerName(sName);
}

void C_Application::ParseRollingDemo(const CString& sLine)
{
    // Battle is the mode when the switch is missing or its word is unknown, and the shell is told
    // in either case.
    int nMode = GSM_BATTLE;
    CString sWord;
    if (FindSwitchWord(sLine, "rollingdemo:", sWord))
    {
        const struct
        {
            const char* pszWord;
            int nMode;
        } kModes[] = {{"Battle", GSM_BATTLE}, {"Strategy", GSM_STRATEGY}, {"MainMenu", GSM_MAINMENU},
                      {"HeroSelector", GSM_HEROSELECTOR}};
        for (const auto& mode : kModes)
            if (sWord.CompareNoCase(mode.pszWord) == 0)
                nMode = mode.nMode;
    }
    if (gpGameShell)
        gpGameShell->SetRollingDemoMode(nMode);
}

void C_Application::ParseAllocBreak(const CString& sLine)
{
    CString sWord;
    // "D3DALLOC_BREAK:42" passes 42; atol gives 0 for a word that does not start with a number.
    if (FindSwitchWord(sLine, "D3DALLOC_BREAK:", sWord))
        CD3DWatch::SetBreakPointOnAllocIndex(std::atol(sWord.GetString()));
}

// True means that the queue was not touched because a movie is being rendered; false means that it
// was emptied. WM_QUIT does not end the loop: it only sets the core's quit state, for the game to
// act on.
bool C_Application::PumpMessages()
{
    if (m_bMovieRendering)
        return true;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (msg.message == WM_QUIT && gpCore)
            gpCore->SetGameState(CCore::GS_QUIT);
    }
    return false;
}

void C_Application::Show(int nShowCommand)
{
    m_nShowCommand = nShowCommand;
}

void C_Application::WriteDisableD3DXPSGP(bool bDisable)
{
    // The key always exists where the switch is read; here it is made when missing.
    HKEY hKey = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, DIRECT3D_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                       &hKey, nullptr) != ERROR_SUCCESS)
    {
        if (g_pErrorHandler)
            g_pErrorHandler->Log(0, "Can't open registry key to write: DisableD3DXPSGP");
        return;
    }
    // Turning the switch off writes 0 and keeps the value in the registry rather than deleting it.
    const DWORD dwValue = bDisable ? 1 : 0;
    RegSetValueEx(hKey, "DisableD3DXPSGP", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
    RegCloseKey(hKey);
}

// Movie capture

bool C_Application::IsNumLockOn() const
{
    // The low bit of GetKeyState is the toggle and the high bit means held down, which makes the
    // result negative. So this is true only when Num Lock is on and the key is not being pressed.
    return GetKeyState(VK_NUMLOCK) > 0;
}

CString C_Application::JpegFileName(int nCounter)
{
    CString sName;
    // Counter 7 gives "Sequence00007.JPG"; the padding keeps the files in order when sorted by
    // name.
    sName.Format("%s%05d.JPG", JPEG_SEQUENCE, nCounter);
    return sName;
}

void C_Application::StartMovieCapture(const CString& sName, bool bJpeg)
{
    // An empty name keeps the earlier base name, which the change to a next AVI file relies on.
    // Otherwise the name is cut at its first dot: "clip.avi" gives "clip".
    if (!sName.IsEmpty())
    {
        const int nDot = sName.Find('.');
        m_sBaseName = nDot < 0 ? sName : sName.Left(nDot);
    }
    if (bJpeg)
    {
        // A running AVI capture is finished first: its file gets no more frames.
        CloseMovieStream();
        // These are set after the close, because CloseMovieStream clears m_bRecording and would
        // skip its work if JPEG mode were already on.
        m_bRecording = true;
        m_bJpegMode = true;
        m_nCounter = 0;
        return;
    }
    OpenAviFile();
}

bool C_Application::OpenAviFile()
{
    CString sFile;
    // Base name "clip" and counter 3 give "clip03.avi". The counter goes up before anything can
    // fail, so a failed attempt uses up its number.
    sFile.Format("%s%02d.avi", m_sBaseName.GetString(), m_nCounter);
    ++m_nCounter;
    if (!gpEngine)
        return false;
    const std::string sPath = ResolvedProgramPath(sFile);
    PAVIFILE pFile = nullptr;
    if (sPath.empty() || AVIFileOpen(&pFile, sPath.c_str(), OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK)
        return false;
    const LONG nWidth = static_cast<LONG>(gpEngine->GetPresentParameters().BackBufferWidth);
    const LONG nHeight = static_cast<LONG>(gpEngine->GetPresentParameters().BackBufferHeight);
    // Four bytes a pixel match the 32 bits in MovieFormat: 800 by 600 gives 1,920,000 bytes a
    // frame.
    const DWORD nFrameBytes = static_cast<DWORD>(nWidth) * static_cast<DWORD>(nHeight) * 4u;
    AVISTREAMINFO info;
    info.fccType = streamtypeVIDEO;
    info.fccHandler = MOVIE_HANDLER;
    // Rate over scale is the frame rate, here 25 frames a second.
    info.dwScale = 1;
    info.dwRate = 25;
    info.dwSuggestedBufferSize = nFrameBytes;
    info.dwQuality = static_cast<DWORD>(-1);
    info.rcFrame = {0, 0, nWidth, nHeight};
    PAVISTREAM pRaw = nullptr;
    // From here on each failure releases what was opened so far, streams before the file;
    // m_bRecording and the member handles are not touched.
    if (AVIFileCreateStream(pFile, &pRaw, &info) != AVIERR_OK)
    {
        AVIFileRelease(pFile);
        return false;
    }
    const BITMAPINFOHEADER format = MovieFormat(nWidth, nHeight, nFrameBytes);
    PAVISTREAM pCompressed = nullptr;
    if (gbAviCompression)
    {
        AVICOMPRESSOPTIONS options;
        options.fccType = streamtypeVIDEO;
        options.fccHandler = MOVIE_HANDLER;
        options.dwQuality = 100;
        options.dwFlags = AVICOMPRESSF_VALID;
        if (AVIMakeCompressedStream(&pCompressed, pRaw, &options, nullptr) != AVIERR_OK)
        {
            AVIStreamRelease(pRaw);
            AVIFileRelease(pFile);
            return false;
        }
    }
    PAVISTREAM pTarget = pCompressed ? pCompressed : pRaw;
    // The format goes to the stream that the frames are written to: the compressed one when there
    // is one, else the raw one.
    if (AVIStreamSetFormat(pTarget, 0, &format, sizeof(format)) != AVIERR_OK)
    {
        if (pCompressed)
            AVIStreamRelease(pCompressed);
        AVIStreamRelease(pRaw);
        AVIFileRelease(pFile);
        return false;
    }
    OpenMovieStream(pFile, pRaw, pCompressed, nFrameBytes);
    return true;
}

void C_Application::OpenMovieStream(PAVIFILE pFile, PAVISTREAM pRaw, PAVISTREAM pCompressed, DWORD nFrameBytes)
{
    if (m_bJpegMode)
        return;
    m_pAviFile = pFile;
    m_pRawStream = pRaw;
    m_pCompressedStream = pCompressed;
    m_bRecording = pRaw != nullptr;
    m_nFrameBytes = nFrameBytes;
    m_nNextSample = AVIStreamStart(pCompressed ? pCompressed : pRaw);
    // The buffer must hold nFrameBytes bytes, since CaptureAviFrame passes that length to
    // AVIStreamWrite.
    m_aFrameBuffer.assign(nFrameBytes, 0);
}

void C_Application::CloseMovieStream()
{
    if (m_bJpegMode)
        return;
    if (m_pCompressedStream)
        AVIStreamRelease(m_pCompressedStream);
    if (m_pRawStream)
        AVIStreamRelease(m_pRawStream);
    if (m_pAviFile)
        AVIFileRelease(m_pAviFile);
    // Nulled handles make a second close harmless, such as the destructor's after a capture has
    // already ended.
    m_pCompressedStream = nullptr;
    m_pRawStream = nullptr;
    m_pAviFile = nullptr;
    // Swapping with an empty vector gives the memory back; clear() would keep it reserved.
    std::vector<BYTE>().swap(m_aFrameBuffer);
    m_bRecording = false;
    m_nNextSample = 0;
}

void C_Application::CaptureMovieFrame()
{
    if (!m_bRecording)
        return;
    if (m_bJpegMode)
        CaptureJpegFrame();
    else
        CaptureAviFrame();
}

void C_Application::CaptureJpegFrame()
{
    // Num Lock works as the pause key: while it is off no picture is taken and the counter stands
    // still.
    if (!IsNumLockOn() || !gpEngine)
        return;
    const std::string sPath = ResolvedProgramPath(JpegFileName(m_nCounter));
    IDirect3DSurface9* pSurface = nullptr;
    gpEngine->CaptureAVIFrame(&pSurface);
    // A frame that could not be saved is skipped; the capture goes on.
    if (pSurface && !sPath.empty())
        D3DXSaveSurfaceToFile(sPath.c_str(), D3DXIFF_JPG, pSurface, nullptr, nullptr);
    if (pSurface)
        pSurface->Release();
    // The counter also moves on after a failed save, which leaves a gap in the file numbers.
    ++m_nCounter;
}

void C_Application::CaptureAviFrame()
{
    PAVISTREAM pTarget = m_pCompressedStream ? m_pCompressedStream : m_pRawStream;
    if (IsNumLockOn())
    {
        AVIStreamWrite(pTarget, m_nNextSample, 1, m_aFrameBuffer.data(), static_cast<LONG>(m_nFrameBytes),
                       AVIIF_KEYFRAME, nullptr, nullptr);
        ++m_nNextSample;
    }
    // Scroll Lock asks for a cut: the current file is finished and the next numbered one is opened
    // under the same base name.
    if (GetKeyState(VK_SCROLL) > 0)
    {
        CloseMovieStream();
        StartMovieCapture(CString(), false);
        // A simulated press and release switches Scroll Lock off again; otherwise the next frame
        // would cut the file once more.
        keybd_event(static_cast<BYTE>(VK_SCROLL), 0x45, KEYEVENTF_EXTENDEDKEY, 0);
        keybd_event(static_cast<BYTE>(VK_SCROLL), 0x45, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
    }
    // m_bRecording is tested again because the cut above may have failed to open a new file. A
    // full file is changed in the same way, without touching Scroll Lock.
    if (m_bRecording && m_nNextSample >= MOVIE_FILE_FRAMES)
    {
        CloseMovieStream();
        StartMovieCapture(CString(), false);
    }
}
