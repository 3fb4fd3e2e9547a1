#pragma once
// CGyorsIjaszSereg: the fast-archer army. Only a loaded battle makes one; its machine does
// almost nothing: it notes when one of its forms is attacked and never starts a fight of its
// own. A fresh army stays in its first state; the states after the attack (a save may also hold
// the two that follow it) wait. Its record carries its state and a target pair per form, which nothing but the load and
// the relink after it fill, and which it stores again as it found them.

#include "system/ai/armies/AISeregBase.h"

#include <map>
#include <utility>
#include <vector>

class CGyorsIjaszSereg final : public CAISeregBase
{
public:
    using STargetPair = std::pair<int, int>;
    // By the form's index within its player, as loaded.
    using LoadedTargets = std::map<int, STargetPair>;
    // In the order the relink made them.
    using Targets = std::vector<std::pair<CForm*, STargetPair>>;

    enum EState : UINT
    {
        STATE_INIT = 0,
        STATE_WATCHING = 1,
        STATE_ATTACKED = 2,
    };

    CGyorsIjaszSereg(int nId, CLevel0AI* pAI);

    void Serialize(CSLBuffer& buffer) override;
    CString GetStateText() const override;
    int GetKind() const override;
    void JoinFight(int nFightId) override;
    void StepState() override;
    void StepInit() override;
    // Never: the base update starts no fight for it.
    bool CheckFight() override { return false; }
    void Fight() override {}

    UINT GetState() const { return m_nState; }
    const LoadedTargets& GetTargets() const { return m_mapLoadedTargets; }
    void SetTargets(const Targets& aTargets) { m_aTargets = aTargets; }
    const Targets& GetRelinkedTargets() const { return m_aTargets; }

private:
    void StepWatching();
    void Store(CSLBuffer& buffer) const;
    void Load(CSLBuffer& buffer);

    LoadedTargets m_mapLoadedTargets;
    Targets m_aTargets;
    UINT m_nState = STATE_INIT;
};
