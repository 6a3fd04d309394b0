// The keyboard's layout tables: the five rows of keys, the row edges and the Cyrillic rows.
#include "keytable.h"

// clang-format off
#define NONE KEY_NOCHAR
#define END  { KEY_TERMINATOR, 0x00, 0x00, NONE, 0, 462 }

KeyRecord g_KeyTable[KEY_ROWS][KEY_SLOTS] = {
    // Row 0: grave accent, digits, minus, equals, backspace.
    {
        { 192, 0x60, 0x7E, NONE, 0,   0 },
        {  49, 0x31, 0x21, NONE, 0,  33 },
        {  50, 0x32, 0x40, 0x00, 0,  66 },   // Ctrl+2 sends NUL, a real character
        {  51, 0x33, 0x23, NONE, 0,  99 },
        {  52, 0x34, 0x24, NONE, 0, 132 },
        {  53, 0x35, 0x25, NONE, 0, 165 },
        {  54, 0x36, 0x5E, 0x1E, 0, 198 },
        {  55, 0x37, 0x26, NONE, 0, 231 },
        {  56, 0x38, 0x2A, NONE, 0, 264 },
        {  57, 0x39, 0x28, NONE, 0, 297 },
        {  48, 0x30, 0x29, NONE, 0, 330 },
        { 189, 0x2D, 0x5F, 0x1F, 0, 363 },
        { 187, 0x3D, 0x2B, NONE, 0, 396 },
        {   8, 0x08, 0x08, 0x7F, 0, 429 },
        END,
    },
    // Row 1: Tab, q to p, brackets, backslash.
    {
        {   9, 0x09, 0x09, 0x09, 0,   0 },
        {  81, 0x71, 0x51, 0x11, 0,  33 },
        {  87, 0x77, 0x57, 0x17, 0,  66 },
        {  69, 0x65, 0x45, 0x05, 0,  99 },
        {  82, 0x72, 0x52, 0x12, 0, 132 },
        {  84, 0x74, 0x54, 0x14, 0, 165 },
        {  89, 0x79, 0x59, 0x19, 0, 198 },
        {  85, 0x75, 0x55, 0x15, 0, 231 },
        {  73, 0x69, 0x49, 0x09, 0, 264 },
        {  79, 0x6F, 0x4F, 0x0F, 0, 297 },
        {  80, 0x70, 0x50, 0x10, 0, 330 },
        { 219, 0x5B, 0x7B, 0x1B, 0, 363 },
        { 221, 0x5D, 0x7D, 0x1D, 0, 396 },
        { 220, 0x5C, 0x7C, 0x1C, 0, 429 },
        END,
    },
    // Row 2: Caps Lock, a to l, semicolon, apostrophe, Enter.
    {
        {  20, 0x00, 0x00, NONE, KF_SENDVK | KF_LATCH | KF_REDRAWALL, 0 },
        {  65, 0x61, 0x41, 0x01, 0,  33 },
        {  83, 0x73, 0x53, 0x13, 0,  66 },
        {  68, 0x64, 0x44, 0x04, 0,  99 },
        {  70, 0x66, 0x46, 0x06, 0, 132 },
        {  71, 0x67, 0x47, 0x07, 0, 165 },
        {  72, 0x68, 0x48, 0x08, 0, 198 },
        {  74, 0x6A, 0x4A, 0x0A, 0, 231 },
        {  75, 0x6B, 0x4B, 0x0B, 0, 264 },
        {  76, 0x6C, 0x4C, 0x0C, 0, 297 },
        { 186, 0x3B, 0x3A, NONE, 0, 330 },
        { 222, 0x27, 0x22, NONE, 0, 363 },
        {  13, 0x0D, 0x0D, 0x0A, 0, 396 },
        END,
    },
    // Row 3: Shift, z to m, comma, period, slash, up arrow, a blank key, page up.
    {
        {  16, 0x00, 0x00, NONE, KF_SENDVK | KF_LATCH | KF_REDRAWALL, 0 },
        {  90, 0x7A, 0x5A, 0x1A, 0,  33 },
        {  88, 0x78, 0x58, 0x18, 0,  66 },
        {  67, 0x63, 0x43, 0x03, 0,  99 },
        {  86, 0x76, 0x56, 0x16, 0, 132 },
        {  66, 0x62, 0x42, 0x02, 0, 165 },
        {  78, 0x6E, 0x4E, 0x0E, 0, 198 },
        {  77, 0x6D, 0x4D, 0x0D, 0, 231 },
        { 188, 0x2C, 0x3C, NONE, 0, 264 },
        { 190, 0x2E, 0x3E, NONE, 0, 297 },
        { 191, 0x2F, 0x3F, NONE, 0, 330 },
        {  38, 0x00, 0x00, NONE, 0, 363 },
        {  38, 0x00, 0x00, NONE, 0, 396 },   // blank face; a second up arrow
        {  33, 0x00, 0x00, NONE, 0, 429 },
        END,
    },
    // Row 4: ctrl, the language key, Alt, the space bar, ins, del, arrows, page down.
    {
        {  17, 0x00, 0x00, NONE, KF_SENDVK | KF_LATCH, 0 },
        {   0, 0x00, 0x00, 0x00, KF_SENDVK,  33 },            // language key (Rus / Eng)
        { 164, 0x00, 0x00, 0x00, KF_SENDVK | KF_LATCH,  66 },  // left Alt
        {  32, 0x20, 0x20, 0x20, 0,  99 },
        {  45, 0x00, 0x00, NONE, 0, 264 },
        {  46, 0x00, 0x00, NONE, 0, 297 },
        {  37, 0x00, 0x00, NONE, 0, 330 },
        {  40, 0x00, 0x00, NONE, 0, 363 },
        {  39, 0x00, 0x00, NONE, 0, 396 },
        {  34, 0x00, 0x00, NONE, 0, 429 },
        END,
    },
};

// clang-format on

const int g_RowEdges[7] = {0, 29, 62, 95, 128, 161, 65535};

// Universal character names keep the file plain ASCII for every compiler of the platform.
static const WCHAR s_szCyrRow0[] = TEXT("\u04511234567890-=");
static const WCHAR s_szCyrRow1[] =
    TEXT("\u0439\u0446\u0443\u043A\u0435\u043D\u0433\u0448\u0449\u0437\u0445\u044A/");
static const WCHAR s_szCyrRow2[] = TEXT("\u0444\u044B\u0432\u0430\u043F\u0440\u043E\u043B\u0434\u0436\u044D");
static const WCHAR s_szCyrRow3[] = TEXT("\u044F\u0447\u0441\u043C\u0438\u0442\u044C\u0431\u044E.");
static const WCHAR s_szCyrRow0Up[] = TEXT("\u0401!\"#;%:?*()_+");
static const WCHAR s_szCyrRow1Up[] =
    TEXT("\u0419\u0426\u0423\u041A\u0415\u041D\u0413\u0428\u0429\u0417\u0425\u042A\\");
static const WCHAR s_szCyrRow2Up[] =
    TEXT("\u0424\u042B\u0412\u0410\u041F\u0420\u041E\u041B\u0414\u0416\u042D");
static const WCHAR s_szCyrRow3Up[] = TEXT("\u042F\u0427\u0421\u041C\u0418\u0422\u042C\u0411\u042E,");

const WCHAR *const g_CyrillicRows[8] = {
    s_szCyrRow0,   s_szCyrRow1,   s_szCyrRow2,   s_szCyrRow3,
    s_szCyrRow0Up, s_szCyrRow1Up, s_szCyrRow2Up, s_szCyrRow3Up,
};
