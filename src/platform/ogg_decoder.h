// Ogg Vorbis files decoded to signed 16-bit little-endian samples at 22,050 Hz with the channel
// count the caller plays them at. A file of another rate or channel count is converted, so it
// never plays garbled.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct OggDecoder;

enum class OggOpenResult { Ok, NotOpened, Corrupt };

// Opens a game path. NotOpened: the file cannot be read; Corrupt: it is not Ogg Vorbis, its
// headers are cut short, or it reports an absurd rate or channel count.
OggOpenResult OggOpen(const char* gamePath, uint16_t channels, OggDecoder** out);
// The same over bytes already in memory, which must outlive the decoder.
OggOpenResult OggOpenMemory(const uint8_t* data, size_t size, uint16_t channels, OggDecoder** out);
void OggClose(OggDecoder* decoder);

// The length of the whole stream in output bytes as its last page claims it; -1 when the
// stream does not say or claims more than maxBytes.
int64_t OggTotalBytes(OggDecoder* decoder, int64_t maxBytes);

// Decodes up to bytes (a whole number of output frames is written). Returns the bytes written,
// 0 at the end of the stream, negative on a decoding error.
long OggRead(OggDecoder* decoder, void* out, uint32_t bytes);

// The file's own format, before any conversion.
void OggSourceFormat(OggDecoder* decoder, int* channels, long* rate);

// The stream's comments ("TITLE=...") in order.
std::vector<std::string> OggComments(OggDecoder* decoder);
