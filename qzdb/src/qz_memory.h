// SQLite's memory for a short-lived reader: one arena in large pages.
//
// On a virtual machine the first touch of each fresh page of memory costs
// more than anything a short lookup computes (tens of microseconds a
// page), and SQLite touches a few hundred of them: reading the schema,
// its page cache, its statements. Given to SQLite before its first
// connection, this allocator serves it from an arena that the kernel backs
// with large (2 MiB) pages where it can, so those touches cost one fault,
// and keeps what SQLite frees in lists by size for the next request of
// that size. A request it cannot serve from the arena goes to malloc.
// For one thread only, and never given back before the process ends.
#pragma once

namespace qz {

// Makes SQLite allocate from the arena; false when SQLite refused (then it
// goes on with its own allocator). Call before anything else of SQLite.
bool sqlite_memory_in_large_pages();

}  // namespace qz
