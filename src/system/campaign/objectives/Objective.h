#pragma once
// CObjective: an optional task a fraction offers for one campaign mission. It holds what the
// kind's constructor fixes (kind, texts, management map points, excluding kinds, difficulty)
// and what changes later (the offer, the state its battle script sets, the minimap markers).
// Its record stores only what changes after construction; the owner writes the kind in front
// of it and builds the object from the kind before it is read.

#include "platform/d3d9/Math.h"
#include "platform/mfc/Point.h"
#include "platform/mfc/String.h"
#include "system/campaign/fractions/FractionType.h"
#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <memory>

class CRelic;
class IScriptBase;
struct SObjectiveRow;

// Kind id 0 to 36 of an objective (the kinds' own classes say which is which).
enum EObjectiveType : int
{
    OBJECTIVE_KIND_COUNT = 37
};

class CObjective : public ISerializable
{
public:
    static constexpr int STATE_HOLDING = 0;
    static constexpr int STATE_OPEN = 1;
    static constexpr int STATE_ACCOMPLISHED = 2;
    static constexpr int STATE_FAILED = 3;
    static constexpr int DIFFICULTY_TEXTS[] = {3157, 3158, 3159};

    ~CObjective() override = default;

    // State (a bool before it in versions 0 and 1; the state wins in version 1), offering
    // fraction and mission (from version 13), difficulty (from version 21).
    void Serialize(CSLBuffer& buffer) override;
    // Recomputes what depends on the objectives taken on; most kinds have nothing to do.
    virtual void Refresh() {}
    // The reward when the state counts as success (0 or 2), otherwise the offering fraction's
    // loss of one influence.
    virtual void GiveReward() = 0;
    // One new script of the kind's objective script type, the caller's.
    virtual AArray<IScriptBase*> CreateScripts() const = 0;
    virtual std::unique_ptr<CObjective> CreateSameKind() const = 0;

    EObjectiveType GetKind() const { return m_eKind; }
    const CString& GetTitle() const { return m_sTitle; }
    const CString& GetDescription() const { return m_sDescription; }
    const AMap<CString, CString>& GetSetupEntries() const { return m_mapSetupEntries; }
    AArray<CPoint> GetMapPoints() const { return m_aMapPoints; }
    AArray<EObjectiveType> GetExcludingKinds() const { return m_aExcludingKinds; }
    AArray<D3DXVECTOR2> GetMarkers() const { return m_aMarkers; }
    int GetState() const { return m_nState; }
    int GetDifficulty() const { return m_nDifficulty; }
    EFractionType GetFraction() const { return m_eFraction; }
    int GetMissionIndex() const { return m_nMissionIndex; }
    // Easy, medium or hard task; empty for any other difficulty.
    CString GetDifficultyText() const;

    void SetOffer(EFractionType eFraction, int nMissionIndex);
    // States 2 and 3 take the markers off the minimap.
    void SetState(int nState);
    void SetMarkers(const AArray<D3DXVECTOR2>& aMarkers) { m_aMarkers = aMarkers; }
    void CopyFrom(const CObjective& other);

    // The relic helpers of the rewards: a candidate neither owned, carried nor sold, once; and
    // one of the candidates drawn on the campaign's channel and given with its notice.
    static void AddRelicCandidate(AArray<CRelic*>& aCandidates, CRelic* pRelic);
    static void GiveRandomRelic(const AArray<CRelic*>& aCandidates);

protected:
    explicit CObjective(EObjectiveType eKind) : m_eKind(eKind) {}
    virtual void OnSerialized(CSLBuffer& buffer) { (void)buffer; }
    // What the kind's row fixes: texts, difficulty, the excluding kind and the map points.
    void ApplyRow(const SObjectiveRow& row);
    void GiveRowReward(const SObjectiveRow& row) const;
    static AArray<IScriptBase*> CreateRowScripts(const SObjectiveRow& row);
    // Kinds 3, 4 and 5: harder the more of the three are taken on.
    void RefreshNightRaidDifficulty();

    EObjectiveType m_eKind;
    CString m_sTitle;
    CString m_sDescription = "30i5=03i4";
    AMap<CString, CString> m_mapSetupEntries;
    AArray<CPoint> m_aMapPoints;
    AArray<EObjectiveType> m_aExcludingKinds;
    AArray<D3DXVECTOR2> m_aMarkers;
    int m_nState = STATE_OPEN;
    int m_nDifficulty = 0;
    EFractionType m_eFraction = FRACTION_NONE;
    int m_nMissionIndex = -1;

private:
    void LoadFields(CSLBuffer& buffer);
    bool IsSuccess() const { return m_nState == STATE_HOLDING || m_nState == STATE_ACCOMPLISHED; }
};

// A new objective of that kind, fully built; null for a kind outside 0 to 36.
std::unique_ptr<CObjective> CreateObjective(int nKind);
