#pragma once
// The base of the AI kinds that core tests give a player to watch the game step call its AI:
// they step, and store and deploy nothing. Their kind 0 is what a save stores for no AI.

#include "system/ai/battleai/MissionAI.h"

class CStepOnlyAI : public CMissionAI
{
public:
    void Serialize(CSLBuffer&) override {}
    void _Do() override {}
    void Deploy(int) override {}
    int GetAIKind() const override { return 0; }
};
