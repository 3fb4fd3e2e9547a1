#pragma once
// What the scripts of mission 10 share: whether the sand storm has died down, which springs the
// ambush. The win script owns, saves and resets it.

extern bool gbMission10SandStormGone;
