/*
 * Reads and writes little-endian fields at a moving position. The reader's fields all go through
 * Take, which alone tests the range and latches failure, so a caller can read a whole record and
 * ask Ok() once at the end. The writer appends to the caller's vector, and its failure flag
 * records only offset mismatches.
 */
#include "platform/byte_image.h"

#include <bit>
#include <cstring>

const uint8_t* ByteReader::Take(size_t n) {
  // Comparing with the remainder avoids the overflow that pos_ + n could have; pos_ never exceeds
  // size_. After a failure each later Take fails too.
  if (!ok_ || n > size_ - pos_) {
    ok_ = false;
    pos_ = size_;
    return nullptr;
  }
  const uint8_t* p = data_ + pos_;
  pos_ += n;
  return p;
}

uint8_t ByteReader::U8() {
  const uint8_t* p = Take(1);
  return p ? p[0] : 0;
}

uint16_t ByteReader::U16() {
  const uint8_t* p = Take(2);
  return p ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : 0;
}

uint32_t ByteReader::U32() {
  const uint8_t* p = Take(4);
  if (!p) return 0;
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

float ByteReader::F32() { return std::bit_cast<float>(U32()); }

void ByteReader::Text(char* out, size_t fieldSize) {
  // With no bytes in the field, the final NUL would land outside out.
  if (fieldSize == 0) return;
  const uint8_t* p = Take(fieldSize);
  if (p)
    std::memcpy(out, p, fieldSize);
  else
    std::memset(out, 0, fieldSize);
  out[fieldSize - 1] = 0;
}

void ByteReader::Bytes(void* out, size_t n) {
  if (n == 0) return;
  const uint8_t* p = Take(n);
  if (p)
    std::memcpy(out, p, n);
  else
    std::memset(out, 0, n);
}

void ByteReader::Skip(size_t n) { Take(n); }

bool ByteReader::At(size_t offset) {
  // The position stays put, but the cleared flag makes the reads that follow yield zeros.
  if (pos_ != offset) ok_ = false;
  return ok_;
}

ByteReader ByteReader::Sub(size_t n) {
  const uint8_t* p = Take(n);
  if (!p) {
    ByteReader failed;
    failed.ok_ = false;
    return failed;
  }
  return ByteReader(p, n);
}

// A field is appended in one step: the image is grown once per field, not once per byte.
uint8_t* ByteWriter::Grow(size_t n) {
  // The returned pointer holds only until the vector grows again.
  const size_t at = out_.size();
  out_.resize(at + n);
  return out_.data() + at;
}

void ByteWriter::U8(uint8_t v) { out_.push_back(v); }

void ByteWriter::U16(uint16_t v) {
  uint8_t* p = Grow(2);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void ByteWriter::U32(uint32_t v) {
  uint8_t* p = Grow(4);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

void ByteWriter::F32(float v) { U32(std::bit_cast<uint32_t>(v)); }

void ByteWriter::Text(const char* text, size_t fieldSize) {
  if (fieldSize == 0) return;
  // Leaving one byte free guarantees a NUL: in a field of 8, ten characters are cut to 7 plus one
  // zero.
  const size_t n = text ? strnlen(text, fieldSize - 1) : 0;
  Bytes(text, n);
  Zeros(fieldSize - n);
}

void ByteWriter::Bytes(const void* data, size_t n) {
  if (n == 0) return;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  out_.insert(out_.end(), p, p + n);
}

void ByteWriter::Zeros(size_t n) { out_.resize(out_.size() + n, 0); }

bool ByteWriter::At(size_t offset) {
  if (Offset() != offset) ok_ = false;
  return ok_;
}
