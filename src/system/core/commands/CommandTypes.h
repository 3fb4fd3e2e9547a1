#pragma once
// The orders a command item can carry: army orders 0 to 9, form orders 10 to 29, spells 30 to
// 32, form flags 33. The numbers are stored in saves, replays and packets.

#include "platform/mfc/String.h"
#include "platform/win32/Types.h"

enum ECommandType : ULONG
{
    CT_SEREGCREATE = 0,
    CT_SEREGDESTROY = 1,
    CT_SEREGMOVE = 2,
    CT_SEREGSTOP = 3,
    CT_SEREGHOLD = 4,
    CT_SEREGATTACKPOS = 5,
    CT_SEREGATTACKSEREG = 6,
    CT_SEREGATTACKFORM = 7,
    CT_SEREGREARRANGE = 8,
    CT_SEREGEXPANDAAR = 9,
    CT_FORMMOVE = 10,
    CT_FORMSTOP = 11,
    CT_FORMHOLD = 12,
    CT_FORMHOLDTIME = 13,
    CT_FORMATTACKPOS = 14,
    CT_FORMATTACKFORM = 15,
    CT_FORMUNITE = 16,
    CT_FORMDIVIDE = 17,
    CT_FORMCAMP = 18,
    CT_FORMPATROL = 19,
    CT_FORMREARRANGE = 20,
    CT_MULTIFORMMOVE = 21,
    CT_FORMAUTOATTACKFORM = 22,
    CT_FORMFREEZE = 23,
    CT_FORMATTACKOBJECT = 24,
    CT_FORMAUTOATTACKOBJECT = 25,
    CT_FORMVARFALUP = 26,
    CT_FORMVARFALOSTROM = 27,
    CT_MULTIFORMATTACKFORM = 28,
    CT_MULTIFORMATTACKPOS = 29,
    CT_ACTIVATEMAGIC = 30,
    CT_ACTIVATEFORMMAGIC = 31,
    CT_DEACTIVATEFORMMAGIC = 32,
    CT_SWITCHFORMFLAG = 33,
    CT_COUNT = 34,
};

// The type's own name ("CT_FORMMOVE"), "Unknown command" for any value from 34 on.
CString GetCommandTypeName(ULONG nType);
