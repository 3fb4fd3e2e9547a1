#pragma once
// Switches the process's number formatting to a locale whose decimal separator is a comma,
// built for the test with localedef (the machine need not have it installed). False when it
// cannot be made; the test then skips.

bool UseCommaLocale();
// Back to the C locale.
void UseCLocale();
