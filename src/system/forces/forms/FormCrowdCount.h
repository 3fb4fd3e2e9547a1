#pragma once
// CFormCrowdCount: the crowd checks of an archer form's candidates at one moment. A player's
// forms are counted from their lists at the first count; from the second on, the player's
// standing forms (their point and size) are read once into a list that serves every later
// count until Reset: nothing may move between.

#include "system/foundation/math/Vector.h"

#include <vector>

class CForm;
class CPlayer;

class CFormCrowdCount
{
public:
    // Forgets every player's forms: the next count reads them again.
    void Reset();
    // The form's IsTargetAreaCrowded over the forms as they were read.
    bool IsTargetAreaCrowded(const CForm& owner, const CForm* pTarget, float fRange, float fLimit);
    // The living soldiers of the player's standing forms within the radius of the point.
    static int CountAll(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius);

private:
    struct SStandingForm
    {
        const CForm* pForm = nullptr;
        VECTOR vPosition;
        float fSize = 0.0f;
    };
    struct SPlayerForms
    {
        const CPlayer* pPlayer = nullptr;
        int nFirst = -1; // into m_aForms; -1 while the player was counted once only
        int nCount = 0;
    };

    // The player's entry, made at the first count and listed at the second.
    SPlayerForms& EntryOf(const CPlayer* pPlayer);
    void ListForms(SPlayerForms& entry);
    // The living soldiers of the player's standing forms within the radius of the point,
    // counted until enough(count) holds; the full count when it never does.
    template <typename ENOUGH>
    int CountNear(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius, ENOUGH enough);

    std::vector<SPlayerForms> m_aPlayers;
    std::vector<SStandingForm> m_aForms;
};
