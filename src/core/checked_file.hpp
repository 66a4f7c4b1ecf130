// An output file whose every failure is kept: a full disk, a file-size limit
// or a failed close(2) would pass unseen through std::ofstream, whose close
// gives no reason. The file is written through its own descriptor, and the
// first write(2) or close(2) that fails is recorded with the system's errno,
// so that the owner of the file can name the file and the reason.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace mortavel {

class CheckedFile {
 public:
  // Takes the descriptor `fd`, open for writing; `path` is the name it was
  // opened under, for messages.
  CheckedFile(int fd, std::string path);
  ~CheckedFile();  // closes the descriptor if close() was not called
  CheckedFile(const CheckedFile&) = delete;
  CheckedFile& operator=(const CheckedFile&) = delete;

  std::ostream& stream();
  const std::string& path() const;

  // Writes what is buffered; the errno of the first failure so far, or 0.
  int flush();
  // Writes what is buffered and closes the descriptor (once): the errno of
  // the first failure of any write or of the close, or 0.
  int close();

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
  std::string path_;
};

// Creates `path` as a new file for writing (mode 0666 less the umask, as
// std::ofstream makes it): -1 with errno set when anything exists under
// that name already, a symbolic link included, dangling or not, so that no
// output is ever written through a link or into a file it did not create.
int create_new_file(const std::string& path);

// Creates a new file beside `final_path`, in the same folder, named
// `final_path` + ".tmp-" + six letters or digits, which no reader of
// results takes for one; an existing name is never reused. Returns the
// descriptor and sets `temporary_path`, or -1 with errno set.
int create_file_beside(const std::string& final_path, std::string& temporary_path);

}  // namespace mortavel
