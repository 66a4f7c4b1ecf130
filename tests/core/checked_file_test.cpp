// The checked output file: a failed write is kept with its reason, whatever
// follows it; a new file is never made through a link or over a file.
#include "core/checked_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using testing::read_file;
using testing::write_file;

// More than the buffer holds, so that writes happen before the close.
std::string long_text() { return std::string(200'000, 'x') + "\n"; }

// Each row writes through CheckedFile straight to a device. /dev/full fails every write with
// ENOSPC: the short text fails only when the buffer is flushed at the close, while the
// 200,001-byte text fails during the write itself. /dev/null takes everything, so the close
// returns 0.
TEST(CheckedFile, KeepsTheReasonOfTheFirstFailedWrite) {
  struct Row {
    const char* name;
    const char* device;
    std::string text;
    int error;
  };
  const Row rows[] = {
      {"a short text on a full device, seen at the close", "/dev/full", "one line\n", ENOSPC},
      {"a long text on a full device, seen while writing", "/dev/full", long_text(), ENOSPC},
      {"a device that takes everything", "/dev/null", long_text(), 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const int fd = ::open(r.device, O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    CheckedFile f(fd, r.device);
    f.stream() << r.text;
    // More writes after the failure neither clear nor change it.
    f.stream() << long_text();
    // The close returns the error of the first failed write, even after the second long write.
    EXPECT_EQ(f.close(), r.error);
    EXPECT_EQ(f.close(), r.error);  // closing again reports the same
    EXPECT_EQ(f.path(), r.device);
  }
}

TEST(CheckedFile, WritesTheTextWhole) {
  testing::ScratchDir dir;
  const int fd = create_new_file("out.txt");
  ASSERT_GE(fd, 0);
  CheckedFile f(fd, "out.txt");
  f.stream() << "first\n" << long_text() << 12.5 << '\n';
  // Flush and close both return 0, and the read-back text holds every piece in order, with 12.5
  // printed as "12.5".
  EXPECT_EQ(f.flush(), 0);
  EXPECT_EQ(f.close(), 0);
  EXPECT_EQ(read_file("out.txt"), "first\n" + long_text() + "12.5\n");
}

TEST(CreateNewFile, NeverOverAFileNorThroughALink) {
  struct Row {
    const char* name;
    const char* path;
    bool is_created;
  };
  // Each row gets a fresh directory holding a file, a link to it and a link to a missing target;
  // only the free name may be created.
  const Row rows[] = {
      {"a free name", "free.txt", true},
      {"an existing file", "taken.txt", false},
      {"a link to a file", "link.txt", false},
      {"a dangling link", "dangling.txt", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ScratchDir dir;
    write_file("taken.txt", "kept");
    std::filesystem::create_symlink("taken.txt", "link.txt");
    std::filesystem::create_symlink("nowhere.txt", "dangling.txt");
    const int fd = create_new_file(r.path);
    // errno is saved at once, before the checks below can make calls that change it.
    const int error = errno;
    EXPECT_EQ(fd >= 0, r.is_created);
    if (fd >= 0) {
      ::close(fd);
    } else {
      EXPECT_EQ(error, EEXIST);
    }
    // No refused attempt writes to the file or creates the dangling link's target, so neither link
    // is followed.
    EXPECT_EQ(read_file("taken.txt"), "kept");
    EXPECT_FALSE(std::filesystem::exists("nowhere.txt"));
  }
}

TEST(CreateFileBeside, ANewNameInTheSameFolderEachTime) {
  testing::ScratchDir dir;
  std::filesystem::create_directory("out");
  std::set<std::string> names;
  for (int k = 0; k < 20; ++k) {
    std::string temporary;
    const int fd = create_file_beside("out/case.res", temporary);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The name is "out/case.res.tmp-" (17 characters) plus exactly six more, so 23 in all.
    ASSERT_EQ(temporary.size(), std::string("out/case.res.tmp-").size() + 6) << temporary;
    EXPECT_EQ(temporary.rfind("out/case.res.tmp-", 0), 0u) << temporary;
    EXPECT_TRUE(std::filesystem::is_regular_file(temporary));
    names.insert(temporary);
  }
  // Twenty calls gave twenty different names, and none of them created the target itself.
  EXPECT_EQ(names.size(), 20u);
  EXPECT_FALSE(std::filesystem::exists("out/case.res"));
}

}  // namespace
}  // namespace mortavel
