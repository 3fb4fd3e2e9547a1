#pragma once
// CBattleAIFightCommander: the owner of a computer player's fights, held by id and walked in
// ascending id order. It answers the AI's questions about the strength of form sets and about
// which forms can reach a point in a time.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

#include <map>

class CBattleAIFight;
class CForm;
class CLevel0AI;

class CBattleAIFightCommander : public ISerializable
{
public:
    static constexpr int FIRST_FIGHT_ID = 222;

    explicit CBattleAIFightCommander(CLevel0AI* pAI);
    ~CBattleAIFightCommander() override;

    CBattleAIFightCommander(const CBattleAIFightCommander&) = delete;
    CBattleAIFightCommander& operator=(const CBattleAIFightCommander&) = delete;

    void Serialize(CSLBuffer& buffer) override;

    const std::map<int, CBattleAIFight*>& GetFights() const { return m_mapFights; }
    int GetNextFightId() const { return m_nNextFightId; }

    // Strength of the AI's enemy forms and of the forms it controls, against no composition.
    float GetEnemyStrength(bool bMelee, bool bRanged) const;
    float GetOwnStrength(bool bMelee, bool bRanged) const;

    // Whether the living form gets within its reach of the point in the time (seconds); with the
    // shooting range a shooting form reaches at least its missile range and a margin.
    bool CanFormReach(const VECTOR& vPoint, CForm* pForm, int nTime, bool bWithShootingRange) const;
    // CanFormReach for the AI's enemy forms, true at the first that can.
    bool AnyEnemyFormCanReach(const VECTOR& vPoint, int nTime, bool bWithShootingRange) const;

private:
    void DeleteFights();
    void Store(CSLBuffer& buffer);
    void Load(CSLBuffer& buffer);

    CLevel0AI* m_pAI; // not owned
    std::map<int, CBattleAIFight*> m_mapFights; // owned
    int m_nNextFightId = FIRST_FIGHT_ID;
};
