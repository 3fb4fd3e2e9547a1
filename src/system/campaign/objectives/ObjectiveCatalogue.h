#pragma once
// The catalogue of the 37 objective kinds: per kind its texts, difficulty, excluding kind, points
// on the management mission map, objective script and reward. The kinds' classes read it; it is
// one table so that the 37 classes share one body.

#include "system/campaign/fractions/FractionType.h"

struct SObjectivePoint
{
    int x;
    int y;
};

// What an accomplished objective gives, applied in this order: the offering fraction's
// influence, the rival's loss, gold, faith, a relic (one directly, or one drawn among the
// candidates), a new form in reserve, a captain slot.
struct SObjectiveReward
{
    int nInfluence = 1;
    EFractionType eRival = FRACTION_NONE; // loses 1 after the offering fraction gained
    int nGold = 0;
    int nFaith = 0;
    int nRelic = 0;                 // relic number given directly; 0 none
    int aRandomRelics[5] = {};      // candidate relic numbers in order, 0 ends the list
    int nFormUnitType = -1;         // -1 no form
    bool bCaptainSlot = false;
};

struct SObjectiveRow
{
    EFractionType eOfferedBy;
    unsigned nTitle;
    unsigned nDescription;
    int nDifficulty;
    int nExcludedBy; // -1 none
    int nPointCount;
    SObjectivePoint aPoints[2];
    int nScriptType;
    SObjectiveReward reward;
};

// The row of the kind; null for a kind outside 0 to 36.
const SObjectiveRow* FindObjectiveRow(int nKind);
