// Length-framed binary records: round trips, and the messages for damaged files.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "records/framed_records.hpp"
#include "records/input_error.hpp"

namespace mortavel::records {
namespace {

// Bytes written out one by one, so the test shows the file exactly.
std::string bytes(std::initializer_list<int> b) {
  // Each value is cut to one byte, so 0xff and other bytes above 0x7f can be written.
  std::string s;
  for (int v : b) s += char(std::uint8_t(v));
  return s;
}

// Both readers take the first byte as the least significant, whatever the host's byte order.
// minus_two is -2 in two's complement.
TEST(LittleEndian, FromBytesRegardlessOfHost) {
  const std::uint8_t one_f[] = {0x00, 0x00, 0x80, 0x3f};  // 1.0f
  const std::uint8_t minus_two[] = {0xfe, 0xff, 0xff, 0xff};
  const std::uint8_t mixed[] = {0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(real_le(one_f), 1.0f);
  EXPECT_EQ(int_le(minus_two), -2);
  EXPECT_EQ(int_le(mixed), 0x01020304);
  std::uint8_t out[4];
  put_real_le(-2.5f, out);  // 0xc0200000
  EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{0x00, 0x00, 0x20, 0xc0}));
}

// Each record is framed by its length as a 4-byte marker before and after the content. Three reals
// make 12 bytes + 8, "PIXBIT" makes 6 + 8, and the empty record makes 8, for 42 in all.
TEST(FramedRecords, WriteThenReadGivesTheSameValues) {
  std::ostringstream out;
  FramedWriter w(out);
  const std::vector<float> reals = {1.0f, -2.5f, 3.25e-7f};
  w.write_reals(reals);
  w.write_text("PIXBIT");
  w.write_record({});
  const std::string file = out.str();
  EXPECT_EQ(file.size(), (8 + 12) + (8 + 6) + 8u);
  EXPECT_EQ(file.substr(0, 4), bytes({12, 0, 0, 0}));

  std::istringstream in(file);
  FramedReader r(in, "test.sol");
  // The first argument is the fewest bytes the record may hold, and the name is used in error
  // messages.
  const auto a = r.read_record(12, "three reals");
  for (std::size_t i = 0; i < reals.size(); ++i) EXPECT_EQ(real_le(a.data() + 4 * i), reals[i]);
  const auto b = r.read_record();
  EXPECT_EQ(std::string(b.begin(), b.end()), "PIXBIT");
  // An empty record still counts as a record read.
  EXPECT_TRUE(r.read_record().empty());
  EXPECT_EQ(r.records_read(), 3);
}

// Content comes back as raw bytes, so framing it again gives the file unchanged, including bytes
// above 0x7f and a one-byte record.
TEST(FramedRecords, ReadThenWriteIsByteIdentical) {
  const std::string file = bytes({8, 0, 0, 0, 1, 2, 3, 4, 0xff, 0xfe, 0x80, 0x7f, 8, 0, 0, 0,  //
                                  1, 0, 0, 0, 'x', 1, 0, 0, 0});
  std::istringstream in(file);
  FramedReader r(in, "map.pix");
  std::ostringstream out;
  FramedWriter w(out);
  w.write_record(r.read_record());
  w.write_record(r.read_record());
  EXPECT_EQ(out.str(), file);
}

struct Damaged {
  const char* name;
  std::string file;
  const char* want;
};

// good is one record of 4 + 4 + 4 bytes, so record 2 always starts at byte 12. The expected size
// counts both markers: for 4 bytes of content it is 12, and for a marker of 0x7fffffff it is
// 2147483647 + 8 = 2147483655. A negative marker is rejected before any size is checked.
TEST(FramedRecords, DamagedFilesNameRecordAndOffset) {
  const std::string good = bytes({4, 0, 0, 0, 9, 9, 9, 9, 4, 0, 0, 0});  // 12 bytes
  const std::vector<Damaged> cases = {
      {"markers differ", good + bytes({1, 0, 0, 0, 7, 4, 0, 0, 0}),
       "map.pix: record 2 at byte 12: length markers differ (1 vs 4)"},
      {"ends inside the content", good + bytes({4, 0, 0, 0, 7, 7}),
       "map.pix: record 2 at byte 12: file ends inside the record (expected 12 bytes, found 6)"},
      {"ends inside the closing marker", good + bytes({1, 0, 0, 0, 7, 1, 0}),
       "map.pix: record 2 at byte 12: file ends inside the record (expected 9 bytes, found 7)"},
      {"ends inside the opening marker", good + bytes({4, 0}),
       "map.pix: record 2 at byte 12: file ends inside the record (expected 4 bytes of length "
       "marker, found 2)"},
      {"huge marker", good + bytes({0xff, 0xff, 0xff, 0x7f, 0}),
       "map.pix: record 2 at byte 12: file ends inside the record (expected 2147483655 bytes, "
       "found 5)"},
      {"negative marker", good + bytes({0xfc, 0xff, 0xff, 0xff}),
       "map.pix: record 2 at byte 12: invalid length marker -4"},
      {"short record", good + good,
       "map.pix: record 2 at byte 12: expected at least 8 bytes (header), found 4"},
      {"end of file", good, "map.pix: record 2 at byte 12: end of file, expected header"},
  };
  // The first read takes the good record. The second must fail, and it asks for at least 8 bytes,
  // which "short record" does not hold.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.file);
    FramedReader r(in, "map.pix");
    r.read_record();
    try {
      r.read_record(8, "header");
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_STREQ(e.what(), c.want);
    }
  }
}

}  // namespace
}  // namespace mortavel::records
