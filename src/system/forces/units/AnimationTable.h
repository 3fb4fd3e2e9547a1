#pragma once
// CAnimationTable: for each unit type and animation type the variants its soldiers' render
// units play, each with its length and its event time in ticks. The table is fixed at the level
// set-up, before the first soldier is made: a unit type whose model files bring animations gets
// theirs from the engine side, every other type plays the built-in rows of
// resources/animations/, one variant per animation type. A render unit takes its type's entry
// when it is made and keeps it, so nothing it plays depends on a window, a device or a scene.

#include "system/forces/units/RenderUnit.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

// One variant of an animation type.
struct SAnimationVariant
{
    unsigned int uLength = 0;    // ticks
    unsigned int uEventTime = 0; // ticks; 0: no event
};

// The animations of one unit type.
class CUnitAnimations
{
public:
    int GetVariantCount(ANIMTYPE eType) const;
    // Null for an animation type or a variant the unit type lacks.
    const SAnimationVariant* GetVariant(ANIMTYPE eType, int nVariant) const;
    // Every variant in one list, in the order they were given.
    int GetFlatCount() const { return static_cast<int>(m_aFlat.size()); }
    // False outside the flat list.
    bool GetFlat(int nIndex, ANIMTYPE& eType, int& nVariant) const;
    // True for a unit type on model files; its render units then make their random draws.
    bool IsFromModelFiles() const { return m_bFromModelFiles; }

private:
    friend class CAnimationTable;
    void Add(ANIMTYPE eType, const SAnimationVariant& variant);

    std::vector<SAnimationVariant> m_aVariants[ANIM_TYPE_COUNT];
    std::vector<std::pair<ANIMTYPE, int>> m_aFlat;
    bool m_bFromModelFiles = false;
};

class CAnimationTable;

// Adds the variants of every unit type whose model files bring animations, read from the data
// root alone; the scene's side installs it. Without one every unit type plays the built-in rows.
using PFN_FILLANIMATIONTABLE = void (*)(CAnimationTable& table);
void SetAnimationTableFiller(PFN_FILLANIMATIONTABLE pfnFiller);

class CAnimationTable
{
public:
    static CAnimationTable& GetInstance();
    // The built-in rows, shared by every unit type that has no model files.
    static std::shared_ptr<const CUnitAnimations> GetBuiltIn();

    // Every unit type back on the built-in rows; the level set-up starts with it.
    void Reset();
    // The level set-up: the built-in rows for every type, then what the model files bring.
    void FillForLevel();
    // Appends a variant of an animation type to a unit type, which from then on plays the
    // variants given for it instead of the built-in rows. An animation type outside 0 to 45 is
    // skipped. Render units made before keep what they took.
    void AddVariant(int nUnitType, ANIMTYPE eType, unsigned int uLength, unsigned int uEventTime);
    // What was given for the unit type, else the built-in rows.
    std::shared_ptr<const CUnitAnimations> Find(int nUnitType) const;

private:
    std::map<int, std::shared_ptr<CUnitAnimations>> m_Types;
};
