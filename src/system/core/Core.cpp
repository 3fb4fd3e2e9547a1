#include "system/core/Core.h"

#include "system/core/GameShell.h"
#include "system/foundation/Logger.h"
#include "system/gamedata/UnitTexts.h"

CCore* gpCore = nullptr;

namespace
{
ICoreServices* RunningCore()
{
    return gpCore;
}
} // namespace

CLogger* RunningGameLogger()
{
    CLogger* pLogger = gpCore ? gpCore->GetLogger() : nullptr;
    if (!pLogger && gpGameShell)
        pLogger = gpGameShell->GetLogger();
    return pLogger;
}

CCore::CCore()
{
    SetCoreServicesHook(&RunningCore);
    CLogger::SetCurrentLoggerHook(&RunningGameLogger);
}

int CCore::GetMountedUnitType(int nType) const
{
    return MountedVariantOfUnitType(nType);
}
