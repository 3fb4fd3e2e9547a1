#pragma once
// CAbility: a hero's ability: a type, a level from 1 to 4 and the spell it grants at each
// level. Every ability a hero gets is a copy of one of the prototypes, made by
// CreateAbilityById; the prototypes are filled once when the hero roster is built.

#include "system/foundation/stream/AArray.h"
#include "system/foundation/stream/AMap.h"
#include "system/foundation/stream/SaveLoadBuffer.h"

class CAbility : public ISerializable
{
public:
    // The first save-format version that stores the kind.
    static constexpr int VERSION_KIND = 21;
    static constexpr BYTE MAX_LEVEL = 4;

    CAbility() = default;
    CAbility(const CAbility& other) { *this = other; }
    CAbility& operator=(const CAbility& other);
    ~CAbility() override = default;

    // Equal flags, level, type, kind and maximum level, and the same spell at every level.
    bool operator==(const CAbility& other) const;

    bool IsEnabled() const { return m_bEnabled; }
    bool GetAIFlag() const { return m_bAIFlag; }
    BYTE GetLevel() const { return m_nLevel; }
    BYTE GetMaxLevel() const { return m_nMaxLevel; }
    // Only 1 to 4; other values are ignored.
    void SetLevel(BYTE nLevel);
    unsigned int GetTypeId() const { return m_nTypeId; }
    int GetKind() const { return m_nKind; }
    // The spell granted at the current level; 0 when none is.
    unsigned int GetCurrentSpellId() const;

    // No markers of its own: the hero's record brackets it.
    void Serialize(CSLBuffer& buffer) override;

    bool m_bEnabled = false;
    bool m_bAIFlag = true;
    AMap<BYTE, UINT> m_LevelSpells; // level to spell ID
    unsigned int m_nTypeId = 0;
    int m_nKind = 3; // 1 the battle abilities, 2 types 9 and 10, 3 all others
    BYTE m_nLevel = 1;
    BYTE m_nMaxLevel = MAX_LEVEL;
};

// The 44 prototypes, in the order of the prototype list without its repeat.
constexpr int ABILITY_PROTOTYPE_COUNT = 44;
extern CAbility gAbilityPrototypes[ABILITY_PROTOTYPE_COUNT];
// The prototypes in the order code walks them to find the ability that grants a spell; the
// prototype of types 2 and 18 is in it twice.
extern AArray<CAbility*> gAbilityPrototypeList;

// Fills the prototypes and builds the prototype list; a second call builds the same.
void SetUpAbilityPrototypes();
// A copy of the prototype of that type; a type without a prototype of its own gets cleave's.
void CreateAbilityById(CAbility& target, int nTypeId);
