#pragma once
// What the scripts of mission 11 share: whether the trebuchet has been captured or destroyed,
// and whether the camp's army has gone to the computer's AI. The win script owns, saves and
// resets them.

extern bool gbMission11CatapultDone;
extern bool gbMission11CampAttacked;
