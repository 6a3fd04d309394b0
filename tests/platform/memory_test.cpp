// Conformance of virtual memory (regions reserved, committed by pages, protected, decommitted and
// released) and of local blocks that change their size.
#include <cstdint>
#include <cstring>

#include "harness.h"

namespace {

constexpr SIZE_T kPage = 4096;
constexpr SIZE_T kGranule = 64 * 1024;

bool AllZero(const BYTE* bytes, SIZE_T count) {
  for (SIZE_T i = 0; i < count; ++i)
    if (bytes[i]) return false;
  return true;
}

}  // namespace

TEST_F(PlatformTest, ARegionIsReservedThenCommittedPageByPage) {
  BYTE* base = (BYTE*)VirtualAlloc(NULL, 4 * kGranule, MEM_RESERVE, PAGE_NOACCESS);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ((uintptr_t)base % kGranule, 0u) << "reservations start on a 64 KB boundary";

  // Two bytes across a page boundary commit both pages; the address comes back rounded down.
  EXPECT_EQ(VirtualAlloc(base + kPage - 1, 2, MEM_COMMIT, PAGE_READWRITE), base);
  EXPECT_TRUE(AllZero(base, 2 * kPage)) << "committed memory is zeroed";
  base[0] = 1;
  base[2 * kPage - 1] = 2;
  EXPECT_EQ(VirtualAlloc(base, kPage, MEM_COMMIT, PAGE_READWRITE), base) << "committing again keeps the contents";
  EXPECT_EQ(base[0], 1);

  DWORD old = 0;
  EXPECT_TRUE(VirtualProtect(base, 1, PAGE_READONLY, &old));
  EXPECT_EQ(old, (DWORD)PAGE_READWRITE);
  EXPECT_TRUE(VirtualProtect(base, kPage, PAGE_READWRITE, &old));
  EXPECT_EQ(old, (DWORD)PAGE_READONLY);

  // A decommitted page comes back as zeros; decommitting pages that were never committed is no
  // failure.
  EXPECT_TRUE(VirtualFree(base + kPage, kPage, MEM_DECOMMIT));
  EXPECT_TRUE(VirtualFree(base + 8 * kPage, 3 * kPage, MEM_DECOMMIT));
  EXPECT_EQ(VirtualAlloc(base + kPage, kPage, MEM_COMMIT, PAGE_READWRITE), base + kPage);
  EXPECT_EQ(base[2 * kPage - 1], 0);
  EXPECT_EQ(base[0], 1) << "the page before stayed committed";

  EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));

  // A commit without an address reserves too, its size rounded up to whole pages.
  BYTE* both = (BYTE*)VirtualAlloc(NULL, 10, MEM_COMMIT, PAGE_READWRITE);
  ASSERT_NE(both, nullptr);
  EXPECT_TRUE(AllZero(both, kPage));
  both[kPage - 1] = 7;
  EXPECT_TRUE(VirtualFree(both, 0, MEM_RELEASE));
}

TEST_F(PlatformTest, VirtualMemoryCallsRefuseWhatIsNotARegion) {
  static BYTE* s_region;
  static BYTE* s_released;
  s_region = (BYTE*)VirtualAlloc(NULL, kGranule, MEM_RESERVE, PAGE_NOACCESS);
  ASSERT_NE(s_region, nullptr);
  ASSERT_NE(VirtualAlloc(s_region, kPage, MEM_COMMIT, PAGE_READWRITE), nullptr);
  s_released = (BYTE*)VirtualAlloc(NULL, kGranule, MEM_RESERVE, PAGE_NOACCESS);
  ASSERT_TRUE(VirtualFree(s_released, 0, MEM_RELEASE));
  struct Case {
    const char* call;
    bool (*fails)();
    DWORD error;
  };
  const Case cases[] = {
      {"VirtualAlloc of no bytes", [] { return !VirtualAlloc(NULL, 0, MEM_COMMIT, PAGE_READWRITE); },
       ERROR_INVALID_PARAMETER},
      {"VirtualAlloc neither reserving nor committing", [] { return !VirtualAlloc(NULL, kPage, 0, PAGE_READWRITE); },
       ERROR_INVALID_PARAMETER},
      {"VirtualAlloc with no protection", [] { return !VirtualAlloc(NULL, kPage, MEM_COMMIT, 0); },
       ERROR_INVALID_PARAMETER},
      {"VirtualAlloc with two protections", [] { return !VirtualAlloc(NULL, kPage, MEM_COMMIT, PAGE_READONLY | PAGE_READWRITE); },
       ERROR_INVALID_PARAMETER},
      {"VirtualAlloc committing in a released region",
       [] { return !VirtualAlloc(s_released, kPage, MEM_COMMIT, PAGE_READWRITE); }, ERROR_INVALID_ADDRESS},
      {"VirtualAlloc committing past the region's end",
       [] { return !VirtualAlloc(s_region + kGranule - kPage, 2 * kPage, MEM_COMMIT, PAGE_READWRITE); },
       ERROR_INVALID_ADDRESS},
      {"VirtualAlloc reserving where a region is", [] { return !VirtualAlloc(s_region, kPage, MEM_RESERVE, PAGE_NOACCESS); },
       ERROR_INVALID_ADDRESS},
      {"VirtualFree releasing with a size", [] { return !VirtualFree(s_region, kGranule, MEM_RELEASE); },
       ERROR_INVALID_PARAMETER},
      {"VirtualFree releasing from inside a region", [] { return !VirtualFree(s_region + kPage, 0, MEM_RELEASE); },
       ERROR_INVALID_ADDRESS},
      {"VirtualFree releasing a released region", [] { return !VirtualFree(s_released, 0, MEM_RELEASE); },
       ERROR_INVALID_PARAMETER},
      {"VirtualFree decommitting past the region's end",
       [] { return !VirtualFree(s_region + kGranule - kPage, 2 * kPage, MEM_DECOMMIT); }, ERROR_INVALID_PARAMETER},
      {"VirtualFree decommitting and releasing at once", [] { return !VirtualFree(s_region, 0, MEM_DECOMMIT | MEM_RELEASE); },
       ERROR_INVALID_PARAMETER},
      {"VirtualProtect of a page only reserved",
       [] { DWORD old; return !VirtualProtect(s_region + kPage, kPage, PAGE_READONLY, &old); }, ERROR_INVALID_ADDRESS},
      {"VirtualProtect with no protection", [] { DWORD old; return !VirtualProtect(s_region, kPage, 0, &old); },
       ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0xDEADBEEF);
    EXPECT_TRUE(c.fails()) << c.call;
    EXPECT_EQ(GetLastError(), c.error) << c.call;
  }
  EXPECT_EQ(s_region[0], 0) << "the region is as it was";
  EXPECT_TRUE(VirtualFree(s_region, 0, MEM_RELEASE));
}

TEST_F(PlatformTest, ALocalBlockGrowsWhereItMayMove) {
  BYTE* block = (BYTE*)LocalAlloc(LMEM_FIXED, 16);
  ASSERT_NE(block, nullptr);
  memset(block, 0x5A, 16);

  // Shrinking stays in place; growing far needs LMEM_MOVEABLE, and a refusal leaves the block.
  EXPECT_EQ(LocalReAlloc(block, 8, 0), (HLOCAL)block);
  EXPECT_EQ(LocalSize(block), (SIZE_T)8);
  SetLastError(0xDEADBEEF);
  EXPECT_EQ(LocalReAlloc(block, 1024 * 1024, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(LocalSize(block), (SIZE_T)8);

  BYTE* grown = (BYTE*)LocalReAlloc(block, 1024 * 1024, LMEM_MOVEABLE | LMEM_ZEROINIT);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(LocalSize(grown), (SIZE_T)(1024 * 1024));
  EXPECT_EQ(grown[7], 0x5A) << "the contents move with the block";
  EXPECT_TRUE(AllZero(grown + 8, 1024 * 1024 - 8)) << "LMEM_ZEROINIT zeroes what was added";

  // The device's blocks are fixed, and one cannot be made moveable; the desktop's can.
  EXPECT_EQ(LocalReAlloc(grown, 0, LMEM_MODIFY | LMEM_MOVEABLE), PerPlatform<HLOCAL>(nullptr, grown));
  EXPECT_EQ(LocalFree(grown), nullptr);
}
