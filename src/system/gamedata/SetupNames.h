#pragma once
// The fixed vocabulary of battle set-up files: formation, rank and army line-type names, the
// unit, hero and weapon template names with their lookups, and the text converters for vectors
// and colours. Every name is compared exactly and case-sensitively.

#include "platform/mfc/String.h"
#include "system/foundation/math/Vector.h"
#include "system/gamedata/GameDataLinks.h"

extern const CString gsFormationTypeNames[13];
extern const CString gsRankNames[11];
extern const CString gsLineTypeNames[4];

// The value a name parses to when it is no formation name; it has no table entry.
constexpr int NO_FORMATION_TYPE = 13;

// Parsers: the table index of the name; 13, 0 and 0 for a name not in the table.
int ParseFormationType(CString sName);
int ParseRankName(CString sName);
int ParseLineType(CString sName);

// A new copy of the template whose key is the name, owned by the caller; null for any other text.
CEgysegtulajdonsag* CreateUnitPropertiesByName(CString sName);
// The unit type whose template key is the name; NO_UNIT_TYPE for any other text.
int FindUnitTypeByName(const CString& sName);
// The shared template of the hero type that a hero template name designates; null otherwise.
// The result must not be changed or deleted.
const CEgysegtulajdonsag* FindHeroTemplateByName(CString sName);
// The shared static weapon record of that name; null otherwise.
SWeaponDesc* FindWeaponTemplateByName(CString sName);
// The name of a shared static weapon record; empty for any other record.
CString GetWeaponTemplateName(const SWeaponDesc* pWeapon);

// Four floats in the layout of the device's colour value.
struct SColorValue
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// "%f; %f; %f"
CString VectorToText(float x, float y, float z);
// Up to three ';'-separated numbers into x, y, z; missing values are 0.
VECTOR TextToVector(const char* pszText);
// Alpha, red, green and blue in that order, ';'-separated; missing values are 0.
SColorValue TextToColor(const char* pszText);
