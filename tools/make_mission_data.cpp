// Writes every mission's test battle with the system's own writers, for the mission tests to
// drive the mission's scripts on by stepping the game. For mission index n (scenario k is
// "Scenario" k and "SCENARIO_MAP" k in place of "Mission" n and "VARANDE_MAP" n):
//
//   DIR/MAPS/Missionn.cfg                       the battle set-up: players and named forms; the
//                                               battle start appends the mission's loader script
//   DIR/Terepek/VARANDE_MAPn/Varande_Mapn.KTF   the battlefield: a flat field with its battle net
//                                               and victory locations
//
//   make_mission_data DIR     (make mission-data writes into data/)
//
// Adding a mission's battle: a new file tools/missions/<Name>Battle.cpp that defines
// MissionData::SBattle Make<Name>Battle() (see tools/missions/MissionBattle.h), and one line
// X(<Name>) in the list of tools/missions/MissionBattles.h. The tests start a battle with
// CScriptBattle::StartMission and its mission index, through the campaign's battle start.
//
// The output depends on nothing but this program, so `make test` checks that the committed
// files in data/ are what it writes (scripts/check-mission-data.sh).

#include "platform/d3d9/Device.h"
#include "tools/missions/MissionBattles.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    CNullD3D9Backend backend;
    IDirect3DDevice9 device(&backend);
    gpD3DDevice = &device;
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    int nFailed = error ? 1 : 0;
#define WRITE_MISSION_BATTLE(NAME)                                                                          \
    if (!nFailed && !MissionData::WriteBattle(Make##NAME##Battle()))                                        \
    {                                                                                                       \
        std::fprintf(stderr, "%s: cannot write the battle %s into %s\n", argv[0], #NAME, argv[1]);         \
        nFailed = 1;                                                                                        \
    }
    MISSION_BATTLES(WRITE_MISSION_BATTLE)
#undef WRITE_MISSION_BATTLE
    gpD3DDevice = nullptr;
    if (nFailed)
        return 1;
    std::printf("wrote the mission battles into %s/MAPS and %s/Terepek\n", argv[1], argv[1]);
    return 0;
}
