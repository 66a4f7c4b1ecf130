// What every fuzz program shares: streams that format everything and keep
// nothing, the fuzz input as text or as a file, and the outcomes a reader is
// allowed to end with.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "records/run_stop.hpp"
#include "records/input_error.hpp"
#include "records/outputs.hpp"
#include "report/nmr_report.hpp"
#include "report/structure_report.hpp"

namespace mortavel::fuzz {

// Accepts every character, so that the readers' messages are formatted in
// full (a formatting fault is a finding too) without filling a disk.
class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The console, log and results streams of a case, and the work files of
// its structure and NMR steps, all discarded.
struct DiscardedOutputs final : StructureFiles, NmrFiles {
  DiscardBuffer buffer;
  std::ostream stream{&buffer};
  records::Outputs out{&stream, &stream, &stream};

  std::ostream& open_reading_log() override { return stream; }
  std::string reading_log_name() const override { return "pdblog001.txt"; }
  std::ostream& open_pseudo_pdb(const std::string&) override { return stream; }
  void close_pseudo_pdb() override {}
  std::ostream* open_bond_file() override { return &stream; }
  std::ostream& open_relaxation_table() override { return stream; }

  // Writes the notes of a step (also when it stopped), in internal mode so
  // that every line is formatted.
  void write(const StructureNotes& notes) { write_structure_notes(notes, true, *this, out); }
  void write(const nmr::NmrNotes& notes) { write_dipole_notes(notes, *this, out); }
};

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The first byte of the input chooses among the variants a program fuzzes;
// the rest is the file. An empty input chooses nothing.
struct Choice {
  std::uint8_t selector = 0;
  std::string_view rest;
};
inline bool split_choice(const std::uint8_t* data, std::size_t size, Choice& c) {
  if (size == 0) return false;
  c.selector = data[0];
  c.rest = as_text(data + 1, size - 1);
  return true;
}

// The input written to a file of its own, for readers that open a path. The
// name keeps the given ending, which some readers go by. The file is in a
// folder of the process, removed with it.
class InputFile {
 public:
  InputFile(std::string_view content, std::string_view ending) {
    path_ = std::filesystem::temp_directory_path() /
            ("mortavel-fuzz-" + std::to_string(::getpid()) + std::string(ending));
    std::ofstream f(path_, std::ios::binary | std::ios::trunc);
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  ~InputFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Runs `read`, accepting the ends the program itself reports with a message:
// bad input (InputError), a stop of the run or of the case (RunStop,
// CaseStop). Each message is written out, as the case loop would. Any other
// exception leaves the fuzz program, which libFuzzer reports as a finding.
template <typename Read>
void expect_clean_outcome(records::Outputs& out, Read read) {
  try {
    read();
  } catch (const records::InputError& e) {
    const std::string shown = e.what();
    records::emit_text(out, records::Console, shown + "\n");
  } catch (const RunStop& e) {
    e.write(out);
  }
}

// The same for a step that takes notes: they are written after it, as the
// case loop writes them, whether it ended well or not.
template <typename Notes, typename Read>
void expect_clean_outcome(DiscardedOutputs& sink, Read read) {
  Notes notes;
  expect_clean_outcome(sink.out, [&] {
    try {
      read(notes);
    } catch (...) {
      sink.write(notes);
      throw;
    }
    sink.write(notes);
  });
}

}  // namespace mortavel::fuzz
