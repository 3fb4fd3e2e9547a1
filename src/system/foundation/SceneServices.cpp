/*
 * Holds the one shared scene pointer, which starts out null.
 */
#include "system/foundation/SceneServices.h"

ISceneServices* gpSceneServices = nullptr;
