#include "system/forces/players/NeutralPlayer.h"

#include "system/forces/CallRecord.h"

void CNeutralPlayer::Update()
{
    RecordForcesCall("Neutral.Update");
}
