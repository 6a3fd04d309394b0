// Language detection: is the unit's language Russian? The shell's setting in the registry is
// asked first, then the options file and the language list on the unit's storage. The files are
// outside input: any size and content is read without running past a buffer.
#include <stdint.h>
#include <stdlib.h>

#include "digipad.h"

#define NAME_CCH 50 // key, name and registry buffers, terminator included

const WCHAR *const g_apszLanguageNames[LANGUAGE_COUNT] = {
    TEXT("CHINESEGB"),  TEXT("CHINESEBIG5"), TEXT("ENGLISH"),  TEXT("POLISH"), TEXT("RUSSIAN"),
    TEXT("JAPANESE"),   TEXT("GERMAN"),      TEXT("SPANISH"),  TEXT("FRENCH"), TEXT("ITALIAN"),
    TEXT("PORTUGUESS"), TEXT("SLOVAK"),      TEXT("FINLAND"),  TEXT("ARABIC"), TEXT("HEHREW"),
    TEXT("CZECH"),      TEXT("HUNGARIAN"),   TEXT("ROMANIAN"), TEXT("THAI"),   TEXT("UKRAINIAN"),
    TEXT("SERBIAN"),    TEXT("CROATIA"),
};

const WCHAR *const g_apszLanguageFiles[LANGUAGE_COUNT] = {
    TEXT("CHINESEGB.XML"), TEXT("CHINESEBIG5.XML"), TEXT("ENGLISH.XML"),    TEXT("POLAND.XML"),
    TEXT("RUSSIAN.XML"),   TEXT("JAPANESE.XML"),    TEXT("GERMAN.XML"),     TEXT("SPANISH.XML"),
    TEXT("FRENCH.XML"),    TEXT("ITALIAN.XML"),     TEXT("PORTUGUESS.XML"), TEXT("SLOVAK.XML"),
    TEXT("FINLAND.XML"),   TEXT("ARABIC.XML"),      TEXT("HEHREW.XML"),     TEXT("CZECH.XML"),
    TEXT("HUNGARIAN.XML"), TEXT("ROMANIAN.XML"),    TEXT("THAI.XML"),       TEXT("UKRAINIAN.XML"),
    TEXT("SERBIAN.XML"),   TEXT("CROATIA.XML"),
};

static const WCHAR s_szRussianFile[] = TEXT("RUSSIAN.XML");
static const WCHAR s_szOptionsFile[] = TEXT("\\APP\\Options.txt");
static const WCHAR s_szLanguageList[] = TEXT("\\APP\\LanguageTXT\\LANGUAGE.txt");
static const WCHAR s_szLanguageTag[] = TEXT("Language=");

void IM_UpcaseAscii(WCHAR *psz)
{
    for (; *psz; psz++)
    {
        if (*psz >= 'a' && *psz <= 'z')
        {
            *psz -= 0x20;
        }
    }
}

int IM_DetectTextEncoding(const BYTE *pb, int cb)
{
    if (cb >= 3 && pb[0] == 0xEF && pb[1] == 0xBB && pb[2] == 0xBF)
    {
        return TEXT_ENC_UTF8;
    }
    if (cb >= 2 && pb[0] == 0xFF && pb[1] == 0xFE)
    {
        return (cb % 2 == 0) ? TEXT_ENC_UTF16LE : TEXT_ENC_INVALID;
    }
    if (cb >= 2 && pb[0] == 0xFE && pb[1] == 0xFF)
    {
        return (cb % 2 == 0) ? TEXT_ENC_UTF16BE : TEXT_ENC_INVALID;
    }
    return TEXT_ENC_ANSI;
}

// Room for cch units and the terminator, or null.
static WCHAR *IM_AllocText(size_t cch)
{
    if (cch >= SIZE_MAX / sizeof(WCHAR))
    {
        return NULL;
    }
    return (WCHAR *)malloc((cch + 1) * sizeof(WCHAR));
}

static BOOL IM_MultiByteToText(UINT uCodePage, const BYTE *pb, int cb)
{
    g_cchText = MultiByteToWideChar(uCodePage, 0, (LPCSTR)pb, cb, NULL, 0);
    if (g_cchText <= 0)
    {
        g_cchText = 0;
        return 0;
    }
    g_pszText = IM_AllocText((size_t)g_cchText);
    if (!g_pszText)
    {
        g_cchText = 0;
        return 0;
    }
    g_cchText = MultiByteToWideChar(uCodePage, 0, (LPCSTR)pb, cb, g_pszText, g_cchText);
    if (g_cchText < 0)
    {
        g_cchText = 0;
    }
    return 1;
}

// Files without a mark are read in the system's ANSI code page rather than in code page 936:
// every image of the unit carries its ANSI page, while the Chinese tables may be left out of
// one built for another language, and the keys, numbers and names searched for are ASCII,
// which both pages read alike.
BOOL IM_AnsiToUnicode(const BYTE *pb, int cb)
{
    return IM_MultiByteToText(CP_ACP, pb, cb);
}

// The units that follow a two-byte UTF-16 mark, put together from their bytes in the file's
// order, so that both byte orders read the same on any processor.
static void IM_Utf16ToText(const BYTE *pb, int cb, BOOL bBigEndian)
{
    int cch = (cb - 2) / 2;

    g_pszText = IM_AllocText((size_t)cch);
    if (!g_pszText)
    {
        return;
    }
    for (int i = 0; i < cch; i++)
    {
        BYTE b0 = pb[2 + 2 * i];
        BYTE b1 = pb[3 + 2 * i];
        g_pszText[i] = bBigEndian ? (WCHAR)((b0 << 8) | b1) : (WCHAR)((b1 << 8) | b0);
    }
    g_cchText = cch;
}

// Decodes the file into g_pszText and g_cchText. Returns FALSE for a UTF-16 file whose length
// is not a whole number of units; such a file can't be used.
static BOOL IM_DecodeText(const BYTE *pb, int cb)
{
    switch (IM_DetectTextEncoding(pb, cb))
    {
    case TEXT_ENC_INVALID:
        return FALSE;
    case TEXT_ENC_UTF8:
        // Decoded after the mark, as the users who save the files that way expect.
        IM_MultiByteToText(CP_UTF8, pb + 3, cb - 3);
        break;
    case TEXT_ENC_UTF16LE:
        IM_Utf16ToText(pb, cb, FALSE);
        break;
    case TEXT_ENC_UTF16BE:
        IM_Utf16ToText(pb, cb, TRUE);
        break;
    default:
        IM_AnsiToUnicode(pb, cb);
        break;
    }
    if (g_pszText)
    {
        g_pszText[g_cchText] = 0;
    }
    return TRUE;
}

// The options number: what _wtol reads after the first "Language=", 0 without one.
static int IM_FindOptionsNumber(void)
{
    const WCHAR *p = wcsstr(g_pszText, s_szLanguageTag);
    if (!p)
    {
        return 0;
    }
    return (int)_wtol(p + wcslen(s_szLanguageTag));
}

// The index of the language named after pszKey up to a CR LF line end, 0 when the name is
// missing, too long for the name buffer or not in the table.
static int IM_FindLanguageIndex(LPCWSTR pszKey)
{
    const WCHAR *pKey = wcsstr(g_pszText, pszKey);
    if (!pKey)
    {
        return 0;
    }
    const WCHAR *pValue = pKey + wcslen(pszKey);
    const WCHAR *pLineFeed = wcschr(pValue, 0x000A);
    if (!pLineFeed || pLineFeed == pValue)
    {
        return 0;
    }

    // The unit before the line feed is taken for the carriage return of the line end, so a
    // line that ends in a bare line feed loses its last letter and matches nothing.
    size_t cch = (size_t)(pLineFeed - pValue) - 1;
    if (cch > NAME_CCH - 1)
    {
        return 0;
    }

    WCHAR szName[NAME_CCH];
    memset(szName, 0, sizeof(szName));
    wcsncpy(szName, pValue, cch);
    IM_UpcaseAscii(szName);
    for (int i = 0; i < LANGUAGE_COUNT; i++)
    {
        if (wcscmp(szName, g_apszLanguageNames[i]) == 0)
        {
            return i;
        }
    }
    return 0;
}

BOOL IM_GetOemPath(WCHAR *pszPath)
{
    HKEY hKey;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("OEM"), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
    {
        return 0;
    }
    DWORD cb = NAME_CCH * sizeof(WCHAR);
    LONG lResult = RegQueryValueExW(hKey, TEXT("PATH"), NULL, NULL, (LPBYTE)pszPath, &cb);
    RegCloseKey(hKey);

    // A value that fills the buffer carries no terminator of its own, and one that can't be
    // read gives no prefix at all.
    pszPath[NAME_CCH - 1] = 0;
    if (lResult != ERROR_SUCCESS)
    {
        pszPath[0] = 0;
        return 0;
    }
    return 1;
}

// Without a key: the options number. With a key: the index of the language named after it.
// 0 when nothing is found, -1 when the file can't be opened or is unusable UTF-16.
int IM_ReadLanguageFile(LPCWSTR pszFile, LPCWSTR pszKey)
{
    WCHAR szPrefix[NAME_CCH];
    WCHAR szPath[MAX_PATH];

    memset(szPrefix, 0, sizeof(szPrefix));
    IM_GetOemPath(szPrefix);

    HANDLE hFile = INVALID_HANDLE_VALUE;
    if (wcslen(szPrefix) + wcslen(pszFile) < MAX_PATH)
    {
        wcscpy(szPath, szPrefix);
        wcscat(szPath, pszFile);
        hFile = CreateFileW(szPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            NULL);
    }
    if (hFile == INVALID_HANDLE_VALUE || hFile == NULL)
    {
        // Written whatever the trace mask holds.
        NKDbgPrintfW(TEXT("-------CreateFile Fail!------------\r\n"));
        return -1;
    }

    // The buffer starts zeroed, so a read that comes back short leaves zeros, not stale memory.
    // A file too large for a signed count gets no buffer and so gives no text.
    DWORD cbFile = GetFileSize(hFile, NULL);
    BYTE *pbFile = NULL;
    if (cbFile > 0 && cbFile <= (DWORD)INT32_MAX)
    {
        pbFile = (BYTE *)calloc(cbFile, 1);
        if (pbFile)
        {
            DWORD cbRead = 0;
            ReadFile(hFile, pbFile, cbFile, &cbRead, NULL);
        }
    }
    CloseHandle(hFile);

    int nResult = 0;
    g_pszText = NULL;
    g_cchText = 0;
    if (pbFile)
    {
        if (!IM_DecodeText(pbFile, (int)cbFile))
        {
            nResult = -1;
        }
        else if (g_pszText)
        {
            nResult = pszKey ? IM_FindLanguageIndex(pszKey) : IM_FindOptionsNumber();
        }
    }

    free(pbFile);
    free(g_pszText);
    g_pszText = NULL;
    g_cchText = 0;
    return nResult;
}

BOOL IM_IsRussianInRegistry(void)
{
    HKEY hKey;
    WCHAR szValue[NAME_CCH];

    if (RegOpenKeyExW(HKEY_CURRENT_USER, TEXT("OEM\\ShellEx"), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
    {
        return 0;
    }
    memset(szValue, 0, sizeof(szValue));
    DWORD cb = sizeof(szValue);
    if (RegQueryValueExW(hKey, TEXT("Language"), NULL, NULL, (LPBYTE)szValue, &cb) != ERROR_SUCCESS)
    {
        RegCloseKey(hKey);
        return 0;
    }
    RegCloseKey(hKey);

    // A value that fills all 100 bytes has no terminator; cut it so that it can't match.
    szValue[NAME_CCH - 1] = 0;
    IM_UpcaseAscii(szValue);
    return wcscmp(szValue, s_szRussianFile) == 0;
}

BOOL IM_IsRussianInFiles(void)
{
    WCHAR szKey[NAME_CCH];

    int nOption = IM_ReadLanguageFile(s_szOptionsFile, NULL);
    if (nOption == -1)
    {
        return 0;
    }

    // The list counts its languages from 1. The sum wraps like the machine's arithmetic for
    // the largest number rather than overflowing.
    memset(szKey, 0, sizeof(szKey));
    wsprintfW(szKey, TEXT("sz_language%d="), (int)((DWORD)nOption + 1));

    int nIndex = IM_ReadLanguageFile(s_szLanguageList, szKey);
    if (nIndex < 0 || nIndex >= LANGUAGE_COUNT)
    {
        return 0;
    }
    return wcscmp(g_apszLanguageFiles[nIndex], s_szRussianFile) == 0;
}

// The registry names the language's file; when it names another one or none, the files on the
// unit's storage still decide.
BOOL IM_IsRussianLanguage(void)
{
    if (IM_IsRussianInRegistry())
    {
        return 1;
    }
    if (IM_IsRussianInFiles())
    {
        return 1;
    }
    return 0;
}
