// The keyboard's layout: one record per key, the row geometry and the Cyrillic rows of the
// second layer. Data only; the hit test, the key events and the drawing walk these tables.
#pragma once

#include "wince.h"

// One key. The key reaches from its xLeft to the next record's xLeft; a row ends with a
// terminator record (vk 0xFFFFFFFF) whose xLeft is the row's right edge.
typedef struct
{
    DWORD vk;        // virtual-key code; only the low 8 bits go out as a bare key
    DWORD chNormal;  // code unit sent in the normal case, 0 for none
    DWORD chShifted; // code unit sent when exactly one of Caps Lock and Shift is latched
    LONG chControl;  // control character sent while Ctrl is latched, -1 for none
    DWORD flags;     // KF_ bits
    LONG xLeft;      // left edge in keyboard pixels
} KeyRecord;

static_assert(sizeof(KeyRecord) == 24, "KeyRecord is six 32-bit words");

#define KEY_ROWS 5
#define KEY_SLOTS 17

#define KEY_TERMINATOR 0xFFFFFFFF
#define KEY_NOCHAR (-1)

#define KF_SENDVK 1    // sent as a bare virtual key, never as a character
#define KF_LATCH 2     // stays down after its tap, until tapped again or another key goes up
#define KF_DOWN 4      // run-time state: the key is down and drawn inverted
#define KF_REDRAWALL 8 // the key changes the case image, so the whole keyboard is redrawn

// The key table also carries each key's KF_DOWN bit, so it is not constant.
extern KeyRecord g_KeyTable[KEY_ROWS][KEY_SLOTS];

// Row r lies between g_RowEdges[r] and g_RowEdges[r + 1]; the last entry is a sentinel
// beyond every keyboard coordinate.
extern const int g_RowEdges[7];

// 0..3 the lower-case strings of rows 0..3, 4..7 the upper-case ones. Character n belongs to
// slot n of row 0 and to slot n + 1 of rows 1 to 3, whose slot 0 is Tab, Caps Lock or Shift.
extern const WCHAR *const g_CyrillicRows[8];
