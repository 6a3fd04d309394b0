// The platform as the unit's programs see it: Windows CE 5.0 types, constants, records and
// operations. Programs and DLLs written for the unit include this header and nothing else
// (besides the C runtime's own headers). On the desktop, desktop/wince.h takes its place: the
// desktop SDK's own declarations and the same wince/handheld.h.
#pragma once

#include "wince/types.h"
#include "wince/errors.h"
#include "wince/kernel.h"
#include "wince/crt.h"
#include "wince/registry.h"
#include "wince/files.h"
#include "wince/user.h"
#include "wince/controls.h"
#include "wince/clipboard.h"
#include "wince/menus.h"
#include "wince/dialogs.h"
#include "wince/gdi.h"
#include "wince/loader.h"
#include "wince/sound.h"
#include "wince/com.h"
#include "wince/handheld.h"
