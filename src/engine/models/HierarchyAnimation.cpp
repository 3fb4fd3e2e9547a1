/*
 * Holds one named motion as a linked list of key tracks and moves it to and from files. Open and
 * OpenTLCP wrap two private readers, which drop the old tracks, append new ones through AddTrack
 * and end with PadTracks; the wrappers turn exceptions into a log line, an empty list and false.
 * SetTime hands the time to the tracks, which pick their own key. The length must be known before
 * padding, either read from the record or worked out by ComputeLength.
 */
#include "engine/models/HierarchyAnimation.h"

#include "engine/models/ModelRecordIO.h"
#include "engine/scene/BoundedText.h"
#include "engine/scene/CommonObjStore.h"
#include "platform/mfc/FileException.h"
#include "system/foundation/Logger.h"
#include "system/foundation/files/CryptedFile.h"

#include <algorithm>

using namespace ModelRecordIO;

namespace
{
const char* const VERSION_MARKER = "??@_VHAID_@??";
} // namespace

CHierarchyAnimation::CHierarchyAnimation()
{
    SetName(m_sName);
}

CHierarchyAnimation::~CHierarchyAnimation() = default;

void CHierarchyAnimation::SetName(const CString& sName)
{
    m_sName = sName;
    m_dwNameHash = static_cast<DWORD>(HashString(m_sName));
}

int CHierarchyAnimation::GetTrackCount() const
{
    int n = 0;
    for (const CHierarchyFrame* p = m_pFirstTrack.get(); p; p = p->GetNextTrack())
        ++n;
    return n;
}

CHierarchyFrame* CHierarchyAnimation::AddTrack(std::unique_ptr<CHierarchyFrame> pTrack)
{
    if (!m_pFirstTrack)
    {
        m_pFirstTrack = std::move(pTrack);
        return m_pFirstTrack.get();
    }
    return m_pFirstTrack->AddTrack(std::move(pTrack));
}

void CHierarchyAnimation::SetTime(DWORD dwTime, bool bPositionTracks)
{
    m_dwTime = dwTime;
    if (!m_bEnabled || !bPositionTracks)
        return;
    for (CHierarchyFrame* p = m_pFirstTrack.get(); p; p = p->GetNextTrack())
        p->SetKeyTime(dwTime);
}

CHierarchyFrame* CHierarchyAnimation::FindTrackByHash(DWORD dwHash) const
{
    return m_pFirstTrack ? m_pFirstTrack->FindTrackByHash(dwHash) : nullptr;
}

CHierarchyFrame* CHierarchyAnimation::FindTrack(const CString& sFrameName) const
{
    return FindTrackByHash(static_cast<DWORD>(HashString(sFrameName)));
}

// GetLastKeyTime leaves out a track's final key, so keys at 0, 10, 20 and 30 count as 20 and give
// a length of 19.
void CHierarchyAnimation::ComputeLength()
{
    DWORD dwGreatest = 0;
    for (const CHierarchyFrame* p = m_pFirstTrack.get(); p; p = p->GetNextTrack())
        dwGreatest = std::max(dwGreatest, p->GetLastKeyTime());
    // In key time's own unsigned arithmetic: no key gives -1, a key past the int range wraps as stored.
    m_iLength = static_cast<int>(dwGreatest - 1);
}

// A track that stops early gets a copy of its last key at length + 1. SetKeyTime takes the final
// key as the period and does not choose it, so the former last pose can now be chosen and held:
// keys at 0, 5 and 10 under length 19 gain one at 20, and time 12 shows the key at 10.
void CHierarchyAnimation::PadTracks()
{
    const DWORD dwLength = static_cast<DWORD>(m_iLength);
    for (CHierarchyFrame* p = m_pFirstTrack.get(); p; p = p->GetNextTrack())
    {
        if (p->GetKeyCount() < 1 || p->GetLastKeyTime() >= dwLength)
            continue;
        std::vector<SHierarchyKey> aKeys;
        for (int i = 0; i < p->GetKeyCount(); ++i)
            aKeys.push_back(p->GetKey(i));
        SHierarchyKey last = aKeys.back();
        last.m_dwTime = dwLength + 1;
        aKeys.push_back(last);
        p->SetKeys(std::move(aKeys));
    }
}

void CHierarchyAnimation::Save(CCryptedFile* pFile)
{
    CCryptedFile& file = *pFile;
    WriteText(file, VERSION_MARKER);
    file.WriteChar(static_cast<char>(m_byVersion));
    WriteText(file, m_sName);
    for (CHierarchyFrame* p = m_pFirstTrack.get(); p; p = p->GetNextTrack())
    {
        file.WriteChar(1);
        p->Save(pFile, "", m_byVersion);
    }
    file.WriteChar(0);
    // These four are written whatever the container's version, so they read back in full only
    // under an outer version of 118 or more.
    file.WriteFloat(m_fExtraValue);
    file.WriteInt(m_iLength);
    file.WriteDWord(m_dwEventTime);
    file.WriteBool(m_bExtraFlag);
}

bool CHierarchyAnimation::Open(CCryptedFile* pFile, BYTE nOuterVersion)
{
    try
    {
        ReadRecord(*pFile, nOuterVersion);
        return true;
    }
    catch (const CBadModelRecord& e)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyAnimation: \"%s\" is refused: %s", m_sName.GetString(), e.what());
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyAnimation: \"%s\" ends before its data", m_sName.GetString());
    }
    m_pFirstTrack.reset();
    return false;
}

void CHierarchyAnimation::ReadRecord(CCryptedFile& file, BYTE nOuterVersion)
{
    m_pFirstTrack.reset();
    CString sLine = ReadText(file);
    m_byVersion = 0;
    // Without the marker the first text is already the name, and the tracks are read as version 0.
    if (sLine == VERSION_MARKER)
    {
        m_byVersion = ReadByte(file);
        sLine = ReadText(file);
    }
    SetName(sLine);
    while (ReadByte(file) != 0)
    {
        auto pTrack = std::make_unique<CHierarchyFrame>();
        // The track catches its own errors and returns false, so Require has to refuse the whole
        // animation here.
        Require(pTrack->Open(&file, "", m_byVersion), "one of its tracks is broken");
        AddTrack(std::move(pTrack));
    }
    // Fields absent at this outer version keep their current value: version 70 reads length, event
    // time and flag, but not the extra value.
    if (nOuterVersion >= FIRST_EXTRA_VALUE)
        file.ReadFloat(m_fExtraValue);
    file.ReadInt(m_iLength);
    if (nOuterVersion >= FIRST_EVENT_TIME)
        file.ReadDWord(m_dwEventTime);
    if (nOuterVersion >= FIRST_EXTRA_FLAG)
        m_bExtraFlag = ReadByte(file) != 0;
    PadTracks();
}

bool CHierarchyAnimation::OpenTLCP(CCryptedFile* pFile)
{
    try
    {
        ReadImport(*pFile);
        return true;
    }
    catch (const CBadModelRecord& e)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyAnimation: the imported tracks are refused: %s", e.what());
    }
    catch (const CFileException&)
    {
        CoreLog(LOG_GRAPHENGINE, 0, "CHierarchyAnimation: the imported tracks end before their data");
    }
    m_pFirstTrack.reset();
    return false;
}

void CHierarchyAnimation::ReadImport(CCryptedFile& file)
{
    m_pFirstTrack.reset();
    while (ReadByte(file) != 0)
    {
        ReadBoundedText(file, IMPORT_LINE_BOUND);
        auto pTrack = std::make_unique<CHierarchyFrame>();
        Require(pTrack->OpenTLCP(&file, ""), "one of its tracks is broken");
        AddTrack(std::move(pTrack));
    }
    // The import stores no length, so it is computed first; PadTracks compares against it.
    ComputeLength();
    PadTracks();
}

