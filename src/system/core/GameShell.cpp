#include "system/core/GameShell.h"

CGameShell* gpGameShell = nullptr;
