// CStringsManager: reading the strings file (the alphabet and the entries,
// telling the entries out of their places), finding entries by id, indexing
// texts into glyphs, and writing run-time values into text slots.
#include "Engine/StringsManager.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <pugixml.hpp>
#include <string>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/XmlFile.h"
#include "Platform/Files.h"
#include "Platform/Text.h"

namespace {

const char* kSource = "Source\\Engine\\StringsManager";

// Returns a new[] copy terminated at n, which the owner frees with delete[]. When n is 0 the
// result is just the terminator.
WCHAR* CopyText(const WCHAR* s, size_t n) {
    WCHAR* out = new WCHAR[n + 1];
    if (n) memcpy(out, s, n * sizeof(WCHAR));
    out[n] = 0;
    return out;
}

}  // namespace

CTextString::~CTextString() { Clear(); }

// Zeroing id and length too leaves the entry reading as empty, so SetText can start from a blank
// entry.
void CTextString::Clear() {
    delete[] glyphs;
    delete[] text;
    glyphs = nullptr;
    text = nullptr;
    id = 0;
    length = 0;
}

CStringsManager::CStringsManager()
    : m_Loaded(false), m_FallbackIdx(0), m_Alphabet(nullptr), m_AlphabetLength(0), m_Language{} {}

// ReleaseAll does nothing while not marked loaded, so any entries are deleted here as well.
CStringsManager::~CStringsManager() {
    ReleaseAll();
    for (CTextString* e : m_Entries) delete e;
    m_Entries.clear();
}

void CStringsManager::ReleaseAll() {
    if (!m_Loaded) return;
    delete[] m_Alphabet;
    m_Alphabet = nullptr;
    m_AlphabetLength = 0;
    for (CTextString* e : m_Entries) delete e;
    m_Entries.clear();
    m_FallbackIdx = 0;
    m_Loaded = false;
}

HRESULT CStringsManager::LoadStringsXML(const WCHAR* path) {
    ReleaseAll();
    for (CTextString* e : m_Entries) delete e;  // a failed earlier load
    m_Entries.clear();

    pugi::xml_document doc;
    if (!LoadXmlFile(path, doc)) {
        ReportError(REPORT_WARNING, kSource, 89, u"Unable to load XML:%s\n", path);
        return E_FAIL;
    }
    pugi::xml_node root = doc.child("LumethTexts");
    // A wrong version only warns, and reading goes on.
    if (root.attribute("Version").as_double() != 1.0) {
        ReportError(REPORT_WARNING, kSource, 96, u"Strings XML wrong version:%s\n", path);
    }

    std::u16string alphabet = Utf8ToUtf16(root.child("Alphabet").text().get());
    // An alphabet of 5000 or more characters fails the load before anything is kept.
    if (alphabet.size() >= 5000) {
        ReportError(REPORT_WARNING, kSource, 106, u"Failed getting Alphabet length.\n");
        return E_FAIL;
    }
    m_Alphabet = CopyText(alphabet.c_str(), alphabet.size());
    m_AlphabetLength = static_cast<int32_t>(alphabet.size());
    // Mark loaded now so that ReleaseAll frees a table built from here on.
    m_Loaded = true;

    pugi::xml_node texts = root.child("Texts");
    std::u16string lang = Utf8ToUtf16(texts.attribute("Lang").value());
    // At most 9 characters of the language code are kept, leaving room for the terminator in 10.
    StringCchCopyNW(m_Language, 10, lang.c_str(), 9);

    ForEachElement(texts, [&](pugi::xml_node node) {
        CTextString* entry = new CTextString();
        std::u16string idText = Utf8ToUtf16(node.attribute("ID").value());
        // The ID is hashed from a copy cut to 259 characters. An entry without an ID keeps id 0
        // but is still added, so later entries keep their positions.
        if (!idText.empty()) {
            WCHAR idCopy[260];
            StringCchCopyNW(idCopy, 260, idText.c_str(), 259);
            entry->id = HashCharsW(idCopy, static_cast<int32_t>(WStrLen(idCopy)));
        } else {
            ReportError(REPORT_WARNING, kSource, 138, u"Strings XML - 0 length string %s\n", idText.c_str());
        }
        std::u16string text = Utf8ToUtf16(node.text().get());
        // Over-long text is reported and its entry kept empty rather than dropped, so positions
        // still hold.
        if (text.size() > static_cast<size_t>(MAX_TEXT_LENGTH)) {
            ReportError(REPORT_WARNING, kSource, __LINE__,
                        u"Strings XML - the text of entry %d (%s) has %d characters, more than %d: it is left empty\n",
                        GetCount(), idText.c_str(), static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX)),
                        MAX_TEXT_LENGTH);
        } else if (!text.empty()) {
            entry->text = CopyText(text.c_str(), text.size());
            entry->length = static_cast<int32_t>(text.size());
            WCHAR missing[260];
            // Characters missing from the alphabet become spaces, and their list goes into the
            // warning.
            if (IndexText(entry, missing) > 0) {
                ReportError(REPORT_WARNING, kSource, 159, u"(%s) chars not found in string %s\n", missing,
                            idText.c_str());
            }
        }
        m_Entries.push_back(entry);
    });

    // The fallback is added after every file entry, so file positions start at 0. With 3 file
    // entries it sits at index 3.
    CTextString* fallback = new CTextString();
    const WCHAR* notFound = u"![StringNotFound]!";
    fallback->text = CopyText(notFound, WStrLen(notFound));
    fallback->length = static_cast<int32_t>(WStrLen(notFound));
    IndexText(fallback, nullptr);
    m_Entries.push_back(fallback);
    m_FallbackIdx = GetCount() - 1;
    return S_OK;
}

int32_t CStringsManager::ReportMisplacedEntries(const WCHAR* path) const {
    constexpr int32_t kNamed = 3;
    const int32_t inFile = m_Loaded ? GetCount() - 1 : 0;  // the fallback is not the file's
    int32_t positions = 0, wrong = 0;
    std::u16string first;
    for (const StringEntryInfo& e : kStringEntries) {
        if (e.use != StringUse::ByPosition) continue;
        ++positions;
        const std::u16string expected = NarrowToWide(e.id);
        const CTextString* entry = e.position < inFile ? m_Entries[e.position] : nullptr;
        // A position matches when the entry there carries the hash of the expected ID. A position
        // at or past the file's entries finds no entry.
        if (entry && entry->id == HashCharsW(expected.c_str(), static_cast<int32_t>(expected.size()))) continue;
        // Every mismatch is counted, but only the first three are named. Five mismatches give
        // three named and a trailing "; ...".
        if (++wrong > kNamed) continue;
        // What stands there instead, as the player would see it.
        std::u16string found = u"no entry";
        if (entry && entry->length > 0) {
            // At most 24 characters are quoted, with newlines turned to spaces to keep the warning
            // on one line.
            found = u"\"" + std::u16string(entry->text, std::min<int32_t>(entry->length, 24)) +
                    (entry->length > 24 ? u"...\"" : u"\"");
            std::replace(found.begin(), found.end(), u'\n', u' ');
        } else if (entry) {
            found = u"an empty entry";
        }
        WCHAR one[160];
        StringCchPrintfW(one, 160, u"%s%d %s: %s", first.empty() ? u"" : u"; ", static_cast<int32_t>(e.position),
                         expected.c_str(), found.c_str());
        first += one;
    }
    if (wrong > 0)
        ReportError(REPORT_WARNING, kSource, __LINE__,
                    u"Strings XML %s: %d of the %d positions the game reads by index hold another entry than it "
                    u"expects (%s%s)\n",
                    path, wrong, positions, first.c_str(), wrong > kNamed ? u"; ..." : u"");
    return wrong;
}

int32_t CStringsManager::getStrIdx(const WCHAR* name) {
    uint32_t id = HashCharsW(name, static_cast<int32_t>(WStrLen(name)));
    // This is a linear search in which the first entry with that hash wins. A miss warns and
    // yields the fallback index.
    for (int32_t i = 0; i < GetCount(); ++i)
        if (m_Entries[i]->id == id) return i;
    ReportError(REPORT_WARNING, kSource, 304, u"getStrIdx->String not found! %s", name);
    return m_FallbackIdx;
}

int32_t CStringsManager::getStrIdx(const char* name) { return getStrIdx(NarrowToWide(name).c_str()); }

int32_t CStringsManager::GetCharIdx(WCHAR c) const {
    // Newline and space map to reserved glyph codes before the alphabet is searched. Any other
    // character takes the index of its first place in the alphabet, or -1.
    if (c == u'\n') return GLYPH_NEWLINE;
    if (c == u' ') return GLYPH_SPACE;
    for (int32_t i = 0; i < m_AlphabetLength; ++i)
        if (m_Alphabet[i] == c) return i;
    return -1;
}

int32_t CStringsManager::IndexText(CTextString* entry, WCHAR* missing) const {
    // Old glyphs are freed first, so an entry can be indexed again after its text changes.
    delete[] entry->glyphs;
    entry->glyphs = nullptr;
    if (missing) missing[0] = 0;
    if (entry->length <= 0 || !entry->text) return 0;
    entry->glyphs = new uint16_t[entry->length];
    int32_t count = 0, written = 0;
    for (int32_t i = 0; i < entry->length; ++i) {
        int32_t idx = GetCharIdx(entry->text[i]);
        if (idx < 0) {
            entry->glyphs[i] = GLYPH_SPACE;
            ++count;
            // missing must hold 260 WCHARs. At most 259 characters are recorded, each followed by
            // a terminator, while the returned count includes all of them.
            if (missing && written < 259) {
                missing[written++] = entry->text[i];
                missing[written] = 0;
            }
        } else {
            entry->glyphs[i] = static_cast<uint16_t>(idx);
        }
    }
    return count;
}

int32_t CStringsManager::SetText(CTextString* entry, const WCHAR* format, ...) {
    // Clear resets the id as well. The formatter cuts text longer than MAX_TEXT_LENGTH, and an
    // empty result leaves the entry cleared and returns 0.
    entry->Clear();
    WCHAR buffer[MAX_TEXT_LENGTH + 1];
    va_list ap;
    va_start(ap, format);
    StringCchVPrintfW(buffer, MAX_TEXT_LENGTH + 1, format, ap);
    va_end(ap);
    size_t n = WStrLen(buffer);
    if (n == 0) return 0;
    entry->text = CopyText(buffer, n);
    entry->length = static_cast<int32_t>(n);
    return IndexText(entry, nullptr);
}

int32_t CStringsManager::FormatString(StringSlot index, const WCHAR* format, ...) {
    // Unlike SetText, this keeps the entry's id. On a bad slot or an empty result it returns -1
    // and leaves the entry unchanged.
    if (index < 0 || index >= GetCount()) return -1;
    WCHAR buffer[MAX_TEXT_LENGTH + 1];
    va_list ap;
    va_start(ap, format);
    StringCchVPrintfW(buffer, MAX_TEXT_LENGTH + 1, format, ap);
    va_end(ap);
    size_t n = WStrLen(buffer);
    if (n == 0) return -1;
    CTextString* entry = m_Entries[index];
    delete[] entry->text;
    entry->text = CopyText(buffer, n);
    entry->length = static_cast<int32_t>(n);
    return IndexText(entry, nullptr);
}

CTextString* CStringsManager::GetEntry(StringSlot i) const {
    // The result is null only when there are no entries, as before any load. Any slot out of range
    // gets the fallback entry.
    if (m_Entries.empty()) return nullptr;
    if (i < 0 || i >= GetCount()) return m_Entries[m_FallbackIdx];
    return m_Entries[i];
}

const WCHAR* CStringsManager::GetText(StringSlot i) const {
    CTextString* e = GetEntry(i);
    // Never null: a missing entry, or one without text, reads as an empty string.
    return (e && e->text) ? e->text : u"";
}
