#pragma once
// CBrideContainer: a list of brides, owned, with texts and tables of its own. Nothing makes
// one; gpBrideContainer stays none in play.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <map>

class CBride;

class CBrideContainer : public ISerializable
{
public:
    CBrideContainer() = default;
    ~CBrideContainer() override;
    CBrideContainer(const CBrideContainer&) = delete;
    CBrideContainer& operator=(const CBrideContainer&) = delete;

    // An i32 count, then each bride's record; a load replaces the brides.
    void Serialize(CSLBuffer& buffer) override;
    // Takes ownership.
    void Add(CBride* pBride);
    int GetCount() const { return m_aBrides.GetCount(); }
    CBride* GetAt(int i) const { return m_aBrides[i]; }

private:
    void DeleteBrides();

    AArray<CBride*> m_aBrides;
    AArray<CString> m_aFirstTexts;
    AArray<CString> m_aSecondTexts;
    std::map<DWORD, DWORD> m_mapFirst;
    std::map<DWORD, DWORD> m_mapSecond;
};

// Null while no container exists; the game's tear-down deletes one that is set.
inline CBrideContainer* gpBrideContainer = nullptr;
