// Dialog boxes: the templates a DIALOG resource holds, the dialog manager's calls and messages,
// and its keyboard rules.
#pragma once

#include "types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Dialog styles
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L

#ifdef __cplusplus
}
#endif
