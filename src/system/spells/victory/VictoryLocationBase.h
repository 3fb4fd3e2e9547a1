#pragma once
// CVictoryLocationBase: a place on the battle map that a side can take and hold. This holds
// what the battle core asks of one so far: its step once a second, the points it is worth and
// the player who holds it.

class CPlayer;

class CVictoryLocationBase
{
public:
    explicit CVictoryLocationBase(float flVictoryPoints = 0.0f) : m_flVictoryPoints(flVictoryPoints) {}
    virtual ~CVictoryLocationBase() = default;
    CVictoryLocationBase(const CVictoryLocationBase&) = delete;
    CVictoryLocationBase& operator=(const CVictoryLocationBase&) = delete;

    // The step of every second.
    virtual void Refresh() {}
    float GetVictoryPoints() const { return m_flVictoryPoints; }
    // None while nobody holds it.
    CPlayer* GetOwner() const { return m_pOwner; }
    void SetOwner(CPlayer* pOwner) { m_pOwner = pOwner; }

private:
    float m_flVictoryPoints;
    CPlayer* m_pOwner = nullptr; // not owned
};
