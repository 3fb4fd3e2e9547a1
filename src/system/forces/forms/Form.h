#pragma once
// CForm: one formation of soldiers under a player. This holds what the command items ask of a
// form so far: its player and its index in that player's form list.

class CPlayer;

class CForm
{
public:
    CForm() = default;
    virtual ~CForm() = default;

    CForm(const CForm&) = delete;
    CForm& operator=(const CForm&) = delete;

    CPlayer* GetPlayer() const { return m_pPlayer; }
    void SetPlayer(CPlayer* pPlayer) { m_pPlayer = pPlayer; }
    // Position in its player's form list; written into every save reference.
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int nIndex) { m_nIndex = nIndex; }

private:
    CPlayer* m_pPlayer = nullptr; // not owned
    int m_nIndex = -1;
};
