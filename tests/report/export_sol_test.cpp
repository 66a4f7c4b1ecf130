// The export file (24 framed records, 304 bytes) and the summary line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "records/framed_records.hpp"
#include "records/input_error.hpp"
#include "report/sol_file.hpp"
#include "solver/derived_properties.hpp"

namespace mortavel {
namespace {

struct Inputs {
  std::string title = "Lysozyme at 20 C, pH";
  CaseResults r;
  FinalProperties& fp = r.props;
  HydroResult& hr = r.last;
  NonHydResult& nh = r.non_hydrodynamic_properties;
  Inputs() {
    r.conditions.t = 293.0f;
    r.conditions.eta = 0.01f;
    r.conditions.mw = 14320.0f;
    r.unit_cm = 1e-8f;
    fp.dt = 1.1e-6f;
    fp.dr = 2.0e7f;
    fp.rg = 1.4e-7f;
    fp.volume = 2.1e-20f;
    fp.tau = {1.1e-8f, 1.2e-8f, 1.3e-8f, 1.4e-8f, 1.5e-8f};
    fp.s = 1.9f;
    fp.intrinsic_viscosity = 3.3f;
    nh.longest_distance_cm = 5.5e-7f;
    nh.covolume_cm3 = 1.6e-19f;
    // Column-major storage: element (i, j) holds 10 i + j + 1 (1-based 11..33),
    // in s-1 as the 6x6 report leaves it.
    DiffusionMatrix d;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) d.drr[idx3(i, j)] = Real(10 * (i + 1) + (j + 1));
    r.diffusion = d;
    r.exported_drr = exported_drr(r);
  }
  Inputs(const Inputs&) = delete;
};

// The bytes of the file, read back by the framed reader record by record.
TEST(ExportFile, ReadsBackRecordByRecord) {
  const Inputs in;
  const ExportRecords e = export_records(in.title, in.r);
  std::ostringstream sol(std::ios::binary);
  write_export(sol, e);
  const std::string bytes = sol.str();
  ASSERT_EQ(bytes.size(), 304u);
  // Record 1: 20 bytes of title, framed by 20 before and after, little-endian.
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  EXPECT_EQ(std::vector<std::uint8_t>(b, b + 4), (std::vector<std::uint8_t>{20, 0, 0, 0}));
  EXPECT_EQ(std::vector<std::uint8_t>(b + 24, b + 28), (std::vector<std::uint8_t>{20, 0, 0, 0}));
  EXPECT_EQ(std::vector<std::uint8_t>(b + 28, b + 32), (std::vector<std::uint8_t>{4, 0, 0, 0}));
  // T = 293.0 is 0x43928000.
  EXPECT_EQ(std::vector<std::uint8_t>(b + 32, b + 36), (std::vector<std::uint8_t>{0x00, 0x80, 0x92, 0x43}));

  std::istringstream back(bytes, std::ios::binary);
  records::FramedReader reader(back, "case.sol");
  const auto title = reader.read_record();
  EXPECT_EQ(std::string(title.begin(), title.end()), "Lysozyme at 20 C, pH");
  const std::vector<Real> expected = {293.0f, 0.01f, 14320.0f, 2.1e-20f, 1.4e-7f, 5.5e-7f,
                                      11, 12, 13, 21, 22, 23, 31, 32, 33,  // Drr row by row
                                      1.1e-8f, 1.2e-8f, 1.3e-8f, 1.4e-8f, 1.5e-8f,
                                      1.1e-6f, 3.3f, 1.6e-19f};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k + 2);
    const auto rec = reader.read_record();
    ASSERT_EQ(rec.size(), 4u);
    EXPECT_EQ(records::real_le(rec.data()), expected[k]);
  }
  EXPECT_THROW(reader.read_record(), records::InputError);  // exactly 24 records
}

// Drr in s-1 either way: the corrected tensor of the 6x6 report when it was
// made, else the last solver call's reduced tensor converted here.
TEST(ExportFile, RotationalTensorInPerSecond) {
  const double l = 2.0e-8;
  const double factor = 1.3805e-16 * 293.0 / (l * l * l * 0.01 * 18.8496);
  Inputs reduced;
  reduced.r.unit_cm = Real(l);
  reduced.hr.drr = reduced.r.diffusion->drr;  // the same numbers, reduced
  reduced.r.diffusion.reset();
  Inputs physical;
  physical.r.unit_cm = Real(l);
  reduced.r.exported_drr = exported_drr(reduced.r);
  const ExportRecords from_reduced = export_records(reduced.title, reduced.r);
  const ExportRecords from_physical = export_records(physical.title, physical.r);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      SCOPED_TRACE(3 * i + j);
      const double v = 10 * (i + 1) + (j + 1);
      EXPECT_NEAR(from_reduced.reals()[6 + 3 * i + j], v * factor, 1e-6 * v * factor);
      EXPECT_EQ(from_physical.reals()[6 + 3 * i + j], Real(v));
      EXPECT_EQ(exported_drr(physical.r)[idx3(i, j)], Real(v));
    }
  }
}

// Every named field lands at its place in the file order.
TEST(ExportFile, RecordsComeFromTheCaseResults) {
  const Inputs in;
  const ExportRecords e = export_records(in.title, in.r);
  EXPECT_EQ(e.title, "Lysozyme at 20 C, pH");
  const std::array<Real, 23> v = e.reals();
  EXPECT_EQ(v[0], 293.0f);
  EXPECT_EQ(v[1], 0.01f);
  EXPECT_EQ(v[2], 14320.0f);
  EXPECT_EQ(v[3], in.fp.volume);
  EXPECT_EQ(v[4], in.fp.rg);
  EXPECT_EQ(v[5], in.nh.longest_distance_cm);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(v[15 + k], in.fp.tau[k]) << k;
  EXPECT_EQ(v[20], in.fp.dt);
  EXPECT_EQ(v[21], in.fp.intrinsic_viscosity);
  EXPECT_EQ(v[22], in.nh.covolume_cm3);
  // A short title is blank-padded to its 20 characters.
  EXPECT_EQ(export_records("Short", in.r).title, "Short               ");
}

// Fields of the summary line: A10, then E10.2 each.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> f;
  EXPECT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  const std::string body = line.substr(0, line.size() - 1);
  EXPECT_EQ((body.size() - 10) % 10, 0u) << body;
  f.push_back(body.substr(0, 10));
  for (std::size_t at = 10; at < body.size(); at += 10) f.push_back(body.substr(at, 10));
  return f;
}

TEST(SummaryLine, Blocks) {
  struct Row {
    const char* name;
    int nh, nr;
    std::size_t values;  // after the title
  };
  const Row rows[] = {
      {"no h, no r", 0, 0, 12},
      {"50 h values", 50, 0, 12 + 2 + 50},
      {"101 h values", 101, 0, 12 + 2 + 101},
      {"102 h values left out", 102, 0, 12},
      {"negative counts left out", -3, -1, 12},
      {"100 r values", 0, 100, 12 + 2 + 100},
      {"101 r values left out", 0, 101, 12},
      {"both blocks", 101, 100, 12 + 103 + 102},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Inputs in;
    in.nh.nh = row.nh;
    in.nh.hmax_per_cm = 2.5e7f;
    in.nh.p_h.assign(std::max(row.nh, 0), 0.5);
    in.nh.nr = row.nr;
    in.nh.rmax_cm = 6.0e-7f;
    in.nh.p_r.assign(std::max(row.nr, 0), 4.0e6f);
    const std::vector<std::string> f = fields(summary_line(in.title, in.fp, in.nh));
    ASSERT_EQ(f.size(), 1 + row.values);
    EXPECT_EQ(f[0], "Lysozyme a");  // the title cut to 10
    EXPECT_EQ(f[1], "  1.10E-06");  // Dt
    EXPECT_EQ(f[9], "  3.30E+00");  // [eta] before s
    EXPECT_EQ(f[10], "  1.90E+00");
    EXPECT_EQ(f[12], "  1.60E-19");  // covolume
    if (row.nh == 50) {
      EXPECT_EQ(f[13], "  5.00E+01");
      EXPECT_EQ(f[14], "  2.50E+07");
      EXPECT_EQ(f[15], "  5.00E-01");
    }
    if (row.nh == 101 && row.nr == 100) {
      EXPECT_EQ(f[13 + 103], "  1.00E+02");
      EXPECT_EQ(f[14 + 103], "  6.00E-07");
      EXPECT_EQ(f.back(), "  4.00E+06");
    }
  }
}

TEST(Solfile, LogLinesAnnounceTheFileThenEveryRecord) {
  const Inputs in;
  const ExportRecords e = export_records(in.title, in.r);
  std::ostringstream log;
  records::Outputs out;
  out.log = &log;
  write_export_log("lyso.sol                      ", e, out);
  const std::string text = log.str();
  EXPECT_EQ(text.rfind(" Writing file for KAMBER program:lyso.sol                      \n"
                       "    (Rot. dif. tensor from last call to VANTO)\n Lysozyme at 20 C, pH\n",
                       0),
            0u)
      << text;
  // Title and 23 values, one per line after the two heading lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 24);
}

}  // namespace
}  // namespace mortavel
