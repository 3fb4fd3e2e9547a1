#pragma once
// What the scripts of mission 07 share: whether the second relief army has arrived. The main
// armies' script sets it, the win script reads, saves and resets it.

extern bool gbMission07SecondArmyArrived;
