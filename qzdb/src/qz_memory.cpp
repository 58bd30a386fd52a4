// An arena in large pages, with free lists by size, behind SQLite's
// memory interface.
#include "qz_memory.h"

#include <sqlite3.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qz {
namespace {

constexpr std::size_t large_page = std::size_t{2} << 20;
constexpr std::size_t arena_size = 2 * large_page;
constexpr std::size_t header = 16;          // each block's size, before it
constexpr std::size_t step = 16;            // sizes are multiples of this
constexpr std::size_t largest_kept = 8192;  // larger blocks come from malloc
constexpr std::size_t classes = largest_kept / step + 1;

struct Arena {
    bool mapped = false;  // tried: begin is null when the mapping failed
    char* begin = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    void* free_lists[classes] = {};  // freed blocks of each size, linked through their first bytes
};
Arena arena;

std::size_t round_up(int n) {
    const std::size_t size = n <= 0 ? step : static_cast<std::size_t>(n);
    return (size + step - 1) / step * step;
}

bool in_arena(const void* p) {
    return arena.begin && static_cast<const char*>(p) >= arena.begin && static_cast<const char*>(p) < arena.end;
}

std::size_t& size_of(void* p) { return *reinterpret_cast<std::size_t*>(static_cast<char*>(p) - header); }

void map_arena() {
    arena.mapped = true;
    // More room than the arena, so that its large pages start on their boundary.
    void* mapped = mmap(nullptr, arena_size + large_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return;  // every request goes to malloc
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    char* aligned = reinterpret_cast<char*>((at + large_page - 1) / large_page * large_page);
    madvise(aligned, arena_size, MADV_HUGEPAGE);  // a hint: small pages where it is not taken
    arena.begin = arena.next = aligned;
    arena.end = aligned + arena_size;
}

void* allocate(int n) {
    const std::size_t size = round_up(n);
    if (!arena.mapped) map_arena();
    if (size <= largest_kept) {
        void*& list = arena.free_lists[size / step];
        if (list) {
            void* p = list;
            std::memcpy(&list, p, sizeof list);
            return p;
        }
    }
    // A larger block (the page cache's first slots come as one) is taken
    // from the arena too while there is room, but not kept when freed.
    if (arena.begin && static_cast<std::size_t>(arena.end - arena.next) >= header + size) {
        char* p = arena.next + header;
        arena.next += header + size;
        size_of(p) = size;
        return p;
    }
    char* block = static_cast<char*>(std::malloc(header + size));
    if (!block) return nullptr;
    size_of(block + header) = size;
    return block + header;
}

void release(void* p) {
    if (!p) return;
    if (!in_arena(p)) {
        std::free(static_cast<char*>(p) - header);
        return;
    }
    if (size_of(p) > largest_kept) return;
    void*& list = arena.free_lists[size_of(p) / step];
    std::memcpy(p, &list, sizeof list);
    list = p;
}

int block_size(void* p) { return p ? static_cast<int>(size_of(p)) : 0; }

void* reallocate(void* p, int n) {
    if (!p) return allocate(n);
    if (round_up(n) <= size_of(p)) return p;
    void* bigger = allocate(n);
    if (!bigger) return nullptr;
    std::memcpy(bigger, p, size_of(p));
    release(p);
    return bigger;
}

int rounded(int n) { return static_cast<int>(round_up(n)); }
int start(void*) { return SQLITE_OK; }
void stop(void*) {}

}  // namespace

bool sqlite_memory_in_large_pages() {
    static const sqlite3_mem_methods methods = {allocate, release, reallocate, block_size, rounded, start, stop, nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
}

}  // namespace qz
