// Mission 14's battle: the walled city on the whole field. The main square (victory location 0)
// east of the middle, locations 1 and 2 in the west, 3 in the south and 4 in the north, each
// farther than 2000 from the walls and the reserves of the computer's defence nodes. The human's
// knights with the main hero and three more forms in the south-west (the horse raid goes for
// forms 0 to 2), and one form for each location. The computer's garrisons at the walls, the
// reserves and the locations, archers on the square, and two catapults, one at location 3 and
// one at the third wall, and archers at the second wall. Players 2 and 3, without forms, fight each other in the streets.

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeMission14Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission14";
    battle.nMission = 14;
    MissionData::SForm knights{"Knights", "c_cavalry", 8, -7000, -7000};
    knights.pszHero = "gpC_Hadrel";
    MissionData::SPlayer human{"Crusaders",
                               false,
                               {knights,
                                {"Footmen", "c_cavalry", 8, -6500, -7000},
                                {"Archers", "c_archers", 12, -6000, -7000, true, nullptr, "fal"},
                                {"Squires", "c_cavalry", 8, -5500, -7000},
                                {"Square", "c_cavalry", 8, -7000, -7500},
                                {"West", "c_cavalry", 8, -6500, -7500},
                                {"SouthWest", "c_cavalry", 8, -6000, -7500},
                                {"South", "c_cavalry", 8, -5500, -7500},
                                {"North", "c_cavalry", 8, -5000, -7500}},
                               {1}};
    MissionData::SPlayer computer{"Fatimids",
                                  true,
                                  {{"Wall0", "c_seljuk_warriors", 20, -2500, -1300},
                                   {"Wall3", "c_seljuk_warriors", 20, -500, 3750},
                                   {"Reserve0", "c_seljuk_warriors", 30, 4000, -5000},
                                   {"Reserve1", "c_seljuk_warriors", 30, 6000, 4000},
                                   {"SquareA", "c_seljuk_warriors", 30, 2500, 1000},
                                   {"SquareB", "c_seljuk_warriors", 30, 2800, 1000},
                                   {"SquareArchers", "c_archers", 20, 2500, 1300, true, nullptr, "fal"},
                                   {"West", "c_seljuk_warriors", 20, -5000, 3000},
                                   {"SouthWest", "c_seljuk_warriors", 20, -5000, -3500},
                                   {"South", "c_seljuk_warriors", 20, 2000, -3000},
                                   {"North", "c_seljuk_warriors", 20, 2500, 6000},
                                   {"SouthCatapult", "katapult_arab", 1, 2300, -3200, true, nullptr, "egyfoscsapat"},
                                   {"WallCatapult", "katapult_arab", 1, -1500, 2000, true, nullptr, "egyfoscsapat"},
                                   {"WallArchers", "c_archers", 20, -1800, 800, true, nullptr, "fal"}},
                                  {0}};
    battle.aPlayers = {human, computer, {"Varandels", true, {}, {3}}, {"Fatamids", true, {}, {2}}};
    battle.aVictoryLocations = {{0, 2500, 1000}, {0, -5000, 3000}, {0, -5000, -3500}, {0, 2000, -3000}, {0, 2500, 6000}};
    return battle;
}
