#pragma once
// The strengths and weaknesses printed beside a unit type's details, each line marked "+" or
// "-", built on request from fixed text numbers.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"

struct SUnitAdvantageDescription
{
    CString m_sText;
    bool m_bAdvantage = false; // true: a strength ("+"); false: a weakness ("-")
};

// The lines of a unit type in table order, texts freshly loaded; empty for types without lines
// and for values outside 0 to 120.
AArray<SUnitAdvantageDescription> BuildUnitAdvantageList(int nType);
