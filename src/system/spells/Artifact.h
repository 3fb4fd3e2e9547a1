#pragma once
// Artifacts: the named items heroes carry and campaign places hold. There is one object of each
// kind for the whole run: the registry owns them and holders only point at them, so a hero's
// save names its artifacts by identifier and finds them again in the registry.
//
// An artifact is in at most one holder's list: adding it to a holder takes it out of the one
// that had it.

#include "platform/mfc/String.h"
#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"

#include <map>
#include <memory>

class CArtifactHolder;

class CArtifact
{
public:
    CArtifact(int nId, int nSlotKind, unsigned int nNameText, unsigned int nDescriptionText);
    // Leaves the holder that has it, so no holder keeps a dangling entry.
    virtual ~CArtifact();

    CArtifact(const CArtifact&) = delete;
    CArtifact& operator=(const CArtifact&) = delete;

    // Hooks of the kinds; every kind of this system answers 0.
    virtual int Hook1() { return 0; }
    virtual int Hook2() { return 0; }

    int GetId() const { return m_nId; }
    // Which hero slot the artifact fits.
    int GetSlotKind() const { return m_nSlotKind; }
    CString GetName() const { return m_sName; }
    CString GetDescription() const { return m_sDescription; }
    CArtifactHolder* GetHolder() const { return m_pHolder; }
    // Leaves the holder it has, then records the new one (or none).
    void SetHolder(CArtifactHolder* pHolder);

protected:
    int m_nId;
    int m_nSlotKind;
    VECTOR m_vPosition;
    CString m_sName;
    CString m_sDescription;
    int m_nReserved = 0;
    CArtifactHolder* m_pHolder = nullptr; // not owned
    AMap<int, int> m_ExtraMap;
};

class CJeskardAxe : public CArtifact
{
public:
    CJeskardAxe();
};

class CAmuletRelic1 : public CArtifact
{
public:
    CAmuletRelic1();
};

class CQuestAmuletMagicResistance40 : public CArtifact
{
public:
    CQuestAmuletMagicResistance40();
};

// What holds artifacts: heroes and the campaign's royal cities. The holder does not own them.
class CArtifactHolder
{
public:
    CArtifactHolder() = default;
    // The artifacts it still holds are left without a holder.
    virtual ~CArtifactHolder();

    CArtifactHolder(const CArtifactHolder&) = delete;
    CArtifactHolder& operator=(const CArtifactHolder&) = delete;

    // False for null; otherwise the artifact moves here and is appended.
    virtual bool AddArtifact(CArtifact* pArtifact);
    // Takes the artifact's first entry out of the list and leaves it without a holder;
    // nothing for an artifact this holder does not have.
    void RemoveArtifact(CArtifact* pArtifact);
    const AArray<CArtifact*>& GetArtifacts() const { return m_aArtifacts; }

protected:
    AArray<CArtifact*> m_aArtifacts; // in the order they were added; not owned
};

// The registered artifacts by identifier; the registry owns them.
extern std::map<int, std::unique_ptr<CArtifact>> gArtifactRegistry;

// Registers the axe, the quest amulet and the relic amulet under their identifiers.
void CreateArtifactRegistry();
// The registered artifact of that identifier, or null.
CArtifact* FindArtifactById(int nId);
// Deletes every registered artifact and empties the registry.
void ReleaseArtifactRegistry();
