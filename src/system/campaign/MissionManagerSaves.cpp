// CMissionManager: the campaign's save files, a ".sav" holding the campaign stream and an
// ".inf" summary beside it, the autosaves with their rotation, the list of saves and the restart
// from the battle-crossing save.
#include "system/campaign/MissionManager.h"

#include "platform/win32/FileSystem.h"
#include "platform/win32/LocalTime.h"
#include "system/campaign/CampaignPresentation.h"
#include "system/core/Core.h"
#include "system/forces/units/Hero.h"
#include "system/foundation/Logger.h"
#include "system/gamedata/UnitTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr UINT SAVE_GROW_STEP = 0x20000;
// Counted in bytes of the bare name, without the SaveGame folder or the ".sav" ending.
constexpr size_t MAX_SAVE_NAME = 64;
const char* const SAVE_FOLDER = "SaveGame\\";

void SaveLog(const char* pszText)
{
    CoreLog(LOG_KERNEL, 0, "%s", pszText);
}

void FlushLog()
{
    if (CLogger* pLogger = RunningGameLogger())
        pLogger->Flush();
}

CString SummaryPathOf(const CString& sSavePath)
{
    // Swaps the last three characters, taken to be "sav", for "inf": "SaveGame\Temp\Temp.sav"
    // gives "SaveGame\Temp\Temp.inf". The ending is not checked, and a path under three characters
    // gives just "inf".
    const std::string sPath = sSavePath.GetString();
    const std::string sBase = sPath.size() >= 3 ? sPath.substr(0, sPath.size() - 3) : std::string();
    return CString((sBase + "inf").c_str());
}

// The stream's bytes behind their u32 count.
std::vector<unsigned char> CountedImage(CSLMemBuffer& buffer)
{
    // Flushed before the length is taken, so that the count covers what was written last.
    buffer.Flush();
    const ULONG nLength = buffer.GetLength();
    std::vector<unsigned char> aBytes(4 + nLength);
    std::memcpy(aBytes.data(), &nLength, 4);
    if (nLength > 0)
        std::memcpy(aBytes.data() + 4, buffer.GetData(), nLength);
    return aBytes;
}

// The image of a counted file: false, with a log line naming the file and the reason, for a
// file shorter than four bytes or than its count.
bool ReadCountedImage(const CString& sPath, std::vector<unsigned char>& aImage)
{
    std::vector<unsigned char> aFile;
    if (!ReadWholeFile(sPath.GetString(), aFile))
        return false;
    ULONG nCount = 0;
    if (aFile.size() < 4)
    {
        CoreLog(LOG_KERNEL, 0, "%s: shorter than its byte count", sPath.GetString());
        return false;
    }
    std::memcpy(&nCount, aFile.data(), 4);
    // The size is known to be at least four here, so the subtraction cannot wrap. A 10-byte file
    // may announce up to 6 bytes; bytes beyond the count are ignored.
    if (nCount > aFile.size() - 4)
    {
        CoreLog(LOG_KERNEL, 0, "%s: the byte count %lu runs past the file's %zu bytes", sPath.GetString(),
                static_cast<unsigned long>(nCount), aFile.size());
        return false;
    }
    aImage.assign(aFile.begin() + 4, aFile.begin() + 4 + nCount);
    return true;
}

void LoadBuffer(CSLMemBuffer& buffer, const std::vector<unsigned char>& aImage)
{
    if (!aImage.empty())
        buffer.SetData(aImage.data(), static_cast<ULONG>(aImage.size()));
}

// The file's folder and the one above it, one level each: "SaveGame\\Temp\\Temp.sav" needs both.
bool MakeSaveFolders(const char* pszPath)
{
    const std::string sPath = pszPath;
    const size_t nCut = sPath.find_last_of("\\/");
    return (nCut == std::string::npos || MakeFileDirectory(sPath.substr(0, nCut).c_str())) && MakeFileDirectory(pszPath);
}

CString AutosaveName(int nMission)
{
    // The mission number is padded to two digits, so mission 3 gives "SaveGame\Autosave_M03". The
    // ending is left to the callers, which build both the ".sav" and the ".inf" name from it.
    char szName[64];
    std::snprintf(szName, sizeof(szName), "SaveGame\\Autosave_M%02d", nMission);
    return CString(szName);
}

CString NumberedName(const CString& sBase, int n)
{
    // n is the age of an autosave: 0 is the plain name, 2 puts "_2" behind it.
    if (n == 0)
        return sBase;
    char szSuffix[24];
    std::snprintf(szSuffix, sizeof(szSuffix), "_%d", n);
    return sBase + szSuffix;
}
} // namespace

const char* const CMissionManager::BATTLE_CROSSING_SAVE = "SaveGame\\Temp\\Temp.sav";

bool CMissionManager::IsSaveNameAllowed(const CString& sName)
{
    const std::string s = sName.GetString();
    // The name is pasted into a path, so ".." is refused anywhere in it, and so is a leading dot:
    // "a.b" passes this line, "a..b" does not.
    if (s.empty() || s.size() > MAX_SAVE_NAME || s[0] == '.' || s.find("..") != std::string::npos)
        return false;
    return std::none_of(s.begin(), s.end(),
                        [](char c)
                        {
                            // The cast matters where char is signed: a byte such as 0xE9 would be
                            // negative and count as a control character. Testing below 0x20 first
                            // also keeps a zero byte from strchr, which would find it at the end
                            // of its string.
                            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f ||
                                   std::strchr("\\/:*?\"<>|", c) != nullptr;
                        });
}

CString CMissionManager::GetSaveGamePath(const CString& sName)
{
    // A refused name yields an empty path, which the caller has to test for before using it.
    if (!IsSaveNameAllowed(sName))
    {
        CoreLog(LOG_KERNEL, 0, "Save name refused: \"%s\"", sName.GetString());
        return CString();
    }
    return CString(SAVE_FOLDER) + sName + ".sav";
}

std::vector<unsigned char> CMissionManager::EncodeSaveSummary(const SSaveSummary& summary)
{
    CSLMemBuffer buffer(true, false);
    buffer.SetGrowStep(SAVE_GROW_STEP);
    const SSystemTime& t = summary.time;
    // LoadManagementInfo reads these fields back in this very order: index, title, hero name, then
    // the six time words. The summary carries no version, so a change here breaks the summaries
    // already on disk.
    buffer.PutInt(summary.nMissionIndex);
    buffer.PutString(summary.sTitle);
    buffer.PutString(summary.sHeroName);
    for (WORD nField : {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond})
        buffer.PutWord(nField);
    std::vector<unsigned char> aImage = CountedImage(buffer);
    // Asked only after CountedImage has flushed the buffer. The thrown CString is what
    // WriteSaveFiles catches and logs.
    if (!buffer.Succeeded())
        throw CString("the summary stream could not be written");
    return aImage;
}

std::vector<unsigned char> CMissionManager::BuildSummaryImage()
{
    SYSTEMTIME now{};
    // GetSystemTime gives UTC, so the order of the listed saves does not shift with the time zone
    // or summer time.
    GetSystemTime(&now);
    SSaveSummary summary;
    summary.nMissionIndex = m_nMissionIndex;
    summary.sTitle = GetMissionTitle();
    summary.sHeroName = m_pMainHero ? GetHeroName(static_cast<int>(m_pMainHero->m_Properties.m_eType)) : CString();
    summary.time.wYear = now.wYear;
    summary.time.wMonth = now.wMonth;
    summary.time.wDay = now.wDay;
    summary.time.wHour = now.wHour;
    summary.time.wMinute = now.wMinute;
    summary.time.wSecond = now.wSecond;
    return EncodeSaveSummary(summary);
}

std::vector<unsigned char> CMissionManager::BuildSaveImage()
{
    CSLMemBuffer buffer(true, false);
    buffer.SetGrowStep(SAVE_GROW_STEP);
    m_nLoadedVersion = SAVE_VERSION;
    // The version goes out before packed mode is switched on, since LoadManagement reads it the
    // same way and needs it before it can read the rest.
    buffer.PutULong(SAVE_VERSION);
    buffer.SetPackedMode(true);
    Serialize(buffer);
    std::vector<unsigned char> aImage = CountedImage(buffer);
    if (!buffer.Succeeded())
        throw CString("the campaign stream could not be written");
    return aImage;
}

bool CMissionManager::WriteSaveInfo(const CString& sPath)
{
    // Here sPath is the summary's own path; without a save path the campaign stream is not even
    // built.
    return WriteSaveFiles(nullptr, &sPath);
}

bool CMissionManager::SaveManagement(const CString& sPath)
{
    const CString sSummary = SummaryPathOf(sPath);
    return WriteSaveFiles(&sPath, &sSummary);
}

// Both files are written beside their targets first and moved over the old pair only when
// both were written, so a failed save leaves the old pair as it was.
bool CMissionManager::WriteSaveFiles(const CString* pSavePath, const CString* pSummaryPath)
{
    SaveLog("SaveManagement started");
    std::vector<unsigned char> aSummary;
    std::vector<unsigned char> aSave;
    try
    {
        // Both images are complete in memory before the disk is touched, so a serialization error
        // ends here with no file written.
        aSummary = BuildSummaryImage();
        if (pSavePath)
            aSave = BuildSaveImage();
    }
    catch (const CString& sText)
    {
        CoreLog(LOG_KERNEL, 0, "Serialization error -  %s", sText.GetString());
        FlushLog();
        return false;
    }
    catch (...)
    {
        SaveLog("Unexpected exception in CMissionManager::SaveManagement!");
        FlushLog();
        return false;
    }
    std::string sSummaryTemp;
    std::string sSaveTemp;
    std::string sError;
    // pszFailed follows the file being worked on, so that the log line below names the right one.
    // pSummaryPath must not be null; only pSavePath may be.
    const char* pszFailed = pSummaryPath->GetString();
    bool bWritten = MakeSaveFolders(pszFailed) && WriteTemporaryBeside(pszFailed, aSummary, sSummaryTemp, sError);
    if (bWritten && pSavePath)
    {
        pszFailed = pSavePath->GetString();
        bWritten = MakeSaveFolders(pszFailed) && WriteTemporaryBeside(pszFailed, aSave, sSaveTemp, sError);
    }
    if (!bWritten)
    {
        CoreLog(LOG_KERNEL, 0, "%s: %s", pszFailed, sError.empty() ? "its folder cannot be made" : sError.c_str());
        DiscardTemporary(sSummaryTemp);
        DiscardTemporary(sSaveTemp);
        FlushLog();
        return false;
    }
    // The save is moved first and the summary only after it, so a save that cannot be moved leaves
    // the old summary in place and the new one's temporary is discarded.
    const bool bSaveMoved = !pSavePath || CommitTemporary(sSaveTemp, pSavePath->GetString());
    if (!bSaveMoved)
        DiscardTemporary(sSummaryTemp);
    const bool bMoved = bSaveMoved && CommitTemporary(sSummaryTemp, pSummaryPath->GetString());
    if (!bMoved)
        CoreLog(LOG_KERNEL, 0, "%s: cannot be moved into place", pSummaryPath->GetString());
    return bMoved;
}

bool CMissionManager::LoadManagement(const CString& sPath)
{
    SaveLog("LoadManagement started");
    std::vector<unsigned char> aImage;
    if (!ReadCountedImage(sPath, aImage))
        return false;
    CSLMemBuffer buffer(false, false);
    LoadBuffer(buffer, aImage);
    ULONG nVersion = 0;
    if (!buffer.GetULong(nVersion))
    {
        CoreLog(LOG_KERNEL, 0, "%s: shorter than its version", sPath.GetString());
        return false;
    }
    buffer.SetPackedMode(true);
    CString sError;
    // The load reads into a fresh manager that replaces gpMissionManager only when it succeeds;
    // from here on the campaign is gpMissionManager.
    if (!LoadMissionManager(buffer, nVersion, &sError))
    {
        CoreLog(LOG_KERNEL, 0, "Serialization error -  %s", sError.GetString());
        FlushLog();
        return false;
    }
    // A successful load has deleted the former manager, which may be this very object, so from
    // here on members are reached through loaded.
    CMissionManager& loaded = *gpMissionManager;
    SaveLog("LoadManagement finished without error");
    FlushLog();
    loaded.m_NoticeHandler.CheckNotices();
    loaded.RefreshUnitLimits();
    ICampaignPresentation* pPresentation = GetCampaignPresentation();
    if (pPresentation && pPresentation->IsManagementScreen())
    {
        loaded.PlaceMainHeroOnMap();
        pPresentation->RefreshManagementPanels();
    }
    return true;
}

bool CMissionManager::LoadManagementInfo(const CString& sPath, SSaveSummary& summary)
{
    SaveLog("LoadManagementInfo started");
    std::vector<unsigned char> aImage;
    if (!ReadCountedImage(sPath, aImage))
        return false;
    CSLMemBuffer buffer(false, false);
    LoadBuffer(buffer, aImage);
    // Read into a local first, so the caller's summary keeps its old contents when the file ends
    // early.
    SSaveSummary read;
    WORD* apFields[] = {&read.time.wYear, &read.time.wMonth, &read.time.wDay,
                        &read.time.wHour, &read.time.wMinute, &read.time.wSecond};
    bool bRead = buffer.GetInt(read.nMissionIndex) && buffer.GetString(read.sTitle) && buffer.GetString(read.sHeroName);
    // bRead goes first in the condition, so after one failed field no further read is tried.
    for (WORD* pField : apFields)
        bRead = bRead && buffer.GetWord(*pField);
    if (!bRead)
    {
        CoreLog(LOG_KERNEL, 0, "Serialization error -  %s: the summary ends early", sPath.GetString());
        FlushLog();
        return false;
    }
    summary = read;
    SaveLog("LoadManagementInfo finished without error");
    FlushLog();
    return true;
}

bool CMissionManager::ShiftSaveFiles(const CString& sBase, int n)
{
    // Frees the name numbered n by moving that pair one number up, after the pairs above it have
    // moved. With the plain name, "_1" and "_2" on disk, the calls go down to n = 2 first: "_2"
    // becomes "_3", then "_1" becomes "_2", then the plain name becomes "_1". The moves do not
    // replace a file, so the reverse order would fail. The run stops at the first free number, so
    // saves beyond a gap stay where they are.
    const CString sCurrent = NumberedName(sBase, n);
    const CString sNext = NumberedName(sBase, n + 1);
    if (FileExists((sNext + ".sav").GetString()) && !ShiftSaveFiles(sBase, n + 1))
        return false;
    if (!MoveFileNoReplace((sCurrent + ".sav").GetString(), (sNext + ".sav").GetString()))
        return false;
    return MoveFileNoReplace((sCurrent + ".inf").GetString(), (sNext + ".inf").GetString());
}

void CMissionManager::Autosave()
{
    const CString sName = AutosaveName(m_nMissionIndex);
    // The newest autosave of a mission carries the plain name. When the older ones cannot be
    // shifted no save is written, so the existing one is not overwritten.
    if (FileExists((sName + ".sav").GetString()) && !ShiftSaveFiles(sName, 0))
    {
        SaveLog("Autosave failed, could not rename existing autosaves");
        return;
    }
    SaveManagement(sName + ".sav");
}

AArray<CString> CMissionManager::ListSaveGames()
{
    struct SEntry
    {
        CString sName;
        SSystemTime time;
    };
    std::vector<SEntry> aEntries;
    for (const std::string& sFile : FindFiles("SaveGame\\*.sav"))
    {
        const CString sName(sFile.substr(0, sFile.size() - 4).c_str());
        SSaveSummary summary;
        // A save whose summary is missing or cut short is left out of the list.
        if (LoadManagementInfo(CString(SAVE_FOLDER) + sName + ".inf", summary))
            aEntries.push_back({sName, summary.time});
    }
    // Newest first; saves of the same time in the order of their names.
    std::stable_sort(aEntries.begin(), aEntries.end(),
                     [](const SEntry& a, const SEntry& b) { return b.time < a.time; });
    AArray<CString> aNames;
    for (const SEntry& entry : aEntries)
        aNames.Add(entry.sName);
    return aNames;
}
