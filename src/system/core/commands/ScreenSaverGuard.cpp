#include "system/core/commands/ScreenSaverGuard.h"

// Nothing to switch off or restore on this platform.
CScreenSaverGuard::CScreenSaverGuard() = default;

CScreenSaverGuard::~CScreenSaverGuard() = default;
