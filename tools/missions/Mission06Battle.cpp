// Mission 06's battle: the human's knights with the main hero and two foot forms in the middle
// of the road, the allied camp (its hero "Ordovan_tabor_hos" and "Ordovan_tabor_1", not
// yet the human's to command) near the road's end in the south-east; the computer's three
// ambushes (forms 0 to 3, 7 to 9, 10 to 12), the three camp attackers (4 to 6), the hidden camp
// (13, 14), the village (15 to 17), the lord's relative (18) with his guard (20, 21) and the
// assassin who watches the trap (19), and the trap's three rocks over the narrow. The main objective and the side objectives of kinds 12
// (the hidden camp), 13 (the village) and 14 (the relative).

#include "tools/missions/MissionBattles.h"

MissionData::SBattle MakeMission06Battle()
{
    MissionData::SBattle battle;
    battle.sName = "Mission06";
    battle.nMission = 6;
    MissionData::SForm knights{"Knights", "c_cavalry", 12, -6000, -1000};
    knights.pszHero = "gpC_Hadrel";
    MissionData::SForm hero{"Ordovan_tabor_hos", "c_vassals", 8, 4450, -6000};
    hero.pszHero = "gpC_Fenwald";
    hero.bHumanControl = false;
    MissionData::SForm camp{"Ordovan_tabor_1", "c_vassals", 8, 4850, -6000};
    camp.bHumanControl = false;
    MissionData::SForm relative{"Morvah_rokona", "c_seljuk_warriors", 4, 7000, 6500};
    relative.pszHero = "gpC_Halvard";
    battle.aPlayers = {
        {"Crusaders",
         false,
         {knights, {"Footmen", "c_vassals", 48, 692, 3300}, {"Footmen2", "c_vassals", 48, 892, 3300}, hero, camp}},
        {"Fatamids",
         true,
         {{"", "c_seljuk_warriors", 4, -6000, 6000},
          {"", "c_seljuk_warriors", 4, -6300, 6000},
          {"", "c_seljuk_warriors", 4, -6000, 6300},
          {"", "c_seljuk_warriors", 4, -6300, 6300},
          {"Ordovan_tabort_tamadok_1", "c_seljuk_warriors", 4, 7000, -3000},
          {"Ordovan_tabort_tamadok_2", "c_seljuk_warriors", 4, 7300, -3000},
          {"Ordovan_tabort_tamadok_3", "c_seljuk_warriors", 4, 7600, -3000},
          {"", "c_seljuk_warriors", 4, -7000, -7000},
          {"", "c_seljuk_warriors", 4, -7300, -7000},
          {"", "c_seljuk_warriors", 4, -7000, -7300},
          {"", "c_seljuk_warriors", 4, 7000, 7000},
          {"", "c_seljuk_warriors", 4, 7300, 7300},
          {"", "c_seljuk_warriors", 4, 7000, 7300},
          {"", "c_seljuk_warriors", 4, -1553, -1623},
          {"", "c_seljuk_warriors", 4, -1853, -1623},
          {"", "c_seljuk_warriors", 4, -3000, -5000},
          {"", "c_seljuk_warriors", 4, -3300, -5000},
          {"", "c_seljuk_warriors", 4, -3000, -5300},
          relative,
          {"Csapda_assassin", "c_seljuk_warriors", 4, 1600, 4000},
          {"", "c_seljuk_warriors", 4, 7300, 6800},
          {"", "c_seljuk_warriors", 4, 6700, 6800}}}};
    // The trap's rock fall over the narrow.
    battle.aMapObjects = {{"Dinamikus_koomlas4_a", 792, 4679, true},
                          {"Dinamikus_koomlas4_b", 692, 4500, true},
                          {"Dinamikus_koomlas4_c", 892, 4850, true}};
    battle.aSideObjectives = {12, 13, 14};
    battle.pszMainHeroForm = "Knights";
    return battle;
}
