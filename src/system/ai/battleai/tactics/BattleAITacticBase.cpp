#include "system/ai/battleai/tactics/BattleAITacticBase.h"

CBattleAITacticBase* CreateTactic(CLevel0AI*, int)
{
    return nullptr;
}
