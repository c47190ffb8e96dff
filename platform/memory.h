// Conventional DOS memory as a budget: every record and string of the
// program is allocated here, so that free memory, failed allocations and
// "memory is low" behave as on DOS.  The budget is TANODRAW_MEMORY_KB
// kilobytes (default 16384); it counts the bytes asked for plus a 16-byte
// block header, as the DOS heap rounds to paragraphs.
#pragma once
#include <cstddef>
#include <cstdint>

void* dos_alloc(size_t bytes);          // zero-filled; nullptr when the budget is exhausted
void dos_free(void* block);             // nullptr is ignored
char* dos_strdup(const char* s);        // nullptr when s is null or memory is exhausted
uint32_t dos_free_bytes();
uint32_t dos_free_kb();
bool dos_memory_probe(uint32_t bytes);  // could a block of that size be allocated now
void dos_memory_set_budget_kb(uint32_t kb);  // for tests; 0 restores the environment's budget
