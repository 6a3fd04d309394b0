// The keyboard's paint: BitBlt of its 462 x 161 image from an 8-bit palettized bitmap onto a
// 16-bit window surface, copied (SRCCOPY) and inverted (NOTSRCCOPY), each beside the plain
// loop that does the same work by hand: a 256-entry table of converted palette entries and one
// lookup per pixel. And fills of a whole 800 x 480 surface through PatBlt, FillRect and the
// surface itself, beside a plain memset of as many bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "gdi/gdi.h"
#include "gdi/surface.h"
#include "kernel/kernel.h"
#include "wince.h"

namespace {

constexpr int kWidth = 462, kImageHeight = 330, kHeight = 161;

// A layer image as a bitmap resource holds it: 8 bits, 256 palette entries, rows bottom-up.
std::vector<uint8_t> LayerDib() {
  const size_t stride = (kWidth + 3) & ~3;
  std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + stride * kImageHeight);
  const BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), kWidth, kImageHeight, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
  std::memcpy(dib.data(), &header, sizeof header);
  auto* palette = reinterpret_cast<RGBQUAD*>(dib.data() + sizeof header);
  for (int i = 0; i < 256; ++i)
    palette[i] = RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 3), 0};
  uint8_t* bits = dib.data() + sizeof header + 256 * sizeof(RGBQUAD);
  for (size_t i = 0; i < stride * kImageHeight; ++i) bits[i] = static_cast<uint8_t>((i * 31) ^ (i >> 9));
  return dib;
}

struct Fixture {
  unit::Kernel kernel;
  unit::Attachment self{kernel, u"bench.exe"};
  std::vector<uint8_t> dib = LayerDib();
  std::shared_ptr<unit::gdi::Surface> window = std::make_shared<unit::gdi::Surface>(465, 161);
  HBITMAP bitmap = unit::gdi::CreateBitmapFromDib(dib.data(), dib.size());
  HDC memory = CreateCompatibleDC(NULL);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HDC windowDc = unit::gdi::CreateSurfaceDc(window, POINT{0, 0}, RECT{0, 0, 465, 161});

  ~Fixture() {
    unit::gdi::DeleteSurfaceDc(windowDc);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
};

void BlitBenchmark(benchmark::State& state, DWORD rop) {
  Fixture f;
  for (auto _ : state) {
    BitBlt(f.windowDc, 0, 0, kWidth, kHeight, f.memory, 0, 166, rop);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// One lookup per pixel; kept out of line so that both references run the same code.
[[gnu::noinline]] void LookupRows(const uint16_t* table, const uint8_t* bits, size_t stride, unit::gdi::Surface& window) {
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* src = bits + stride * (kImageHeight - 1 - (166 + y));
    uint16_t* dst = window.row(y);
    for (int x = 0; x < kWidth; ++x) dst[x] = table[src[x]];
  }
}

// The same pixels by hand: rows 166 to 326 of the image (stored bottom-up) through a table of
// the palette converted to RGB565 (r >> 3, g >> 2, b >> 3), complemented for the inversion.
void ReferenceBenchmark(benchmark::State& state, bool invert) {
  const std::vector<uint8_t> dib = LayerDib();
  const auto* palette = reinterpret_cast<const RGBQUAD*>(dib.data() + sizeof(BITMAPINFOHEADER));
  const uint8_t* bits = dib.data() + sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
  const size_t stride = (kWidth + 3) & ~3;
  unit::gdi::Surface window(465, 161);
  for (auto _ : state) {
    uint16_t table[256];
    for (int i = 0; i < 256; ++i) {
      const uint16_t v = static_cast<uint16_t>(((palette[i].rgbRed >> 3) << 11) | ((palette[i].rgbGreen >> 2) << 5) |
                                               (palette[i].rgbBlue >> 3));
      table[i] = invert ? static_cast<uint16_t>(~v) : v;
    }
    LookupRows(table, bits, stride, window);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_BitBlt8To565_SRCCOPY(benchmark::State& state) { BlitBenchmark(state, SRCCOPY); }
void BM_Reference8To565_Copy(benchmark::State& state) { ReferenceBenchmark(state, false); }
void BM_BitBlt8To565_NOTSRCCOPY(benchmark::State& state) { BlitBenchmark(state, NOTSRCCOPY); }
void BM_Reference8To565_Invert(benchmark::State& state) { ReferenceBenchmark(state, true); }

// A whole screen-sized surface filled with a colour whose two bytes differ (so that no call
// can turn it into a memset of one byte value).
constexpr int kScreenWidth = 800, kScreenHeight = 480;
constexpr COLORREF kFillColor = RGB(0x12, 0x34, 0x56);

struct ScreenFixture {
  unit::Kernel kernel;
  unit::Attachment self{kernel, u"bench.exe"};
  std::shared_ptr<unit::gdi::Surface> surface = std::make_shared<unit::gdi::Surface>(kScreenWidth, kScreenHeight);
  HDC dc = unit::gdi::CreateSurfaceDc(surface, POINT{0, 0}, RECT{0, 0, kScreenWidth, kScreenHeight});
  HBRUSH brush = CreateSolidBrush(kFillColor);
  HGDIOBJ old = SelectObject(dc, brush);
  ~ScreenFixture() {
    SelectObject(dc, old);
    DeleteObject(brush);
    unit::gdi::DeleteSurfaceDc(dc);
  }
};

void BM_PatBlt800x480(benchmark::State& state) {
  ScreenFixture f;
  for (auto _ : state) {
    PatBlt(f.dc, 0, 0, kScreenWidth, kScreenHeight, PATCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 2);
}

void BM_FillRect800x480(benchmark::State& state) {
  ScreenFixture f;
  const RECT all{0, 0, kScreenWidth, kScreenHeight};
  for (auto _ : state) {
    FillRect(f.dc, &all, f.brush);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 2);
}

void BM_SurfaceFill800x480(benchmark::State& state) {
  unit::gdi::Surface surface(kScreenWidth, kScreenHeight);
  for (auto _ : state) {
    surface.Fill(0x11A6);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 2);
}

// The reference: memset of the same number of bytes.
void BM_PlainMemset800x480(benchmark::State& state) {
  std::vector<uint16_t> pixels(kScreenWidth * kScreenHeight);
  for (auto _ : state) {
    std::memset(pixels.data(), 0x5A, pixels.size() * 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * 2);
}

BENCHMARK(BM_PatBlt800x480);
BENCHMARK(BM_FillRect800x480);
BENCHMARK(BM_SurfaceFill800x480);
BENCHMARK(BM_PlainMemset800x480);

BENCHMARK(BM_BitBlt8To565_SRCCOPY);
BENCHMARK(BM_Reference8To565_Copy);
BENCHMARK(BM_BitBlt8To565_NOTSRCCOPY);
BENCHMARK(BM_Reference8To565_Invert);

}  // namespace

BENCHMARK_MAIN();
