// The localized strings: the glyph alphabet and the table of text entries read
// from "strings.xml". Entries are found by id or position; screens write
// run-time values into entries (text slots) and draw them by index.
#pragma once

#include <vector>

#include "Engine/ContentIds.h"
#include "Platform/Types.h"

constexpr uint16_t GLYPH_NEWLINE = 0xFFFE;
constexpr uint16_t GLYPH_SPACE = 0xFFFF;  // also a character the alphabet lacks
constexpr int32_t MAX_TEXT_LENGTH = 4999;

class CTextString {
public:
    CTextString() = default;
    ~CTextString();
    CTextString(const CTextString&) = delete;
    CTextString& operator=(const CTextString&) = delete;
    // Frees both arrays and zeroes every field (owners reuse values with it).
    void Clear();

    uint32_t id = 0;
    uint16_t* glyphs = nullptr;
    WCHAR* text = nullptr;
    int32_t length = 0;
};

class CStringsManager {
public:
    CStringsManager();
    ~CStringsManager();
    CStringsManager(const CStringsManager&) = delete;
    CStringsManager& operator=(const CStringsManager&) = delete;

    HRESULT LoadStringsXML(const WCHAR* path);
    // Once the game's strings file is loaded: one warning for the positions
    // the game reads by index whose entry does not carry the ID it expects
    // there (their count and the first few); returns that count.
    int32_t ReportMisplacedEntries(const WCHAR* path) const;
    void ReleaseAll();

    // Position of the first entry with this id, else a warning and the fallback.
    int32_t getStrIdx(const WCHAR* name);
    int32_t getStrIdx(const char* name);
    // 0xFFFE newline, 0xFFFF space, the alphabet position, or -1.
    int32_t GetCharIdx(WCHAR c) const;
    // Rebuilds the entry's glyphs; returns how many characters the alphabet
    // lacks and, given a buffer of 260, writes them into it.
    int32_t IndexText(CTextString* entry, WCHAR* missing) const;
    // Clears the entry (id included), formats into it, indexes it.
    int32_t SetText(CTextString* entry, const WCHAR* format, ...);
    // Replaces entry index's text (keeping its id): the missing count, or -1
    // when the index is out of range or the result is empty.
    int32_t FormatString(StringSlot index, const WCHAR* format, ...);

    int32_t GetCount() const { return static_cast<int32_t>(m_Entries.size()); }
    // Entry i, or the fallback entry for an index outside the table (and
    // nullptr while nothing is loaded).
    CTextString* GetEntry(StringSlot i) const;
    const WCHAR* GetText(StringSlot i) const;

    bool m_Loaded;
    int32_t m_FallbackIdx;
    WCHAR* m_Alphabet;
    int32_t m_AlphabetLength;
    WCHAR m_Language[10];
    std::vector<CTextString*> m_Entries;
};

extern CStringsManager g_StringsManager;
