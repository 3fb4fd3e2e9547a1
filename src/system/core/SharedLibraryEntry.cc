// The entry of libvarandels.so alone: the loader runs these when the host opens and closes the
// library. Programs that link the library's objects directly do not get them.

#include "system/core/LibraryEntry.h"

namespace
{
__attribute__((constructor)) void OnLibraryLoad()
{
    LibraryProcessAttach(nullptr);
}

__attribute__((destructor)) void OnLibraryUnload()
{
    LibraryProcessDetach();
}
} // namespace
