/*
 * Keeps the artifacts and the two-way link between an artifact and its holder. SetHolder and
 * RemoveArtifact call each other so that list entry and back pointer go together, and each clears
 * its own side before calling, which ends the recursion. To give an artifact away, call
 * AddArtifact: SetHolder alone makes no list entry at the new holder.
 */
#include "system/spells/Artifact.h"

#include "system/foundation/StringTable.h"

std::map<int, std::unique_ptr<CArtifact>> gArtifactRegistry;

CArtifact::CArtifact(int nId, int nSlotKind, unsigned int nNameText, unsigned int nDescriptionText)
    : m_nId(nId), m_nSlotKind(nSlotKind), m_sName(LoadDllString(nNameText)),
      m_sDescription(LoadDllString(nDescriptionText))
{
}

CArtifact::~CArtifact()
{
    SetHolder(nullptr);
}

void CArtifact::SetHolder(CArtifactHolder* pHolder)
{
    if (CArtifactHolder* pOld = m_pHolder)
    {
        // Cleared first, so the holder's call back here finds no holder and only records null.
        m_pHolder = nullptr;
        pOld->RemoveArtifact(this);
    }
    m_pHolder = pHolder;
}

CJeskardAxe::CJeskardAxe() : CArtifact(0, 3, 200, 206) {}

CAmuletRelic1::CAmuletRelic1() : CArtifact(1, 1, 651, 652) {}

CQuestAmuletMagicResistance40::CQuestAmuletMagicResistance40() : CArtifact(49, 4, 491, 492) {}

CArtifactHolder::~CArtifactHolder()
{
    // Each removal shortens the list, which is what ends the loop.
    while (m_aArtifacts.GetCount() > 0)
        RemoveArtifact(m_aArtifacts[m_aArtifacts.GetCount() - 1]);
}

bool CArtifactHolder::AddArtifact(CArtifact* pArtifact)
{
    if (!pArtifact)
        return false;
    // Must come before the append: adding an artifact to the holder it is already in then moves it
    // to the end instead of listing it twice.
    pArtifact->SetHolder(this);
    m_aArtifacts.Add(pArtifact);
    return true;
}

void CArtifactHolder::RemoveArtifact(CArtifact* pArtifact)
{
    const int nPos = m_aArtifacts.Find(pArtifact);
    if (nPos < 0)
        return;
    // Taken out before SetHolder, which calls back here; the second call finds no entry and
    // returns.
    m_aArtifacts.RemoveAt(nPos);
    pArtifact->SetHolder(nullptr);
}

void CreateArtifactRegistry()
{
    std::unique_ptr<CArtifact> apMade[] = {std::make_unique<CJeskardAxe>(),
                                           std::make_unique<CQuestAmuletMagicResistance40>(),
                                           std::make_unique<CAmuletRelic1>()};
    for (std::unique_ptr<CArtifact>& pArtifact : apMade)
    {
        // Read before the move, which leaves pArtifact empty.
        const int nId = pArtifact->GetId();
        // If the identifier is already registered, the former object is deleted and leaves its
        // holder on the way.
        gArtifactRegistry[nId] = std::move(pArtifact);
    }
}

CArtifact* FindArtifactById(int nId)
{
    const auto it = gArtifactRegistry.find(nId);
    return it != gArtifactRegistry.end() ? it->second.get() : nullptr;
}

void ReleaseArtifactRegistry()
{
    gArtifactRegistry.clear();
}
