// Little-endian record images, read and written field by field. Every access is bounds-checked:
// a read past the end yields zeros and marks the reader failed, so a truncated file can never be
// read out of bounds; a record's published offsets are checked with At().
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
  explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  int8_t I8() { return static_cast<int8_t>(U8()); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32();
  // A fixed-size text field of `fieldSize` bytes into `out` (which holds as many): the copy always
  // ends in a NUL, whatever the field held.
  void Text(char* out, size_t fieldSize);
  void Bytes(void* out, size_t n);
  void Skip(size_t n);

  // The reader's position must be `offset` bytes from its start: the check that keeps a reader's
  // field order in step with a record's published layout. A mismatch fails the reader.
  bool At(size_t offset);
  // A reader over the next `n` bytes, for a nested record; this one skips them. Fails (and gives
  // an empty failed reader) when fewer remain.
  ByteReader Sub(size_t n);

  size_t Offset() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - pos_; }
  // False once any read ran past the end or an offset did not match.
  bool Ok() const { return ok_; }

 private:
  const uint8_t* Take(size_t n);

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Appends a record image to a byte vector. Offsets passed to At() count from where this writer
// started in the vector, so several records can be written one after another into one file image.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out), base_(out.size()) {}

  void U8(uint8_t v);
  void U16(uint16_t v);
  void U32(uint32_t v);
  void I8(int8_t v) { U8(static_cast<uint8_t>(v)); }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v);
  // A fixed-size text field: at most fieldSize - 1 bytes of `text` (up to its NUL), then zeros to
  // fill the field, so the field always holds a terminated text. A null text writes an empty field.
  void Text(const char* text, size_t fieldSize);
  void Bytes(const void* data, size_t n);
  void Zeros(size_t n);

  // The writer's position must be `offset` bytes from its start; a mismatch fails the writer.
  bool At(size_t offset);
  size_t Offset() const { return out_.size() - base_; }
  bool Ok() const { return ok_; }

 private:
  uint8_t* Grow(size_t n);   // n more bytes at the end, to be written by the caller

  std::vector<uint8_t>& out_;
  size_t base_;
  bool ok_ = true;
};

// One list of a record's fields serves both directions. The list is a function template over
// the walk: ImageOut writes each field it is shown, ImageIn reads each into the field, so a
// field cannot be written and not read, or read out of its place. A field is an lvalue of a
// fixed-width integer or float type, or an array of them; Text and Bytes take fixed-size
// fields, Pad bytes that hold nothing (zeros written, skipped when read), At a published offset
// counted from the record's start.
struct ImageOut {
  explicit ImageOut(ByteWriter& writer) : w(writer), base(writer.Offset()) {}
  ByteWriter& w;
  size_t base;   // offsets count from where the record starts
  static constexpr bool kReading = false;
  void operator()(const uint8_t& v) { w.U8(v); }
  void operator()(const uint16_t& v) { w.U16(v); }
  void operator()(const uint32_t& v) { w.U32(v); }
  void operator()(const int8_t& v) { w.I8(v); }
  void operator()(const int16_t& v) { w.I16(v); }
  void operator()(const int32_t& v) { w.I32(v); }
  void operator()(const float& v) { w.F32(v); }
  template <class T, size_t N>
  void operator()(const T (&fields)[N]) {
    for (const T& f : fields) (*this)(f);
  }
  template <size_t N>
  void Text(const char (&text)[N]) { w.Text(text, N); }
  void Bytes(const void* data, size_t n) { w.Bytes(data, n); }
  void Pad(size_t n) { w.Zeros(n); }
  bool At(size_t offset) { return w.At(base + offset); }
  bool Ok() const { return w.Ok(); }
};

struct ImageIn {
  explicit ImageIn(ByteReader& reader) : r(reader), base(reader.Offset()) {}
  ByteReader& r;
  size_t base;
  static constexpr bool kReading = true;
  void operator()(uint8_t& v) { v = r.U8(); }
  void operator()(uint16_t& v) { v = r.U16(); }
  void operator()(uint32_t& v) { v = r.U32(); }
  void operator()(int8_t& v) { v = r.I8(); }
  void operator()(int16_t& v) { v = r.I16(); }
  void operator()(int32_t& v) { v = r.I32(); }
  void operator()(float& v) { v = r.F32(); }
  template <class T, size_t N>
  void operator()(T (&fields)[N]) {
    for (T& f : fields) (*this)(f);
  }
  template <size_t N>
  void Text(char (&text)[N]) { r.Text(text, N); }
  void Bytes(void* data, size_t n) { r.Bytes(data, n); }
  void Pad(size_t n) { r.Skip(n); }
  bool At(size_t offset) { return r.At(base + offset); }
  bool Ok() const { return r.Ok(); }
};
