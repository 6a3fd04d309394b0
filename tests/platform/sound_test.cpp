// Conformance of the sound calls: what they take and refuse, and on the unit, which has no audio,
// the debug line each sound makes and the unit time a sound played to its end takes.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace {

// A waveform of `ms` milliseconds: 8000 samples a second of 8 bits, one channel.
std::vector<BYTE> Wave(DWORD ms) {
  const DWORD data = 8 * ms;
  std::vector<BYTE> wave(44 + data, 0x80);
  auto put32 = [&](size_t at, DWORD value) { memcpy(&wave[at], &value, 4); };
  auto put16 = [&](size_t at, WORD value) { memcpy(&wave[at], &value, 2); };
  memcpy(&wave[0], "RIFF", 4);
  put32(4, 36 + data);
  memcpy(&wave[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);     // PCM
  put16(22, 1);     // one channel
  put32(24, 8000);  // samples a second
  put32(28, 8000);  // bytes a second
  put16(32, 1);
  put16(34, 8);
  memcpy(&wave[36], "data", 4);
  put32(40, data);
  return wave;
}

WString LastLine() {
  std::vector<WString> lines = DebugLines();
  return lines.empty() ? WString() : lines.back();
}

}  // namespace

TEST_F(PlatformTest, BeepsAndStoppingNeedNoSound) {
  EXPECT_TRUE(MessageBeep(MB_OK));
  EXPECT_TRUE(MessageBeep(0xFFFFFFFF));
  EXPECT_TRUE(PlaySoundW(NULL, NULL, 0)) << "stopping what plays";
}

TEST_F(PlatformTest, EachSoundIsALineOfTheDebugOutputAndTakesItsTime) {
  UNIT_ONLY("the unit's sounds are lines of its debug output, on its clock");
  const WString folder = ScratchFolder();
  const WString chime = folder + TEXT("\\Chime.wav");
  std::vector<BYTE> wave = Wave(1500);
  HANDLE file = CreateFileW(chime.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
  DWORD done;
  ASSERT_TRUE(WriteFile(file, wave.data(), (DWORD)wave.size(), &done, NULL));
  CloseHandle(file);
  const WString notWave = folder + TEXT("\\Notes.txt");
  file = CreateFileW(notWave.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
  ASSERT_TRUE(WriteFile(file, "not a sound", 11, &done, NULL));
  CloseHandle(file);

  struct Case {
    const char* what;
    BOOL (*play)(const WCHAR* chime, const WCHAR* notWave);
    const WCHAR* line;  // "file" is followed by the chime's path
    DWORD ms;           // unit time the call takes
  };
  const Case cases[] = {
      {"MessageBeep(MB_ICONHAND)", [](const WCHAR*, const WCHAR*) { return MessageBeep(MB_ICONHAND); },
       TEXT("sound: alias SystemHand"), 0},
      {"MessageBeep(MB_ICONQUESTION)", [](const WCHAR*, const WCHAR*) { return MessageBeep(MB_ICONQUESTION); },
       TEXT("sound: alias SystemQuestion"), 0},
      {"MessageBeep(0xFFFFFFFF)", [](const WCHAR*, const WCHAR*) { return MessageBeep(0xFFFFFFFF); },
       TEXT("sound: alias SystemDefault"), 0},
      {"an event's alias",
       [](const WCHAR*, const WCHAR*) { return PlaySoundW(TEXT("systemexclamation"), NULL, SND_ALIAS | SND_ASYNC); },
       TEXT("sound: alias systemexclamation"), 0},
      {"a file to its end", [](const WCHAR* c, const WCHAR*) { return PlaySoundW(c, NULL, SND_FILENAME); },
       TEXT("file"), 1500},
      {"a file in the background", [](const WCHAR* c, const WCHAR*) { return PlaySoundW(c, NULL, SND_FILENAME | SND_ASYNC); },
       TEXT("file"), 0},
      {"a name that is no event: the file", [](const WCHAR* c, const WCHAR*) { return PlaySoundW(c, NULL, SND_SYNC); },
       TEXT("file"), 1500},
      {"a file that is no sound: the default", [](const WCHAR*, const WCHAR* n) { return PlaySoundW(n, NULL, SND_FILENAME); },
       TEXT("sound: alias SystemDefault"), 0},
      {"an alias no event has: the default",
       [](const WCHAR*, const WCHAR*) { return PlaySoundW(TEXT("NoSuchEvent"), NULL, SND_ALIAS); },
       TEXT("sound: alias SystemDefault"), 0},
  };
  for (const Case& c : cases) {
    const DWORD start = GetTickCount();
    EXPECT_TRUE(c.play(chime.c_str(), notWave.c_str())) << c.what;
    const WString expected = WString(c.line) == TEXT("file") ? TEXT("sound: file ") + chime : WString(c.line);
    EXPECT_EQ(LastLine(), expected) << c.what;
    EXPECT_EQ(GetTickCount() - start, c.ms) << c.what;
  }

  // An image in memory plays as a file does.
  DWORD start = GetTickCount();
  EXPECT_TRUE(PlaySoundW((LPCWSTR)wave.data(), NULL, SND_MEMORY));
  EXPECT_EQ(LastLine(), WString(TEXT("sound: memory")));
  EXPECT_EQ(GetTickCount() - start, 1500u);

  // Refusals make no sound.
  const size_t lines = DebugLines().size();
  const WString none = folder + TEXT("\\None.wav");
  struct Refusal {
    const char* what;
    std::function<BOOL()> play;
    DWORD error;
  };
  const Refusal refusals[] = {
      {"a missing file without the default", [&] { return PlaySoundW(none.c_str(), NULL, SND_FILENAME | SND_NODEFAULT); },
       ERROR_FILE_NOT_FOUND},
      {"an alias and a file name at once", [] { return PlaySoundW(TEXT("SystemHand"), NULL, SND_ALIAS | SND_FILENAME); },
       ERROR_INVALID_PARAMETER},
      {"a loop played to its end", [&] { return PlaySoundW(chime.c_str(), NULL, SND_FILENAME | SND_LOOP); },
       ERROR_INVALID_PARAMETER},
      {"a module: the unit's programs hold no sounds",
       [] { return PlaySoundW(TEXT("SystemHand"), (HMODULE)(ULONG_PTR)0x10000, SND_ALIAS); }, ERROR_INVALID_PARAMETER},
      {"a flag the platform does not have", [] { return PlaySoundW(TEXT("SystemHand"), NULL, SND_ALIAS | 0x00040000); },
       ERROR_INVALID_PARAMETER},
  };
  for (const Refusal& r : refusals) {
    SetLastError(0xDEADBEEF);
    EXPECT_FALSE(r.play()) << r.what;
    EXPECT_EQ(GetLastError(), r.error) << r.what;
  }
  EXPECT_EQ(DebugLines().size(), lines);
}
