#pragma once
// CRoyalCity: the royal city of a partition, an artifact holder of its own. It stores nothing.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/SaveLoadBuffer.h"
#include "system/spells/Artifact.h"

class CRoyalCity : public CArtifactHolder, public ISerializable
{
public:
    CRoyalCity();
    void Serialize(CSLBuffer&) override {}

    DWORD GetState() const { return m_nState; }
    const CString& GetName() const { return m_sName; }
    DWORD GetValue() const { return m_nValue; }
    DWORD GetBuildRounds() const { return m_nBuildRounds; }
    DWORD GetPending() const { return m_nPending; }
    DWORD GetLast() const { return m_nLast; }

private:
    DWORD m_nState = 0;
    CString m_sName;
    DWORD m_nValue = 2;
    DWORD m_nBuildRounds = 0;
    DWORD m_nPending = 0;
    DWORD m_nLast = 0;
};
