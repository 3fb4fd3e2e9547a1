#pragma once
// CFormCrowdCount: the crowd checks of an archer form's candidates at one moment. A player's
// forms are counted from their lists at the first count; from the second on, the player's
// standing forms (their point and size) are read once into a list that serves every later
// count until Reset: nothing may move between. When the counts to come are known to lie in a
// box, the list is made at the first count and holds only the forms that may reach into it.

#include "system/foundation/math/Vector.h"

#include <vector>

class CForm;
class CPlayer;

class CFormCrowdCount
{
public:
    // Forgets every player's forms: the next count reads them again.
    void Reset();
    // Reset, for counts about points in the box from low to high (x and y, all finite) with the
    // radius: a count about any other point, or with another radius, reads the lists.
    void ResetForBox(const VECTOR& vLow, const VECTOR& vHigh, float fRadius);
    // The form's IsTargetAreaCrowded over the forms as they were read.
    bool IsTargetAreaCrowded(const CForm& owner, const CForm* pTarget, float fRange, float fLimit);
    // Whether some standing form of the owner's player may hold soldiers within the range of the
    // target: with none, IsTargetAreaCrowded counts no own soldier and only asks whether one of
    // theirs stands there.
    bool HasOwnFormNear(const CForm& owner, const CForm* pTarget, float fRange);
    // IsTargetAreaCrowded of a target HasOwnFormNear found no own form near, as read: the own
    // forms are not walked again.
    bool IsAreaWithoutOwnCrowded(const CForm* pTarget, float fRange, float fLimit);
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

    // The player's entry, made at the first count and listed at the second (with a box, at
    // the first).
    SPlayerForms& EntryOf(const CPlayer* pPlayer);
    void ListForms(SPlayerForms& entry);
    // The player's standing forms that may reach into the box.
    void ListNearBox(const CPlayer& player);
    bool IsInBox(const VECTOR& vPoint, float fRadius) const;
    // The player's standing forms that may hold soldiers within the radius of the point, as
    // read, given to visit(form) until it says stop.
    template <typename VISIT>
    void VisitNear(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius, VISIT visit);
    // The living soldiers of the player's standing forms within the radius of the point,
    // counted until enough(count) holds; the full count when it never does.
    template <typename ENOUGH>
    int CountNear(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius, ENOUGH enough);
    // Whether CountNear of the target's player finds a soldier within the radius of the point.
    bool HasTheirsNear(const CForm& target, const VECTOR& vPoint, float fRadius);

    std::vector<SPlayerForms> m_aPlayers;
    std::vector<SStandingForm> m_aForms;
    bool m_bBoxed = false;
    VECTOR m_vLow;
    VECTOR m_vHigh;
    float m_fBoxRadius = 0.0f;
    std::vector<const CForm*> m_apOwnNear;
};
