// The checked output file: a stream buffer over a file descriptor that keeps
// the errno of the first failed write(2), then discards what follows.
#include "core/checked_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <streambuf>
#include <utility>
#include <vector>

namespace mortavel {

class CheckedFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(int fd) : fd_(fd), data_(buffer_size) { setp(data_.data(), data_.data() + data_.size()); }
  ~Buffer() override { close_descriptor(); }

  int error() const { return error_; }

  int close_descriptor() {
    if (fd_ < 0) return error_;
    drain();
    if (::close(fd_) != 0 && error_ == 0) error_ = errno;
    fd_ = -1;
    return error_;
  }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

  int sync() override { return drain() ? 0 : -1; }

 private:
  // 64 KB: the writes of a case's files stay few, whatever their size.
  static constexpr std::size_t buffer_size = 1 << 16;

  // Writes out the buffer; false once any write has failed. A short write
  // (the room left under a size limit) is followed by another, which then
  // reports the reason.
  bool drain() {
    const char* p = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    setp(data_.data(), data_.data() + data_.size());
    if (error_ != 0) return false;
    if (left == 0) return true;
    if (fd_ < 0) {
      error_ = EBADF;
      return false;
    }
    while (left > 0) {
      const ssize_t n = ::write(fd_, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        return false;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    return true;
  }

  int fd_;
  int error_ = 0;
  std::vector<char> data_;
};

CheckedFile::CheckedFile(int fd, std::string path)
    : buffer_(std::make_unique<Buffer>(fd)),
      stream_(std::make_unique<std::ostream>(buffer_.get())),
      path_(std::move(path)) {}

CheckedFile::~CheckedFile() = default;

std::ostream& CheckedFile::stream() { return *stream_; }

const std::string& CheckedFile::path() const { return path_; }

int CheckedFile::flush() {
  stream_->flush();
  return buffer_->error();
}

int CheckedFile::close() {
  stream_->flush();
  return buffer_->close_descriptor();
}

int create_new_file(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int create_file_beside(const std::string& final_path, std::string& temporary_path) {
  static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<std::size_t> letter(0, sizeof letters - 2);
  // 62^6 names: a taken one is met again only by a run that leaves very
  // many behind; the bound keeps a folder that refuses every name from
  // looping.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = final_path + ".tmp-";
    for (int k = 0; k < 6; ++k) name += letters[letter(pick)];
    const int fd = create_new_file(name);
    if (fd >= 0) {
      temporary_path = std::move(name);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace mortavel
