#pragma once
// The envoy objectives' common view of the envoy's side: whether any of its forms is not dead
// (a routed form counts) and the marker over the forms the local player fully sees, their mean
// when there are several.

#include "platform/d3d9/Math.h"
#include "system/foundation/stream/AArray.h"

namespace Mission07
{
// True while some form of the envoy's side is not dead; the marker points go to the list.
bool CollectEnvoyMarker(AArray<D3DXVECTOR2>& aPoints);
} // namespace Mission07
