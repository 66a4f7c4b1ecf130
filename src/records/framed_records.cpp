// Length-framed binary records, read and written byte by byte so that the
// host's byte order never matters.
#include "records/framed_records.hpp"

#include <bit>
#include <limits>
#include <stdexcept>
#include <utility>

#include "records/input_error.hpp"

namespace mortavel::records {

// The four bytes are read as an unsigned integer and their bit pattern is reinterpreted as the
// float. This needs float to be 32 bits.
float real_le(const std::uint8_t* bytes) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(int_le(bytes)));
}

// The integer is assembled with shifts, so the result is the same on any host: bytes 01 00 00 00
// give 1.
std::int32_t int_le(const std::uint8_t* bytes) {
  const std::uint32_t u = std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) |
                          (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
  return static_cast<std::int32_t>(u);
}

void put_real_le(float value, std::uint8_t* bytes) {
  put_int_le(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)), bytes);
}

// The lowest byte is written first: 258 becomes 02 01 00 00.
void put_int_le(std::int32_t value, std::uint8_t* bytes) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = std::uint8_t(u >> (8 * i));
}

FramedReader::FramedReader(std::istream& in, std::string source)
    : in_(in), source_(std::move(source)) {}

namespace {

// Reads up to n bytes; returns how many were read.
std::size_t read_bytes(std::istream& in, std::uint8_t* into, std::size_t n) {
  in.read(reinterpret_cast<char*>(into), std::streamsize(n));
  return std::size_t(in.gcount());
}

// The bytes left in the stream, when it can tell; else the largest value.
std::uint64_t bytes_left(std::istream& in) {
  // A stream that cannot report its position gets the largest value. The size check then passes,
  // and the short read below finds the damage instead. After a failed seek the stream state is
  // cleared and the position restored.
  const auto here = in.tellg();
  if (here == std::istream::pos_type(-1)) return std::numeric_limits<std::uint64_t>::max();
  in.seekg(0, std::ios::end);
  const auto end = in.tellg();
  in.seekg(here);
  if (end == std::istream::pos_type(-1) || end < here) {
    in.clear();
    in.seekg(here);
    return std::numeric_limits<std::uint64_t>::max();
  }
  return std::uint64_t(end - here);
}

}  // namespace

std::vector<std::uint8_t> FramedReader::read_record() { return read_record(0, "a record"); }

std::vector<std::uint8_t> FramedReader::read_record(std::size_t min_bytes, std::string_view what) {
  // The record number and byte offset change only after success, so a failed read leaves
  // records_read() unchanged.
  const long number = record_ + 1;
  const std::uint64_t start = offset_;
  const std::string place = "record " + std::to_string(number) + " at byte " + std::to_string(start);
  auto fail = [&](const std::string& message) -> InputError {
    return InputError(source_, 0, place + ": " + message);
  };

  std::uint8_t marker[4];
  const std::size_t got = read_bytes(in_, marker, 4);
  // No bytes at all means a clean end of file, which is reported apart from a partial marker.
  if (got == 0) throw fail("end of file, expected " + std::string(what));
  if (got < 4) {
    throw fail("file ends inside the record (expected 4 bytes of length marker, found " +
               std::to_string(got) + ")");
  }
  const std::int32_t length = int_le(marker);
  if (length < 0) throw fail("invalid length marker " + std::to_string(length));
  const auto size = std::size_t(length);
  // Check against what is left before allocating, so that a damaged marker
  // cannot ask for gigabytes.
  const std::uint64_t left = bytes_left(in_);
  // size + 4 counts the content and the closing marker; left + 4 adds back the opening marker
  // already read. Example: marker 100 with 50 bytes left gives "expected 108 bytes, found 54".
  if (std::uint64_t(size) + 4 > left) {
    throw fail("file ends inside the record (expected " + std::to_string(size + 8) +
               " bytes, found " + std::to_string(left + 4) + ")");
  }
  std::vector<std::uint8_t> content(size);
  std::size_t body = size == 0 ? 0 : read_bytes(in_, content.data(), size);
  std::uint8_t end_marker[4];
  // The closing marker is read only when the body is complete.
  const std::size_t tail = body == size ? read_bytes(in_, end_marker, 4) : 0;
  if (body < size || tail < 4) {
    throw fail("file ends inside the record (expected " + std::to_string(size + 8) +
               " bytes, found " + std::to_string(4 + body + tail) + ")");
  }
  const std::int32_t closing = int_le(end_marker);
  if (closing != length) {
    throw fail("length markers differ (" + std::to_string(length) + " vs " +
               std::to_string(closing) + ")");
  }
  // This check runs after the whole record has been read, so the stream has moved past the record
  // even though the counters have not.
  if (size < min_bytes) {
    throw fail("expected at least " + std::to_string(min_bytes) + " bytes (" + std::string(what) +
               "), found " + std::to_string(size));
  }
  offset_ += size + 8;
  record_ = number;
  return content;
}

void FramedWriter::write_record(std::span<const std::uint8_t> content) {
  // The limit is the largest length that a signed 4-byte marker can hold.
  if (content.size() > std::size_t(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("framed record larger than a 4-byte length marker can hold");
  }
  std::uint8_t marker[4];
  put_int_le(std::int32_t(content.size()), marker);
  out_.write(reinterpret_cast<const char*>(marker), 4);
  out_.write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
  out_.write(reinterpret_cast<const char*>(marker), 4);
}

void FramedWriter::write_reals(std::span<const float> values) {
  std::vector<std::uint8_t> bytes(values.size() * 4);
  for (std::size_t i = 0; i < values.size(); ++i) put_real_le(values[i], bytes.data() + 4 * i);
  write_record(bytes);
}

// The characters are written byte for byte, with no terminator.
void FramedWriter::write_text(std::string_view text) {
  write_record(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                             text.size()));
}

}  // namespace mortavel::records
