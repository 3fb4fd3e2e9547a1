// varandels: the host program of the game library. It changes into the data folder, opens
// libvarandels.so, makes the engine object with a device that draws nothing, and drives the
// facade: construct the game, set up the main menu, start the first level's battle, run its
// frames, end it and destruct the game. Progress goes to standard error; a game that cannot
// start, a map that cannot be loaded or a battle that is not set up gives one line saying why
// and a non-zero exit code. `varandels --help` tells how it is used.
//
// With --host or --join ADDRESS two hosts play the battle over the network: the host waits for
// one player to join, both pass the lobby, and each side gives its own player's orders; the
// client steps the frames the host sends it. Both print the state hash at the end.
//
// With --mission N a battle alone is followed by the test battle of mission index N, played with the
// human side's recorded orders to its verdict, printing the mission's messages by text number
// and its objectives' states.
//
// With --campaign TYPE (or --campaign-load NAME) a campaign comes first: a new one led by the hero
// of that unit type (or the save), its management, the current mission's battle with the human
// side's recorded orders, the turn, a save and a load compared, the next battle and its turn;
// then the battle of the start-up configuration.

#include "platform/d3d9/Device.h"
#include "platform/engine/Engine.h"
#include "platform/mfc/String.h"
#include "system/core/BattleReport.h"
#include "system/core/CampaignEntries.h"
#include "system/core/MissionReport.h"
#include "system/core/PublicFunctionality.h"
#include "engine/render/NetworkGameEntries.h"
#include "engine/scene/MessageEntries.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <sys/stat.h>

namespace
{
constexpr const char* STARTUP_CONFIGURATION = "Configuration/startup.cfg";
// The facade's one free entry: the static GetInstance, by its linker name.
constexpr const char* GET_INSTANCE_SYMBOL = "_ZN20CPublicFunctionality11GetInstanceEv";
constexpr const char* DELETE_INSTANCE_SYMBOL = "_ZN20CPublicFunctionality14DeleteInstanceEv";
constexpr int DEFAULT_WIDTH = 1024;
constexpr int DEFAULT_HEIGHT = 768;
// An option the host does not know.
constexpr int EXIT_USAGE = 2;
constexpr int GAME_STATE_QUIT = 5;
// How long the host waits for a player to join and the sides take to pass the lobby.
constexpr int LOBBY_WAIT_SECONDS = 60;
// How long the host keeps the connection served after its battle, until the client has run the
// last frames and leaves.
constexpr int LINGER_SECONDS = 20;
constexpr std::chrono::milliseconds NETWORK_POLL_PAUSE{2};
// The campaign's save between its battles, and the same state stored again after the load.
constexpr const char* CAMPAIGN_SAVE_NAME = "MainJob";
constexpr const char* CAMPAIGN_RESAVE_NAME = "MainJob_again";
constexpr size_t MAX_CAMPAIGN_NAME = 64;
// The campaign's battles in one run: the first, which must be won, and the next.
constexpr int CAMPAIGN_BATTLES = 2;

constexpr const char* USAGE =
    "usage: varandels [--data DIR] [--headless] [--frame-ms N] [--frames N] [--game-seconds N]\n"
    "                 [--seed N] [--hash-every N] [--host | --join ADDRESS] [--mission N]\n"
    "                 [--campaign TYPE | --campaign-load NAME | --no-campaign] [--verbose] [--help]\n"
    "                 [system switches...]\n"
    "\n"
    "  --data DIR         the data root (data by default)\n"
    "  --headless         no window; without it a window opens when a display is present\n"
    "  --frame-ms N       a fixed frame time of N ms; without it the game measures real time\n"
    "  --frames N         stop the battle after N frames\n"
    "  --game-seconds N   stop an undecided battle after N s of game time (1800 by default)\n"
    "  --seed N           the random generator's seed (without it the clock's, printed at the start)\n"
    "  --hash-every N     print the state hash every N frames as well\n"
    "  --host             host a network battle: wait for one player to join, then play it\n"
    "  --join ADDRESS     join the network battle of the host at this IPv4 address\n"
    "                     (the host's port is VARANDELS_NET_PORT, 60005 by default; the client's the next)\n"
    "  --mission N        after the battle, play the test battle of mission index N (MAPS/MissionN.cfg,\n"
    "                     scenarios 100 to 104 MAPS/ScenarioK.cfg) with its recorded orders to its\n"
    "                     verdict (not in a network game)\n"
    "  --campaign TYPE    first play a new campaign led by the hero of unit type TYPE: its management,\n"
    "                     the current mission's battle with the human side's recorded orders, the turn,\n"
    "                     a save and a load, the next battle and its turn (not in a network game)\n"
    "  --campaign-load NAME  the same from the campaign save SaveGame/NAME.sav under the data root\n"
    "                     (NAME: letters, digits and _, at most 64); its battles may be lost. The run\n"
    "                     saves the campaign after its first battle as SaveGame/MainJob.sav\n"
    "  --no-campaign      no campaign: the battle alone (the last of the three options counts)\n"
    "  --verbose          print the messages to the player as they come\n"
    "  --help             print this and exit\n"
    "\n"
    "Everything else is passed on as the system's command line, for example:\n"
    "  record, replay       record or play back the system and camera replays\n"
    "  recSys, repSys       record or play back the system replay (the orders)\n"
    "  recCam, repCam       record or play back the camera replay\n"
    "  recMovie:NAME        capture AVI files NAME00.avi, NAME01.avi, ... (750 frames each)\n"
    "  recMovieJPG:         capture JPEG images MovieJPEGSeq/Sequence00000.JPG, ...\n"
    "  noavicompress        raw frames in the AVI files\n"
    "  exitat:N             end the battle after N s of game time\n"
    "  NoDeploy             start the battle without deployment\n"
    "  AutoSave             save the battle now and then\n"
    "  MachineLevel:N       the machine level, 0 to 3\n"
    "  StartMission:N       the campaign's starting mission\n"
    "  TutorialTestOff      no tutorial\n"
    "  genunitbb            generate the unit billboards\n";

struct SOptions
{
    std::string sDataFolder = "data";
    bool bHeadless = false;
    bool bHelp = false;
    int nFrameMs = -1;  // -1: the game measures real time
    long nFrames = -1;  // -1: until the battle ends
    long nGameSeconds = 1800; // the battle stops undecided after this much game time
    long nSeed = -1;    // -1: the clock's
    long nHashEvery = 0; // 0: the state hash only every 10 s of game time
    bool bHost = false;
    std::string sJoinAddress; // empty: not joining
    long nMission = -1;       // the mission index; -1: no mission after the battle
    long nCampaignType = -1;  // the main hero's unit type of a new campaign; -1: none
    std::string sCampaignLoad; // the campaign save to continue; empty: none
    bool bVerbose = false;
    std::string sCommandLine;

    bool IsNetworkGame() const { return bHost || !sJoinAddress.empty(); }
    bool IsCampaign() const { return nCampaignType >= 0 || !sCampaignLoad.empty(); }
};

// Letters, digits and '_' only, at most 64: the name stays a file in the save folder.
bool IsCampaignName(const std::string& sName)
{
    if (sName.empty() || sName.size() > MAX_CAMPAIGN_NAME)
        return false;
    for (const char c : sName)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

int Fail(const std::string& sWhy)
{
    std::fprintf(stderr, "varandels: cannot start: %s\n", sWhy.c_str());
    return EXIT_FAILURE;
}

void Progress(const std::string& sText)
{
    std::fprintf(stderr, "varandels: %s\n", sText.c_str());
}

// A whole non-negative decimal number that fits an int; false for anything else.
bool ParseCount(const char* pszText, long nMax, long& nValue)
{
    if (!pszText || !*pszText)
        return false;
    char* pEnd = nullptr;
    errno = 0;
    const long n = std::strtol(pszText, &pEnd, 10);
    if (errno != 0 || *pEnd != '\0' || n < 0 || n > nMax)
        return false;
    nValue = n;
    return true;
}

bool IsValueOption(const std::string& sArg)
{
    return sArg == "--data" || sArg == "--frame-ms" || sArg == "--frames" || sArg == "--game-seconds" ||
           sArg == "--seed" || sArg == "--hash-every" || sArg == "--join" || sArg == "--mission" ||
           sArg == "--campaign" || sArg == "--campaign-load";
}

// False with the reason in sError for an option without its value or with a bad one, and for
// an option the host does not know (bUnknown).
bool ParseOptions(int argc, char** argv, SOptions& options, std::string& sError, bool& bUnknown)
{
    bUnknown = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string sArg = argv[i];
        const bool bHasValue = i + 1 < argc;
        long nValue = 0;
        if (sArg == "--headless")
            options.bHeadless = true;
        else if (sArg == "--help")
            options.bHelp = true;
        else if (sArg == "--host")
            options.bHost = true;
        else if (sArg == "--verbose")
            options.bVerbose = true;
        else if (sArg == "--no-campaign")
        {
            options.nCampaignType = -1;
            options.sCampaignLoad.clear();
        }
        else if (IsValueOption(sArg))
        {
            if (!bHasValue)
            {
                sError = sArg + " needs a value";
                return false;
            }
            const char* pszValue = argv[++i];
            if (sArg == "--data")
                options.sDataFolder = pszValue;
            else if (sArg == "--join")
                options.sJoinAddress = pszValue;
            else if (sArg == "--campaign-load")
            {
                if (!IsCampaignName(pszValue))
                {
                    sError = std::string("the campaign name \"") + pszValue +
                             "\" is refused: letters, digits and _ only, at most 64";
                    return false;
                }
                options.sCampaignLoad = pszValue;
                options.nCampaignType = -1;
            }
            else if (!ParseCount(pszValue, sArg == "--seed" ? long{UINT32_MAX} : long{INT_MAX}, nValue))
            {
                sError = sArg + " needs a whole number, not \"" + pszValue + "\"";
                return false;
            }
            else if (sArg == "--frame-ms")
                options.nFrameMs = static_cast<int>(nValue);
            else if (sArg == "--game-seconds")
                options.nGameSeconds = nValue;
            else if (sArg == "--seed")
                options.nSeed = nValue;
            else if (sArg == "--hash-every")
                options.nHashEvery = nValue;
            else if (sArg == "--mission")
                options.nMission = nValue;
            else if (sArg == "--campaign")
            {
                options.nCampaignType = nValue;
                options.sCampaignLoad.clear();
            }
            else
                options.nFrames = nValue;
        }
        else if (sArg.compare(0, 2, "--") == 0)
        {
            sError = "unknown option " + sArg;
            bUnknown = true;
            return false;
        }
        else
        {
            // Everything else is the system's own command line, in the order given.
            if (!options.sCommandLine.empty())
                options.sCommandLine += ' ';
            options.sCommandLine += sArg;
        }
    }
    if (options.bHost && !options.sJoinAddress.empty())
    {
        sError = "--host and --join exclude each other";
        return false;
    }
    if (options.IsNetworkGame() && options.nMission >= 0)
    {
        sError = "--mission is not played in a network game";
        return false;
    }
    if (options.IsNetworkGame() && options.IsCampaign())
    {
        sError = "a campaign is not played in a network game";
        return false;
    }
    // The host has no deployment screen to end a campaign battle's deployment: its battles start
    // without one.
    if (options.IsCampaign() && (" " + options.sCommandLine + " ").find(" NoDeploy ") == std::string::npos)
        options.sCommandLine += options.sCommandLine.empty() ? "NoDeploy" : " NoDeploy";
    return true;
}

bool IsRegularFile(const char* pszPath)
{
    struct stat info = {};
    return ::stat(pszPath, &info) == 0 && S_ISREG(info.st_mode);
}

// A path from data names a file under the data root: neither absolute nor climbing out of it.
bool IsUnderDataRoot(const std::string& sPath)
{
    if (!sPath.empty() && (sPath[0] == '/' || sPath[0] == '\\'))
        return false;
    if (sPath.size() >= 2 && sPath[1] == ':')
        return false;
    int nDepth = 0;
    size_t nStart = 0;
    while (nStart <= sPath.size())
    {
        size_t nEnd = sPath.find_first_of("/\\", nStart);
        if (nEnd == std::string::npos)
            nEnd = sPath.size();
        const std::string sPart = sPath.substr(nStart, nEnd - nStart);
        if (sPart == "..")
        {
            if (--nDepth < 0)
                return false;
        }
        else if (!sPart.empty() && sPart != ".")
            ++nDepth;
        nStart = nEnd + 1;
    }
    return true;
}

// The first level of the start-up configuration: the battle the host starts.
struct SFirstLevel
{
    std::string sSetup;
    std::string sNetFileName;
    std::string sNetPath;
};

SFirstLevel ReadFirstLevel()
{
    std::map<std::string, std::string> values;
    std::ifstream file(STARTUP_CONFIGURATION);
    std::string sLine;
    while (std::getline(file, sLine))
    {
        while (!sLine.empty() && (sLine.back() == '\r' || sLine.back() == '\n'))
            sLine.pop_back();
        const size_t nEquals = sLine.find('=');
        if (sLine.empty() || sLine[0] == '#' || nEquals == std::string::npos)
            continue;
        values[sLine.substr(0, nEquals)] = sLine.substr(nEquals + 1);
    }
    return {values["Level0MapFile"], values["Level0HaloFileName"], values["Level0HaloPath"]};
}

// The library beside the host's folder: build/<preset>/host/varandels opens build/<preset>/.
std::string LibraryPath()
{
    char szExe[PATH_MAX] = {};
    const ssize_t nLength = ::readlink("/proc/self/exe", szExe, sizeof(szExe) - 1);
    std::string sExe = nLength > 0 ? std::string(szExe, static_cast<size_t>(nLength)) : std::string();
    const size_t nSlash = sExe.rfind('/');
    const std::string sHostFolder = nSlash == std::string::npos ? "." : sExe.substr(0, nSlash);
    return sHostFolder + "/../" + VARANDELS_LIBRARY_NAME;
}

// The library's report entries, found by name.
struct SReportEntries
{
    bool (*pfnReport)(SBattleReport*) = nullptr;
    bool (*pfnStateHash)(std::uint64_t*) = nullptr;
    void (*pfnSetRandomSeed)(std::uint32_t) = nullptr;
    bool (*pfnOpenNetworkGame)(bool, const char*, const char*) = nullptr;
    int (*pfnRunNetworkLobby)() = nullptr;
    bool (*pfnPollNetwork)() = nullptr;
    void (*pfnCloseNetworkGame)() = nullptr;
    int (*pfnGetMessageCount)() = nullptr;
    const char* (*pfnGetMessage)(int) = nullptr;
    bool (*pfnRunMissionBattle)(int) = nullptr;
    int (*pfnGetObjectiveCount)() = nullptr;
    bool (*pfnGetObjective)(int, SObjectiveReport*) = nullptr;
    int (*pfnGetScriptRequestCount)() = nullptr;
    const char* (*pfnGetScriptRequest)(int) = nullptr;
    void (*pfnSetWindowProcedure)(WNDPROC) = nullptr;
};

// The host's window: opened only when SDL's video starts (a display is present); otherwise no
// SDL subsystem stays started. Nothing is drawn into it yet; its events reach the game's pump.
class CHostWindow
{
public:
    CHostWindow() = default;
    CHostWindow(const CHostWindow&) = delete;
    CHostWindow& operator=(const CHostWindow&) = delete;
    ~CHostWindow()
    {
        if (m_pWindow)
            SDL_DestroyWindow(m_pWindow);
        if (m_pWindow)
            SDL_Quit();
    }
    bool Open(int nWidth, int nHeight)
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
        {
            SDL_Quit();
            return false;
        }
        m_pWindow = SDL_CreateWindow("Varandels", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, nWidth, nHeight,
                                     SDL_WINDOW_SHOWN);
        if (!m_pWindow)
            SDL_Quit();
        return m_pWindow != nullptr;
    }
    HWND GetHandle() const { return m_pWindow; }

private:
    SDL_Window* m_pWindow = nullptr;
};

// Prints the messages to the player that came since the last call.
void PrintNewMessages(const SReportEntries& entries, int& nShown)
{
    for (; nShown < entries.pfnGetMessageCount(); ++nShown)
        if (const char* pszMessage = entries.pfnGetMessage(nShown))
            Progress(pszMessage);
}

// What a mission's scripts show and how its objectives stand, printed as they change.
class CMissionWatch
{
public:
    explicit CMissionWatch(const SReportEntries& entries) : m_entries(entries), m_nShown(entries.pfnGetScriptRequestCount()) {}

    // The scripts' requests since the last call (messages and notices by text number, camera
    // scripts with their subtitles) and the objectives whose state changed.
    void PrintNew()
    {
        for (; m_nShown < m_entries.pfnGetScriptRequestCount(); ++m_nShown)
            if (const char* pszRequest = m_entries.pfnGetScriptRequest(m_nShown))
                Progress(std::string("mission: ") + pszRequest);
        const int nCount = m_entries.pfnGetObjectiveCount();
        m_anStates.resize(static_cast<size_t>(nCount), -1);
        for (int i = 0; i < nCount; ++i)
        {
            SObjectiveReport objective;
            if (m_entries.pfnGetObjective(i, &objective) && objective.nState != m_anStates[static_cast<size_t>(i)])
            {
                m_anStates[static_cast<size_t>(i)] = objective.nState;
                Progress("objective: " + Describe(objective));
            }
        }
    }

    static std::string Describe(const SObjectiveReport& objective)
    {
        static const char* const kStates[] = {"open", "open", "accomplished", "failed"};
        const std::string sState = objective.nState >= 0 && objective.nState <= 3 ? kStates[objective.nState]
                                                                                   : "state " + std::to_string(objective.nState);
        return (objective.bMain ? "main objective, title text " + std::to_string(objective.nTitle)
                                : "side objective of kind " + std::to_string(objective.nKind)) +
               ", " + sState;
    }

private:
    const SReportEntries& m_entries;
    int m_nShown;
    std::vector<int> m_anStates;
};

// The frame limit of a network game counts the frames of the started battle: a client runs as
// many in one call as the host has sent, and the battle start counts the frames from 0 again.
bool IsWithinFrameLimit(const SOptions& options, long nFrames, const SBattleReport& report)
{
    constexpr int GAME_STATE_RUNNING = 2;
    if (options.nFrames < 0)
        return true;
    if (!options.IsNetworkGame())
        return nFrames < options.nFrames;
    return report.nGameState != GAME_STATE_RUNNING || report.nFrame < static_cast<unsigned long>(options.nFrames);
}

// A network host with a fixed frame time runs its frames in real time: its clock is the only
// clock, and the client's orders are due a fixed number of frames after they are given.
void PaceFrame(const SOptions& options, std::chrono::steady_clock::time_point start, long nFrames)
{
    if (options.bHost && options.nFrameMs > 0)
        std::this_thread::sleep_until(start + std::chrono::milliseconds(static_cast<long long>(options.nFrameMs) * nFrames));
}

std::string HashText(const SReportEntries& entries)
{
    std::uint64_t nHash = 0;
    if (!entries.pfnStateHash(&nHash))
        return "no state hash";
    char szHash[40];
    std::snprintf(szHash, sizeof(szHash), "state hash %016llx", static_cast<unsigned long long>(nHash));
    return szHash;
}

std::string Standing(const SBattleReport& report)
{
    std::string sText;
    for (int i = 0; i < report.nPlayers; ++i)
        sText += std::string(i ? ", " : "") + report.aszNames[i] + " " + std::to_string(report.anStanding[i]);
    return sText + " standing";
}

std::string Losses(const SBattleReport& start, const SBattleReport& end)
{
    std::string sText;
    for (int i = 0; i < end.nPlayers; ++i)
        sText += std::string(i ? ", " : "") + end.aszNames[i] + " lost " +
                 std::to_string(start.anStanding[i] - end.anStanding[i]) + " of " +
                 std::to_string(start.anStanding[i]);
    return sText;
}

// Each side's victory points and locations held, and its battle AI's mode and armies.
std::string SidesText(const SBattleReport& report)
{
    static const char* const kModes[] = {"offensive", "defensive", "doomed"};
    std::string sText;
    for (int i = 0; i < report.nPlayers; ++i)
    {
        const int nMode = report.anAIMode[i];
        const std::string sAI = nMode < 0 ? std::string("no AI")
                                : nMode < 3 ? std::string("AI ") + kModes[nMode]
                                            : "AI mode " + std::to_string(nMode);
        sText += std::string(i ? "; " : "") + report.aszNames[i] + " " + std::to_string(report.anVictoryPoints[i]) +
                 " VP, " + std::to_string(report.anLocationsHeld[i]) + " of " +
                 std::to_string(report.nVictoryLocations) + " locations, " + sAI + ", " +
                 std::to_string(report.anAIArmies[i]) + " armies";
    }
    return sText;
}

// Steps the battle until it is won, the game quits, the frame limit or the game-time limit is
// reached; progress, with the state hash, every 10 s of game time, and with --verbose the
// messages to the player.
// bVerdictNeeded: a battle without a verdict at the time limit fails the run, which its line says.
SBattleReport RunBattle(CPublicFunctionality& game, const SOptions& options, const SReportEntries& entries,
                        bool& bRunning, CMissionWatch* pMission = nullptr, bool bVerdictNeeded = true)
{
    constexpr unsigned PROGRESS_PERIOD_MS = 10000;
    constexpr int GAME_STATE_WON = 6;
    SBattleReport start;
    entries.pfnReport(&start);
    Progress("0 s: " + Standing(start) + "; " + SidesText(start));
    const auto wallStart = std::chrono::steady_clock::now();
    const unsigned long nGameLimitMs = static_cast<unsigned long>(options.nGameSeconds) * 1000ul;
    unsigned nNextProgress = PROGRESS_PERIOD_MS;
    SBattleReport report = start;
    long nFrames = 0;
    int nMessagesShown = 0;
    bRunning = true;
    while (IsWithinFrameLimit(options, nFrames, report) && report.nGameState != GAME_STATE_WON &&
           report.nGameTimeMs < nGameLimitMs && (bRunning = game.RunOneFrame()))
    {
        ++nFrames;
        const unsigned nFrameBefore = report.nFrame;
        entries.pfnReport(&report);
        if (options.bVerbose)
            PrintNewMessages(entries, nMessagesShown);
        if (pMission)
            pMission->PrintNew();
        if (options.IsNetworkGame() && !options.bHost && report.nFrame == nFrameBefore)
            std::this_thread::sleep_for(NETWORK_POLL_PAUSE); // nothing from the host yet
        PaceFrame(options, wallStart, nFrames);
        if (options.nHashEvery > 0 && report.nFrame != nFrameBefore && report.nFrame % options.nHashEvery == 0)
            Progress("frame " + std::to_string(report.nFrame) + ": " + HashText(entries));
        if (report.nGameTimeMs >= nNextProgress)
        {
            Progress(std::to_string(report.nGameTimeMs / 1000) + " s: " + Standing(report) + "; " + SidesText(report) +
                     "; " + HashText(entries));
            nNextProgress += PROGRESS_PERIOD_MS;
        }
    }
    // The frame that ended the battle (a lost connection) is not reported inside the loop.
    entries.pfnReport(&report);
    const double fWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double fGameSeconds = report.nGameTimeMs / 1000.0;
    if (report.bConnectionLost)
        Progress("error: the connection to the other side was lost after " + std::to_string(report.nGameTimeMs / 1000) +
                 " s of game time; the battle is given up");
    else if (report.nWinner >= 0)
        Progress(std::string(pMission ? "the mission's verdict: won by " : "the battle is won by ") +
                 report.aszNames[report.nWinner] + " after " + std::to_string(report.nGameTimeMs / 1000) + " s");
    else if (report.nGameTimeMs >= nGameLimitMs)
        Progress(pMission ? std::string(bVerdictNeeded ? "error: " : "") + "the mission has no verdict at the time limit of " +
                                std::to_string(options.nGameSeconds) + " s"
                          : "error: the battle is undecided at the time limit of " +
                                std::to_string(options.nGameSeconds) +
                                " s: nobody was wiped out or held enough victory locations");
    else
        Progress("the battle is undecided after " + std::to_string(report.nGameTimeMs / 1000) + " s");
    // A mission's scripts bring forms into the battle: its sides are told by who stands.
    Progress(pMission ? Standing(report) : Losses(start, report));
    Progress(SidesText(report));
    char szSpeed[160];
    if (options.IsNetworkGame())
        nFrames = static_cast<long>(report.nFrame);
    std::snprintf(szSpeed, sizeof(szSpeed), "%ld frames, %.1f game seconds in %.2f wall seconds (%.1f game s per wall s)",
                  nFrames, fGameSeconds, fWallSeconds, fWallSeconds > 0 ? fGameSeconds / fWallSeconds : 0.0);
    Progress(szSpeed);
    return report;
}

// Saves the battle, steps it on, loads the save and steps it on again: the loaded battle must
// arrive at the same state hash.
bool CheckSaveAndLoad(CPublicFunctionality& game, const SReportEntries& entries)
{
    constexpr int CONTINUED_FRAMES = 100;
    BYTE* pData = nullptr;
    const unsigned int nSize = game.SaveApplicationState(&pData);
    const std::unique_ptr<BYTE[]> save(pData);
    if (nSize == 0)
    {
        Progress("error: the battle could not be saved");
        return false;
    }
    std::uint64_t anHashes[2] = {};
    for (std::uint64_t& nHash : anHashes)
    {
        if (&nHash != anHashes && !game.LoadApplicationState(save.get(), nSize))
        {
            Progress("error: the saved battle could not be loaded");
            return false;
        }
        for (int i = 0; i < CONTINUED_FRAMES; ++i)
            game.RunOneFrame();
        if (!entries.pfnStateHash(&nHash))
        {
            Progress("error: the battle's state could not be hashed");
            return false;
        }
    }
    char szLine[200];
    std::snprintf(szLine, sizeof(szLine), "saved the battle (%u bytes), loaded it and ran %d frames on: state hash %016llx %s",
                  nSize, CONTINUED_FRAMES, static_cast<unsigned long long>(anHashes[1]),
                  anHashes[0] == anHashes[1] ? "as without the load" : "differs from the run without the load");
    Progress(anHashes[0] == anHashes[1] ? szLine : std::string("error: ") + szLine);
    return anHashes[0] == anHashes[1];
}

// Plays the mission's test battle after the battle to its verdict; false when it does not start
// or ends without one.
bool PlayMission(CPublicFunctionality& game, const SOptions& options, const SReportEntries& entries)
{
    game.RunLastFrame();
    CMissionWatch watch(entries);
    if (!entries.pfnRunMissionBattle(static_cast<int>(options.nMission)))
    {
        Progress("error: the battle of mission " + std::to_string(options.nMission) +
                 " could not be started; see Logs/system.log");
        return false;
    }
    Progress("the battle of mission " + std::to_string(options.nMission) + " started with its recorded orders");
    watch.PrintNew();
    // The frame limit is the first battle's; the mission runs to its verdict or the time limit.
    SOptions missionOptions = options;
    missionOptions.nFrames = -1;
    bool bRunning = true;
    const SBattleReport end = RunBattle(game, missionOptions, entries, bRunning, &watch);
    Progress("mission end: " + HashText(entries));
    for (int i = 0; i < entries.pfnGetObjectiveCount(); ++i)
    {
        SObjectiveReport objective;
        if (entries.pfnGetObjective(i, &objective))
            Progress("objective at the end: " + CMissionWatch::Describe(objective));
    }
    return end.nWinner >= 0;
}

// The library's campaign entries, found by name.
struct SCampaignEntries
{
    bool (*pfnStart)(int) = nullptr;
    int (*pfnTakeOnOffers)() = nullptr;
    bool (*pfnStartBattle)() = nullptr;
    bool (*pfnLeaveBattle)() = nullptr;
    bool (*pfnSave)(const char*) = nullptr;
    bool (*pfnLoad)(const char*) = nullptr;
    bool (*pfnReport)(SCampaignReport*) = nullptr;
    int (*pfnFormCount)() = nullptr;
    bool (*pfnForm)(int, SCampaignFormReport*) = nullptr;
    int (*pfnRelicCount)() = nullptr;
    bool (*pfnRelic)(int, SCampaignRelicReport*) = nullptr;
    int (*pfnBandCount)(int) = nullptr;
    bool (*pfnBand)(int, int, int*, int*) = nullptr;
    bool (*pfnStateHash)(std::uint64_t*, unsigned*) = nullptr;
    int (*pfnBattleFormCount)() = nullptr;
    bool (*pfnBattleForm)(int, int*, int*, char*, int) = nullptr;
    void (*pfnPlayRecordedOrders)(bool) = nullptr;
};

template <typename FUNCTION> bool FindEntry(void* pLibrary, const char* pszName, FUNCTION& pfnEntry)
{
    pfnEntry = reinterpret_cast<FUNCTION>(::dlsym(pLibrary, pszName));
    return pfnEntry != nullptr;
}

bool FindCampaignEntries(void* pLibrary, SCampaignEntries& c)
{
    return FindEntry(pLibrary, "VarandelsStartCampaign", c.pfnStart) &&
           FindEntry(pLibrary, "VarandelsTakeOnOffers", c.pfnTakeOnOffers) &&
           FindEntry(pLibrary, "VarandelsStartCampaignBattle", c.pfnStartBattle) &&
           FindEntry(pLibrary, "VarandelsLeaveBattle", c.pfnLeaveBattle) &&
           FindEntry(pLibrary, "VarandelsSaveCampaign", c.pfnSave) &&
           FindEntry(pLibrary, "VarandelsLoadCampaign", c.pfnLoad) &&
           FindEntry(pLibrary, "VarandelsGetCampaignReport", c.pfnReport) &&
           FindEntry(pLibrary, "VarandelsGetCampaignFormCount", c.pfnFormCount) &&
           FindEntry(pLibrary, "VarandelsGetCampaignForm", c.pfnForm) &&
           FindEntry(pLibrary, "VarandelsGetCampaignRelicCount", c.pfnRelicCount) &&
           FindEntry(pLibrary, "VarandelsGetCampaignRelic", c.pfnRelic) &&
           FindEntry(pLibrary, "VarandelsGetCampaignBandCount", c.pfnBandCount) &&
           FindEntry(pLibrary, "VarandelsGetCampaignBand", c.pfnBand) &&
           FindEntry(pLibrary, "VarandelsGetCampaignStateHash", c.pfnStateHash) &&
           FindEntry(pLibrary, "VarandelsGetCampaignBattleFormCount", c.pfnBattleFormCount) &&
           FindEntry(pLibrary, "VarandelsGetCampaignBattleForm", c.pfnBattleForm) &&
           FindEntry(pLibrary, "VarandelsPlayRecordedOrders", c.pfnPlayRecordedOrders);
}

constexpr int FRACTION_COUNT = 4;

// What the report shows of the campaign at one moment, kept to tell what a turn changed.
struct SCampaignSnapshot
{
    SCampaignReport report;
    std::vector<SCampaignFormReport> aForms;
    std::vector<SCampaignRelicReport> aRelics;
    std::vector<std::pair<int, int>> aaBands[FRACTION_COUNT]; // band, mission
    std::vector<SObjectiveReport> aObjectives;
};

SCampaignSnapshot TakeSnapshot(const SReportEntries& entries, const SCampaignEntries& campaign)
{
    SCampaignSnapshot snapshot;
    campaign.pfnReport(&snapshot.report);
    for (int i = 0; i < campaign.pfnFormCount(); ++i)
        if (SCampaignFormReport form; campaign.pfnForm(i, &form))
            snapshot.aForms.push_back(form);
    for (int i = 0; i < campaign.pfnRelicCount(); ++i)
        if (SCampaignRelicReport relic; campaign.pfnRelic(i, &relic))
            snapshot.aRelics.push_back(relic);
    for (int nFraction = 0; nFraction < FRACTION_COUNT; ++nFraction)
        for (int i = 0; i < campaign.pfnBandCount(nFraction); ++i)
            if (int nBand = 0, nMission = 0; campaign.pfnBand(nFraction, i, &nBand, &nMission))
                snapshot.aaBands[nFraction].emplace_back(nBand, nMission);
    for (int i = 0; i < entries.pfnGetObjectiveCount(); ++i)
        if (SObjectiveReport objective; entries.pfnGetObjective(i, &objective))
            snapshot.aObjectives.push_back(objective);
    return snapshot;
}

std::string CaptainText(int nCaptainType)
{
    return nCaptainType < 0 ? std::string("no captain") : "captain of unit type " + std::to_string(nCaptainType);
}

// A campaign's form by its place in the forms in service and in reserve; its name when it has one.
std::string FormLabel(const SCampaignFormReport& form, size_t nIndex)
{
    return "form " + std::to_string(nIndex) + (form.szName[0] ? std::string(" \"") + form.szName + "\"" : std::string());
}

std::string FormText(const SCampaignFormReport& form, size_t nIndex)
{
    return FormLabel(form, nIndex) + " " + (form.bReserve ? "in reserve" : "in service") +
           ": unit type " + std::to_string(form.nUnitType) + ", " + std::to_string(form.nSoldiers) + " soldiers, rank " +
           std::to_string(form.nRank) + ", experience " + std::to_string(form.nExperience) + ", " +
           CaptainText(form.nCaptainType);
}

std::string RelicText(const SCampaignRelicReport& relic)
{
    const std::string sRelic = "relic " + std::to_string(relic.nNumber);
    switch (relic.nState)
    {
    case CAMPAIGN_RELIC_CARRIED:
        return sRelic + " carried by the hero of unit type " + std::to_string(relic.nCarrierType);
    case CAMPAIGN_RELIC_SOLD:
        return sRelic + " sold";
    default:
        return sRelic + " owned";
    }
}

std::string BandsText(const std::vector<std::pair<int, int>>& aBands)
{
    if (aBands.empty())
        return "no bands";
    std::string sText = "bands";
    for (size_t i = 0; i < aBands.size(); ++i)
        sText += std::string(i ? ", " : " ") + std::to_string(aBands[i].first) + " (mission " +
                 std::to_string(aBands[i].second) + ")";
    return sText;
}

void PrintCampaignReport(const SCampaignSnapshot& snapshot)
{
    const SCampaignReport& r = snapshot.report;
    Progress("campaign: mission index " + std::to_string(r.nMission) + ", gold " + std::to_string(r.nGold) + ", faith " +
             std::to_string(r.nFaith) + ", rating " + std::to_string(r.nRating) + ", main hero of unit type " +
             std::to_string(r.nMainHeroType) + "; " + std::to_string(r.nForms) + " forms in service, " +
             std::to_string(r.nReserveForms) + " in reserve");
    for (size_t i = 0; i < snapshot.aForms.size(); ++i)
        Progress("campaign: " + FormText(snapshot.aForms[i], i));
    if (snapshot.aRelics.empty())
        Progress("campaign: no relics");
    for (const SCampaignRelicReport& relic : snapshot.aRelics)
        Progress("campaign: " + RelicText(relic));
    for (int i = 0; i < FRACTION_COUNT; ++i)
        Progress("campaign: fraction " + std::to_string(i) + ": influence " + std::to_string(r.anInfluence[i]) + ", " +
                 BandsText(snapshot.aaBands[i]));
    for (const SObjectiveReport& objective : snapshot.aObjectives)
        Progress("campaign: " + CMissionWatch::Describe(objective));
}

const SCampaignFormReport* FindForm(const SCampaignSnapshot& snapshot, const SCampaignFormReport& form)
{
    for (const SCampaignFormReport& other : snapshot.aForms)
        if (other.nIdentity == form.nIdentity)
            return &other;
    return nullptr;
}

bool HasRelic(const SCampaignSnapshot& snapshot, const SCampaignRelicReport& relic)
{
    for (const SCampaignRelicReport& other : snapshot.aRelics)
        if (other.nNumber == relic.nNumber && other.nState == relic.nState && other.nCarrierType == relic.nCarrierType)
            return true;
    return false;
}

std::string Change(const char* pszWhat, int nBefore, int nAfter)
{
    const int nDelta = nAfter - nBefore;
    return std::string(pszWhat) + " " + (nDelta >= 0 ? "+" : "") + std::to_string(nDelta) + " (" +
           std::to_string(nBefore) + " to " + std::to_string(nAfter) + ")";
}

void PrintFormChanges(const SCampaignSnapshot& before, const SCampaignSnapshot& after)
{
    for (size_t i = 0; i < before.aForms.size(); ++i)
        if (!FindForm(after, before.aForms[i]))
            Progress("turn: lost " + FormText(before.aForms[i], i));
    for (size_t i = 0; i < after.aForms.size(); ++i)
    {
        const SCampaignFormReport& form = after.aForms[i];
        const SCampaignFormReport* pBefore = FindForm(before, form);
        if (!pBefore)
            Progress("turn: gained " + FormText(form, i));
        else if (pBefore->nCaptainType != form.nCaptainType)
            Progress("turn: " + FormLabel(form, i) + ": " + CaptainText(pBefore->nCaptainType) + " replaced by " +
                     CaptainText(form.nCaptainType));
        if (pBefore && (pBefore->nSoldiers != form.nSoldiers || pBefore->nExperience != form.nExperience ||
                        pBefore->nRank != form.nRank || pBefore->bReserve != form.bReserve))
            Progress("turn: " + FormLabel(form, i) + ": " +
                     Change("soldiers", pBefore->nSoldiers, form.nSoldiers) + ", " +
                     Change("experience", pBefore->nExperience, form.nExperience) + ", " +
                     Change("rank", pBefore->nRank, form.nRank) + (form.bReserve ? ", in reserve" : ", in service"));
    }
}

void PrintRelicAndFractionChanges(const SCampaignSnapshot& before, const SCampaignSnapshot& after)
{
    for (const SCampaignRelicReport& relic : before.aRelics)
        if (!HasRelic(after, relic))
            Progress("turn: no longer " + RelicText(relic));
    for (const SCampaignRelicReport& relic : after.aRelics)
        if (!HasRelic(before, relic))
            Progress("turn: now " + RelicText(relic));
    for (int i = 0; i < FRACTION_COUNT; ++i)
    {
        const std::string sFraction = "fraction " + std::to_string(i);
        if (before.report.anInfluence[i] != after.report.anInfluence[i])
            Progress("turn: " + Change((sFraction + " influence").c_str(), before.report.anInfluence[i],
                                       after.report.anInfluence[i]));
        for (const std::pair<int, int>& band : after.aaBands[i])
            if (std::find(before.aaBands[i].begin(), before.aaBands[i].end(), band) == before.aaBands[i].end())
                Progress("turn: " + sFraction + " entered band " + std::to_string(band.first) + " in mission " +
                         std::to_string(band.second));
    }
}

// What the turn changed, then the campaign as it stands.
void PrintTurn(const SCampaignSnapshot& before, const SCampaignSnapshot& after)
{
    Progress("turn: " + Change("gold", before.report.nGold, after.report.nGold) + ", " +
             Change("rating", before.report.nRating, after.report.nRating) + ", " +
             Change("faith", before.report.nFaith, after.report.nFaith) + ", mission index " +
             std::to_string(before.report.nMission) + " to " + std::to_string(after.report.nMission));
    PrintFormChanges(before, after);
    PrintRelicAndFractionChanges(before, after);
    PrintCampaignReport(after);
}

// The campaign's forms in the battle's slots, each beside the battle form made from it.
void PrintSlots(const SReportEntries& entries, const SCampaignEntries& campaign)
{
    const SCampaignSnapshot snapshot = TakeSnapshot(entries, campaign);
    for (int i = 0; i < campaign.pfnBattleFormCount(); ++i)
    {
        int nForm = -1;
        int nBattleForm = -1;
        char szBattleName[64] = {};
        if (!campaign.pfnBattleForm(i, &nForm, &nBattleForm, szBattleName, sizeof(szBattleName)))
            continue;
        const std::string sCampaignForm =
            nForm >= 0 && nForm < snapshot.report.nForms
                ? FormText(snapshot.aForms[static_cast<size_t>(nForm)], static_cast<size_t>(nForm))
                : "form " + std::to_string(nForm);
        const std::string sBattleName = szBattleName[0] ? std::string(" \"") + szBattleName + "\"" : std::string();
        Progress("slot: the battle's form " + std::to_string(nBattleForm) + sBattleName + " is the campaign's " +
                 sCampaignForm);
    }
}

// The current mission's battle from management, to its verdict, and the turn after it; false
// when it does not start. bWon: the human side won it; bWinNeeded: the run fails when it does not.
bool PlayCampaignBattle(CPublicFunctionality& game, const SOptions& options, const SReportEntries& entries,
                        const SCampaignEntries& campaign, bool bWinNeeded, bool& bWon)
{
    bWon = false;
    Progress("campaign: took on " + std::to_string(campaign.pfnTakeOnOffers()) + " offered objectives");
    CMissionWatch watch(entries);
    campaign.pfnPlayRecordedOrders(true);
    SCampaignReport report;
    campaign.pfnReport(&report);
    if (!campaign.pfnStartBattle())
    {
        campaign.pfnPlayRecordedOrders(false);
        Progress("error: the battle of mission " + std::to_string(report.nMission) +
                 " could not be started from management; see Logs/system.log");
        return false;
    }
    Progress("the battle of mission " + std::to_string(report.nMission) +
             " started from management with the campaign's forms and the human side's recorded orders");
    PrintSlots(entries, campaign);
    watch.PrintNew();
    SOptions battleOptions = options;
    battleOptions.nFrames = -1;
    bool bRunning = true;
    const SBattleReport end = RunBattle(game, battleOptions, entries, bRunning, &watch, bWinNeeded);
    Progress("mission end: " + HashText(entries));
    bWon = end.nWinner == 0;
    const SCampaignSnapshot before = TakeSnapshot(entries, campaign);
    for (const SObjectiveReport& objective : before.aObjectives)
        Progress("objective at the end: " + CMissionWatch::Describe(objective));
    const bool bLeft = campaign.pfnLeaveBattle();
    campaign.pfnPlayRecordedOrders(false);
    if (!bLeft)
    {
        Progress("error: the battle could not be left for management");
        return false;
    }
    Progress("back in management: the turn after the battle of mission " + std::to_string(report.nMission));
    PrintTurn(before, TakeSnapshot(entries, campaign));
    return true;
}

std::vector<char> SaveBytes(const char* pszName)
{
    std::ifstream file(std::string("SaveGame/") + pszName + ".sav", std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Saves the campaign, loads the save into a fresh campaign state and stores that again: the
// state read back must equal the state saved, and its save the same bytes.
bool CheckCampaignSaveAndLoad(const SCampaignEntries& campaign)
{
    std::uint64_t anHashes[2] = {};
    unsigned anSizes[2] = {};
    if (!campaign.pfnStateHash(&anHashes[0], &anSizes[0]) || !campaign.pfnSave(CAMPAIGN_SAVE_NAME))
    {
        Progress(std::string("error: the campaign could not be saved as \"") + CAMPAIGN_SAVE_NAME + "\"");
        return false;
    }
    if (!campaign.pfnLoad(CAMPAIGN_SAVE_NAME) || !campaign.pfnStateHash(&anHashes[1], &anSizes[1]) ||
        !campaign.pfnSave(CAMPAIGN_RESAVE_NAME))
    {
        Progress(std::string("error: the campaign save \"") + CAMPAIGN_SAVE_NAME + "\" could not be loaded and stored again");
        return false;
    }
    const std::vector<char> saved = SaveBytes(CAMPAIGN_SAVE_NAME);
    const bool bSameState = anHashes[0] == anHashes[1] && anSizes[0] == anSizes[1];
    const bool bSameBytes = !saved.empty() && saved == SaveBytes(CAMPAIGN_RESAVE_NAME);
    std::remove((std::string("SaveGame/") + CAMPAIGN_RESAVE_NAME + ".sav").c_str());
    char szHash[24];
    std::snprintf(szHash, sizeof(szHash), "%016llx", static_cast<unsigned long long>(anHashes[1]));
    const std::string sLine = std::string("saved the campaign as \"") + CAMPAIGN_SAVE_NAME + "\" (" +
                              std::to_string(saved.size()) + " bytes) and loaded it into a fresh campaign state: " +
                              (bSameState ? "the state read back equals the state saved"
                                          : "the state read back differs from the state saved") +
                              " (campaign hash " + szHash + "); stored again, the save " +
                              (bSameBytes ? "has the same bytes" : "has other bytes");
    Progress(bSameState && bSameBytes ? sLine : "error: " + sLine);
    return bSameState && bSameBytes;
}

// The campaign of the options: started or loaded, its first battle (which a new campaign must
// win), the save and load, the next battle; false when the run must fail.
bool PlayCampaign(CPublicFunctionality& game, const SOptions& options, const SReportEntries& entries,
                  const SCampaignEntries& campaign)
{
    if (!options.sCampaignLoad.empty())
    {
        if (!campaign.pfnLoad(options.sCampaignLoad.c_str()))
        {
            Progress("error: the campaign save \"SaveGame/" + options.sCampaignLoad +
                     ".sav\" is missing or could not be loaded; see Logs/system.log");
            return false;
        }
        Progress("campaign: loaded from \"SaveGame/" + options.sCampaignLoad + ".sav\"; management");
    }
    else if (!campaign.pfnStart(static_cast<int>(options.nCampaignType)))
    {
        Progress("error: no campaign starts with the hero of unit type " + std::to_string(options.nCampaignType) +
                 ": the roster has no such hero");
        return false;
    }
    else
        Progress("campaign: a new campaign led by the hero of unit type " + std::to_string(options.nCampaignType) +
                 "; its first management");
    PrintCampaignReport(TakeSnapshot(entries, campaign));
    for (int nBattle = 0; nBattle < CAMPAIGN_BATTLES; ++nBattle)
    {
        bool bWon = false;
        // A new campaign must move on from its first battle; a loaded one is shown as it goes.
        const bool bWinNeeded = nBattle == 0 && options.sCampaignLoad.empty();
        if (!PlayCampaignBattle(game, options, entries, campaign, bWinNeeded, bWon))
            return false;
        if (nBattle > 0)
            continue;
        if (bWinNeeded && !bWon)
        {
            Progress("error: the campaign's first battle was not won by the human side");
            return false;
        }
        if (!CheckCampaignSaveAndLoad(campaign))
            return false;
    }
    return true;
}

std::string PlayerName(const SOptions& options)
{
    const char* pszUser = std::getenv("USER");
    return std::string(pszUser && *pszUser ? pszUser : "player") + (options.bHost ? " (host)" : " (client)");
}

// Hosts or joins, then polls the lobby until the battle starts; false, with the reason
// printed, when the connection is lost or refused, or nobody joins in time.
bool PassLobby(const SOptions& options, const SReportEntries& entries)
{
    if (!entries.pfnOpenNetworkGame(options.bHost, options.sJoinAddress.c_str(), PlayerName(options).c_str()))
    {
        Progress(options.bHost ? "error: the network game could not be hosted"
                               : "error: cannot join \"" + options.sJoinAddress + "\": not an IPv4 address, or no peer opens");
        return false;
    }
    Progress(options.bHost ? "hosting a network game, waiting for a player to join"
                           : "joining the network game of " + options.sJoinAddress);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(LOBBY_WAIT_SECONDS);
    int nState = NETWORK_LOBBY_WAITING;
    while ((nState = entries.pfnRunNetworkLobby()) != NETWORK_LOBBY_STARTED && nState != NETWORK_LOBBY_LOST &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(NETWORK_POLL_PAUSE);
    if (nState == NETWORK_LOBBY_STARTED)
    {
        Progress("both sides are ready: the network battle starts");
        return true;
    }
    Progress(nState == NETWORK_LOBBY_LOST ? "error: the network game could not start: the connection was lost or refused"
                                          : "error: the network game could not start: nobody joined within " +
                                                std::to_string(LOBBY_WAIT_SECONDS) + " s");
    return false;
}

// The host keeps the connection served until the client has stepped the last frames and left.
void LetTheClientFinish(const SReportEntries& entries)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(LINGER_SECONDS);
    while (entries.pfnPollNetwork() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(NETWORK_POLL_PAUSE);
}

int RunGame(CPublicFunctionality& game, const SOptions& options, const SReportEntries& entries,
            const SCampaignEntries& campaign)
{
    C_Engine engine;
    CNullD3D9Backend backend;
    IDirect3DDevice9 device(&backend);
    D3DPRESENT_PARAMETERS parameters;
    parameters.BackBufferWidth = DEFAULT_WIDTH;
    parameters.BackBufferHeight = DEFAULT_HEIGHT;
    engine.SetDevice(&device, parameters);
    RECT display;
    display.right = DEFAULT_WIDTH;
    display.bottom = DEFAULT_HEIGHT;

    CHostWindow window;
    if (!options.bHeadless && window.Open(DEFAULT_WIDTH, DEFAULT_HEIGHT))
        Progress("window opened");
    if (!game.ConstructGame(nullptr, nullptr, options.sCommandLine.c_str(), 0, window.GetHandle(), &engine, display))
    {
        game.DestructGame();
        return Fail("the game could not be constructed");
    }
    if (window.GetHandle())
        entries.pfnSetWindowProcedure(game.GetWndProc());
    game.SetFrameTime(options.nFrameMs);
    Progress("game constructed (command line \"" + options.sCommandLine + "\")");
    try
    {
        game.InitializeMainMenu();
    }
    catch (const char* pszError)
    {
        game.DestructGame();
        return Fail(std::string(STARTUP_CONFIGURATION) + ": " + pszError);
    }
    Progress("main menu set up from " + std::string(STARTUP_CONFIGURATION));

    const SFirstLevel level = ReadFirstLevel();
    for (const std::string* pPath : {&level.sSetup, &level.sNetPath, &level.sNetFileName})
        if (!IsUnderDataRoot(*pPath))
        {
            game.DestructGame();
            return Fail(std::string(STARTUP_CONFIGURATION) + ": the path \"" + *pPath + "\" is outside the data folder");
        }
    if (options.IsCampaign() && !PlayCampaign(game, options, entries, campaign))
    {
        game.RunLastFrame();
        game.DestructGame();
        return EXIT_FAILURE;
    }
    if (options.IsNetworkGame() && !PassLobby(options, entries))
    {
        entries.pfnCloseNetworkGame();
        game.DestructGame();
        return EXIT_FAILURE;
    }
    game.RunBattleMap(level.sSetup.c_str(), level.sNetFileName.c_str(), level.sNetPath.c_str());
    // The library goes on without a map or a battle; a user of the host is told and it stops.
    SBattleReport started;
    entries.pfnReport(&started);
    const char* pszRefused = started.bConnectionLost                 ? "the connection to the other side was lost"
                             : started.nGameState == GAME_STATE_QUIT ? "the battle set-up was refused"
                             : !started.bMapLoaded                  ? "the map could not be loaded"
                                                                    : nullptr;
    if (pszRefused)
    {
        std::fprintf(stderr, "varandels: error: %s (set-up \"%s\", map \"%s%s\"); see Logs/system.log\n", pszRefused,
                     level.sSetup.c_str(), level.sNetPath.c_str(), level.sNetFileName.c_str());
        game.RunLastFrame();
        game.DestructGame();
        return EXIT_FAILURE;
    }
    Progress("battle started from \"" + level.sSetup + "\"");
    bool bRunning = true;
    const SBattleReport end = RunBattle(game, options, entries, bRunning);
    Progress("end: " + HashText(entries));
    // A battle left undecided at the time limit means its sides did not play it out.
    const bool bUndecided = end.nWinner < 0 && end.nGameTimeMs >= static_cast<unsigned long>(options.nGameSeconds) * 1000ul;
    // Only a battle stepped by a fixed frame time repeats exactly; a network battle is not
    // stepped on after its end, which the other side would have to follow.
    bool bSameState = true;
    if (options.IsNetworkGame())
    {
        bSameState = !end.bConnectionLost;
        if (bSameState && options.bHost)
            LetTheClientFinish(entries);
    }
    else
        bSameState = !bRunning || options.nFrameMs < 0 || CheckSaveAndLoad(game, entries);
    const bool bMissionDone = options.nMission < 0 || PlayMission(game, options, entries);
    entries.pfnCloseNetworkGame();
    game.RunLastFrame();
    game.DestructGame();
    Progress(std::string("the game is destructed; the battle ") + (bRunning ? "was still running" : "had ended"));
    return bSameState && !bUndecided && bMissionDone ? EXIT_SUCCESS : EXIT_FAILURE;
}
} // namespace

int main(int argc, char** argv)
{
    SOptions options;
    std::string sError;
    bool bUnknown = false;
    if (!ParseOptions(argc, argv, options, sError, bUnknown))
    {
        if (!bUnknown)
            return Fail(sError);
        std::fprintf(stderr, "varandels: %s\n%s", sError.c_str(), USAGE);
        return EXIT_USAGE;
    }
    if (options.bHelp)
    {
        std::fputs(USAGE, stdout);
        return EXIT_SUCCESS;
    }
    if (::chdir(options.sDataFolder.c_str()) != 0)
        return Fail("no data folder " + options.sDataFolder + " (" + std::strerror(errno) + ")");
    if (!IsRegularFile(STARTUP_CONFIGURATION))
        return Fail("no " + std::string(STARTUP_CONFIGURATION) + " in the data folder " + options.sDataFolder);

    const std::string sLibrary = LibraryPath();
    void* pLibrary = ::dlopen(sLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!pLibrary)
        return Fail(std::string("the game library could not be opened: ") + ::dlerror());
    using GetInstanceFunction = CPublicFunctionality* (*)();
    auto pfnGetInstance = reinterpret_cast<GetInstanceFunction>(::dlsym(pLibrary, GET_INSTANCE_SYMBOL));
    if (!pfnGetInstance || !pfnGetInstance())
    {
        ::dlclose(pLibrary);
        return Fail("the game library has no facade");
    }
    SReportEntries entries;
    entries.pfnReport = reinterpret_cast<bool (*)(SBattleReport*)>(::dlsym(pLibrary, "VarandelsGetBattleReport"));
    entries.pfnStateHash = reinterpret_cast<bool (*)(std::uint64_t*)>(::dlsym(pLibrary, "VarandelsGetStateHash"));
    entries.pfnSetRandomSeed = reinterpret_cast<void (*)(std::uint32_t)>(::dlsym(pLibrary, "VarandelsSetRandomSeed"));
    entries.pfnOpenNetworkGame =
        reinterpret_cast<bool (*)(bool, const char*, const char*)>(::dlsym(pLibrary, "VarandelsOpenNetworkGame"));
    entries.pfnRunNetworkLobby = reinterpret_cast<int (*)()>(::dlsym(pLibrary, "VarandelsRunNetworkLobby"));
    entries.pfnPollNetwork = reinterpret_cast<bool (*)()>(::dlsym(pLibrary, "VarandelsPollNetwork"));
    entries.pfnCloseNetworkGame = reinterpret_cast<void (*)()>(::dlsym(pLibrary, "VarandelsCloseNetworkGame"));
    entries.pfnGetMessageCount = reinterpret_cast<int (*)()>(::dlsym(pLibrary, "VarandelsGetMessageCount"));
    entries.pfnGetMessage = reinterpret_cast<const char* (*)(int)>(::dlsym(pLibrary, "VarandelsGetMessage"));
    entries.pfnRunMissionBattle = reinterpret_cast<bool (*)(int)>(::dlsym(pLibrary, "VarandelsRunMissionBattle"));
    entries.pfnGetObjectiveCount = reinterpret_cast<int (*)()>(::dlsym(pLibrary, "VarandelsGetObjectiveCount"));
    entries.pfnGetObjective =
        reinterpret_cast<bool (*)(int, SObjectiveReport*)>(::dlsym(pLibrary, "VarandelsGetObjective"));
    entries.pfnGetScriptRequestCount = reinterpret_cast<int (*)()>(::dlsym(pLibrary, "VarandelsGetScriptRequestCount"));
    entries.pfnGetScriptRequest = reinterpret_cast<const char* (*)(int)>(::dlsym(pLibrary, "VarandelsGetScriptRequest"));
    entries.pfnSetWindowProcedure =
        reinterpret_cast<void (*)(WNDPROC)>(::dlsym(pLibrary, "VarandelsSetWindowProcedure"));
    if (!entries.pfnReport || !entries.pfnStateHash || !entries.pfnSetRandomSeed || !entries.pfnOpenNetworkGame ||
        !entries.pfnRunNetworkLobby || !entries.pfnPollNetwork || !entries.pfnCloseNetworkGame ||
        !entries.pfnGetMessageCount || !entries.pfnGetMessage || !entries.pfnRunMissionBattle ||
        !entries.pfnGetObjectiveCount || !entries.pfnGetObjective || !entries.pfnGetScriptRequestCount ||
        !entries.pfnGetScriptRequest || !entries.pfnSetWindowProcedure)
    {
        ::dlclose(pLibrary);
        return Fail("the game library has no battle report");
    }
    SCampaignEntries campaign;
    if (!FindCampaignEntries(pLibrary, campaign))
    {
        ::dlclose(pLibrary);
        return Fail("the game library has no campaign entries");
    }
    Progress("game library " + sLibrary + " opened, data folder " + options.sDataFolder);
    const std::uint32_t nSeed = options.nSeed >= 0 ? static_cast<std::uint32_t>(options.nSeed)
                                                   : static_cast<std::uint32_t>(std::time(nullptr));
    entries.pfnSetRandomSeed(nSeed);
    Progress("random seed " + std::to_string(nSeed) + (options.nSeed >= 0 ? "" : " (the clock's)"));
    const int nResult = RunGame(*pfnGetInstance(), options, entries, campaign);
    using DeleteInstanceFunction = void (*)();
    if (auto pfnDeleteInstance = reinterpret_cast<DeleteInstanceFunction>(::dlsym(pLibrary, DELETE_INSTANCE_SYMBOL)))
        pfnDeleteInstance();
    ::dlclose(pLibrary);
    return nResult;
}
