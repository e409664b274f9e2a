// UTF-16 text: length, compare, bounded copy, concatenation and printf-style
// formatting that cut at the buffer's size and always terminate the result,
// and UTF-8 conversion for the edges (file names, the error log, pugixml).
//
// Formats (wide and narrow alike): %s %d %i %u %x %X %c %% with flags '-', '0',
// '+', ' ', a width and a precision (either may be '*'), and the length
// prefixes h, l, ll and I64 (ignored for the size: %d takes an int, %lld and
// %I64d a long long). In a wide format %s takes a UTF-16 text and %hs or %S a
// narrow one; in a narrow format %s takes a narrow text and %ls or %S a UTF-16
// one. %c takes an int holding one UTF-16 unit. A null text prints "(null)".
#pragma once

#include <cstdarg>
#include <string>

#include "Platform/Types.h"

size_t WStrLen(const WCHAR* s);
// Length of s, stopping after max characters; returns max when no terminator.
size_t WStrNLen(const WCHAR* s, size_t max);
int WStrCmp(const WCHAR* a, const WCHAR* b);
// Compare ignoring ASCII case.
int WStrICmp(const WCHAR* a, const WCHAR* b);
int WStrNICmp(const WCHAR* a, const WCHAR* b, size_t n);
WCHAR WToLowerAscii(WCHAR c);

// Bounded copy/cat/format into dst of cch characters (cch includes the
// terminator). The result is always terminated when cch > 0. Returns S_OK, or
// STRSAFE_E_INSUFFICIENT_BUFFER when the text had to be cut,
// STRSAFE_E_INVALID_PARAMETER when cch is 0.
HRESULT StringCchCopyW(WCHAR* dst, size_t cch, const WCHAR* src);
HRESULT StringCchCopyNW(WCHAR* dst, size_t cch, const WCHAR* src, size_t srcMax);
HRESULT StringCchCatW(WCHAR* dst, size_t cch, const WCHAR* src);
HRESULT StringCchPrintfW(WCHAR* dst, size_t cch, const WCHAR* fmt, ...);
HRESULT StringCchVPrintfW(WCHAR* dst, size_t cch, const WCHAR* fmt, va_list args);
HRESULT StringCchPrintfA(char* dst, size_t cch, const char* fmt, ...);
HRESULT StringCchVPrintfA(char* dst, size_t cch, const char* fmt, va_list args);

// Like the runtime's _vsnwprintf: writes at most count characters; returns the
// number written when the whole text (terminator included) fits in count,
// else -1 (the buffer then holds count characters and may be unterminated).
int VSNWPrintf(WCHAR* dst, size_t count, const WCHAR* fmt, va_list args);

// Whole formatted text without any bound.
std::u16string FormatW(const WCHAR* fmt, ...);
std::u16string VFormatW(const WCHAR* fmt, va_list args);
std::string FormatA(const char* fmt, ...);
std::string VFormatA(const char* fmt, va_list args);

// UTF-8 <-> UTF-16. Invalid sequences become U+FFFD.
std::string Utf16ToUtf8(const WCHAR* s);
std::string Utf16ToUtf8(const std::u16string& s);
std::u16string Utf8ToUtf16(const char* s);
std::u16string Utf8ToUtf16(const std::string& s);
// Narrow text (ASCII/Latin-1 bytes as the game's ids and file names are) to
// UTF-16 and back, byte for unit. Units above 0xFF narrow to '?'.
std::u16string NarrowToWide(const char* s);
std::string WideToNarrow(const WCHAR* s);
