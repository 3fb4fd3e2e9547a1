// The level set-up of a battle. This holds what the battle start needs of it so far: the
// level's record decides whether the battle system runs.

#include "system/core/Core.h"

#include "system/core/LevelData.h"
#include "system/foundation/Logger.h"

void CCore::InitLevel(const SLevelData& level, CMapData* /*pSetup*/, int /*nWeatherPreset*/)
{
    CoreLog(LOG_KERNEL, 0, "InitLevel...");
    m_bRunSystem = level.RunSystem;
}
