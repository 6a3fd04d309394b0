// Exported calls: heaps. Each process has its own process heap, made on first use; a heap of
// HeapCreate lives until HeapDestroy or its process's end. Blocks are remembered by heap, so that a
// pointer handed to the wrong heap fails instead of corrupting the host's.
#include <cstdlib>
#include <cstring>
#include <map>

#include "kernel.h"
#include "wince.h"

using namespace unit;

namespace {

constexpr DWORD kCreateFlags = HEAP_NO_SERIALIZE;
constexpr DWORD kAllocFlags = HEAP_NO_SERIALIZE | HEAP_ZERO_MEMORY;
constexpr DWORD kReAllocFlags = kAllocFlags | HEAP_REALLOC_IN_PLACE_ONLY;
constexpr SIZE_T kPage = 4096;

struct Heap {
  uint32_t process = 0;
  bool processHeap = false;
  SIZE_T maximum = 0;  // 0: grows as far as memory goes
  SIZE_T used = 0;
  std::map<void*, SIZE_T> blocks;
};

struct Heaps : Service {
  explicit Heaps(Kernel&) {}
  ~Heaps() override {
    for (auto& [token, heap] : heaps) Release(heap);
  }
  void OnProcessExit(Process& process) override {
    for (auto it = heaps.begin(); it != heaps.end();) {
      if (it->second.process == process.id()) {
        Release(it->second);
        it = heaps.erase(it);
      } else {
        ++it;
      }
    }
  }
  static void Release(Heap& heap) {
    for (auto& [block, size] : heap.blocks) std::free(block);
    heap.blocks.clear();
  }

  // Heap handles are tokens of their own, not kernel handles, as on the platform.
  HANDLE Add(Heap heap) {
    next += 0x10;
    heaps.emplace(next, std::move(heap));
    return reinterpret_cast<HANDLE>(next);
  }
  Heap* Find(HANDLE handle) {
    auto it = heaps.find(reinterpret_cast<uintptr_t>(handle));
    if (it == heaps.end() || it->second.process != CurrentProcess()->id()) return nullptr;
    return &it->second;
  }
  HANDLE ProcessHeap() {
    const uint32_t process = CurrentProcess()->id();
    for (auto& [token, heap] : heaps)
      if (heap.process == process && heap.processHeap) return reinterpret_cast<HANDLE>(token);
    Heap heap;
    heap.process = process;
    heap.processHeap = true;
    return Add(std::move(heap));
  }

  std::map<uintptr_t, Heap> heaps;
  uintptr_t next = 0x00480000;
};

Heap* FindHeap(HANDLE handle) {
  Heap* heap = TheKernel().Get<Heaps>().Find(handle);
  if (!heap) SetError(ERROR_INVALID_HANDLE);
  return heap;
}

bool Fits(const Heap& heap, SIZE_T used, SIZE_T bytes) {
  return heap.maximum == 0 || (bytes <= heap.maximum && used <= heap.maximum - bytes);
}

}  // namespace

extern "C" {

HANDLE WINAPI GetProcessHeap(void) {
  UNIT_CALL("GetProcessHeap");
  return TheKernel().Get<Heaps>().ProcessHeap();
}

HANDLE WINAPI HeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize) {
  UNIT_CALL("HeapCreate");
  if ((flOptions & ~kCreateFlags) || (dwMaximumSize && dwInitialSize > dwMaximumSize)) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Heap heap;
  heap.process = CurrentProcess()->id();
  heap.maximum = dwMaximumSize ? (dwMaximumSize + kPage - 1) / kPage * kPage : 0;
  return TheKernel().Get<Heaps>().Add(std::move(heap));
}

BOOL WINAPI HeapDestroy(HANDLE hHeap) {
  UNIT_CALL("HeapDestroy");
  Heap* heap = FindHeap(hHeap);
  if (!heap) return FALSE;
  if (heap->processHeap) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Heaps::Release(*heap);
  TheKernel().Get<Heaps>().heaps.erase(reinterpret_cast<uintptr_t>(hHeap));
  return TRUE;
}

LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes) {
  UNIT_CALL("HeapAlloc");
  Heap* heap = FindHeap(hHeap);
  if (!heap) return nullptr;
  if (dwFlags & ~kAllocFlags) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* block = Fits(*heap, heap->used, dwBytes)
                    ? ((dwFlags & HEAP_ZERO_MEMORY) ? std::calloc(1, dwBytes ? dwBytes : 1) : std::malloc(dwBytes ? dwBytes : 1))
                    : nullptr;
  if (!block) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  heap->blocks[block] = dwBytes;
  heap->used += dwBytes;
  return block;
}

LPVOID WINAPI HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes) {
  UNIT_CALL("HeapReAlloc");
  Heap* heap = FindHeap(hHeap);
  if (!heap) return nullptr;
  auto it = heap->blocks.find(lpMem);
  if ((dwFlags & ~kReAllocFlags) || it == heap->blocks.end()) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const SIZE_T old = it->second;
  // A block shrinks where it is; it grows in place only as far as it already reaches, which the
  // host's allocator cannot promise beyond its size.
  if (dwBytes <= old) {
    it->second = dwBytes;
    heap->used -= old - dwBytes;
    return lpMem;
  }
  if ((dwFlags & HEAP_REALLOC_IN_PLACE_ONLY) || !Fits(*heap, heap->used - old, dwBytes)) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* block = std::realloc(lpMem, dwBytes);
  if (!block) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (dwFlags & HEAP_ZERO_MEMORY) std::memset(static_cast<char*>(block) + old, 0, dwBytes - old);
  heap->blocks.erase(it);
  heap->blocks[block] = dwBytes;
  heap->used += dwBytes - old;
  return block;
}

BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem) {
  UNIT_CALL("HeapFree");
  Heap* heap = FindHeap(hHeap);
  if (!heap) return FALSE;
  if (!lpMem) return TRUE;
  auto it = heap->blocks.find(lpMem);
  if ((dwFlags & ~static_cast<DWORD>(HEAP_NO_SERIALIZE)) || it == heap->blocks.end()) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  heap->used -= it->second;
  std::free(it->first);
  heap->blocks.erase(it);
  return TRUE;
}

SIZE_T WINAPI HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem) {
  UNIT_CALL("HeapSize");
  Heap* heap = FindHeap(hHeap);
  if (!heap) return static_cast<SIZE_T>(-1);
  auto it = heap->blocks.find(const_cast<LPVOID>(lpMem));
  if ((dwFlags & ~static_cast<DWORD>(HEAP_NO_SERIALIZE)) || it == heap->blocks.end()) {
    SetError(ERROR_INVALID_PARAMETER);
    return static_cast<SIZE_T>(-1);
  }
  return it->second;
}

}  // extern "C"
