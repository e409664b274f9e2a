// Fuzzes the strings loader: any bytes as "Data\strings.xml". A load either
// fails with nothing kept or gives a table whose glyphs agree with its texts
// and alphabet, ending in the fallback entry; lookups and text slots then
// work on it, and the check of the positions the game reads by index.
#include <cstdlib>

#include "Engine/Common.h"
#include "Engine/StringsManager.h"
#include "FuzzSupport.h"

namespace {

void CheckEntry(const CStringsManager& sm, const CTextString* e) {
    if (e->length < 0 || e->length > MAX_TEXT_LENGTH) abort();
    if ((e->length == 0) != (e->text == nullptr)) abort();
    if (e->length == 0) return;
    if (!e->glyphs || WStrLen(e->text) != static_cast<size_t>(e->length)) abort();
    for (int32_t i = 0; i < e->length; ++i) {
        uint16_t g = e->glyphs[i];
        WCHAR c = e->text[i];
        if (g == GLYPH_NEWLINE) {
            if (c != u'\n') abort();
        } else if (g != GLYPH_SPACE) {
            if (g >= sm.m_AlphabetLength || sm.m_Alphabet[g] != c) abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietReports();
    FuzzUseTempFolders();
    std::u16string path = FuzzWriteFile("Data/strings.xml", data, size);

    CStringsManager sm;
    HRESULT hr = sm.LoadStringsXML(path.c_str());
    if (FAILED(hr)) {
        if (sm.m_Loaded || sm.GetCount() != 0) abort();
        return 0;
    }
    if (!sm.m_Loaded || sm.GetCount() < 1 || sm.m_FallbackIdx != sm.GetCount() - 1) abort();
    if (sm.m_AlphabetLength < 0 || sm.m_AlphabetLength >= 5000) abort();
    for (int32_t i = 0; i < sm.GetCount(); ++i) CheckEntry(sm, sm.GetEntry(static_cast<StringSlot>(i)));
    // The game's check of its positions counts at most the positions it reads.
    const int32_t misplaced = sm.ReportMisplacedEntries(path.c_str());
    if (misplaced < 0 || misplaced > STRING_COUNT) abort();

    int32_t idx = sm.getStrIdx(u"STR_TITLE");
    if (idx < 0 || idx >= sm.GetCount()) abort();
    const CTextString* first = sm.GetEntry(static_cast<StringSlot>(0));
    std::u16string text = first->text ? first->text : u"";
    if (sm.FormatString(static_cast<StringSlot>(0), u"%s%d", text.c_str(), 42) < 0) abort();
    CheckEntry(sm, sm.GetEntry(static_cast<StringSlot>(0)));
    CTextString scratch;
    sm.SetText(&scratch, u"%s", text.c_str());
    CheckEntry(sm, &scratch);
    sm.ReleaseAll();
    return 0;
}
