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
//
// A block of kOwnMappingBytes or more gets a mapping of its own, given back to the system when it
// is freed. glibc's default raises that bound to the largest block freed so far (up to 32 MB):
// once a client had sent a one-megabyte body, such blocks came from the heap of whichever server
// thread read the request, and each of a server's 64 threads kept what its requests had freed (500
// failed logins with one-megabyte names left the database server 370 MB larger; the allocator gave
// it all back when asked to trim). A fixed bound holds however large the requests were.
void TuneMemoryAllocator();

inline constexpr int kOwnMappingBytes = 128 * 1024;
