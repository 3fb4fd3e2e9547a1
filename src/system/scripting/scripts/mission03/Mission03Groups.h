#pragma once
// What mission 03's watches and patrols share: the camp's forms by index, grouped by
// proximity into one watched form or one army per group, the banner they run to, and their
// hand-over to the camp's AI on the alarm.

#include "system/foundation/math/Vector.h"
#include "system/foundation/stream/AArray.h"

#include <functional>
#include <span>

class CArmy;
class CForm;
class CLevel0AI;

namespace Mission03
{
// The camp's forms of the indexes in order; false, with "Too few players or VLs" or the given
// line logged, when the battle lacks the banner, the players or one of the forms.
bool CollectCampForms(std::span<const int> aIndexes, const char* pszIndexError, AArray<CForm*>& aForms);
// One call per group in order: a lone form, or the army made of the group. False, logged,
// for an empty group or an army that could not be made.
bool BuildWatchGroups(const AArray<CForm*>& aForms, const std::function<void(CForm*, CArmy*)>& add);
// Victory location 0's position; the zero vector without it.
VECTOR GetBannerPosition();
void HandWatchToAI(CLevel0AI& ai, CForm* pForm, CArmy* pArmy);

template <typename T> void DeleteAll(AArray<T*>& aOwned)
{
    for (T* pElement : aOwned)
        delete pElement;
    aOwned.RemoveAll();
}
} // namespace Mission03
