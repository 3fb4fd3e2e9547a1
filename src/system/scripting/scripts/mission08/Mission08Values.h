#pragma once
// What the scripts of mission 08 share: whether the general alarm has sounded and whether the
// enemy's main army belongs to the AI. The win script saves them and resets them.

extern bool gbMission08GlobalAlarm;
extern bool gbMission08MainArmyGivenToAI;
