/*
 * Expands the shared row list into a table of registrations and feeds that table to the constant
 * store. The macros turn each row into an initializer tagged with its kind, and the _AGAIN rows,
 * which the header's enum drops, are ordinary registrations here. FillConstants then walks the
 * table from top to bottom.
 */
#include "system/foundation/constants/ConstCatalogue.h"

#include "system/foundation/constants/ConstArray.h"

const SConstCatalogueEntry gaConstCatalogue[] = {
#define CONST_FLOAT(index, category, name, value)                                                            \
    {index, CONSTCAT_##category, CONSTKIND_FLOAT, #name, {.fValue = value}},
#define CONST_UINT(index, category, name, value)                                                             \
    {index, CONSTCAT_##category, CONSTKIND_UINT, #name, {.uValue = value}},
#define CONST_INT(index, category, name, value)                                                              \
    {index, CONSTCAT_##category, CONSTKIND_INT, #name, {.nValue = value}},
#define CONST_UINT_AGAIN CONST_UINT
#define CONST_INT_AGAIN CONST_INT
#include "system/foundation/constants/ConstCatalogue.inc"
#undef CONST_FLOAT
#undef CONST_UINT
#undef CONST_INT
#undef CONST_UINT_AGAIN
#undef CONST_INT_AGAIN
};

const int gnConstCatalogueCount = static_cast<int>(sizeof(gaConstCatalogue) / sizeof(gaConstCatalogue[0]));

void CConstArray::FillConstants()
{
    // Each Define call replaces its slot whole, so where two rows carry the same index, the later
    // one decides.
    for (const SConstCatalogueEntry& entry : gaConstCatalogue)
    {
        switch (entry.nKind)
        {
        case CONSTKIND_FLOAT:
            DefineFloat(entry.nIndex, entry.nCategory, entry.pszName, entry.value.fValue);
            break;
        case CONSTKIND_UINT:
            DefineUInt(entry.nIndex, entry.nCategory, entry.pszName, entry.value.uValue);
            break;
        // The macros above give no other kind than float, unsigned and int, so CONSTKIND_INT lands
        // here.
        default:
            DefineInt(entry.nIndex, entry.nCategory, entry.pszName, entry.value.nValue);
            break;
        }
    }
}
