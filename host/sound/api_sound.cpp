// Exported calls: MessageBeep and PlaySoundW. The unit has no audio device; a sound that would
// play is a line of the debug output of the calling program, "sound: alias NAME" or
// "sound: file PATH" (or "sound: memory"), and a sound played synchronously takes its length in
// unit time, read from the waveform's header, before the call returns.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/storage.h"
#include "kernel/kernel.h"
#include "kernel/text.h"
#include "wince.h"

using namespace unit;

namespace {

// The system's event sounds, which MessageBeep's types name.
const char16_t* const kAliases[] = {u"SystemDefault", u"SystemAsterisk", u"SystemExclamation", u"SystemHand",
                                    u"SystemQuestion"};

void Record(const std::u16string& what) {
  Thread& thread = *CurrentThread();
  Kernel& kernel = TheKernel();
  kernel.log().Append(LogLine{kernel.Now(), thread.process().id(), thread.id(), thread.process().processName(),
                              u"sound: " + what});
}

uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// The length in milliseconds of a RIFF waveform of `size` bytes, or false when it is none.
bool WaveLength(const uint8_t* data, size_t size, uint32_t* ms) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
  uint32_t bytesPerSecond = 0;
  for (size_t at = 12; at + 8 <= size;) {
    const uint32_t length = Read32(data + at + 4);
    if (std::memcmp(data + at, "fmt ", 4) == 0 && length >= 16 && at + 8 + 16 <= size)
      bytesPerSecond = Read32(data + at + 8 + 8);
    if (std::memcmp(data + at, "data", 4) == 0) {
      if (bytesPerSecond == 0) return false;
      *ms = static_cast<uint32_t>(static_cast<uint64_t>(length) * 1000 / bytesPerSecond);
      return true;
    }
    at += 8 + length + (length & 1);
  }
  return false;
}

// The length of a waveform file of the storage, or false when it is not there or none.
bool FileLength(std::u16string_view path, uint32_t* ms) {
  Storage::Resolved file = TheKernel().Get<Storage>().Resolve(path);
  if (file.error || !file.exists || file.directory) return false;
  int fd = ::open(file.host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<uint8_t> head(64 * 1024);
  ssize_t n = ::read(fd, head.data(), head.size());
  ::close(fd);
  return n > 0 && WaveLength(head.data(), static_cast<size_t>(n), ms);
}

bool IsAlias(std::u16string_view name) {
  for (const char16_t* alias : kAliases)
    if (EqualsNoCase(alias, name)) return true;
  return false;
}

BOOL Play(const std::u16string& what, uint32_t ms, bool async) {
  Record(what);
  if (!async && ms) Sleep(ms);
  return TRUE;
}

}  // namespace

extern "C" {

BOOL WINAPI MessageBeep(UINT uType) {
  UNIT_CALL("MessageBeep");
  // Each type plays its event sound; any other plays the default one, as the device does when
  // it cannot play the one asked for. The call returns as the sound begins.
  const char16_t* alias = u"SystemDefault";
  switch (uType) {
    case MB_ICONASTERISK:
      alias = u"SystemAsterisk";
      break;
    case MB_ICONEXCLAMATION:
      alias = u"SystemExclamation";
      break;
    case MB_ICONHAND:
      alias = u"SystemHand";
      break;
    case MB_ICONQUESTION:
      alias = u"SystemQuestion";
      break;
    default:
      break;
  }
  return Play(std::u16string(u"alias ") + alias, 0, true);
}

BOOL WINAPI PlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound) {
  UNIT_CALL("PlaySoundW");
  constexpr DWORD kKnown =
      SND_ASYNC | SND_NODEFAULT | SND_MEMORY | SND_LOOP | SND_NOSTOP | SND_NOWAIT | SND_ALIAS | SND_FILENAME;
  const bool async = (fdwSound & SND_ASYNC) != 0;
  // No resources (hmod), one kind of name at a time, and a loop only of a sound played in the
  // background.
  if ((fdwSound & ~kKnown) || hmod || ((fdwSound & SND_ALIAS) && (fdwSound & (SND_FILENAME | SND_MEMORY))) ||
      ((fdwSound & SND_FILENAME) && (fdwSound & SND_MEMORY)) || ((fdwSound & SND_LOOP) && !async)) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!pszSound) return TRUE;  // stops what plays: the unit plays nothing that lasts
  const bool noDefault = (fdwSound & SND_NODEFAULT) != 0;
  uint32_t ms = 0;
  if (fdwSound & SND_MEMORY) {
    // The image's own RIFF header says how long it is.
    const auto* image = reinterpret_cast<const uint8_t*>(pszSound);
    if (std::memcmp(image, "RIFF", 4) == 0 && WaveLength(image, Read32(image + 4) + 8, &ms))
      return Play(u"memory", ms, async);
  } else {
    const std::u16string_view name = View(pszSound);
    // Without SND_FILENAME a name is an event's first, then a file's.
    if (!(fdwSound & SND_FILENAME) && IsAlias(name)) return Play(u"alias " + std::u16string(name), 0, async);
    if (!(fdwSound & SND_ALIAS) && FileLength(name, &ms)) return Play(u"file " + std::u16string(name), ms, async);
  }
  if (noDefault) {
    SetError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return Play(u"alias SystemDefault", 0, async);
}

}  // extern "C"
