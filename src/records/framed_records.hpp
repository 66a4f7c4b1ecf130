// Binary sequential files: every record is framed by its length in bytes, a
// 4-byte little-endian integer, before and after its content. Numbers inside
// are little-endian; reals are IEEE-754 single precision.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mortavel::records {

class FramedReader {
 public:
  FramedReader(std::istream& in, std::string source);

  // The content of the next record. Throws InputError naming the source, the
  // record number (from 1) and the byte offset of its opening marker, e.g.
  //   "map.pix: record 3 at byte 32: length markers differ (1 vs 4)"
  //   "map.pix: record 5 at byte 96: file ends inside the record (expected 108 bytes, found 50)"
  //   "map.pix: record 6 at byte 204: end of file, expected <what>"
  // A length marker larger than what is left of the file is caught before
  // anything is allocated.
  std::vector<std::uint8_t> read_record();
  // The next record, which must hold at least `min_bytes` bytes:
  //   "...: expected at least 8 bytes (<what>), found 4"
  std::vector<std::uint8_t> read_record(std::size_t min_bytes, std::string_view what);

  long records_read() const { return record_; }

 private:
  std::istream& in_;
  std::string source_;
  long record_ = 0;
  std::uint64_t offset_ = 0;
};

class FramedWriter {
 public:
  explicit FramedWriter(std::ostream& out) : out_(out) {}
  void write_record(std::span<const std::uint8_t> content);
  void write_reals(std::span<const float> values);  // one record of reals
  void write_text(std::string_view text);           // one record of characters

 private:
  std::ostream& out_;
};

// Little-endian conversions, independent of the host's byte order.
float real_le(const std::uint8_t* bytes);
std::int32_t int_le(const std::uint8_t* bytes);
void put_real_le(float value, std::uint8_t* bytes);
void put_int_le(std::int32_t value, std::uint8_t* bytes);

}  // namespace mortavel::records
