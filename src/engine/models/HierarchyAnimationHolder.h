#pragma once
// CHierarchyAnimationHolder: the animations of one animation type of a model. It does not own
// them: destroying it frees only its list.

#include "platform/engine/DeviceRestorable.h"
#include "system/foundation/stream/AArray.h"

class CHierarchyAnimation;

class CHierarchyAnimationHolder : public CDeviceRestorable
{
public:
    int GetCount() const { return m_aAnimations.GetCount(); }
    // Null for an index outside the list.
    CHierarchyAnimation* Get(int i) const;
    // Index 0 in a network game, else a draw of the channel over the list (0 when it is empty);
    // the animation at that index, null for an empty holder.
    CHierarchyAnimation* GetRandom(int nChannel, int* pIndex) const;
    CHierarchyAnimation* RemoveAt(int i);
    void Add(CHierarchyAnimation* pAnimation) { m_aAnimations.Add(pAnimation); }

private:
    AArray<CHierarchyAnimation*> m_aAnimations;
};
