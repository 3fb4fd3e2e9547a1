#pragma once
// The constant catalogue as data: the kinds and categories of the constant table, the named
// index of every constant (so rules read gpConstArray->GetFloat(FORM_DEFAULT_SIZE_UNIT)), and
// the rows that CConstArray::FillConstants registers, in their fixed order.

enum EConstKind
{
    CONSTKIND_FLOAT = 0,
    CONSTKIND_STRING = 1,
    CONSTKIND_UINT = 2,
    CONSTKIND_INT = 3,
};

// The number is the slot's category; gsConstCategoryNames gives the name of its ini file.
enum EConstCategory
{
    CONSTCAT_SPELL = 0,
    CONSTCAT_BATTLEAI = 1,
    CONSTCAT_SMAI = 2,
    CONSTCAT_CAMERA = 3,
    CONSTCAT_ENGINE = 4,
    CONSTCAT_CORE = 5,
    CONSTCAT_PLAYER = 6,
    CONSTCAT_ARMY = 7,
    CONSTCAT_FORM = 8,
    CONSTCAT_UNIT = 9,
    CONSTCAT_SCRIPT = 10,
    CONSTCAT_VISUAL = 11,
    CONSTCAT_SOUND = 12,
    CONSTCAT_STRATEGY = 13,
    CONSTCAT_TERRAIN = 14,
    CONSTCAT_VL = 15,
    CONSTCAT_MULTIPLAYER = 16,
    CONSTCAT_OTHER = 17,
    CONSTCAT_MANAGEMENT = 18,
    CONSTCAT_NOSAVELOAD = 19,
    CONSTCAT_COUNT = 20,
};

// Names that share a slot have the same value here.
enum EConstIndex : int
{
#define CONST_FLOAT(index, category, name, value) name = index,
#define CONST_UINT(index, category, name, value) name = index,
#define CONST_INT(index, category, name, value) name = index,
#define CONST_UINT_AGAIN(index, category, name, value)
#define CONST_INT_AGAIN(index, category, name, value)
#include "system/foundation/constants/ConstCatalogue.inc"
#undef CONST_FLOAT
#undef CONST_UINT
#undef CONST_INT
#undef CONST_UINT_AGAIN
#undef CONST_INT_AGAIN
};

// One registration: what FillConstants passes to DefineFloat, DefineUInt or DefineInt.
struct SConstCatalogueEntry
{
    int nIndex;
    int nCategory;
    int nKind;
    const char* pszName;
    union
    {
        float fValue;
        unsigned int uValue;
        int nValue;
    } value;
};

extern const SConstCatalogueEntry gaConstCatalogue[];
extern const int gnConstCatalogueCount;
