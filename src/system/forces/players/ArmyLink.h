#pragma once
// CArmyLink: an army held across frames by a script or the AI. An order can delete the army in
// between, so the link keeps its player's index and its id and looks the army up at each use:
// a deleted army is a null army, never a dangling one.

class CArmy;

class CArmyLink
{
public:
    CArmyLink() = default;
    // Taking an army pointer is how the holders set their army.
    CArmyLink(CArmy* pArmy) { *this = pArmy; }
    CArmyLink& operator=(CArmy* pArmy);

    CArmy* Get() const;
    operator CArmy*() const { return Get(); }
    CArmy* operator->() const { return Get(); }
    // Given an army that no longer exists.
    bool IsLost() const { return m_nId >= 0 && !Get(); }

private:
    int m_nPlayer = -1;
    int m_nId = -1;
};
