#pragma once

// Sets the C library's allocator up for the program's objects: called once, first thing in main
// (and by the benchmarks, which measure what the program does).
//
// Playlists are graphs of many small objects (items, metadata, lists, message queues) made and
// freed by the ten thousand. glibc keeps freed small blocks in "fast bins" and merges them all the
// next time a large block is asked for; with every entry of a playlist being loaded freeing and
// asking for blocks, that merging made loading and saving 20,000 entries take 2.3 to 2.8 times
// 10,000 instead of twice. Without fast bins freed blocks merge at once; the per-thread cache in
// front of them still serves the hot small sizes.
void TuneMemoryAllocator();
