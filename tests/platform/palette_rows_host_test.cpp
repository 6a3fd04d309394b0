// The row loops behind 8-bit to 16-bit blits: each path this processor has gives the table's
// pixels for rows of every length its steps distinguish, bottom-up sources included, and writes
// nothing beyond the rows; a path the processor lacks is never chosen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/palette_rows.h"

using unit::gdi::PaletteRowsFn;
using unit::gdi::PaletteTable16;
using unit::gdi::PixelPathInfo;

namespace {

class PaletteRows : public testing::TestWithParam<PixelPathInfo> {};

std::string PathName(const testing::TestParamInfo<PixelPathInfo>& info) { return info.param.name; }

}  // namespace

// Each path on its own, and PaletteRows once the path is the current one.
TEST_P(PaletteRows, GivesTheTablePixelsWithinTheRowsOnly) {
  const PixelPathInfo& path = GetParam();
  if (!path.rows) GTEST_SKIP() << "this processor lacks " << path.needs;
  const unit::gdi::PixelPath before = unit::gdi::CurrentPixelPath();
  ASSERT_TRUE(unit::gdi::UsePixelPath(path.path));
  // Values whose two bytes differ and that differ between the halves of the table, so a byte taken
  // from the wrong half or the wrong byte plane shows.
  PaletteTable16 table;
  for (int i = 0; i < 256; ++i) table.Set(i, static_cast<uint16_t>((i * 0x9E37u + 0x1234u) & 0xFFFF));
  constexpr int kRows = 3, kSourceStride = 200, kTargetStride = 400;  // target stride in bytes
  constexpr uint16_t kUntouched = 0xBEEF;
  std::vector<uint8_t> source(kSourceStride * kRows);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37 + 11);

  for (const auto& [name, loop] : {std::pair{"alone", path.rows}, std::pair{"chosen", &unit::gdi::PaletteRows}})
    for (int width : {0, 1, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 150})
      for (bool bottomUp : {false, true})
        for (uint16_t flip : {uint16_t{0}, uint16_t{0xFFFF}}) {
          std::vector<uint16_t> target(kTargetStride / 2 * kRows, kUntouched);
          // Bottom-up: the first row handed over is the last in memory and the step is negative.
          const uint8_t* first = source.data() + 5 + (bottomUp ? kSourceStride * (kRows - 1) : 0);
          const ptrdiff_t step = bottomUp ? -kSourceStride : kSourceStride;
          uint8_t* to = reinterpret_cast<uint8_t*>(target.data() + 7);
          loop(table, flip, first, step, to, kTargetStride, width, kRows);

          std::vector<uint16_t> expected(target.size(), kUntouched);
          for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < width; ++x)
              expected[y * kTargetStride / 2 + 7 + x] = table.values[first[y * step + x]] ^ flip;
          EXPECT_EQ(target, expected) << name << ", " << width << " pixels, " << (bottomUp ? "bottom-up" : "top-down")
                                      << ", flip " << flip;
        }
  unit::gdi::UsePixelPath(before);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, PaletteRows, testing::ValuesIn(unit::gdi::PixelPaths().begin(),
                                                                   unit::gdi::PixelPaths().end()),
                         PathName);

TEST(PixelPaths, APathTheProcessorLacksCannotBeChosen) {
  for (const PixelPathInfo& path : unit::gdi::PixelPaths()) {
    const unit::gdi::PixelPath before = unit::gdi::CurrentPixelPath();
    EXPECT_EQ(unit::gdi::UsePixelPath(path.path), path.rows != nullptr) << path.name;
    if (!path.rows) EXPECT_EQ(unit::gdi::CurrentPixelPath(), before) << path.name;
    unit::gdi::UsePixelPath(before);
    EXPECT_EQ(unit::gdi::FindPixelPath(path.name), &path);
  }
  EXPECT_EQ(unit::gdi::FindPixelPath("mmx"), nullptr);
  EXPECT_NE(unit::gdi::PixelPaths().front().rows, nullptr) << "the portable loop is everywhere";
}
