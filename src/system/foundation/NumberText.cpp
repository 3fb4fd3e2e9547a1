/*
 * Reads numbers through a "C" numeric locale object that is handed to each strtod_l call, so the
 * process locale is neither consulted nor changed.
 */
#include "system/foundation/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace
{
locale_t CLocale()
{
    // Made once and kept for the process: strtod_l needs it for every call.
    static const locale_t s_locale = ::newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    // Null when newlocale failed; ParseDataDouble then falls back to strtod, which follows the
    // process locale.
    return s_locale;
}
} // namespace

double ParseDataDouble(const char* pszText, const char** ppEnd)
{
    char* pEnd = const_cast<char*>(pszText);
    const locale_t locale = CLocale();
    const double dValue = locale ? ::strtod_l(pszText, &pEnd, locale) : std::strtod(pszText, &pEnd);
    if (ppEnd)
        *ppEnd = pEnd;
    return dValue;
}

bool ParseDataFloat(const char* pszText, float& fValue)
{
    if (!pszText)
        return false;
    const char* pEnd = pszText;
    const double dValue = ParseDataDouble(pszText, &pEnd);
    if (pEnd == pszText || std::isnan(dValue))
        return false;
    // The clamp runs in double, before the narrowing: "1e50" becomes FLT_MAX, and so does "inf".
    fValue = static_cast<float>(std::clamp(dValue, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
    return true;
}
