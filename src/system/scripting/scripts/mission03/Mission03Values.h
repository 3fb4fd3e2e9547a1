#pragma once
// What the scripts of mission 03, the night raid on the camp, share: the camp's alarm, which
// only ever goes from false to true in a battle (the win script saves it and its destructor
// clears it), the camp's forms by index and the range at which its watches see the raiders.

#include "platform/win32/Types.h"

extern bool gbMission03GlobalAlarm;

namespace Mission03
{
constexpr int CAMP_PLAYER = 1;
constexpr int PRISONER_PLAYER = 2;
constexpr int LEADER_FORM = 0;
constexpr int LEADER_GUARD_FIRST = 1;
constexpr int LEADER_GUARD_COUNT = 2;
constexpr int CHAMPION_FORM = 8;
constexpr int PRISONER_GUARD_FORM = 13;
constexpr int PRISONERS_FORM = 0;
constexpr int SENTINEL_FORMS[] = {3, 4, 5, 6, 7, 9};
constexpr int PATROL_FORMS[] = {10, 11, 12};
constexpr float SIGHT_RANGE = 1200.0f;
constexpr float ESCAPED_RANGE = 300.0f;
constexpr int ALARM_ENGAGE_RADIUS = 3500;
constexpr int TEXT_WATCH_ALARM = 2798;

// An integer error of a script's save or load passed on as the text "<class>::<code>".
[[noreturn]] void ThrowAsText(const char* pszClass, int nCode);
} // namespace Mission03
