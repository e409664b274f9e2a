// Ogg Vorbis encoder over libvorbisenc (see OggEncode.h).
#include "OggEncode.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>

namespace gen {

namespace {
// Appends one Ogg page, header bytes then body bytes. The pages are emitted in stream order, so
// joining them gives the whole file.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, int rate, float quality,
                                     int serial) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // If libvorbisenc cannot set up this channel count, rate and quality, the whole tool ends with
    // status 1 instead of returning an empty stream.
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        fprintf(stderr, "vorbis: cannot set up the encoder (%d ch, %d Hz, q %.2f)\n", channels, rate, quality);
        exit(1);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    ogg_packet header, comments, codebooks;
    // The three Vorbis header packets go in before any audio. The flush loop below forces them
    // onto pages of their own, so the first audio page starts fresh.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    const size_t chunk = 4096;
    size_t done = 0;
    bool eos = false, ended = false;
    while (!eos) {
        // At most 4096 frames go in per pass. For example, 10000 frames go in as 4096, 4096 and
        // 1808, followed by one zero-length pass.
        size_t n = frames - done < chunk ? frames - done : chunk;
        // Once every frame is fed, writing zero frames marks the end of the stream. The encoder
        // then emits its last blocks and a page with the end-of-stream flag, which stops the outer
        // loop; ended keeps the end from being signalled twice.
        if (n == 0) {
            if (ended) break;
            vorbis_analysis_wrote(&vd, 0);  // the end of the stream
            ended = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // Splits the interleaved samples into one float buffer per channel, scaled so that
            // -32768 becomes -1.0.
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = interleaved[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] /
                                   32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        // Drains every block that is ready, through the bit-rate manager into packets and the
        // packets into pages. Pageout only returns full pages, so leftovers wait for a later pass
        // or for the end.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    // Frees the encoder state in the reverse order of its setup.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace gen
