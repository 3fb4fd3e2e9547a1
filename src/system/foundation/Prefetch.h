#pragma once
// A hint that memory is read soon. Passes over thousands of soldiers ask for the records a few
// places ahead while they work on the current one, so that a record no longer in the cache
// is on its way when the pass reaches it. It never faults and never changes a result.

inline void PrefetchForRead(const void* p)
{
    __builtin_prefetch(p, 0, 3);
}
