#pragma once
// CHierarchyAnimation: one named motion of a model, a list of key tracks, one per animated frame,
// each naming the mesh frame it drives. The record gates its later fields on the version of the
// record that contains it.

#include "engine/models/HierarchyFrame.h"
#include "platform/d3d9/Math.h"
#include "platform/engine/DeviceRestorable.h"
#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/forces/units/RenderUnit.h"

#include <memory>

class CCryptedFile;

class CHierarchyAnimation : public CDeviceRestorable
{
public:
    static constexpr BYTE RECORD_VERSION = 125;
    // Outer versions from which the record carries its event time, extra flag and extra value.
    static constexpr BYTE FIRST_EVENT_TIME = 48;
    static constexpr BYTE FIRST_EXTRA_FLAG = 68;
    static constexpr BYTE FIRST_EXTRA_VALUE = 118;
    // The import's discarded line before each track is read up to this many characters.
    static constexpr int IMPORT_LINE_BOUND = 512;

    CHierarchyAnimation();
    CHierarchyAnimation(const CHierarchyAnimation&) = delete;
    CHierarchyAnimation& operator=(const CHierarchyAnimation&) = delete;
    ~CHierarchyAnimation() override;

    // The record; false, logged, with no tracks left, when it does not fit its data or a track
    // carries meshes.
    bool Open(CCryptedFile* pFile, BYTE nOuterVersion);
    void Save(CCryptedFile* pFile);
    // The tracks of the character-project import; false, logged, when they do not fit the data.
    bool OpenTLCP(CCryptedFile* pFile);

    // Stores the time; steps every track to it only while enabled and with the flag set.
    void SetTime(DWORD dwTime, bool bPositionTracks = true);
    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool IsEnabled() const { return m_bEnabled; }
    DWORD GetTime() const { return m_dwTime; }
    DWORD GetEventTime() const { return m_dwEventTime; }
    void SetEventTime(DWORD dwTime) { m_dwEventTime = dwTime; }
    int GetLength() const { return m_iLength; }
    void SetLength(int iLength) { m_iLength = iLength; }
    const CString& GetName() const { return m_sName; }
    void SetName(const CString& sName);
    DWORD GetNameHash() const { return m_dwNameHash; }
    BYTE GetVersion() const { return m_byVersion; }
    CHierarchyFrame* GetFirstTrack() const { return m_pFirstTrack.get(); }
    int GetTrackCount() const;
    // Takes ownership; the track goes to the end of the list.
    CHierarchyFrame* AddTrack(std::unique_ptr<CHierarchyFrame> pTrack);
    ANIMTYPE GetAnimType() const { return m_eAnimType; }
    void SetAnimType(ANIMTYPE eType) { m_eAnimType = eType; }
    bool GetExtraFlag() const { return m_bExtraFlag; }
    void SetExtraFlag(bool b) { m_bExtraFlag = b; }
    float GetExtraValue() const { return m_fExtraValue; }
    void SetExtraValue(float f) { m_fExtraValue = f; }

    CHierarchyFrame* FindTrack(const CString& sFrameName) const;
    CHierarchyFrame* FindTrackByHash(DWORD dwHash) const;
    void ComputeLength();
    void PadTracks();

private:
    void ReadRecord(CCryptedFile& file, BYTE nOuterVersion);
    void ReadImport(CCryptedFile& file);

    CString m_sName{"Untitled Animation"};
    DWORD m_dwNameHash = 0;
    std::unique_ptr<CHierarchyFrame> m_pFirstTrack;
    int m_iLength = 0;
    BYTE m_byVersion = 0;
    bool m_bEnabled = true;
    DWORD m_dwTime = 0;
    DWORD m_dwEventTime = 0;
    bool m_bExtraFlag = false;
    ANIMTYPE m_eAnimType = ANIM_TYPE_COUNT;
    float m_fExtraValue = 0.0f;
};

// The mesh queries and the map objects reach the updater through this header.
#include "engine/models/HierarchyMeshUpdater.h"
