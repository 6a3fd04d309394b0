// Exported calls: virtual memory. A region is reserved on a 64 KB boundary and committed,
// decommitted and protected page by page, as the platform's memory manager does it. Each region is
// a host mapping of its own: reserved pages are mapped without access, so that touching one faults
// as it does on the device, and a decommitted page reads as zeros once it is committed again.
// Regions belong to the process that reserved them and go with it.
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <vector>

#include "kernel.h"
#include "wince.h"

using namespace unit;

namespace {

constexpr uintptr_t kPage = 4096;
constexpr uintptr_t kGranularity = 64 * 1024;

struct Region {
  uint32_t process = 0;
  uintptr_t size = 0;
  std::vector<DWORD> pages;  // each page's protection; 0 while it is only reserved
};

struct VirtualMemory : Service {
  explicit VirtualMemory(Kernel&) {}
  ~VirtualMemory() override {
    for (auto& [base, region] : regions) ::munmap(reinterpret_cast<void*>(base), region.size);
  }
  void OnProcessExit(Process& process) override {
    for (auto it = regions.begin(); it != regions.end();) {
      if (it->second.process == process.id()) {
        ::munmap(reinterpret_cast<void*>(it->first), it->second.size);
        it = regions.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The caller's region that holds all of [begin, end), or null.
  std::pair<const uintptr_t, Region>* Holding(uintptr_t begin, uintptr_t end) {
    auto it = regions.upper_bound(begin);
    if (it == regions.begin()) return nullptr;
    --it;
    if (it->second.process != CurrentProcess()->id() || end > it->first + it->second.size) return nullptr;
    return &*it;
  }
  bool Overlaps(uintptr_t begin, uintptr_t end) const {
    auto it = regions.lower_bound(end);
    if (it == regions.begin()) return false;
    --it;
    return it->first + it->second.size > begin;
  }

  std::map<uintptr_t, Region> regions;
};

uintptr_t RoundDown(uintptr_t value, uintptr_t unit) { return value / unit * unit; }

// False when the rounding would pass the end of the address space.
bool RoundUp(uintptr_t value, uintptr_t unit, uintptr_t* rounded) {
  if (value > UINTPTR_MAX - (unit - 1)) return false;
  *rounded = RoundDown(value + unit - 1, unit);
  return true;
}

// One base protection, with PAGE_NOCACHE (which host memory needs no notice of) beside it.
bool IsProtection(DWORD protect) {
  switch (protect & ~static_cast<DWORD>(PAGE_NOCACHE)) {
    case PAGE_NOACCESS:
    case PAGE_READONLY:
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
    case PAGE_EXECUTE:
    case PAGE_EXECUTE_READ:
    case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY:
      return true;
    default:
      return false;
  }
}

int HostProtection(DWORD protect) {
  switch (protect & 0xFF) {
    case PAGE_READONLY:
      return PROT_READ;
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
      return PROT_READ | PROT_WRITE;
    case PAGE_EXECUTE:
    case PAGE_EXECUTE_READ:
      return PROT_READ | PROT_EXEC;
    case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY:
      return PROT_READ | PROT_WRITE | PROT_EXEC;
    default:
      return PROT_NONE;
  }
}

template <typename T>
T Fail(uint32_t error, T value) {
  SetError(error);
  return value;
}

// Maps a reserved range without access: at `want` (64 KB aligned) when it is given, otherwise
// wherever the host has room, aligned by mapping a granule more and giving back the ends.
uintptr_t MapReserved(uintptr_t want, uintptr_t size, uint32_t* error) {
  if (want) {
    void* at = ::mmap(reinterpret_cast<void*>(want), size, PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (at == MAP_FAILED || reinterpret_cast<uintptr_t>(at) != want) {
      if (at != MAP_FAILED) ::munmap(at, size);
      *error = ERROR_INVALID_ADDRESS;
      return 0;
    }
    return want;
  }
  if (size > UINTPTR_MAX - kGranularity) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return 0;
  }
  void* at = ::mmap(nullptr, size + kGranularity, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return 0;
  }
  uintptr_t start = reinterpret_cast<uintptr_t>(at);
  uintptr_t base = RoundDown(start + kGranularity - 1, kGranularity);
  if (base > start) ::munmap(at, base - start);
  uintptr_t end = start + size + kGranularity;
  if (end > base + size) ::munmap(reinterpret_cast<void*>(base + size), end - (base + size));
  return base;
}

// Commits the pages of [begin, end) of a region with `protect`. Pages committed before keep their
// contents; the others are fresh zeros.
bool Commit(std::pair<const uintptr_t, Region>& region, uintptr_t begin, uintptr_t end, DWORD protect) {
  void* at = reinterpret_cast<void*>(begin);
  if (::mprotect(at, end - begin, HostProtection(protect)) != 0) return false;
  for (uintptr_t page = begin; page < end; page += kPage) region.second.pages[(page - region.first) / kPage] = protect;
  return true;
}

}  // namespace

extern "C" {

LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect) {
  UNIT_CALL("VirtualAlloc");
  constexpr DWORD kKnown = MEM_COMMIT | MEM_RESERVE | MEM_TOP_DOWN;
  if (dwSize == 0 || (flAllocationType & ~kKnown) || !(flAllocationType & (MEM_COMMIT | MEM_RESERVE)) ||
      !IsProtection(flProtect))
    return Fail<LPVOID>(ERROR_INVALID_PARAMETER, nullptr);
  auto& memory = TheKernel().Get<VirtualMemory>();
  uintptr_t address = reinterpret_cast<uintptr_t>(lpAddress);
  uintptr_t last;
  if (address + dwSize < address || !RoundUp(address + dwSize, kPage, &last))
    return Fail<LPVOID>(ERROR_INVALID_PARAMETER, nullptr);

  // Committing pages of a region reserved before.
  if (lpAddress && !(flAllocationType & MEM_RESERVE)) {
    uintptr_t begin = RoundDown(address, kPage);
    auto* region = memory.Holding(begin, last);
    if (!region) return Fail<LPVOID>(ERROR_INVALID_ADDRESS, nullptr);
    if (!Commit(*region, begin, last, flProtect)) return Fail<LPVOID>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    return reinterpret_cast<LPVOID>(begin);
  }

  // A new region: reserved, and committed whole when asked (a commit without an address reserves
  // too).
  uintptr_t base = RoundDown(address, kGranularity);
  uintptr_t size = last - base;
  if (base && memory.Overlaps(base, base + size)) return Fail<LPVOID>(ERROR_INVALID_ADDRESS, nullptr);
  uint32_t error = 0;
  base = MapReserved(base, size, &error);
  if (!base) return Fail<LPVOID>(error, nullptr);
  Region region;
  region.process = CurrentProcess()->id();
  region.size = size;
  region.pages.assign(size / kPage, 0);
  auto& placed = *memory.regions.emplace(base, std::move(region)).first;
  if ((flAllocationType & MEM_COMMIT) && !Commit(placed, base, base + size, flProtect)) {
    ::munmap(reinterpret_cast<void*>(base), size);
    memory.regions.erase(base);
    return Fail<LPVOID>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  }
  return reinterpret_cast<LPVOID>(base);
}

BOOL WINAPI VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType) {
  UNIT_CALL("VirtualFree");
  auto& memory = TheKernel().Get<VirtualMemory>();
  uintptr_t address = reinterpret_cast<uintptr_t>(lpAddress);
  if (dwFreeType == MEM_RELEASE) {
    if (dwSize != 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    // An address inside a region is the wrong address; one of no region is no argument at all.
    if (!memory.Holding(address, address + 1)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    auto it = memory.regions.find(address);
    if (it == memory.regions.end()) return Fail(ERROR_INVALID_ADDRESS, FALSE);
    ::munmap(lpAddress, it->second.size);
    memory.regions.erase(it);
    return TRUE;
  }
  if (dwFreeType != MEM_DECOMMIT) return Fail(ERROR_INVALID_PARAMETER, FALSE);

  // Decommitting: the pages that hold [address, address + size), or with no size the rest of the
  // region. Pages that were not committed are no failure.
  uintptr_t begin = RoundDown(address, kPage);
  auto* region = memory.Holding(begin, begin + 1);
  if (!region) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  uintptr_t regionEnd = region->first + region->second.size;
  uintptr_t end = regionEnd;
  if (dwSize != 0 && (address + dwSize < address || !RoundUp(address + dwSize, kPage, &end) || end > regionEnd))
    return Fail(ERROR_INVALID_PARAMETER, FALSE);
  void* at = reinterpret_cast<void*>(begin);
  ::madvise(at, end - begin, MADV_DONTNEED);
  ::mprotect(at, end - begin, PROT_NONE);
  for (uintptr_t page = begin; page < end; page += kPage) region->second.pages[(page - region->first) / kPage] = 0;
  return TRUE;
}

BOOL WINAPI VirtualProtect(LPVOID lpAddress, SIZE_T dwSize, DWORD flNewProtect, PDWORD lpflOldProtect) {
  UNIT_CALL("VirtualProtect");
  if (!lpflOldProtect || dwSize == 0 || !IsProtection(flNewProtect)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  uintptr_t address = reinterpret_cast<uintptr_t>(lpAddress);
  uintptr_t begin = RoundDown(address, kPage);
  uintptr_t end;
  if (address + dwSize < address || !RoundUp(address + dwSize, kPage, &end)) return Fail(ERROR_INVALID_ADDRESS, FALSE);
  // Every page must be committed, and all in one region.
  auto* region = TheKernel().Get<VirtualMemory>().Holding(begin, end);
  if (!region) return Fail(ERROR_INVALID_ADDRESS, FALSE);
  for (uintptr_t page = begin; page < end; page += kPage)
    if (region->second.pages[(page - region->first) / kPage] == 0) return Fail(ERROR_INVALID_ADDRESS, FALSE);
  DWORD old = region->second.pages[(begin - region->first) / kPage];
  if (!Commit(*region, begin, end, flNewProtect)) return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  *lpflOldProtect = old;
  return TRUE;
}

}  // extern "C"
