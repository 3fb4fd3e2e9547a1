#include "physics/TriggerCallback.h"

// No overlap breaks anything loose yet: the scene's trigger reports are taken and left.
void TriggerCallback::onTrigger(NxShape&, NxShape&, NxTriggerStatus) {}
