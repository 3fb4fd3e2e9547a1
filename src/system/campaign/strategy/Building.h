#pragma once
// CBuilding: a building of the strategic map, standing on fields with a footprint. Abstract:
// the system defines no kind, and the map's factory makes none.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"
#include "system/campaign/strategy/BLayout.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CHexaField;

class CBuilding : public ISerializable
{
public:
    // The footprint, the kind, the values and texts, the flag and the fields by index; a load
    // puts the building on the strategic map's fields of the indices (none adds nothing).
    void Serialize(CSLBuffer& buffer) override;
    // One row of one set cell at (0, 0).
    virtual void SetDefaultLayout();
    // Called at the end of every serialization.
    virtual void OnSerialized() {}
    // What the concrete kind does in the strategic game.
    virtual void Act() = 0;
    virtual bool IsAvailable() const { return true; }

    ULONG GetKind() const { return m_nKind; }
    CBLayout& GetLayout() { return m_Layout; }
    const AArray<CHexaField*>& GetFields() const { return m_aFields; }
    void AddField(CHexaField* pField) { m_aFields.Add(pField); }

protected:
    explicit CBuilding(ULONG nKind) : m_nKind(nKind) {}

private:
    CBLayout m_Layout;
    AArray<CHexaField*> m_aFields; // not owned
    ULONG m_nKind;
    int m_nB1 = 0;
    CString m_sName;
    int m_nB2 = 0;
    int m_nB3 = 0;
    int m_nB4 = 0;
    CString m_sSecondText;
    bool m_bFlag = false;
};
