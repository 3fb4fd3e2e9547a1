#pragma once
// The index of a campaign fraction, the campaign's fixed slot of it; 4 stands for none.

enum EFractionType : int
{
    FRACTION_PROVANCE = 0,
    FRACTION_NORMANN = 1,
    FRACTION_LORRAINE = 2,
    FRACTION_FRENCH = 3,
    FRACTION_NONE = 4,
    // Values from 60 up name no fraction of any map.
    FRACTION_TYPE_COUNT = 60
};
