/*
 * Exercises the allocator's byte budget, headers included, through exhaustion and full release,
 * then string duplication.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Memory, BudgetRefusesWhenExhaustedAndRecoversOnFree) {
    dos_memory_set_budget_kb(1);
    std::vector<void*> blocks;
    while (void* p = dos_alloc(100)) blocks.push_back(p);
    // Eight blocks use 928 bytes, and the 96 left cannot hold another 116.
    EXPECT_EQ(blocks.size(), 1024u / 116u);  // 100 bytes plus the 16-byte header each
    EXPECT_FALSE(dos_memory_probe(100));
    dos_free(blocks.back());
    blocks.pop_back();
    EXPECT_TRUE(dos_memory_probe(100));
    for (void* p : blocks) dos_free(p);
    // Full only once the loop has returned all seven remaining blocks with their headers.
    EXPECT_EQ(dos_free_bytes(), 1024u);
    dos_memory_set_budget_kb(0);
}

TEST(Memory, StrdupCopiesAndNullStaysNull) {
    char* s = dos_strdup("ABC");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "ABC");
    dos_free(s);
    EXPECT_EQ(dos_strdup(nullptr), nullptr);
}
