/*
 * Passes two settings to mallopt; an explicit threshold stops its dynamic growth.
 */
#include "Classes/Base/MemoryAllocator.h"

#include <malloc.h>

void TuneMemoryAllocator() {
  mallopt(M_MXFAST, 0);
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
}
