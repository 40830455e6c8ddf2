#include "platform/sys/freedmemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kx::sys {

void GiveFreedMemoryBack() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace kx::sys
