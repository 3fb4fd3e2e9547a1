#include "physics/ContactReport.h"

// No touch lands or hurts yet: the scene's contacts are taken and left.
void ContactReport::onContactNotify(NxContactPair&, NxU32) {}
