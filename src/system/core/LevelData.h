#pragma once
// The level records of the start-up configuration: one additional terrain of a level
// (SLevelHaloData), and a level with its battle set-up, constants, loading screen, replay and
// additional terrains (SLevelData). The battle start and the level set-up read them.

#include "platform/mfc/String.h"
#include "system/foundation/stream/AArray.h"

struct SLevelHaloData
{
    CString Name;
    CString HaloPath;     // folder of the map file
    CString HaloFileName; // the map file: terrain with its battle net
    int LevelType = 0;
    CString MapFile;   // battle set-up file
    CString ConstFile; // constant ini file applied for the level
    CString LoadingScreen;
    int ItemsToLoad = 0; // loading-screen steps

    // Additional terrains are looked up by their map file and level type alone.
    bool operator==(const SLevelHaloData& o) const
    {
        return HaloFileName == o.HaloFileName && HaloPath == o.HaloPath && LevelType == o.LevelType;
    }
};

struct SLevelData : SLevelHaloData
{
    CString ReplayFile; // system replay played with the level; empty for none
    bool RunSystem = true;
    int AnimalsNum = 0;
    AArray<SLevelHaloData, const SLevelHaloData&> PluszTerep;
};
