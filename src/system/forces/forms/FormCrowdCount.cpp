#include "system/forces/forms/FormCrowdCount.h"

#include "system/forces/forms/Form.h"
#include "system/forces/forms/FormLivingUnits.h"
#include "system/forces/forms/FormShared.h"
#include "system/forces/players/Player.h"
#include "system/forces/units/Unit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Whether a form may reach into the box: not when, by the same factor as IsPlainlyFarther, its
// point lies farther from the box along either axis than its size and the radius. A difference
// rounds monotonically, so a point inside differs from the form by no less than the box's edge
// does. The box is copied for the walk, where it stays in registers.
class CBoxReach
{
public:
    CBoxReach(const VECTOR& vLow, const VECTOR& vHigh, float fRadius)
        : m_fLowX(vLow.x), m_fLowY(vLow.y), m_fHighX(vHigh.x), m_fHighY(vHigh.y), m_fRadius(fRadius)
    {
    }
    bool IsPlainlyOutside(const VECTOR& vPosition, float fSize) const
    {
        const float fReach = fSize + m_fRadius;
        if (!(fReach >= 1e-10f))
            return false;
        const float fPlainlyOut = fReach * 1.00001f;
        return vPosition.x - m_fHighX > fPlainlyOut || m_fLowX - vPosition.x > fPlainlyOut ||
               vPosition.y - m_fHighY > fPlainlyOut || m_fLowY - vPosition.y > fPlainlyOut;
    }
    bool operator()(const VECTOR& vPosition, float fSize) const
    {
        return !IsPlainlyOutside(vPosition, fSize);
    }

private:
    float m_fLowX;
    float m_fLowY;
    float m_fHighX;
    float m_fHighY;
    float m_fRadius;
};

#if defined(__SSE2__)
// CBoxReach of four forms at once, as bits of those that may reach into the box: among many
// forms most lie far from it, and four are passed over with one test. The same sums, products
// and differences, so each bit is the one form's answer.
class CBoxReachOfFour
{
public:
    CBoxReachOfFour(const VECTOR& vLow, const VECTOR& vHigh, float fRadius)
        : m_vLowX(_mm_set1_ps(vLow.x)), m_vLowY(_mm_set1_ps(vLow.y)), m_vHighX(_mm_set1_ps(vHigh.x)),
          m_vHighY(_mm_set1_ps(vHigh.y)), m_vRadius(_mm_set1_ps(fRadius))
    {
    }
    int MayReach(const CForm* const* ppForms) const
    {
        // Each form's x and y lie side by side: two forms a register, then sorted by axis.
        const __m128 vFirst = PairOf(*ppForms[0], *ppForms[1]);
        const __m128 vSecond = PairOf(*ppForms[2], *ppForms[3]);
        const __m128 vX = _mm_shuffle_ps(vFirst, vSecond, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 vY = _mm_shuffle_ps(vFirst, vSecond, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 vSize = _mm_cvtepi32_ps(
            _mm_setr_epi32(ppForms[0]->m_nSize, ppForms[1]->m_nSize, ppForms[2]->m_nSize, ppForms[3]->m_nSize));
        const __m128 vReach = _mm_add_ps(vSize, m_vRadius);
        const __m128 vPlainlyOut = _mm_mul_ps(vReach, _mm_set1_ps(1.00001f));
        const __m128 vOutX = _mm_or_ps(_mm_cmpgt_ps(_mm_sub_ps(vX, m_vHighX), vPlainlyOut),
                                       _mm_cmpgt_ps(_mm_sub_ps(m_vLowX, vX), vPlainlyOut));
        const __m128 vOutY = _mm_or_ps(_mm_cmpgt_ps(_mm_sub_ps(vY, m_vHighY), vPlainlyOut),
                                       _mm_cmpgt_ps(_mm_sub_ps(m_vLowY, vY), vPlainlyOut));
        const __m128 vOutside = _mm_and_ps(_mm_or_ps(vOutX, vOutY), _mm_cmpge_ps(vReach, _mm_set1_ps(1e-10f)));
        return ~_mm_movemask_ps(vOutside) & 0xF;
    }

private:
    static __m128 PairOf(const CForm& first, const CForm& second)
    {
        const __m128 vFirst =
            _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&first.GetPosition().x)));
        return _mm_loadh_pi(vFirst, reinterpret_cast<const __m64*>(&second.GetPosition().x));
    }

    __m128 m_vLowX;
    __m128 m_vLowY;
    __m128 m_vHighX;
    __m128 m_vHighY;
    __m128 m_vRadius;
};
#endif

// The forms a listing tests before it takes those that may reach: one bit each in a word.
constexpr int RUN_OF_FORMS = 64;

// Only the forms that stand: a gone, routed or empty one is never counted.
bool Stands(const CForm& form)
{
    return !form.IsDead() && form.GetState() != CForm::STATE_ROUTED && form.GetUnitCount() != 0;
}
} // namespace

void CFormCrowdCount::Reset()
{
    m_aPlayers.clear();
    m_aForms.clear();
    m_bBoxed = false;
}

void CFormCrowdCount::ResetForBox(const VECTOR& vLow, const VECTOR& vHigh, float fRadius)
{
    Reset();
    m_bBoxed =
        std::isfinite(vLow.x) && std::isfinite(vLow.y) && std::isfinite(vHigh.x) && std::isfinite(vHigh.y);
    m_vLow = vLow;
    m_vHigh = vHigh;
    m_fBoxRadius = fRadius;
}

bool CFormCrowdCount::IsInBox(const VECTOR& vPoint, float fRadius) const
{
    return m_bBoxed && fRadius == m_fBoxRadius && vPoint.x >= m_vLow.x && vPoint.x <= m_vHigh.x &&
           vPoint.y >= m_vLow.y && vPoint.y <= m_vHigh.y;
}

CFormCrowdCount::SPlayerForms& CFormCrowdCount::EntryOf(const CPlayer* pPlayer)
{
    for (SPlayerForms& entry : m_aPlayers)
        if (entry.pPlayer == pPlayer)
        {
            if (entry.nFirst < 0)
                ListForms(entry);
            return entry;
        }
    SPlayerForms entry;
    entry.pPlayer = pPlayer;
    m_aPlayers.push_back(entry);
    if (m_bBoxed)
        ListForms(m_aPlayers.back());
    return m_aPlayers.back();
}

void CFormCrowdCount::ListForms(SPlayerForms& entry)
{
    entry.nFirst = static_cast<int>(m_aForms.size());
    const CPlayer& player = *entry.pPlayer;
    if (m_bBoxed)
        ListNearBox(player);
    else
        for (int f = 0; f < player.GetFormCount(); ++f)
            if (const CForm* pForm = player.GetForm(f); pForm && Stands(*pForm))
                m_aForms.push_back({pForm, pForm->GetPosition(), static_cast<float>(pForm->m_nSize)});
    entry.nCount = static_cast<int>(m_aForms.size()) - entry.nFirst;
}

void CFormCrowdCount::ListNearBox(const CPlayer& player)
{
    // A form no count can reach is left out: every count would pass it by. Its point and size
    // are read before its state: among many forms most lie far from the box. The forms are
    // tested a run of 64 at a time into bits, by a walk that writes nothing, so the list's
    // room and the player's list stay in registers; those that may reach are then taken in
    // their order.
    const CBoxReach reach(m_vLow, m_vHigh, m_fBoxRadius);
#if defined(__SSE2__)
    const CBoxReachOfFour reachOfFour(m_vLow, m_vHigh, m_fBoxRadius);
#endif
    const int nForms = player.GetFormCount();
    for (int nFirst = 0; nFirst < nForms; nFirst += RUN_OF_FORMS)
    {
        const int nEnd = std::min(nForms, nFirst + RUN_OF_FORMS);
        std::uint64_t nMay = 0;
        int f = nFirst;
#if defined(__SSE2__)
        for (; f + 4 <= nEnd; f += 4)
        {
            const CForm* const apForms[] = {player.GetForm(f), player.GetForm(f + 1), player.GetForm(f + 2),
                                            player.GetForm(f + 3)};
            if (!apForms[0] || !apForms[1] || !apForms[2] || !apForms[3])
                break;
            nMay |= static_cast<std::uint64_t>(reachOfFour.MayReach(apForms)) << (f - nFirst);
        }
#endif
        for (; f < nEnd; ++f)
            if (const CForm* pForm = player.GetForm(f);
                pForm && reach(pForm->GetPosition(), static_cast<float>(pForm->m_nSize)))
                nMay |= std::uint64_t{1} << (f - nFirst);
        for (; nMay != 0; nMay &= nMay - 1)
            if (const CForm* pForm = player.GetForm(nFirst + std::countr_zero(nMay)); Stands(*pForm))
                m_aForms.push_back({pForm, pForm->GetPosition(), static_cast<float>(pForm->m_nSize)});
    }
}

namespace
{
#if defined(__SSE2__)
// Which of four soldiers IsPlainlyFarther does not put beyond the radius of the point, as
// bits: most soldiers of a form near the area stand plainly beyond it, and four are passed
// over with one test. The same differences and the same bound, so a soldier it keeps needs only
// the rest of IsWithinDistance; one at no number it passes over too, as the distance would.
class CPlainlyNear
{
public:
    CPlainlyNear(const VECTOR& vPoint, float fRadius)
        : m_vX(_mm_set1_ps(vPoint.x)), m_vY(_mm_set1_ps(vPoint.y)), m_vOut(_mm_set1_ps(fRadius * 1.00001f)),
          m_vNoSign(_mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)))
    {
    }
    int Of(const CUnit* const* ppUnits) const
    {
        // Each soldier's x and y lie side by side: two soldiers a register, then sorted by axis.
        const __m128 vFirst = PairOf(ppUnits[0], ppUnits[1]);
        const __m128 vSecond = PairOf(ppUnits[2], ppUnits[3]);
        const __m128 vX = _mm_shuffle_ps(vFirst, vSecond, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 vY = _mm_shuffle_ps(vFirst, vSecond, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 vOffX = _mm_and_ps(_mm_sub_ps(vX, m_vX), m_vNoSign);
        const __m128 vOffY = _mm_and_ps(_mm_sub_ps(vY, m_vY), m_vNoSign);
        return _mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(vOffX, m_vOut), _mm_cmple_ps(vOffY, m_vOut)));
    }

private:
    static __m128 PairOf(const CUnit* pFirst, const CUnit* pSecond)
    {
        const __m128 vFirst =
            _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&pFirst->GetPosition().x)));
        return _mm_loadh_pi(vFirst, reinterpret_cast<const __m64*>(&pSecond->GetPosition().x));
    }

    __m128 m_vX;
    __m128 m_vY;
    __m128 m_vOut;
    __m128 m_vNoSign;
};
#endif

// The living soldiers of the form within the radius of the point, added to the count until
// enough(count) holds; true when it did. The count goes up by one a soldier whoever he is, so
// it stops at the same number in any order: the form's list of the living serves, the fallen
// it still holds passed over.
template <typename ENOUGH>
bool CountUnitsOf(const CForm& form, const VECTOR& vPoint, float fRadius, ENOUGH enough, int& nCount)
{
    const std::vector<CUnit*>& apUnits = CFormLivingUnits::Of(form).Candidates();
    const std::size_t nUnits = apUnits.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // The soldiers whose bits are set, the lowest bit the soldier at the first given, counted in
    // their order; true once enough holds.
    const auto countsNear = [&](std::size_t nFirst, unsigned nNear)
    {
        for (; nNear != 0; nNear &= nNear - 1)
        {
            const CUnit* pUnit = apUnits[nFirst + static_cast<std::size_t>(std::countr_zero(nNear))];
            if (Distance2D(pUnit->GetPosition(), vPoint) <= fRadius && pUnit->IsAlive() && enough(++nCount))
                return true;
        }
        return false;
    };
    if (fRadius >= 1e-10f)
    {
        const CPlainlyNear near(vPoint, fRadius);
        const CUnit* const* ppUnits = apUnits.data();
        for (; i + 8 <= nUnits; i += 8)
            if (const unsigned nNear = static_cast<unsigned>(near.Of(ppUnits + i) | near.Of(ppUnits + i + 4) << 4);
                nNear != 0 && countsNear(i, nNear))
                return true;
        if (i + 4 <= nUnits)
        {
            if (countsNear(i, static_cast<unsigned>(near.Of(ppUnits + i))))
                return true;
            i += 4;
        }
    }
#endif
    for (; i < nUnits; ++i)
        if (const CUnit* pUnit = apUnits[i];
            IsWithinDistance(pUnit->GetPosition(), vPoint, fRadius) && pUnit->IsAlive() && enough(++nCount))
            return true;
    return false;
}

// The player's standing forms that may hold soldiers within the radius of the point, as
// listed, given to visit until it says stop. A form's point and size are read before the rest.
template <typename VISIT>
void VisitListed(const CPlayer& player, const VECTOR& vPoint, float fRadius, VISIT visit)
{
    for (int f = 0; f < player.GetFormCount(); ++f)
    {
        CForm* pForm = player.GetForm(f);
        if (!pForm ||
            IsBeyondDistance(pForm->GetPosition(), vPoint, static_cast<float>(pForm->GetSize()) + fRadius))
            continue;
        if (pForm->IsDead() || pForm->GetState() == CForm::STATE_ROUTED || pForm->GetUnitCount() == 0)
            continue;
        if (visit(*pForm))
            return;
    }
}
} // namespace

int CFormCrowdCount::CountAll(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius)
{
    int nCount = 0;
    if (pPlayer)
        VisitListed(*pPlayer, vPoint, fRadius,
                    [&](const CForm& form)
                    {
                        return CountUnitsOf(
                            form, vPoint, fRadius, [](int) { return false; }, nCount);
                    });
    return nCount;
}

template <typename VISIT>
void CFormCrowdCount::VisitNear(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius, VISIT visit)
{
    if (!pPlayer)
        return;
    // A boxed list serves only the counts about points of its box.
    SPlayerForms forms;
    if (!m_bBoxed || IsInBox(vPoint, fRadius))
        forms = EntryOf(pPlayer);
    if (forms.nFirst < 0)
    {
        VisitListed(*pPlayer, vPoint, fRadius, visit);
        return;
    }
    // Nothing changes the list while it is walked: its room is read once, not at every form.
    const SStandingForm* pEnd = m_aForms.data() + forms.nFirst + forms.nCount;
    for (const SStandingForm* pForm = m_aForms.data() + forms.nFirst; pForm != pEnd; ++pForm)
        // A form farther than its size beyond the radius is passed by.
        if (!IsBeyondDistance(pForm->vPosition, vPoint, pForm->fSize + fRadius) && visit(*pForm->pForm))
            return;
}

template <typename ENOUGH>
int CFormCrowdCount::CountNear(const CPlayer* pPlayer, const VECTOR& vPoint, float fRadius, ENOUGH enough)
{
    int nCount = 0;
    VisitNear(pPlayer, vPoint, fRadius,
              [&](const CForm& form) { return CountUnitsOf(form, vPoint, fRadius, enough, nCount); });
    return nCount;
}

bool CFormCrowdCount::HasTheirsNear(const CForm& target, const VECTOR& vPoint, float fRadius)
{
    // One soldier found anywhere decides, so the target's own are tried first where the count
    // would visit the target (a form of its player's list that stands within reach): the
    // player's other forms are then neither listed nor read.
    const CPlayer* pPlayer = target.GetPlayer();
    if (pPlayer && pPlayer->GetForm(target.GetIndex()) == &target && Stands(target) &&
        !IsBeyondDistance(target.GetPosition(), vPoint, static_cast<float>(target.m_nSize) + fRadius))
    {
        int nCount = 0;
        if (CountUnitsOf(target, vPoint, fRadius, [](int) { return true; }, nCount))
            return true;
    }
    return CountNear(pPlayer, vPoint, fRadius, [](int) { return true; }) != 0;
}

bool CFormCrowdCount::HasOwnFormNear(const CForm& owner, const CForm* pTarget, float fRange)
{
    bool bNear = false;
    VisitNear(owner.GetPlayer(), pTarget->GetPosition(), fRange,
              [&bNear](const CForm&)
              {
                  bNear = true;
                  return true;
              });
    return bNear;
}

bool CFormCrowdCount::IsAreaWithoutOwnCrowded(const CForm* pTarget, float fRange, float fLimit)
{
    // No own soldier stands in the area: the ratio is nought over theirs, or one when they
    // have none either.
    return HasTheirsNear(*pTarget, pTarget->GetPosition(), fRange) ? 0.0f >= fLimit : 1.0f >= fLimit;
}

bool CFormCrowdCount::IsTargetAreaCrowded(const CForm& owner, const CForm* pTarget, float fRange,
                                          float fLimit)
{
    const VECTOR vArea = pTarget->GetPosition();
    // The own forms near the area are read first: with none, no own soldier stands in it, and
    // their count need only tell none from some.
    std::vector<const CForm*>& apOwn = m_apOwnNear;
    apOwn.clear();
    VisitNear(owner.GetPlayer(), vArea, fRange,
              [&apOwn](const CForm& form)
              {
                  apOwn.push_back(&form);
                  return false;
              });
    if (apOwn.empty())
        return IsAreaWithoutOwnCrowded(pTarget, fRange, fLimit);
    const int nTheirs = CountNear(pTarget->GetPlayer(), vArea, fRange, [](int) { return false; });
    if (nTheirs == 0)
        return 1.0f >= fLimit;
    // The ratio only grows with the own count: counting stops once it reaches the limit.
    const float fTheirs = static_cast<float>(nTheirs);
    const auto reached = [fTheirs, fLimit](int nOwn) { return static_cast<float>(nOwn) / fTheirs >= fLimit; };
    int nOwn = 0;
    for (const CForm* pForm : apOwn)
        if (CountUnitsOf(*pForm, vArea, fRange, reached, nOwn))
            break;
    return reached(nOwn);
}
