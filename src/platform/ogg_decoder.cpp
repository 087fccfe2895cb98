/*
 * Decodes Ogg Vorbis from a file or from memory into 16-bit samples at the output rate and channel
 * count. Both open calls end in OpenSource, which hands the source and its callbacks to the
 * vorbisfile library, checks the format and adds an SDL converter only where rate or channels
 * differ. OggRead then pulls pieces through ReadSource, straight into the caller's buffer or by
 * way of the converter. An opened decoder owns its source until OggClose ends both.
 */
#include "platform/ogg_decoder.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/audio_device.h"
#include "platform/files.h"

struct OggDecoder {
  OggVorbis_File file;
  uint16_t outChannels;
  int sourceChannels;
  long sourceRate;
  SDL_AudioStream* convert;   // null when the file is already in the output format
  // Set once the source has ended and the converter was told so; from then on OggRead only drains
  // what the converter still holds.
  bool flushed;
};

namespace {

size_t ReadCb(void* ptr, size_t size, size_t count, void* source) {
  return std::fread(ptr, size, count, static_cast<FILE*>(source));
}
int SeekCb(void* source, ogg_int64_t offset, int whence) {
  return fseeko(static_cast<FILE*>(source), static_cast<off_t>(offset), whence);
}
int CloseCb(void* source) { return std::fclose(static_cast<FILE*>(source)); }
long TellCb(void* source) { return static_cast<long>(ftello(static_cast<FILE*>(source))); }

constexpr ov_callbacks kFileCallbacks = {ReadCb, SeekCb, CloseCb, TellCb};

// A file already in memory: the decoder reads it through these, and frees the record.
struct MemorySource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};
// Copies whole items as fread does: with size 4, count 10 and 18 bytes left, it copies 4 items and
// leaves 2 bytes.
size_t MemReadCb(void* ptr, size_t size, size_t count, void* source) {
  auto* m = static_cast<MemorySource*>(source);
  if (size == 0) return 0;
  size_t want = size * count, left = m->size - m->pos;
  size_t n = (want < left ? want : left) / size;
  std::memcpy(ptr, m->data + m->pos, n * size);
  m->pos += n * size;
  return n;
}
int MemSeekCb(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<MemorySource*>(source);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos)
                                                                  : static_cast<ogg_int64_t>(m->size);
  ogg_int64_t to = base + offset;
  // The end itself is allowed; anything beyond is refused with pos unmoved, so pos never passes
  // size and the subtraction in MemReadCb cannot wrap.
  if (to < 0 || to > static_cast<ogg_int64_t>(m->size)) return -1;
  m->pos = static_cast<size_t>(to);
  return 0;
}
int MemCloseCb(void* source) {
  delete static_cast<MemorySource*>(source);
  return 0;
}
long MemTellCb(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->pos); }
constexpr ov_callbacks kMemoryCallbacks = {MemReadCb, MemSeekCb, MemCloseCb, MemTellCb};

// Decodes one piece of the source as it is, and refuses a later link of a chained stream
// that changes the format under the converter.
long ReadSource(OggDecoder* d, char* out, int bytes) {
  int link = 0;
  // The arguments ask for little-endian, 2-byte, signed samples, the format the converter is built
  // for.
  long n = ov_read(&d->file, out, bytes, 0, 2, 1, &link);
  if (n <= 0) return n;
  vorbis_info* vi = ov_info(&d->file, link);
  if (!vi || vi->channels != d->sourceChannels || vi->rate != d->sourceRate) return OV_EBADLINK;
  return n;
}

}  // namespace

namespace {
// Opens a decoder over a source; on failure the source is closed through the callbacks.
OggOpenResult OpenSource(void* source, const ov_callbacks& callbacks, uint16_t channels, OggDecoder** out) {
  auto* d = new OggDecoder{};
  if (ov_open_callbacks(source, &d->file, nullptr, 0, callbacks) != 0) {
    callbacks.close_func(source);   // on failure the library leaves the source to us
    delete d;
    return OggOpenResult::Corrupt;
  }
  vorbis_info* vi = ov_info(&d->file, -1);
  // These bounds also make the cast of the source's channel count to Uint8 below lossless.
  if (!vi || vi->channels < 1 || vi->channels > 8 || vi->rate < 1000 || vi->rate > 192000) {
    // After a successful open ov_clear closes the source itself, so close_func is not called here.
    ov_clear(&d->file);
    delete d;
    return OggOpenResult::Corrupt;
  }
  d->outChannels = channels;
  d->sourceChannels = vi->channels;
  d->sourceRate = vi->rate;
  if (vi->channels != channels || vi->rate != static_cast<long>(kAudioRate)) {
    d->convert = SDL_NewAudioStream(AUDIO_S16LSB, static_cast<Uint8>(vi->channels), static_cast<int>(vi->rate),
                                    AUDIO_S16LSB, static_cast<Uint8>(channels), static_cast<int>(kAudioRate));
    if (!d->convert) {
      ov_clear(&d->file);
      delete d;
      return OggOpenResult::Corrupt;
    }
  }
  *out = d;
  return OggOpenResult::Ok;
}
}  // namespace

OggOpenResult OggOpen(const char* gamePath, uint16_t channels, OggDecoder** out) {
  *out = nullptr;
  // Never waits: a FIFO or device in a sound file's place is refused as a file not opened.
  FileStatus status = FileStatus::Ok;
  const int fd = OpenGameFileForReading(gamePath, &status);
  if (fd < 0) return OggOpenResult::NotOpened;
  // On success the FILE takes over fd; on failure fd must still be closed by hand.
  FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    ::close(fd);
    return OggOpenResult::NotOpened;
  }
  return OpenSource(f, kFileCallbacks, channels, out);
}

OggOpenResult OggOpenMemory(const uint8_t* data, size_t size, uint16_t channels, OggDecoder** out) {
  *out = nullptr;
  if (!data && size) return OggOpenResult::NotOpened;
  return OpenSource(new MemorySource{data, size, 0}, kMemoryCallbacks, channels, out);
}

// Accepts null. ov_clear closes the file or frees the MemorySource record, but not the caller's
// bytes.
void OggClose(OggDecoder* decoder) {
  if (!decoder) return;
  if (decoder->convert) SDL_FreeAudioStream(decoder->convert);
  ov_clear(&decoder->file);
  delete decoder;
}

int64_t OggTotalBytes(OggDecoder* decoder, int64_t maxBytes) {
  if (!decoder) return -1;
  const ogg_int64_t pcm = ov_pcm_total(&decoder->file, -1);
  if (pcm < 0) return -1;
  // Sample counts beyond any real file would overflow the arithmetic below.
  if (pcm > (int64_t{1} << 40)) return -1;
  // Rounds up to a whole frame: 44101 samples at 44100 Hz become 22051 frames, which is 88204
  // bytes in stereo.
  const int64_t frames = (pcm * kAudioRate + decoder->sourceRate - 1) / decoder->sourceRate;
  const int64_t bytes = frames * decoder->outChannels * 2;
  return bytes > maxBytes ? -1 : bytes;
}

long OggRead(OggDecoder* decoder, void* out, uint32_t bytes) {
  if (!decoder || !out) return OV_EINVAL;
  const uint32_t frameBytes = 2u * decoder->outChannels;
  // Only whole frames are asked for: 1023 bytes of stereo become 1020. Less than one frame is an
  // error, since a 0 would read as the end of the stream.
  bytes -= bytes % frameBytes;
  if (bytes == 0) return OV_EINVAL;
  if (!decoder->convert) {
    const int ask = static_cast<int>(bytes > (1u << 30) ? (1u << 30) : bytes);
    return ReadSource(decoder, static_cast<char*>(out), ask);
  }
  char piece[8192];
  // One piece may convert to less than was asked, so pieces go in until enough is ready or the
  // source ends.
  while (SDL_AudioStreamAvailable(decoder->convert) < static_cast<int>(bytes) && !decoder->flushed) {
    long n = ReadSource(decoder, piece, sizeof piece);
    if (n < 0) return n;
    if (n == 0) {
      // The flush releases samples the converter holds back while it waits for more input; without
      // it the tail of the sound would be missing.
      SDL_AudioStreamFlush(decoder->convert);
      decoder->flushed = true;
      break;
    }
    if (SDL_AudioStreamPut(decoder->convert, piece, static_cast<int>(n)) != 0) return OV_EFAULT;
  }
  const int got = SDL_AudioStreamGet(decoder->convert, out, static_cast<int>(bytes));
  if (got < 0) return OV_EFAULT;
  return got - got % static_cast<int>(frameBytes);
}

std::vector<std::string> OggComments(OggDecoder* decoder) {
  std::vector<std::string> list;
  if (!decoder) return list;
  vorbis_comment* vc = ov_comment(&decoder->file, -1);
  if (!vc) return list;
  for (int i = 0; i < vc->comments; ++i) {
    if (!vc->user_comments[i]) continue;
    // The stored length is used because a comment's bytes need not end at the first zero.
    list.emplace_back(vc->user_comments[i], static_cast<size_t>(vc->comment_lengths[i] < 0 ? 0 : vc->comment_lengths[i]));
  }
  return list;
}

void OggSourceFormat(OggDecoder* decoder, int* channels, long* rate) {
  *channels = decoder ? decoder->sourceChannels : 0;
  *rate = decoder ? decoder->sourceRate : 0;
}
