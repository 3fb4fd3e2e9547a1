#include "system/gamedata/GameDataLinks.h"

#include "system/core/Core.h"
#include "system/core/GameShell.h"
#include "system/foundation/Logger.h"

#include <cstdarg>

void LogGameDataError(const char* pszFormat, ...)
{
    CLogger* pLogger = gpCore ? gpCore->GetLogger() : nullptr;
    if (!pLogger && gpGameShell)
        pLogger = gpGameShell->GetLogger();
    if (!pLogger)
        return;
    CString sMessage;
    va_list args;
    va_start(args, pszFormat);
    sMessage.FormatV(pszFormat, args);
    va_end(args);
    pLogger->Log(LOG_KERNEL, 0, "%s", sMessage.GetString());
}

const CEgysegtulajdonsag* UnitTemplateOfType(int nType)
{
    return IsUnitType(nType) ? GetUnitTypeProperties(static_cast<EGYSEGTIPUS>(nType)) : nullptr;
}

int FormationCapacity(int nFormationType)
{
    if (nFormationType < 0 || nFormationType >= FORMATION_TYPE_COUNT)
        return 0;
    return gaFormationCapacityStandIn[nFormationType];
}

SWeaponDesc MakeWeaponDesc(const SWeaponValues& v)
{
    SWeaponDesc desc;
    desc.m_nValue1 = v.aFirst[0];
    desc.m_nValue2 = v.aFirst[1];
    desc.m_nValue3 = v.aFirst[2];
    desc.m_nValue4 = v.aFirst[3];
    desc.m_fValue5 = v.fFifth;
    desc.m_nRange = v.nRange;
    desc.m_nValue7 = v.aLast[0];
    desc.m_nValue8 = v.aLast[1];
    desc.m_nValue9 = v.aLast[2];
    desc.m_nValue10 = v.aLast[3];
    return desc;
}
