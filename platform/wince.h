// The platform as the unit's programs see it: Windows CE 5.0 types, constants, records and
// operations. Programs and DLLs written for the unit include this header and nothing else
// (besides the C runtime's own headers).
#pragma once

#include "wince/types.h"
#include "wince/errors.h"
#include "wince/kernel.h"
#include "wince/crt.h"
#include "wince/registry.h"
#include "wince/files.h"
#include "wince/msgqueue.h"
#include "wince/user.h"
#include "wince/gdi.h"
#include "wince/loader.h"
#include "wince/com.h"
#include "wince/sip.h"
#include "wince/board.h"
