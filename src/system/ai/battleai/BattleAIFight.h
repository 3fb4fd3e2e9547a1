#pragma once
// CBattleAIFight: one engagement of a computer player, owned by its fight commander. Only what
// the commander's map and save need is here until fights are started.

#include "system/foundation/stream/SaveLoadBuffer.h"

class CBattleAIFight : public ISerializable
{
public:
    virtual int GetId() const = 0;
};
