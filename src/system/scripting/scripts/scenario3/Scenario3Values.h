#pragma once
// What the scripts of scenario 3 share: whether the last wave has appeared, which the wave
// spawner sets and the win script owns, saves and resets.

extern bool gbLastWaveAppeared;
