#pragma once
// A mission's test battle as the mission-data tool writes it: the battlefield (a flat field with
// the battle net and its victory locations), the battle set-up (players and their named forms)
// and the campaign's part (the mission description's objectives, the side objectives by kind and
// the form of the main hero). Each mission fills one in its own file under tools/missions/.

#include <string>
#include <vector>

namespace MissionData
{
struct SForm
{
    const char* pszName;
    const char* pszUnitType; // the soldiers carry their unit type's weapons
    int nSoldiers;
    int x;
    int y;
    bool bHumanControl = true;
    const char* pszHero = nullptr; // a hero of the roster leads the form
    const char* pszFormation = "zart_tomb";
};

struct SPlayer
{
    const char* pszName;
    bool bComputer;
    std::vector<SForm> aForms; // in the order of the player's form list
    std::vector<int> aEnemies = {}; // empty: every other player
};

struct SLocation
{
    int nKind;
    int x;
    int y;
};

// A ground point: a terrain point of the battle net.
struct SPoint
{
    int x;
    int y;
};

// A placed map object of one cast, a small box standing at (x, y), by its model name.
struct SMapObject
{
    const char* pszName;
    int x;
    int y;
    // A rock of a rock fall: its physics description holds a trigger part that stands in the
    // level and two boulders above it that fall once a script lets them go.
    bool bFallingRock = false;
};

// An order of the human side (player 0) at a game time: its form nForm marches to (x, y), or
// attacks the computer's form nTargetForm when that is not -1.
struct SOrder
{
    unsigned nTimeMs;
    int nForm;
    int x;
    int y;
    int nTargetForm = -1;
};

struct SBattle
{
    // "Mission01": the battle's name inside its terrain.
    std::string sName;
    // The campaign's mission index (100 on for scenarios), which names the files: mission 1's
    // set-up MAPS/Mission1.cfg with its campaign part MAPS/Mission1.mission, its terrain
    // Terepek/VARANDE_MAP1/Varande_Map1.KTF.
    int nMission;
    int nHalfSize = 8000;      // the field spans -nHalfSize .. nHalfSize on both axes
    std::vector<SPlayer> aPlayers; // 0 the human, 1 the computer (with a level-0 AI), then others
    std::vector<SLocation> aVictoryLocations; // in index order
    std::vector<SPoint> aNetPoints;
    std::vector<SMapObject> aMapObjects;
    std::vector<int> aSideObjectives; // kinds
    const char* pszMainHeroForm = nullptr; // player 0's form whose hero is the campaign's main hero
    // The human side's orders, written as the battle's system replay beside the terrain (its
    // file name with ".sys") when there are any; the host plays it after the demo battle.
    std::vector<SOrder> aOrders;
};

// Writes the battle's files under MAPS/ and Terepek/ of the current folder; false when one
// cannot be written.
bool WriteBattle(const SBattle& battle);
} // namespace MissionData
