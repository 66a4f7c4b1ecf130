// Options change only the start-up settings; bad values give one line and 2.
#include "run/options.hpp"

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace mortavel {
namespace {

// Keeps the outcome together with what went to each stream, so that tests can check the messages
// as well as the settings.
struct Parsed {
  OptionsOutcome outcome;
  std::string out, err;
};

// The program name is put first as argv[0], as on a real command line, so callers list only
// options. The vector's storage outlives the call, and both streams are read only after
// parse_options returns.
Parsed parse(std::vector<const char*> args) {
  args.insert(args.begin(), "mortavel");
  std::ostringstream out, err;
  Parsed p{parse_options(static_cast<int>(args.size()), args.data(), out, err), "", ""};
  p.out = out.str();
  p.err = err.str();
  return p;
}

// The defaults are voxel input, the Rpy treatment, public mode, order 1 and factort 1. The three
// volume flags are checked in a single sum, and both size limits stay unset optionals.
TEST(Options, NoArgumentsGiveTheStartUpSettings) {
  const auto p = parse({});
  ASSERT_TRUE(p.outcome.settings);
  const Settings& s = *p.outcome.settings;
  EXPECT_EQ(s.kind, InputKind::Voxels);
  EXPECT_EQ(s.inter, Interaction::Rpy);
  EXPECT_FALSE(s.internal);
  EXPECT_FALSE(s.advanced);
  EXPECT_EQ(s.order, 1);
  EXPECT_EQ(s.factort, 1.0f);
  EXPECT_EQ(s.ivolg + s.ivolr + s.ivolv, 0);
  EXPECT_EQ(s.solver, SolverPath::Automatic);
  EXPECT_FALSE(s.max_beads);
  EXPECT_FALSE(s.max_memory_bytes);
}

// The expected byte counts show decimal units: 800M gives 800,000,000 and 1.5G gives
// 1,500,000,000. Each row's trace is its second argument, the first option's value, such as "cg"
// or "800M".
TEST(Options, SolverPathAndLargeModels) {
  struct Row {
    std::vector<const char*> args;
    SolverPath path;
    std::optional<int> max_beads;
    std::optional<long long> max_memory;
  } rows[] = {
      {{"--solver", "cg"}, SolverPath::BlockCg, std::nullopt, std::nullopt},
      {{"--solver", "cholesky", "--max-beads", "2000"}, SolverPath::Cholesky, 2000, std::nullopt},
      {{"--solver", "auto", "--max-beads", "20000"}, SolverPath::Automatic, 20000, std::nullopt},
      {{"--max-memory", "800M"}, SolverPath::Automatic, std::nullopt, 800'000'000LL},
      {{"--max-memory", "1.5G"}, SolverPath::Automatic, std::nullopt, 1'500'000'000LL},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args[1]);
    const auto p = parse(row.args);
    ASSERT_TRUE(p.outcome.settings) << p.err;
    EXPECT_EQ(p.outcome.settings->solver, row.path);
    EXPECT_EQ(p.outcome.settings->max_beads, row.max_beads);
    EXPECT_EQ(p.outcome.settings->max_memory_bytes, row.max_memory);
  }
}

// Numeric codes map to kinds and treatments: --imode 11 gives bead files and --inter 9 gives free
// draining, with every other option set in the same call.
TEST(Options, ValuesReachTheSettings) {
  const auto p = parse({"--imode", "11", "--inter", "9", "--internal", "--advanced", "--order",
                        "2", "--ivolr", "1", "--factorv", "0.5", "--solver", "packed"});
  ASSERT_TRUE(p.outcome.settings) << p.err;
  const Settings& s = *p.outcome.settings;
  EXPECT_EQ(s.kind, InputKind::Beads);
  EXPECT_EQ(s.inter, Interaction::FreeDraining);
  EXPECT_TRUE(s.internal);
  EXPECT_TRUE(s.advanced);
  EXPECT_EQ(s.order, 2);
  EXPECT_EQ(s.ivolr, 1);
  EXPECT_FLOAT_EQ(s.factorv, 0.5f);
  EXPECT_EQ(s.solver, SolverPath::Packed);
}

// Crosses six kinds with six treatments, 36 calls in all. Refusing any pair would fail, so no pair
// of these may be rejected together.
TEST(Options, EveryBuiltKindAndTreatmentIsAccepted) {
  struct Row { const char* imode; InputKind kind; };
  struct Inter { const char* number; Interaction inter; };
  for (const Row r : {Row{"11", InputKind::Beads}, Row{"21", InputKind::Atoms},
                      Row{"25", InputKind::Nmr}, Row{"31", InputKind::Map}, Row{"34", InputKind::Voxels},
                      Row{"41", InputKind::Subunits}}) {
    for (const Inter i : {Inter{"0", Interaction::Oseen}, Inter{"1", Interaction::Rpy},
                          Inter{"2", Interaction::DoubleSum},
                          Inter{"3", Interaction::DoubleSumLarge},
                          Inter{"4", Interaction::Iterative},
                          Inter{"9", Interaction::FreeDraining}}) {
      SCOPED_TRACE(std::string(r.imode) + " " + i.number);
      const auto p = parse({"--imode", r.imode, "--inter", i.number});
      ASSERT_TRUE(p.outcome.settings) << p.err;
      EXPECT_EQ(p.outcome.settings->kind, r.kind);
      EXPECT_EQ(p.outcome.settings->inter, i.inter);
    }
  }
}

// For the defaults only working bounds are checked (tolerance above 0, at least one sweep, at
// least two blocks), so their exact values can change without breaking the test.
TEST(Options, IterativeControlsHaveWorkingDefaultsAndCanBeSet) {
  const auto d = parse({"--inter", "4"});
  ASSERT_TRUE(d.outcome.settings) << d.err;
  EXPECT_GT(d.outcome.settings->iter_tolerance, 0.0f);
  EXPECT_GE(d.outcome.settings->iter_per_block, 1);
  EXPECT_GE(d.outcome.settings->iter_max_blocks, 2);
  const auto p = parse({"--inter", "4", "--iter-tolerance", "1e-5", "--iter-sweeps", "7",
                        "--iter-blocks", "30"});
  ASSERT_TRUE(p.outcome.settings) << p.err;
  EXPECT_FLOAT_EQ(p.outcome.settings->iter_tolerance, 1e-5f);
  EXPECT_EQ(p.outcome.settings->iter_per_block, 7);
  EXPECT_EQ(p.outcome.settings->iter_max_blocks, 30);
  // A shell series may ask for the first-shell correction.
  EXPECT_TRUE(parse({"--imode", "34", "--inter", "3", "--factort", "-1"}).outcome.settings);
}

// Every row must leave no settings, status 2 and exactly one line on the error stream holding its
// fragment. 1e39 lies beyond the largest float, so it counts as not finite, like nan and inf.
// --max-beads is bounded by 2000 and 20000 and --order by 1 and 10. For an unknown option or a
// non-number, only the program-name prefix is checked.
TEST(Options, InvalidValuesGiveOneLineAndStatusTwo) {
  struct Row { const char* name; std::vector<const char*> args; const char* fragment; };
  const Row rows[] = {
      {"unknown imode", {"--imode", "12"}, "--imode 12: expected 11, 21, 25, 31, 34 or 41"},
      {"inter not valid", {"--inter", "5"}, "--inter 5: expected"},
      {"first-shell correction in a bead case", {"--imode", "11", "--inter", "3", "--factort", "-1"},
       "a bead file (--imode 11) has not"},
      {"surface factor in a bead case", {"--imode", "11", "--inter", "2", "--factorr", "-1"},
       "a bead file (--imode 11) has not"},
      {"zero double-sum factor", {"--inter", "3", "--factort", "0"}, "cannot be 0"},
      {"NaN factor", {"--inter", "2", "--factort", "nan"}, "--factort: expected a finite number"},
      {"infinite factor outside the double sums", {"--factorr", "inf"},
       "--factorr: expected a finite number"},
      {"factor beyond single precision", {"--factorv", "1e39"}, "--factorv: expected a finite number"},
      {"infinite tolerance", {"--inter", "4", "--iter-tolerance", "inf"}, "--iter-tolerance"},
      {"tolerance not positive", {"--iter-tolerance", "0"}, "--iter-tolerance"},
      {"no sweep per block", {"--iter-sweeps", "0"}, "--iter-sweeps"},
      {"no block", {"--iter-blocks", "0"}, "--iter-blocks"},
      {"order zero", {"--order", "0"}, "--order 0"},
      {"unknown solver", {"--solver", "fast"}, "--solver"},
      {"max-beads below the usual limit", {"--max-beads", "1999"},
       "--max-beads 1999: expected a number of beads from 2000 to 20000"},
      {"max-beads beyond the bead arrays", {"--max-beads", "20001"}, "--max-beads 20001"},
      {"memory without a unit", {"--max-memory", "800"},
       "--max-memory \"800\": expected a positive size with its unit, as 800M or 1.5G"},
      {"memory not positive", {"--max-memory", "-1G"}, "--max-memory \"-1G\""},
      {"memory not a number", {"--max-memory", "lotsG"}, "--max-memory \"lotsG\""},
      {"order above capacity", {"--order", "11"}, "--order 11"},
      {"volume flag", {"--ivolg", "2"}, "--ivolg 2: expected 0 or 1"},
      {"not a number", {"--imode", "abc"}, "mortavel:"},
      {"unknown option", {"--frobnicate"}, "mortavel:"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const auto p = parse(r.args);
    EXPECT_FALSE(p.outcome.settings);
    EXPECT_EQ(p.outcome.exit_code, 2);
    EXPECT_NE(p.err.find(r.fragment), std::string::npos) << p.err;
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
  }
}

// Help and version give no settings, so the caller ends at once with status 0 after text on the
// output stream.
TEST(Options, HelpAndVersionEndWithStatusZero) {
  for (const char* flag : {"--help", "--version"}) {
    SCOPED_TRACE(flag);
    const auto p = parse({flag});
    EXPECT_FALSE(p.outcome.settings);
    EXPECT_EQ(p.outcome.exit_code, 0);
    EXPECT_FALSE(p.out.empty());
  }
}

// The help names the main data file of every kind, and each --imode number
// with its input; a kind added to the table appears without a second edit.
TEST(Options, HelpNamesEveryKindOfTheTable) {
  const auto p = parse({"--help"});
  // CLI11 wraps the option texts: compare with the line breaks as blanks.
  std::string help = p.out;
  std::replace(help.begin(), help.end(), '\n', ' ');
  // Each pair is the main data file phrase and the --imode entry that the help must show for one
  // kind.
  const struct { const char* data_file; const char* imode_entry; } kinds[] = {
      {"vanto.dat for bead files", "11 bead file"},
      {"glantive.dat for atomic structures", "21 atomic coordinates"},
      {"quirbelt.dat for atomic structures with NMR relaxation", "25 PDB coordinates with NMR"},
      {"teskolan.dat for density maps", "31 density map"},
      {"mortavel.dat for voxel files", "34 PIXBIT voxel file"},
      {"veldrank.dat for subunit structures", "41 subunit structure"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.data_file);
    EXPECT_NE(help.find(k.data_file), std::string::npos) << p.out;
    EXPECT_NE(help.find(k.imode_entry), std::string::npos) << p.out;
  }
}

// The help lists each option under the way in that takes it: the command
// line's structure files, the main data file runs, or both.
TEST(Options, HelpGroupsTheOptionsByTheWayInThatTakesThem) {
  const auto p = parse({"--help"});
  // The heading above each option line.
  std::map<std::string, std::string> group_of;
  // Headings are lines that start in column one and end in a colon. Each option line found below a
  // heading is mapped to the latest heading.
  std::istringstream lines(p.out);
  std::string line, group;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] != ' ' && line.back() == ':') group = line;
    if (line.rfind("  --", 0) == 0 || line.rfind("  -h,", 0) == 0) {
      // The token runs from column 2 to the next blank, as in "-h,--help". The part after the last
      // comma is "--help". Without a comma, rfind gives npos, npos+1 wraps to 0, and the whole
      // token is kept.
      const std::string names = line.substr(2, line.find(' ', 2) - 2);
      group_of[names.substr(names.rfind(',') + 1)] = group;
    }
  }
  const std::string structures = "Structure files on the command line (each file one case, no main data file):";
  const std::string both = "Options of both ways (and of the main data file runs):";
  const std::string data_file = "Main data file runs (no structure file named):";
  const std::pair<const char*, const std::string*> rows[] = {
      {"--kind", &structures},    {"--temperature", &structures}, {"--sigma", &structures},
      {"--nmr", &structures},     {"--bonds", &structures},       {"--out", &structures},
      {"--json", &structures},    {"--imode", &data_file},        {"--inter", &both},
      {"--internal", &both},      {"--all-models", &both},        {"--solver", &both},
      {"--help", &both},          {"--version", &both},
  };
  for (const auto& [option, expected] : rows) {
    SCOPED_TRACE(option);
    // operator[] inserts an empty group for an option that never appeared, so a missing option
    // fails the comparison instead of throwing.
    EXPECT_EQ(group_of[option], *expected) << p.out;
  }
}

}  // namespace
}  // namespace mortavel
