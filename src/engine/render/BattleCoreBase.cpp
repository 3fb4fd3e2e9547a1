#include "engine/render/BattleCoreBase.h"

#include <cstdio>

namespace
{
std::string Numbers(const char* pszName, long long a, long long b, long long c)
{
    char szLine[96];
    std::snprintf(szLine, sizeof(szLine), "%s %lld %lld %lld", pszName, a, b, c);
    return szLine;
}
} // namespace

void CBattleCoreBase::PlayCameraScript(const SCameraScriptRequest& request)
{
    if (m_bCameraScriptPlaying)
        return;
    std::string sLine = "PlayCameraScript " + std::string(request.sFileName.GetString());
    for (const auto& [nKey, nText] : request.mapSubtitles)
    {
        char szSubtitle[32];
        std::snprintf(szSubtitle, sizeof(szSubtitle), " %lu:%d", static_cast<unsigned long>(nKey), nText);
        sLine += szSubtitle;
    }
    Note(sLine);
}

void CBattleCoreBase::StartCountdown(DWORD nDurationMs, int nLabelText, bool bRestart)
{
    if (!bRestart && m_bCountdownSet)
        return;
    m_bCountdownSet = true;
    m_nCountdownMs = nDurationMs;
    m_nCountdownLabel = nLabelText;
    char szLine[64];
    std::snprintf(szLine, sizeof(szLine), "StartCountdown %lu %d", static_cast<unsigned long>(nDurationMs), nLabelText);
    Note(szLine);
}

void CBattleCoreBase::StopCountdown()
{
    m_bCountdownSet = false;
    Note("StopCountdown");
}

void CBattleCoreBase::RebuildFormFlags()
{
    Note("RebuildFormFlags");
}

void CBattleCoreBase::SetSightRingShown(bool bShown)
{
    m_bSightRing = bShown;
    Note(bShown ? "SetSightRingShown 1" : "SetSightRingShown 0");
}

void CBattleCoreBase::AddMessage(int nText, int nShowMs, int nSound)
{
    Note(Numbers("ShowMessage", nText, nShowMs, nSound));
}

void CBattleCoreBase::AddNotice(int nTitleText, int nBodyText, int nPicture)
{
    Note(Numbers("QueueNotice", nTitleText, nBodyText, nPicture));
}
