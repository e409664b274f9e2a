// The sound manager's loading: the sound list "sounds.xml", the pack lookup
// and extraction, Ogg Vorbis decoding, and the buffers of a new sound.
#include <vorbis/vorbisfile.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>

#include "Engine/Common.h"
#include "Engine/ErrorLog.h"
#include "Engine/PackFile.h"
#include "Engine/SoundManager.h"
#include "Engine/XmlFile.h"
#include "Platform/Files.h"

namespace {

const char kSource[] = "Source\\Engine\\SoundManager";
const WCHAR kPackPath[] = u"Sounds\\sounds.sfp";
// The most decoded bytes asked of the decoder at a time.
constexpr size_t kReadRequest = 512;
// The voices one sound may have at once; the list's own use a handful.
constexpr int32_t kMaxVoices = 64;

// The text of a name attribute, cut at 259 characters as the list's fields are.
std::u16string AttrText(const pugi::xml_node& node, const char* name) {
    std::u16string text = Utf8ToUtf16(node.attribute(name).value());
    if (text.size() > MAX_PATH - 1) text.resize(MAX_PATH - 1);
    return text;
}

// An Ogg stream held in memory (a pack entry), read through the decoder's
// callbacks as a file would be.
struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t ReadMemory(void* ptr, size_t size, size_t count, void* source) {
    auto* m = static_cast<MemorySource*>(source);
    if (size == 0) return 0;
    const size_t items = std::min(count, (m->size - m->pos) / size);
    std::memcpy(ptr, m->data + m->pos, items * size);
    m->pos += items * size;
    return items;
}
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemorySource*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(m->pos);
    else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(m->size);
    else if (whence != SEEK_SET) return -1;
    if (offset < -base || offset > static_cast<ogg_int64_t>(m->size) - base) return -1;
    m->pos = static_cast<size_t>(base + offset);
    return 0;
}
int CloseMemory(void*) { return 0; }
long TellMemory(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->pos); }

int32_t DecodeOpened(OggVorbis_File& vf, std::vector<int16_t>& samples, SoundFormat* format, size_t maxBytes);

}  // namespace

int32_t LoadOggFile(const WCHAR* path, std::vector<int16_t>& samples, SoundFormat* format, size_t maxBytes) {
    samples.clear();
    // Read whole first, so that a file that never ends is held to a size.
    std::vector<uint8_t> bytes;
    if (!ReadWholeFileW(path, bytes, kMaxSoundPackBytes) || bytes.empty()) return OGG_CANNOT_OPEN;
    return DecodeOggBytes(bytes.data(), bytes.size(), samples, format, maxBytes);
}

int32_t DecodeOggBytes(const uint8_t* data, size_t size, std::vector<int16_t>& samples, SoundFormat* format,
                       size_t maxBytes) {
    samples.clear();
    if (!data || size == 0) return OGG_CANNOT_OPEN;
    MemorySource source{data, size, 0};
    OggVorbis_File vf;
    ov_callbacks callbacks{ReadMemory, SeekMemory, CloseMemory, TellMemory};
    if (ov_open_callbacks(&source, &vf, nullptr, 0, callbacks) != 0) return OGG_NOT_VORBIS;
    return DecodeOpened(vf, samples, format, maxBytes);
}

namespace {

// The decoding of an opened stream, which it clears in every case.
int32_t DecodeOpened(OggVorbis_File& vf, std::vector<int16_t>& samples, SoundFormat* format, size_t maxBytes) {
    vorbis_info* info = ov_info(&vf, -1);
    if (!ov_seekable(&vf) || !info || (info->channels != 1 && info->channels != 2) || info->rate <= 0) {
        ov_clear(&vf);
        return OGG_NOT_VORBIS;
    }
    const int channels = info->channels;
    // Opening a chained stream can leave the decoder in a later part: start
    // from the first sample.
    ov_raw_seek(&vf, 0);
    if (format) {
        format->formatTag = 1;
        format->channels = static_cast<WORD>(channels);
        format->samplesPerSec = static_cast<DWORD>(info->rate);
        format->bitsPerSample = 16;
        format->blockAlign = static_cast<WORD>(channels * 2);
        format->avgBytesPerSec = format->blockAlign * format->samplesPerSec;
        format->extraSize = 0;
    }
    // The declared length sizes the first allocation only when it is sane;
    // the buffer grows if the stream holds more than it declared.
    ogg_int64_t declared = ov_pcm_total(&vf, 0);
    size_t capacity = std::min<size_t>(65536, maxBytes);
    if (declared > 0 && static_cast<uint64_t>(declared) <= maxBytes / (2 * static_cast<uint64_t>(channels)))
        capacity = static_cast<size_t>(declared) * static_cast<size_t>(channels) * 2;
    std::vector<char> bytes;
    try {
        bytes.resize(capacity);
    } catch (const std::bad_alloc&) {
        ov_clear(&vf);
        return OGG_NO_MEMORY;
    }
    size_t used = 0;
    int bitstream = 0;
    // Where a whole request no longer fits under the limit, the decoder
    // writes into this block and only what fits is taken: it is handed the
    // room a request needs, and a stream that ends exactly at the limit is
    // told from one that goes on past it.
    char last[kReadRequest];
    for (;;) {
        // Grow until a whole request fits, or up to the limit.
        if (bytes.size() - used < kReadRequest && bytes.size() < maxBytes) {
            try {
                bytes.resize(std::min(maxBytes, std::max(2 * bytes.size(), used + kReadRequest)));
            } catch (const std::bad_alloc&) {
                ov_clear(&vf);
                return OGG_NO_MEMORY;
            }
        }
        const size_t room = bytes.size() - used;
        char* to = room >= kReadRequest ? bytes.data() + used : last;
        long got = ov_read(&vf, to, static_cast<int>(kReadRequest), 0 /* little-endian */, 2, 1, &bitstream);
        if (got == 0) break;
        // A damaged or missing page (a bad checksum, say) is a hole: the
        // decoder has skipped it and goes on with the pages after it.
        if (got == OV_HOLE) continue;
        if (got < 0) {
            ov_clear(&vf);
            return static_cast<int32_t>(got);
        }
        // A chained stream whose later part has another layout ends the sound.
        vorbis_info* part = ov_info(&vf, bitstream);
        if (!part || part->channels != channels || part->rate != info->rate) break;
        if (static_cast<size_t>(got) > room) {
            ov_clear(&vf);
            return OGG_TOO_LONG;
        }
        if (to == last) std::memcpy(bytes.data() + used, last, static_cast<size_t>(got));
        used += static_cast<size_t>(got);
    }
    ov_clear(&vf);
    size_t frameBytes = static_cast<size_t>(channels) * 2;
    used -= used % frameBytes;
    samples.resize(used / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        uint16_t lo = static_cast<uint8_t>(bytes[2 * i]), hi = static_cast<uint8_t>(bytes[2 * i + 1]);
        samples[i] = static_cast<int16_t>(lo | (hi << 8));
    }
    return OGG_OK;
}

}  // namespace

HRESULT CSoundManager::AddSound(const WCHAR* path, uint32_t id, uint32_t group, int32_t bufferCount, float maxVolume,
                                float pan, float frequency, int32_t* outIndex) {
    if (outIndex) *outIndex = -1;
    if (!m_Initialized || !m_pDevice) return E_FAIL;
    SoundFormat format;
    std::vector<int16_t> samples;
    if (LoadOggFile(path, samples, &format) != OGG_OK) return E_FAIL;
    return AddSound(format, samples, id, group, bufferCount, maxVolume, pan, frequency, outIndex);
}

HRESULT CSoundManager::AddSound(const SoundFormat& format, const std::vector<int16_t>& samples, uint32_t id,
                                uint32_t group, int32_t bufferCount, float maxVolume, float pan, float frequency,
                                int32_t* outIndex) {
    if (outIndex) *outIndex = -1;
    if (!m_Initialized || !m_pDevice || format.channels < 1) return E_FAIL;
    if (bufferCount < 1) bufferCount = 1;

    CAudioMixer& mixer = m_pDevice->Mixer();
    AudioFormat bufferFormat;
    bufferFormat.channels = format.channels;
    bufferFormat.sampleRate = format.samplesPerSec;
    CAudioBuffer* first = nullptr;
    HRESULT hr = mixer.CreateBuffer(bufferFormat, samples.data(), samples.size() / format.channels, &first);
    if (FAILED(hr)) {
        ReportError(REPORT_WARNING, kSource, __LINE__, u"AddSound->Failed creating SoundBuffer!\nHR=%x\n", hr);
        return hr;
    }
    return AddEntry(first, format, id, group, bufferCount, maxVolume, pan, frequency, outIndex);
}

HRESULT CSoundManager::AddSoundSharing(int32_t original, uint32_t id, uint32_t group, int32_t bufferCount,
                                       float maxVolume, float pan, float frequency, int32_t* outIndex) {
    if (outIndex) *outIndex = -1;
    if (!m_Initialized || !m_pDevice || original < 0 || original >= GetSoundCount()) return E_FAIL;
    if (bufferCount < 1) bufferCount = 1;
    const SoundEntry* source = m_Sounds[original];
    CAudioBuffer* first = nullptr;
    HRESULT hr = m_pDevice->Mixer().DuplicateBuffer(source->buffers[0], &first);
    if (FAILED(hr)) {
        ReportError(REPORT_WARNING, kSource, __LINE__, u"addSound->failed duplicateSoundBuffer\n");
        return hr;
    }
    return AddEntry(first, source->format, id, group, bufferCount, maxVolume, pan, frequency, outIndex);
}

HRESULT CSoundManager::AddEntry(CAudioBuffer* first, const SoundFormat& format, uint32_t id, uint32_t group,
                                int32_t bufferCount, float maxVolume, float pan, float frequency, int32_t* outIndex) {
    CAudioMixer& mixer = m_pDevice->Mixer();
    RestoreBuffer(first, nullptr);

    auto* entry = new SoundEntry();
    entry->frequency = frequency;
    entry->pan = pan;
    entry->maxVolume = maxVolume;
    entry->id = id;
    entry->group = group;
    entry->bufferCount = bufferCount;
    entry->buffers = new CAudioBuffer*[bufferCount]();
    entry->buffers[0] = first;
    for (int32_t i = 1; i < bufferCount; ++i) {
        HRESULT hr = mixer.DuplicateBuffer(first, &entry->buffers[i]);
        if (FAILED(hr)) {
            ReportError(REPORT_WARNING, kSource, __LINE__, u"addSound->failed duplicateSoundBuffer\n");
            FreeEntry(entry);
            return hr;
        }
    }
    entry->format = format;
    m_Sounds.push_back(entry);
    int32_t index = GetSoundCount() - 1;
    ApplyParams(index, true);
    if (outIndex) *outIndex = index;
    return S_OK;
}

HRESULT CSoundManager::LoadSoundsXML(const WCHAR* path) {
    if (!m_Initialized) {
        ReportError(REPORT_WARNING, kSource, __LINE__,
                    u"Sound System failed to initialize! LoadSoundsXML will now exit.\n");
        return E_FAIL;
    }
    pugi::xml_document doc;
    if (!LoadXmlFile(path, doc)) {
        ReportError(REPORT_WARNING, kSource, __LINE__, u"Unable to load XML:%s\n", path);
        return E_FAIL;
    }
    pugi::xml_node root = doc.child("Sounds");
    if (root.attribute("Version").as_float() != 1.0f)
        ReportError(REPORT_WARNING, kSource, __LINE__, u"Sounds XML wrong version:%s\n", path);
    const int64_t packSize = g_FileLibrary.PackSize(kPackPath);
    if (packSize < 0) {
        // Every entry would be told missing; one line says why.
        ReportError(REPORT_WARNING, kSource, __LINE__,
                    u"The sound pack %s is missing or not a regular file: no sounds.\n", kPackPath);
        return S_OK;
    }
    if (packSize > static_cast<int64_t>(kMaxSoundPackBytes)) {
        ReportError(REPORT_WARNING, kSource, __LINE__, u"The sound pack %s is larger than %d MB: no sounds.\n",
                    kPackPath, static_cast<int32_t>(kMaxSoundPackBytes >> 20));
        return S_OK;
    }

    // An empty ID or group keeps the previous entry's hash.
    uint32_t id = 0, group = 0;
    int32_t number = 0;
    // A file named again shares the samples of the sound first made from it;
    // every file decoded draws on one budget, and once it is spent the rest
    // are refused with one report at the end.
    std::map<int32_t, int32_t> madeFrom;  // pack entry -> sound index
    size_t budgetLeft = m_SoundBudget;
    int32_t refused = 0;
    std::u16string firstRefused;
    for (pugi::xml_node node = root.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        const int32_t child = number++;
        std::u16string wpath = AttrText(node, "path");
        std::u16string wid = AttrText(node, "ID");
        if (wid.empty())
            ReportError(REPORT_WARNING, kSource, __LINE__, u"Sounds XML - 0 length ID:%d\n", child);
        else
            id = HashStringW(wid.c_str());
        std::u16string wgroup = AttrText(node, "group");
        if (wgroup.empty())
            ReportError(REPORT_WARNING, kSource, __LINE__, u"Sounds XML - 0 length ID:%d\n", child);
        else
            group = HashStringW(wgroup.c_str());
        int32_t buffers = node.attribute("buffers").as_int(4);
        if (buffers < 1) buffers = 1;
        if (buffers > kMaxVoices) {
            ReportError(REPORT_WARNING, kSource, __LINE__, u"Sounds XML - %d buffers for %s: using %d.\n", buffers,
                        wpath.c_str(), kMaxVoices);
            buffers = kMaxVoices;
        }
        float maxVolume = node.attribute("maxVolume").as_float(1.0f);
        ClampFloat(maxVolume, 0.0f, 1.0f);
        float pan = node.attribute("pan").as_float(0.0f);
        ClampFloat(pan, -1.0f, 1.0f);
        float frequency = node.attribute("frequency").as_float(1.0f);

        std::string name = WideToNarrow(wpath.c_str());
        int32_t entry = g_FileLibrary.FindEntry(kPackPath, name.c_str());
        if (entry < 0) {
            ReportError(REPORT_WARNING, kSource, __LINE__, u"Could not find file in library: %s\n", wpath.c_str());
            continue;
        }
        const auto shared = madeFrom.find(entry);
        if (shared != madeFrom.end()) {
            if (FAILED(AddSoundSharing(shared->second, id, group, buffers, maxVolume, pan, frequency)))
                ReportError(REPORT_WARNING, kSource, __LINE__, u"Could not load sound: %s\n", wpath.c_str());
            continue;
        }
        // Decoded straight from the pack: the sounds load whatever the state
        // of the user folder (full, read-only, or something planted where the
        // temporary file would go).
        std::vector<uint8_t> bytes;
        std::vector<int16_t> samples;
        SoundFormat format;
        int32_t decoded = OGG_CANNOT_OPEN;
        int32_t index = -1;
        if (SUCCEEDED(g_FileLibrary.ReadEntry(kPackPath, static_cast<uint32_t>(entry), bytes)))
            decoded = DecodeOggBytes(bytes.data(), bytes.size(), samples, &format, budgetLeft);
        if (decoded == OGG_TOO_LONG) {
            if (refused++ == 0) firstRefused = wpath;
            continue;
        }
        if (decoded != OGG_OK ||
            FAILED(AddSound(format, samples, id, group, buffers, maxVolume, pan, frequency, &index))) {
            ReportError(REPORT_WARNING, kSource, __LINE__, u"Could not load sound: %s\n", wpath.c_str());
            continue;
        }
        madeFrom[entry] = index;
        budgetLeft -= samples.size() * sizeof(int16_t);
    }
    if (refused > 0)
        ReportError(REPORT_WARNING, kSource, __LINE__,
                    u"Sounds XML - the decoded sounds would pass %d kB: %d sounds not loaded, the first %s.\n",
                    static_cast<int32_t>(m_SoundBudget >> 10), refused, firstRefused.c_str());
    return S_OK;
}
