// Conventional memory as a budget (see memory.h).  Each block carries a
// 16-byte header holding its size, which is also what the budget charges
// for it beyond the bytes asked for, like a DOS memory-control paragraph.
#include "platform/memory.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t DEFAULT_BUDGET_KB = 16384;
constexpr size_t HEADER_BYTES = 16;

uint64_t budget_bytes = 0;  // 0: not read from the environment yet
uint64_t used_bytes = 0;

uint64_t budget() {
    if (budget_bytes == 0) {
        uint32_t kb = DEFAULT_BUDGET_KB;
        if (const char* text = std::getenv("TANODRAW_MEMORY_KB")) {
            char* end = nullptr;
            unsigned long value = std::strtoul(text, &end, 10);
            if (end != text && *end == '\0' && value > 0 && value <= 4u * 1024 * 1024) kb = static_cast<uint32_t>(value);
        }
        budget_bytes = static_cast<uint64_t>(kb) * 1024;
    }
    return budget_bytes;
}

}  // namespace

void* dos_alloc(size_t bytes) {
    uint64_t cost = static_cast<uint64_t>(bytes) + HEADER_BYTES;
    if (used_bytes + cost > budget()) return nullptr;
    auto* block = static_cast<unsigned char*>(std::calloc(1, bytes + HEADER_BYTES));
    if (!block) return nullptr;
    std::memcpy(block, &cost, sizeof cost);
    used_bytes += cost;
    return block + HEADER_BYTES;
}

void dos_free(void* p) {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - HEADER_BYTES;
    uint64_t cost;
    std::memcpy(&cost, block, sizeof cost);
    used_bytes -= cost;
    std::free(block);
}

char* dos_strdup(const char* s) {
    if (!s) return nullptr;
    size_t n = std::strlen(s) + 1;
    char* copy = static_cast<char*>(dos_alloc(n));
    if (copy) std::memcpy(copy, s, n);
    return copy;
}

uint32_t dos_free_bytes() {
    uint64_t total = budget();
    uint64_t left = used_bytes >= total ? 0 : total - used_bytes;
    return left > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(left);
}

uint32_t dos_free_kb() { return dos_free_bytes() / 1024; }

bool dos_memory_probe(uint32_t bytes) { return used_bytes + bytes + HEADER_BYTES <= budget(); }

void dos_memory_set_budget_kb(uint32_t kb) { budget_bytes = static_cast<uint64_t>(kb) * 1024; }
