// Digipad on the unit's screen: a full repaint of the keyboard and one key pressed and released,
// beside a plain 8-bit to RGB565 lookup loop over the same pixels, and the host time from a tap to
// the first key event that reaches the input panel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "gdi/palette_rows.h"
#include "unit/unit.h"
#include "wince.h"

namespace {

using Clock = std::chrono::steady_clock;

const CLSID kClsidDigipad = {0xA523DFC7, 0x1A7E, 0x4AF6, {0x99, 0x1A, 0x51, 0x0E, 0x75, 0x84, 0x78, 0x28}};

// Notes when the first call of a tap arrives.
class FirstEvent final : public IIMCallback {
 public:
  Clock::time_point first{};
  bool seen = false;
  STDMETHOD(QueryInterface)(REFIID, void** ppv) override {
    *ppv = this;
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return 1; }
  STDMETHOD_(ULONG, Release)() override { return 1; }
  STDMETHOD(SetImInfo)(IMINFO*) override { return S_OK; }
  STDMETHOD(SendVirtualKey)(BYTE, DWORD) override { return Note(); }
  STDMETHOD(SendCharEvents)(UINT, UINT, UINT, UINT*, UINT*) override { return Note(); }
  STDMETHOD(SendString)(BSTR, DWORD) override { return Note(); }

 private:
  HRESULT Note() {
    if (!seen) first = Clock::now(), seen = true;
    return S_OK;
  }
};

LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Digipad selected into a docked panel window of the calling (attached) thread.
struct Keyboard {
  Keyboard() : unit(Options()) {
    module = LoadLibraryW(u"Digipad.dll");
    auto getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(GetProcAddress(module, reinterpret_cast<LPCSTR>(1))));
    IClassFactory* factory = nullptr;
    getClassObject(kClsidDigipad, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    factory->CreateInstance(nullptr, IID_IInputMethod, reinterpret_cast<void**>(&method));
    factory->Release();
    WNDCLASSW wc{};
    wc.lpfnWndProc = PanelProc;
    wc.lpszClassName = u"BenchPanel";
    RegisterClassW(&wc);
    panel = CreateWindowExW(WS_EX_TOPMOST, u"BenchPanel", u"", WS_POPUP | WS_VISIBLE, 0, 319, 465, 161, nullptr,
                            nullptr, nullptr, nullptr);
    method->Select(panel);
    SIPINFO info{};
    info.cbSize = sizeof(info);
    info.rcSipRect = RECT{0, 319, 465, 480};
    method->ReceiveSipInfo(&info);
    method->RegisterCallback(&callback);
    method->Showing();
    window = WindowFromPoint(POINT{1, 320});
  }
  ~Keyboard() {
    method->Deselect();
    method->Release();
    DestroyWindow(panel);
    FreeLibrary(module);
  }
  static sim::UnitOptions Options() {
    sim::UnitOptions options;
    options.inputPanel = false;
    return options;
  }
  void Send(UINT msg, int x, int y) { SendMessageW(window, msg, 0, static_cast<LPARAM>(y << 16 | x)); }

  sim::Unit unit;
  HMODULE module = nullptr;
  IInputMethod* method = nullptr;
  HWND panel = nullptr;
  HWND window = nullptr;
  FirstEvent callback;
};

// The pixel path a benchmark runs on, for as long as it runs; one the processor lacks skips it.
class PathScope {
 public:
  PathScope(benchmark::State& state, unit::gdi::PixelPath path) : before_(unit::gdi::CurrentPixelPath()) {
    const unit::gdi::PixelPathInfo& info = unit::gdi::PixelPaths()[static_cast<size_t>(path)];
    used_ = unit::gdi::UsePixelPath(path);
    if (!used_) state.SkipWithError((std::string("skipped: this processor lacks ") + info.needs).c_str());
  }
  ~PathScope() { unit::gdi::UsePixelPath(before_); }
  bool used() const { return used_; }

 private:
  unit::gdi::PixelPath before_;
  bool used_ = false;
};

// A benchmark once for each pixel path (BM_KeyDraw/avx2), beside its one reference.
template <typename Fn>
bool RegisterEveryPath(const char* name, Fn fn) {
  for (const unit::gdi::PixelPathInfo& path : unit::gdi::PixelPaths())
    benchmark::RegisterBenchmark((std::string(name) + "/" + path.name).c_str(),
                                 [fn, p = path.path](benchmark::State& state) { fn(state, p); });
  return true;
}

void BM_KeyboardRepaint(benchmark::State& state) {
  Keyboard keyboard;
  for (auto _ : state) {
    InvalidateRect(keyboard.window, nullptr, FALSE);
    UpdateWindow(keyboard.window);
  }
  state.SetItemsProcessed(state.iterations() * 465 * 161);
}
BENCHMARK(BM_KeyboardRepaint);

// One key drawn pressed as the keyboard draws it: a device context of the keyboard window, the
// key's cell (31 x 32 pixels, the cell less its left column and top row) copied inverted from the
// layer image, the context released.
void BM_KeyDraw(benchmark::State& state, unit::gdi::PixelPath path) {
  PathScope scope(state, path);
  if (!scope.used()) return;
  Keyboard keyboard;
  HDC layer = CreateCompatibleDC(nullptr);
  HBITMAP image = LoadBitmapW(reinterpret_cast<HINSTANCE>(keyboard.module), MAKEINTRESOURCEW(500));
  HGDIOBJ old = SelectObject(layer, image);
  for (auto _ : state) {
    HDC dc = GetDC(keyboard.window);
    BitBlt(dc, 34, 63, 31, 32, layer, 34, 63 + 166, NOTSRCCOPY);
    ReleaseDC(keyboard.window, dc);
  }
  state.SetItemsProcessed(state.iterations() * 31 * 32);
  SelectObject(layer, old);
  DeleteObject(image);
  DeleteDC(layer);
}
const bool g_keyDraw = RegisterEveryPath("BM_KeyDraw", BM_KeyDraw);

// A tap on a key that is neither latching nor a character of the Cyrillic layer: the key is drawn
// pressed at the button-down and released at the button-up, with its two key events between.
void BM_KeyPressAndRelease(benchmark::State& state, unit::gdi::PixelPath path) {
  PathScope scope(state, path);
  if (!scope.used()) return;
  Keyboard keyboard;
  for (auto _ : state) {
    keyboard.Send(WM_LBUTTONDOWN, 346, 144);  // the left arrow
    keyboard.Send(WM_LBUTTONUP, 346, 144);
  }
  state.SetItemsProcessed(state.iterations() * 2 * 31 * 32);
}
const bool g_keyPress = RegisterEveryPath("BM_KeyPressAndRelease", BM_KeyPressAndRelease);

// The reference: the same pixels through a 256-entry palette, no platform in between. A key is
// a cell of rows within the layer image (rows of 464 bytes) and the window's surface (465 pixels).
void PlainLoop(benchmark::State& state, int width, int height, int copies, int sourceStride, int targetStride) {
  std::vector<uint8_t> source(static_cast<size_t>(sourceStride) * height);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint16_t> palette(256), target(static_cast<size_t>(targetStride) * height);
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(i * 0x0101);
  for (auto _ : state) {
    for (int c = 0; c < copies; ++c)
      for (int y = 0; y < height; ++y) {
        const uint8_t* from = source.data() + static_cast<size_t>(y) * sourceStride;
        uint16_t* to = target.data() + static_cast<size_t>(y) * targetStride;
        for (int x = 0; x < width; ++x) to[x] = palette[from[x]];
      }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * copies * width * height);
}
void BM_PlainLoopKeyboard(benchmark::State& state) { PlainLoop(state, 465, 161, 1, 465, 465); }
void BM_PlainLoopKey(benchmark::State& state) { PlainLoop(state, 31, 32, 1, 464, 465); }
void BM_PlainLoopKeyPressAndRelease(benchmark::State& state) { PlainLoop(state, 31, 32, 2, 464, 465); }
BENCHMARK(BM_PlainLoopKeyboard);
BENCHMARK(BM_PlainLoopKey);
BENCHMARK(BM_PlainLoopKeyPressAndRelease);

// Host time from the button-down of a tap to the first call that reaches the input panel.
void BM_TapToFirstKeyEvent(benchmark::State& state) {
  Keyboard keyboard;
  for (auto _ : state) {
    keyboard.callback.seen = false;
    const Clock::time_point start = Clock::now();
    keyboard.Send(WM_LBUTTONDOWN, 49, 78);  // a
    keyboard.Send(WM_LBUTTONUP, 49, 78);
    state.SetIterationTime(std::chrono::duration<double>(keyboard.callback.first - start).count());
  }
}
BENCHMARK(BM_TapToFirstKeyEvent)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
