/*
 * Turns interleaved 16-bit samples into a complete Ogg Vorbis file in memory, with libvorbis
 * coding the audio and libogg building the pages. The header packets go out first; then chunks of
 * samples pass through analysis and bitrate management into packets, and finished pages are
 * appended to the output. All encoder state is local, set up in dependency order and cleared in
 * reverse.
 */
#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <cstring>

namespace {
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

bool EncodeOggVorbis(const int16_t* samples, size_t frames, int channels, long rate, float quality,
                     const std::vector<std::string>& comments, std::vector<uint8_t>& out) {
  out.clear();
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const std::string& c : comments) vorbis_comment_add(&vc, c.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x4B454C44);   // fixed serial: the same input gives the same file
  ogg_packet header, headerComm, headerCode;
  vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &headerComm);
  ogg_stream_packetin(&os, &headerCode);
  // Flushing writes even a part-filled page, so the audio starts on a fresh one, as Vorbis in Ogg
  // requires.
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) Append(out, og);

  constexpr size_t kChunk = 4096;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    // 10000 frames go in as 4096, 4096 and 1808; the next pass has n == 0, which tells the encoder
    // that the input has ended. Empty input gets there on the first pass.
    const size_t n = frames - done < kChunk ? frames - done : kChunk;
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = samples[(done + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          Append(out, og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    // Ends the loop even when no page carried the end mark, after writing out what the stream
    // still holds.
    if (n == 0 && !eos) {
      while (ogg_stream_flush(&os, &og)) Append(out, og);
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return true;
}
