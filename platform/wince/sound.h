// Sounds: MessageBeep and PlaySoundW. The unit has no audio: each sound it makes is a line of its
// debug output ("sound: alias SystemHand", "sound: file \Windows\Alarm1.wav"), which a scenario
// checks with `expect sound`.
#pragma once

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_LOOP 0x0008
#define SND_NOSTOP 0x0010
#define SND_NOWAIT 0x00002000L
#define SND_ALIAS 0x00010000L
#define SND_FILENAME 0x00020000L

BOOL WINAPI MessageBeep(UINT uType);
BOOL WINAPI PlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound);

#ifdef __cplusplus
}
#endif
