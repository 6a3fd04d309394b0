// Exported calls: local memory. The platform's local memory is fixed: a block is its own address,
// and LocalReAlloc moves it only when the caller allows it with LMEM_MOVEABLE.
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "kernel.h"
#include "wince.h"

using namespace unit;

namespace {

// Local memory blocks, remembered so that a bad pointer handed to LocalFree fails instead of
// corrupting the host's heap.
struct LocalHeap : Service {
  explicit LocalHeap(Kernel&) {}
  ~LocalHeap() override {
    for (auto& [block, size] : blocks) std::free(block);
  }
  std::map<void*, size_t> blocks;
};

}  // namespace

extern "C" {

HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) {
  UNIT_CALL("LocalAlloc");
  if (uFlags & ~static_cast<UINT>(LMEM_ZEROINIT)) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* block = (uFlags & LMEM_ZEROINIT) ? std::calloc(1, uBytes ? uBytes : 1) : std::malloc(uBytes ? uBytes : 1);
  if (!block) {
    SetError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  TheKernel().Get<LocalHeap>().blocks[block] = uBytes;
  return block;
}

HLOCAL WINAPI LocalFree(HLOCAL hMem) {
  UNIT_CALL("LocalFree");
  if (!hMem) return nullptr;
  auto& blocks = TheKernel().Get<LocalHeap>().blocks;
  auto it = blocks.find(hMem);
  if (it == blocks.end()) {
    SetError(ERROR_INVALID_HANDLE);
    return hMem;
  }
  std::free(it->first);
  blocks.erase(it);
  return nullptr;
}

HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) {
  UNIT_CALL("LocalReAlloc");
  if (uFlags & ~static_cast<UINT>(LMEM_MOVEABLE | LMEM_ZEROINIT | LMEM_MODIFY)) {
    SetError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& blocks = TheKernel().Get<LocalHeap>().blocks;
  auto it = blocks.find(hMem);
  if (it == blocks.end()) {
    SetError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A fixed block has no attributes to change, and cannot be made moveable.
  if (uFlags & LMEM_MODIFY) {
    if (uFlags & LMEM_MOVEABLE) {
      SetError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    return hMem;
  }
  size_t old = it->second;
  void* block = hMem;
  if (uBytes > malloc_usable_size(hMem)) {
    if (!(uFlags & LMEM_MOVEABLE)) {
      SetError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    block = std::realloc(hMem, uBytes);
    if (!block) {
      SetError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    blocks.erase(it);
  }
  if ((uFlags & LMEM_ZEROINIT) && uBytes > old) std::memset(static_cast<char*>(block) + old, 0, uBytes - old);
  blocks[block] = uBytes;
  return block;
}

SIZE_T WINAPI LocalSize(HLOCAL hMem) {
  UNIT_CALL("LocalSize");
  auto& blocks = TheKernel().Get<LocalHeap>().blocks;
  auto it = blocks.find(hMem);
  if (it == blocks.end()) {
    SetError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return it->second;
}

}  // extern "C"
