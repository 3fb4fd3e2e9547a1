#pragma once
// CFormCrowdCount: the crowd checks of an archer form's candidates at one moment. Each player's
// standing forms (their point, size and living soldiers' places) are read once, at the first
// count that needs them, and serve every later count until Reset: nothing may move between.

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

private:
    struct SStandingForm
    {
        const CForm* pForm = nullptr;
        VECTOR vPosition;
        float fSize = 0.0f;
        int nFirstPlace = -1; // into m_avPlaces, -1 until first needed
        int nPlaces = 0;
    };
    struct SPlayerForms
    {
        const CPlayer* pPlayer = nullptr;
        int nFirst = 0; // into m_aForms
        int nCount = 0;
    };

    const SPlayerForms& FormsOf(const CPlayer* pPlayer);
    void ReadPlaces(SStandingForm& form);
    // The living soldiers of the player's standing forms within the radius of the point,
    // counted until enough(count) holds; the full count when it never does.
    template <typename ENOUGH>
    int CountNear(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius, ENOUGH enough);

    std::vector<SPlayerForms> m_aPlayers;
    std::vector<SStandingForm> m_aForms;
    std::vector<VECTOR> m_avPlaces;
};
