#include <engine/scene/Camera.h>
