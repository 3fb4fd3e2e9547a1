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

#include "platform/d3d9/Device.h"
#include "platform/engine/Engine.h"
#include "platform/mfc/String.h"
#include "system/core/BattleReport.h"
#include "system/core/MissionReport.h"
#include "system/core/PublicFunctionality.h"
#include "engine/render/NetworkGameEntries.h"
#include "engine/scene/MessageEntries.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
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

constexpr const char* USAGE =
    "usage: varandels [--data DIR] [--headless] [--frame-ms N] [--frames N] [--game-seconds N]\n"
    "                 [--seed N] [--hash-every N] [--host | --join ADDRESS] [--mission N] [--verbose]\n"
    "                 [--help]\n"
    "                 [system switches...]\n"
    "\n"
    "  --data DIR         the data root (data by default)\n"
    "  --headless         no window (the only way the host runs today)\n"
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
    "  --verbose          print the messages to the player as they come\n"
    "  --help             print this and exit\n"
    "\n"
    "Everything else is passed on as the system's command line, for example:\n"
    "  record, replay       record or play back the system and camera replays\n"
    "  recSys, repSys       record or play back the system replay (the orders)\n"
    "  recCam, repCam       record or play back the camera replay\n"
    "  recMovie:N, noavicompress   a movie run and its compression\n"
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
    bool bVerbose = false;
    std::string sCommandLine;

    bool IsNetworkGame() const { return bHost || !sJoinAddress.empty(); }
};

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
           sArg == "--seed" || sArg == "--hash-every" || sArg == "--join" || sArg == "--mission";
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
SBattleReport RunBattle(CPublicFunctionality& game, const SOptions& options, const SReportEntries& entries,
                        bool& bRunning, CMissionWatch* pMission = nullptr)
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
        Progress(pMission ? "error: the mission has no verdict at the time limit of " +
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

int RunGame(CPublicFunctionality& game, const SOptions& options, const SReportEntries& entries)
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

    if (!game.ConstructGame(nullptr, nullptr, options.sCommandLine.c_str(), 0, nullptr, &engine, display))
    {
        game.DestructGame();
        return Fail("the game could not be constructed");
    }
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
    // Headless is the only way this host runs: it has no window of its own yet.
    options.bHeadless = true;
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
    if (!entries.pfnReport || !entries.pfnStateHash || !entries.pfnSetRandomSeed || !entries.pfnOpenNetworkGame ||
        !entries.pfnRunNetworkLobby || !entries.pfnPollNetwork || !entries.pfnCloseNetworkGame ||
        !entries.pfnGetMessageCount || !entries.pfnGetMessage || !entries.pfnRunMissionBattle ||
        !entries.pfnGetObjectiveCount || !entries.pfnGetObjective || !entries.pfnGetScriptRequestCount ||
        !entries.pfnGetScriptRequest)
    {
        ::dlclose(pLibrary);
        return Fail("the game library has no battle report");
    }
    Progress("game library " + sLibrary + " opened, data folder " + options.sDataFolder);
    const std::uint32_t nSeed = options.nSeed >= 0 ? static_cast<std::uint32_t>(options.nSeed)
                                                   : static_cast<std::uint32_t>(std::time(nullptr));
    entries.pfnSetRandomSeed(nSeed);
    Progress("random seed " + std::to_string(nSeed) + (options.nSeed >= 0 ? "" : " (the clock's)"));
    const int nResult = RunGame(*pfnGetInstance(), options, entries);
    using DeleteInstanceFunction = void (*)();
    if (auto pfnDeleteInstance = reinterpret_cast<DeleteInstanceFunction>(::dlsym(pLibrary, DELETE_INSTANCE_SYMBOL)))
        pfnDeleteInstance();
    ::dlclose(pLibrary);
    return nResult;
}
