// UTF-16 text helpers and the printf engine shared by the wide and narrow
// bounded formatters.
#include "Platform/Text.h"

#include <climits>
#include <cstring>

size_t WStrLen(const WCHAR* s) {
    size_t n = 0;
    // A null text counts as empty.
    if (!s) return 0;
    while (s[n]) ++n;
    return n;
}

size_t WStrNLen(const WCHAR* s, size_t max) {
    size_t n = 0;
    if (!s) return 0;
    while (n < max && s[n]) ++n;
    return n;
}

// Only A to Z move, by 32, to a to z; every other unit, accented letters included, is returned
// unchanged.
WCHAR WToLowerAscii(WCHAR c) { return (c >= u'A' && c <= u'Z') ? WCHAR(c + 32) : c; }

int WStrCmp(const WCHAR* a, const WCHAR* b) {
    for (;; ++a, ++b) {
        // char16_t is unsigned, so texts order by raw UTF-16 code unit, not by any locale rule.
        if (*a != *b) return *a < *b ? -1 : 1;
        if (!*a) return 0;
    }
}

int WStrNICmp(const WCHAR* a, const WCHAR* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        WCHAR ca = WToLowerAscii(a[i]), cb = WToLowerAscii(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
        // At this point the units are equal, so a zero means both texts ended together.
        if (!ca) return 0;
    }
    return 0;
}

// SIZE_MAX as the bound lets the comparison run until the first difference or the shared
// terminator.
int WStrICmp(const WCHAR* a, const WCHAR* b) { return WStrNICmp(a, b, SIZE_MAX); }

// ---------------------------------------------------------------------------
// The formatter. Out is the output unit type; Fmt the format's unit type.
namespace {

// Far above any text the game formats (reports hold 2048 characters, text
// entries 5000), far below what could exhaust memory.
constexpr int kMaxField = 1 << 16;

// Once value passes kMaxField it stops growing, so a digit run such as 99999999999 saturates just
// above the limit (at most 655369) instead of overflowing int; callers then clamp it.
int Accumulate(int value, int digit) { return value > kMaxField ? value : value * 10 + digit; }

template <typename Out>
struct Sink {
    // The whole output collects here without a bound; cutting to a buffer happens afterwards in
    // CopyBounded or VSNWPrintf.
    std::basic_string<Out> text;
    void Put(Out c) { text.push_back(c); }
};

template <typename Out>
void PutPadded(Sink<Out>& out, const std::basic_string<Out>& body, int width, bool left, Out pad) {
    // When the body is longer than the width, fill is negative, the loops do not run and the body
    // is never cut.
    int fill = width - static_cast<int>(body.size());
    if (!left) for (int i = 0; i < fill; ++i) out.Put(pad);
    for (Out c : body) out.Put(c);
    // Right-side padding is always spaces, so a '-' flag overrides '0'.
    if (left) for (int i = 0; i < fill; ++i) out.Put(u' ');
}

template <typename Out, typename Fmt>
std::basic_string<Out> Format(const Fmt* fmt, va_list args) {
    Sink<Out> out;
    // A null format yields an empty text and consumes no arguments.
    if (!fmt) return out.text;
    va_list ap;
    // Working on a copy leaves the caller's va_list as it was; the copy is ended at the close of
    // the function.
    va_copy(ap, args);
    for (const Fmt* p = fmt; *p; ++p) {
        if (*p != '%') { out.Put(static_cast<Out>(*p)); continue; }
        ++p;
        if (*p == '%') { out.Put('%'); continue; }
        bool left = false, zero = false, plus = false, space = false;
        for (;; ++p) {
            if (*p == '-') left = true;
            else if (*p == '0') zero = true;
            else if (*p == '+') plus = true;
            else if (*p == ' ') space = true;
            else if (*p == '#') {}
            else break;
        }
        // Widths and precisions are kept below kMaxField: a larger number in a
        // format could otherwise overflow the parse or ask for gigabytes.
        int width = 0;
        if (*p == '*') {
            width = va_arg(ap, int);
            // A negative '*' width means left-justify, as in printf; INT_MIN cannot be negated in
            // int, so it becomes kMaxField directly.
            if (width < 0) { left = true; width = width == INT_MIN ? kMaxField : -width; }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') width = Accumulate(width, *p++ - '0');
        }
        if (width > kMaxField) width = kMaxField;
        int prec = -1;
        if (*p == '.') {
            ++p;
            prec = 0;
            // A negative '*' precision stays negative and so acts as if no precision had been
            // given, because later code tests prec < 0.
            if (*p == '*') { prec = va_arg(ap, int); ++p; }
            else while (*p >= '0' && *p <= '9') prec = Accumulate(prec, *p++ - '0');
            if (prec > kMaxField) prec = kMaxField;
        }
        // Length prefixes.
        int longs = 0;
        bool shortText = false, longText = false;
        for (;;) {
            // 'h', 'hh' and 'l' only choose short or text kinds here; 'l' alone still reads 32
            // bits below.
            if (*p == 'h') { shortText = true; ++p; }
            else if (*p == 'l') { ++longs; longText = true; ++p; }
            else if (*p == 'I' && p[1] == '6' && p[2] == '4') { longs = 2; p += 3; }
            else if (*p == 'z') { longs = 2; ++p; }
            else break;
        }
        Fmt conv = *p;
        // A format that ends inside a specification stops formatting; the text made so far is
        // kept, and the partial specification is dropped.
        if (!conv) break;
        std::basic_string<Out> body;
        switch (conv) {
        case 'd': case 'i': case 'u': case 'x': case 'X': {
            bool isSigned = conv == 'd' || conv == 'i';
            unsigned long long mag;
            bool neg = false;
            if (isSigned) {
                // "l" is the 32-bit long of the formats' home platform, so %ld
                // and %lu take an int like %d and %u; only ll and I64 are wide.
                long long v = longs >= 2 ? va_arg(ap, long long) : va_arg(ap, int);
                // %hd truncates to short, so 70000 prints as 4464.
                if (longs == 0 && shortText) v = static_cast<short>(v);
                neg = v < 0;
                // The magnitude is negated in unsigned arithmetic, so LLONG_MIN gives
                // 9223372036854775808 without signed overflow.
                mag = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            } else {
                mag = longs >= 2 ? va_arg(ap, unsigned long long) : va_arg(ap, unsigned int);
                if (longs == 0 && shortText) mag = static_cast<unsigned short>(mag);
            }
            unsigned base = (conv == 'x' || conv == 'X') ? 16 : 10;
            const char* digits = conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            std::basic_string<Out> num;
            // Digits are prepended from the least significant end; 255 in base 16 becomes "f" and
            // then "ff".
            while (mag) { num.insert(num.begin(), static_cast<Out>(digits[mag % base])); mag /= base; }
            // Zero prints "0" only when no precision is given, so %.0d of 0 prints nothing, as in
            // printf.
            if (prec < 0 && num.empty()) num.push_back('0');
            while (prec > 0 && static_cast<int>(num.size()) < prec) num.insert(num.begin(), static_cast<Out>('0'));
            // Unsigned and hex conversions never get a sign, even with '+' or ' '.
            Out sign = neg ? Out('-') : (isSigned && plus ? Out('+') : (isSigned && space ? Out(' ') : Out(0)));
            // Zero padding applies only without '-' and without a precision, and it counts the
            // sign, so %05d of -42 gives "-0042".
            if (zero && !left && prec < 0) {
                int signLen = sign ? 1 : 0;
                while (static_cast<int>(num.size()) + signLen < width) num.insert(num.begin(), static_cast<Out>('0'));
            }
            if (sign) body.push_back(sign);
            body += num;
            PutPadded(out, body, width, left, Out(' '));
            break;
        }
        case 'c': {
            int c = va_arg(ap, int);
            // Only the low 8 or 16 bits survive, depending on the output unit.
            body.push_back(static_cast<Out>(sizeof(Out) == 1 ? (c & 0xFF) : (c & 0xFFFF)));
            PutPadded(out, body, width, left, Out(' '));
            break;
        }
        case 's': case 'S': {
            // Which text type the argument is: the format's own unless a prefix
            // or %S says the other one.
            bool wideArg = sizeof(Fmt) == 2;
            // 'h' overrides %S and 'l' overrides both; for example, a wide %hs reads a narrow
            // text, and a narrow %S reads a UTF-16 one.
            if (conv == 'S') wideArg = !wideArg;
            if (shortText) wideArg = false;
            if (longText) wideArg = true;
            // The precision limits source units read, not output units; a wide unit may become up
            // to three UTF-8 bytes.
            size_t limit = prec < 0 ? SIZE_MAX : static_cast<size_t>(prec);
            if (wideArg) {
                const WCHAR* s = va_arg(ap, const WCHAR*);
                if (!s) s = u"(null)";
                for (size_t i = 0; i < limit && s[i]; ++i) {
                    WCHAR c = s[i];
                    if constexpr (sizeof(Out) == 1) {
                        // Narrow output of a wide text: UTF-8.
                        WCHAR one[3] = {c, 0, 0};
                        // A surrogate pair is encoded together only when its low half also lies
                        // within the limit; otherwise the lone half goes through Utf16ToUtf8 alone
                        // and becomes U+FFFD.
                        if (c >= 0xD800 && c < 0xDC00 && i + 1 < limit && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
                            one[1] = s[++i];
                        }
                        std::string u8 = Utf16ToUtf8(one);
                        for (char b : u8) body.push_back(static_cast<Out>(b));
                    } else {
                        // Wide-to-wide output copies units as they are, unpaired surrogates
                        // included.
                        body.push_back(static_cast<Out>(c));
                    }
                }
            } else {
                const char* s = va_arg(ap, const char*);
                if (!s) s = "(null)";
                for (size_t i = 0; i < limit && s[i]; ++i)
                    body.push_back(static_cast<Out>(static_cast<unsigned char>(s[i])));
            }
            PutPadded(out, body, width, left, Out(' '));
            break;
        }
        case 'f': case 'g': case 'e': {
            // Not used by the game's formats; kept for diagnostics.
            double v = va_arg(ap, double);
            char tmp[64];
            char spec[16];
            // Only the precision goes into the spec, as in "%.6f"; width and '-' are applied
            // afterwards by PutPadded with spaces, and the '0', '+' and ' ' flags are not applied.
            snprintf(spec, sizeof spec, "%%.%d%c", prec < 0 ? 6 : prec, static_cast<char>(conv));
            snprintf(tmp, sizeof tmp, spec, v);
            for (char* q = tmp; *q; ++q) body.push_back(static_cast<Out>(*q));
            PutPadded(out, body, width, left, Out(' '));
            break;
        }
        // Reached for forms such as "%5%", which print one '%' with no padding.
        case '%':
            out.Put('%');
            break;
        default:
            // Unknown conversion: shown as written.
            out.Put('%');
            out.Put(static_cast<Out>(conv));
            break;
        }
    }
    va_end(ap);
    return out.text;
}

template <typename C>
HRESULT CopyBounded(C* dst, size_t cch, const std::basic_string<C>& text) {
    if (!dst || cch == 0) return STRSAFE_E_INVALID_PARAMETER;
    size_t n = text.size();
    HRESULT hr = S_OK;
    // Keeps cch - 1 units and the terminator; a 10-unit text with cch 8 keeps 7 units and reports
    // the cut.
    if (n > cch - 1) { n = cch - 1; hr = STRSAFE_E_INSUFFICIENT_BUFFER; }
    if (n) std::memcpy(dst, text.data(), n * sizeof(C));
    dst[n] = 0;
    return hr;
}

}  // namespace

HRESULT StringCchCopyNW(WCHAR* dst, size_t cch, const WCHAR* src, size_t srcMax) {
    if (!dst || cch == 0) return STRSAFE_E_INVALID_PARAMETER;
    size_t i = 0;
    // A null src copies nothing, so dst becomes empty and the result is S_OK.
    for (; i < srcMax && src && src[i]; ++i) {
        // The cut is reported only when a source unit remains for the last slot; a source of
        // exactly cch - 1 units ends the loop on its terminator and returns S_OK.
        if (i == cch - 1) { dst[i] = 0; return STRSAFE_E_INSUFFICIENT_BUFFER; }
        dst[i] = src[i];
    }
    dst[i] = 0;
    return S_OK;
}

HRESULT StringCchCopyW(WCHAR* dst, size_t cch, const WCHAR* src) { return StringCchCopyNW(dst, cch, src, SIZE_MAX); }

HRESULT StringCchCatW(WCHAR* dst, size_t cch, const WCHAR* src) {
    if (!dst || cch == 0) return STRSAFE_E_INVALID_PARAMETER;
    size_t len = WStrNLen(dst, cch);
    if (len == cch) return STRSAFE_E_INVALID_PARAMETER;  // destination not terminated
    // Copies into the space after the existing text; on a cut, dst keeps its old text plus as much
    // of src as fits.
    return StringCchCopyW(dst + len, cch - len, src);
}

HRESULT StringCchVPrintfW(WCHAR* dst, size_t cch, const WCHAR* fmt, va_list args) {
    // The whole text is formatted first and only then cut to the buffer.
    return CopyBounded(dst, cch, Format<WCHAR, WCHAR>(fmt, args));
}

HRESULT StringCchPrintfW(WCHAR* dst, size_t cch, const WCHAR* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    HRESULT hr = StringCchVPrintfW(dst, cch, fmt, ap);
    va_end(ap);
    return hr;
}

HRESULT StringCchVPrintfA(char* dst, size_t cch, const char* fmt, va_list args) {
    return CopyBounded(dst, cch, Format<char, char>(fmt, args));
}

HRESULT StringCchPrintfA(char* dst, size_t cch, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    HRESULT hr = StringCchVPrintfA(dst, cch, fmt, ap);
    va_end(ap);
    return hr;
}

int VSNWPrintf(WCHAR* dst, size_t count, const WCHAR* fmt, va_list args) {
    std::u16string text = Format<WCHAR, WCHAR>(fmt, args);
    // Without a buffer, only an empty result returns 0; any other result returns -1, not its
    // length.
    if (!dst || count == 0) return text.empty() ? 0 : -1;
    if (text.size() < count) {
        std::memcpy(dst, text.data(), text.size() * sizeof(WCHAR));
        dst[text.size()] = 0;
        return static_cast<int>(text.size());
    }
    if (text.size() == count) {
        std::memcpy(dst, text.data(), count * sizeof(WCHAR));
        return static_cast<int>(count);  // fits exactly, without a terminator
    }
    // Here the text is longer than count, so exactly count units are written with no terminator.
    if (count) std::memcpy(dst, text.data(), count * sizeof(WCHAR));
    return -1;
}

std::u16string VFormatW(const WCHAR* fmt, va_list args) { return Format<WCHAR, WCHAR>(fmt, args); }
std::string VFormatA(const char* fmt, va_list args) { return Format<char, char>(fmt, args); }

std::u16string FormatW(const WCHAR* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::u16string s = VFormatW(fmt, ap);
    va_end(ap);
    return s;
}

std::string FormatA(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormatA(fmt, ap);
    va_end(ap);
    return s;
}

// ---------------------------------------------------------------------------
std::string Utf16ToUtf8(const WCHAR* s) {
    std::string out;
    if (!s) return out;
    for (size_t i = 0; s[i]; ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00) {
            if (s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; reading s[i + 1] is
                // bounded because a high surrogate at the end meets the terminator.
                c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
                ++i;
            } else {
                // An unpaired high surrogate becomes U+FFFD, and the next unit is processed
                // normally.
                c = 0xFFFD;
            }
        } else if (c >= 0xDC00 && c < 0xE000) {
            c = 0xFFFD;
        }
        // The length follows the range; 0x1F600 encodes as F0 9F 98 80.
        if (c < 0x80) out.push_back(static_cast<char>(c));
        else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string Utf16ToUtf8(const std::u16string& s) { return Utf16ToUtf8(s.c_str()); }

std::u16string Utf8ToUtf16(const char* s) {
    std::u16string out;
    if (!s) return out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        // The lead byte gives the count of continuation bytes; a stray continuation byte or a byte
        // of 0xF8 or above as lead becomes one U+FFFD, and one byte is skipped.
        uint32_t c = *p;
        int extra = 0;
        if (c < 0x80) extra = 0;
        else if ((c & 0xE0) == 0xC0) { c &= 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { c &= 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { c &= 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++p; continue; }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            // The failing byte is not consumed, so it is read again as a new lead; a terminator
            // inside a sequence fails this test, so reading never passes the end.
            if ((*p & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (*p & 0x3F);
            ++p;
        }
        static const uint32_t minFor[4] = {0, 0x80, 0x800, 0x10000};
        // This rejects overlong forms (C0 80 decodes to 0, which is below 0x80), values beyond
        // U+10FFFF and surrogate code points; the bytes already consumed give a single U+FFFD.
        if (!ok || c < minFor[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            out.push_back(0xFFFD);
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            // Values above the BMP split into a pair; 0x1F600 becomes D83D DE00.
            out.push_back(static_cast<WCHAR>(0xD800 + (c >> 10)));
            out.push_back(static_cast<WCHAR>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<WCHAR>(c));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& s) { return Utf8ToUtf16(s.c_str()); }

std::u16string NarrowToWide(const char* s) {
    std::u16string out;
    if (!s) return out;
    // Each byte becomes the unit of the same number, so Latin-1 bytes map to 0x80 to 0xFF.
    for (; *s; ++s) out.push_back(static_cast<unsigned char>(*s));
    return out;
}

std::string WideToNarrow(const WCHAR* s) {
    std::string out;
    if (!s) return out;
    for (; *s; ++s) out.push_back(*s < 0x100 ? static_cast<char>(*s) : '?');
    return out;
}
