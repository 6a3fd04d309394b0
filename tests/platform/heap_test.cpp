// Conformance of the heaps: the process heap, heaps of a program's own, their blocks and sizes.
#include <cstring>

#include "harness.h"

TEST_F(PlatformTest, TheProcessHeapIsOneAndKeepsItsBlocks) {
  HANDLE heap = GetProcessHeap();
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(GetProcessHeap(), heap);
  BYTE* zeroed = (BYTE*)HeapAlloc(heap, HEAP_ZERO_MEMORY, 100);
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, zeroed), (SIZE_T)100);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(zeroed[i], 0) << i;
  memset(zeroed, 0x5A, 100);

  // Growing keeps the contents and, with HEAP_ZERO_MEMORY, zeroes what was added.
  BYTE* grown = (BYTE*)HeapReAlloc(heap, HEAP_ZERO_MEMORY, zeroed, 300);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, grown), (SIZE_T)300);
  EXPECT_EQ(grown[99], 0x5A);
  EXPECT_EQ(grown[100], 0);
  EXPECT_EQ(grown[299], 0);
  // Shrinking in place always succeeds.
  EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, grown, 50), grown);
  EXPECT_EQ(HeapSize(heap, 0, grown), (SIZE_T)50);
  EXPECT_TRUE(HeapFree(heap, 0, grown));
  EXPECT_TRUE(HeapFree(heap, 0, NULL)) << "freeing nothing succeeds";
  void* empty = HeapAlloc(heap, 0, 0);
  ASSERT_NE(empty, nullptr) << "a block of no bytes is a block";
  EXPECT_EQ(HeapSize(heap, 0, empty), (SIZE_T)0);
  EXPECT_TRUE(HeapFree(heap, 0, empty));
}

TEST_F(PlatformTest, AHeapOfItsOwnHoldsItsBlocksUntilItIsDestroyed) {
  HANDLE heap = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);
  EXPECT_NE(heap, GetProcessHeap());
  void* blocks[8];
  for (int i = 0; i < 8; ++i) {
    blocks[i] = HeapAlloc(heap, 0, 1000 * (i + 1));
    ASSERT_NE(blocks[i], nullptr) << i;
    memset(blocks[i], i, 1000 * (i + 1));
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(HeapSize(heap, 0, blocks[i]), (SIZE_T)(1000 * (i + 1))) << i;
  EXPECT_TRUE(HeapFree(heap, 0, blocks[3]));
  EXPECT_TRUE(HeapDestroy(heap)) << "the blocks go with it";

  // A heap with a maximum cannot grow past it.
  HANDLE fixed = HeapCreate(0, 4096, 64 * 1024);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(HeapAlloc(fixed, 0, 4 * 1024 * 1024), nullptr);
  void* fits = HeapAlloc(fixed, 0, 1024);
  EXPECT_NE(fits, nullptr);
  EXPECT_TRUE(HeapDestroy(fixed));
}

TEST_F(PlatformTest, HeapCallsRefuseWhatIsNotTheirs) {
  UNIT_ONLY("the desktop's heap faults or corrupts itself on a block it does not hold");
  HANDLE heap = HeapCreate(0, 0, 0);
  HANDLE other = HeapCreate(0, 0, 0);
  void* block = HeapAlloc(heap, 0, 16);
  static int local;
  static HANDLE s_heap, s_other;
  static void* s_block;
  s_heap = heap, s_other = other, s_block = block;
  struct Case {
    const char* call;
    bool (*fails)();
    DWORD error;
  };
  const Case cases[] = {
      {"HeapFree of a block of another heap", [] { return !HeapFree(s_other, 0, s_block); }, ERROR_INVALID_PARAMETER},
      {"HeapFree of an address of no block", [] { return !HeapFree(s_heap, 0, &local); }, ERROR_INVALID_PARAMETER},
      {"HeapSize of an address of no block", [] { return HeapSize(s_heap, 0, &local) == (SIZE_T)-1; }, ERROR_INVALID_PARAMETER},
      {"HeapReAlloc of a block of another heap", [] { return !HeapReAlloc(s_other, 0, s_block, 32); }, ERROR_INVALID_PARAMETER},
      {"HeapReAlloc growing in place", [] { return !HeapReAlloc(s_heap, HEAP_REALLOC_IN_PLACE_ONLY, s_block, 4096); }, ERROR_NOT_ENOUGH_MEMORY},
      {"HeapAlloc of a heap that is not one", [] { return !HeapAlloc((HANDLE)0x1234, 0, 16); }, ERROR_INVALID_HANDLE},
      {"HeapAlloc with a flag it does not take", [] { return !HeapAlloc(s_heap, 0x100, 16); }, ERROR_INVALID_PARAMETER},
      {"HeapDestroy of the process heap", [] { return !HeapDestroy(GetProcessHeap()); }, ERROR_INVALID_PARAMETER},
      {"HeapCreate with an initial size over its maximum", [] { return !HeapCreate(0, 8192, 4096); }, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_TRUE(c.fails()) << c.call;
    EXPECT_EQ(GetLastError(), c.error) << c.call;
  }
  EXPECT_EQ(HeapSize(heap, 0, block), (SIZE_T)16) << "the block is still its heap's";
  EXPECT_TRUE(HeapDestroy(heap));
  EXPECT_FALSE(HeapFree(heap, 0, block)) << "a destroyed heap";
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  EXPECT_TRUE(HeapDestroy(other));
}
