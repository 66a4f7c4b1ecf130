// Mass and specific volume of real structures from each source in turn (the
// sequence, the residues of the model, typical values), held against masses
// summed from gemmi's residue tables; and the residue table itself against
// gemmi's.
#include <gtest/gtest.h>

#include <gemmi/resinfo.hpp>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "report/structure_report.hpp"
#include "structure/atomic_structure.hpp"
#include "structure/sequence_mass.hpp"
#include "support/captured_outputs.hpp"
#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using testing::Captured;

const std::string data_dir = std::string(MORTAVEL_TEST_DATA) + "/atoms/";
constexpr double water_da = 18.015;

std::string trimmed(const std::string& code) {
  const auto first = code.find_first_not_of(' ');
  return first == std::string::npos ? "" : code.substr(first, code.find_last_not_of(' ') - first + 1);
}

// The mass in a chain of a residue, from gemmi's weight of the free monomer.
double gemmi_residue_mass(const std::string& code) {
  const gemmi::ResidueInfo info = gemmi::find_tabulated_residue(trimmed(code));
  EXPECT_TRUE(info.found()) << code;
  return info.weight - water_da;
}

std::string without_lines_starting(const std::string& text, const std::string& start) {
  std::string kept;
  for (const std::string& l : testing::lines_of(text)) {
    if (l.compare(0, start.size(), start) != 0) kept += l + "\n";
  }
  return kept;
}

// An mmCIF text without its _entity_poly_seq loop.
std::string without_entity_poly_seq(std::string cif) {
  const auto at = cif.find("loop_\n_entity_poly_seq.");
  EXPECT_NE(at, std::string::npos);
  const auto end = cif.find("\n\n", at);
  cif.erase(at, end - at);
  return cif;
}

struct Estimate {
  SolutionConditions c;
  SequenceMass mass;
  Captured out;
};

// MWVBAR as the case loop runs it, on `path` with M and VBAR to compute.
void estimate(const std::string& path, Estimate& e) {
  const AtomicStructure s = read_atomic_structure(path);
  e.c.mw = -1.0f;
  e.c.vbar = -1.0f;
  e.c.rho = 1.0f;
  e.mass = sequence_mass(s.sequence, model_residues(s), 1000);
  use_sequence_mass(e.mass, e.c);
  write_sequence_mass(path, e.mass, e.c, nullptr, e.out.out);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const no_sequence_warning = " *** Warning: no usable sequence in the file: M and v-bar computed from the ";

// Every source on real entries: the mass within 0.5 % (1 % for RNA, whose
// chain ends lack a phosphate or carry one) of the residue masses summed
// from gemmi's table, and the warnings each source owes.
TEST(ModelMass, RealEntriesFromEachSource) {
  testing::ScratchDir dir;
  const std::string ubq = testing::read_file(data_dir + "1ubq.pdb");
  testing::write_file("ubq_noseq.pdb", without_lines_starting(ubq, "SEQRES"));
  const std::string mse = testing::read_file(data_dir + "1ubq_mse.pdb");
  testing::write_file("mse_noseq.pdb", without_lines_starting(mse, "SEQRES"));
  testing::write_file("rna_noseq.cif",
                      without_entity_poly_seq(testing::read_file(data_dir + "6zu5_rna_l70.cif")));

  Estimate with_seqres;
  estimate(data_dir + "1ubq.pdb", with_seqres);
  ASSERT_EQ(with_seqres.c.computed_from, MassSource::Sequence);

  struct Row {
    const char* name;
    std::string path;
    MassSource source;
    double tolerance;              // relative, on M
    const char* unknown_warning;   // the left-out line expected, or none
  };
  const Row rows[] = {
      {"ubiquitin, SEQRES", data_dir + "1ubq.pdb", MassSource::Sequence, 0.005, nullptr},
      {"ubiquitin, no SEQRES", "ubq_noseq.pdb", MassSource::Residues, 0.005, nullptr},
      {"selenomethionine, SEQRES", data_dir + "1ubq_mse.pdb", MassSource::Sequence, 0.005, nullptr},
      {"selenomethionine, no SEQRES", "mse_noseq.pdb", MassSource::Residues, 0.005, nullptr},
      {"5S rRNA, entity sequence", data_dir + "6zu5_rna_l70.cif", MassSource::Sequence, 0.01, nullptr},
      {"5S rRNA, no entity sequence", "rna_noseq.cif", MassSource::Residues, 0.01,
       " *** Warning: 4 residues of unknown mass (MG x4) were left out of M and v-bar\n"},
      {"glycoprotein, no SEQRES", data_dir + "3hsy_chain_a.pdb", MassSource::Residues, 0.005,
       " *** Warning: 1 residue of unknown mass (SO4 x1) was left out of M and v-bar\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Estimate e;
    estimate(r.path, e);
    EXPECT_EQ(e.c.computed_from, r.source);
    EXPECT_TRUE(e.c.mw_computed && e.c.vbar_computed);

    // The residues gemmi weighs: those of the sequence, or of the model but
    // waters and what the warning leaves out.
    double expected = 0.0;
    if (r.source == MassSource::Sequence) {
      for (const SequenceResidue& res : e.mass.sequence.residues) expected += gemmi_residue_mass(res.code);
    } else {
      for (const SequenceResidue& res : model_residues(read_atomic_structure(r.path))) {
        const std::string code = trimmed(res.code);
        if (code != "HOH" && code != "SO4" && code != "MG") expected += gemmi_residue_mass(code);
      }
    }
    EXPECT_NEAR(e.c.mw, expected, r.tolerance * expected);

    const std::string console = e.out.console.str(), res = e.out.res.str();
    EXPECT_EQ(has(res, no_sequence_warning), r.source == MassSource::Residues) << res;
    EXPECT_EQ(has(console, no_sequence_warning), r.source == MassSource::Residues) << console;
    EXPECT_EQ(has(res, "of unknown mass"), r.unknown_warning != nullptr) << res;
    if (r.unknown_warning) {
      EXPECT_TRUE(has(res, r.unknown_warning)) << res;
    }
    EXPECT_FALSE(has(console, "NOT IDENTIFIED")) << console;
  }

  // Ubiquitin's model holds all 76 residues: the same mass either way.
  Estimate no_seqres;
  estimate("ubq_noseq.pdb", no_seqres);
  EXPECT_NEAR(no_seqres.c.mw, with_seqres.c.mw, 0.005 * with_seqres.c.mw);
  EXPECT_TRUE(has(no_seqres.out.res.str(), std::string(no_sequence_warning) + "76 residues of the model read\n"));
}

// Nucleic acids and sugars bring their own volumes, and a mixture takes the
// mass-weighted mean.
TEST(ModelMass, VolumesOfRnaAndGlycans) {
  Estimate rna;
  estimate(data_dir + "6zu5_rna_l70.cif", rna);
  EXPECT_NEAR(rna.c.vbar, 0.53, 1e-6);  // ribosomal RNA, sodium salt

  Estimate glyco;
  estimate(data_dir + "3hsy_chain_a.pdb", glyco);
  // The protein part alone, and the glycans by hand: 3 NAG (HexNAc, 0.684)
  // and 1 BMA (hexose, 0.613), with gemmi's masses.
  std::vector<SequenceResidue> protein;
  for (const SequenceResidue& res : model_residues(read_atomic_structure(data_dir + "3hsy_chain_a.pdb"))) {
    const ResidueType* t = find_residue_type(res.code);
    if (t && t->kind == ResidueKind::AminoAcid) protein.push_back(res);
  }
  const SequenceSums p = sequence_sums(protein);
  const double nag = gemmi_residue_mass("NAG"), bma = gemmi_residue_mass("BMA");
  const double mass = p.mass_da + 3 * nag + bma;
  const double vbar = (p.vbar * p.mass_da + 0.684 * 3 * nag + 0.613 * bma) / mass;
  EXPECT_NEAR(glyco.c.mw, mass, 0.05);
  EXPECT_NEAR(glyco.c.vbar, vbar, 1e-5);
  EXPECT_LT(glyco.c.vbar, p.vbar);
}

// A model with no residue of known mass falls back to the typical values,
// and names what it left out; a model of waters alone names nothing.
TEST(ModelMass, NoKnownResidueAssumesTypicalValues) {
  testing::ScratchDir dir;
  struct Row {
    const char* name;
    const char* pdb;
    bool names_left_out;
  };
  const Row rows[] = {
      {"an ion", "HETATM    1 ZN    ZN A 101       1.000   2.000   3.000  1.00  0.00          ZN\n", true},
      {"waters", "HETATM    1  O   HOH A 101       1.000   2.000   3.000  1.00  0.00           O\n", false},
      {"no atoms", "HEADER    NOTHING\n", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::write_file("t.pdb", r.pdb);
    Estimate e;
    estimate("t.pdb", e);
    EXPECT_EQ(e.c.computed_from, MassSource::Assumed);
    EXPECT_FLOAT_EQ(e.c.mw, 14000.0f);
    EXPECT_FLOAT_EQ(e.c.vbar, 0.72f);
    const std::string res = e.out.res.str();
    EXPECT_TRUE(has(res, " *** Typical values assumed:")) << res;
    EXPECT_FALSE(has(res, no_sequence_warning)) << res;
    EXPECT_EQ(has(res, " *** Warning: 1 residue of unknown mass (ZN x1) was left out of M and v-bar\n"),
              r.names_left_out)
        << res;
  }
}

// The model's residues: one per residue place, the first conformer's name,
// the first model only.
TEST(ModelResidues, OnePerPlaceFirstModelOnly) {
  const std::string pdb =
      "MODEL        1\n"
      "ATOM      1  N  AALA A   5       0.000   0.000   0.000\n"
      "ATOM      2  N  BGLY A   5       0.000   0.000   0.000\n"  // microheterogeneity
      "ATOM      3  CA  ALA A   5A      0.000   0.000   0.000\n"  // insertion code
      "HETATM    4  P     A B   1       0.000   0.000   0.000\n"
      "HETATM    5  O   HOH B 201       0.000   0.000   0.000\n"
      "ENDMDL\n"
      "MODEL        2\n"
      "ATOM      6  N   SER A   5       0.000   0.000   0.000\n";
  std::istringstream in(pdb);
  const std::vector<SequenceResidue> r = read_model_residues(in);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].code, "ALA");
  EXPECT_EQ(r[0].number_in_chain, 5);
  EXPECT_EQ(r[1].code, "ALA");
  EXPECT_EQ(r[2].code, "  A");
  EXPECT_EQ(r[2].chain, 'B');
  EXPECT_EQ(r[3].code, "HOH");
  const ModelResidueSums sums = model_residue_sums(r);
  EXPECT_EQ(sums.sums.nres, 3);  // the water passed over
  EXPECT_TRUE(sums.unknown.empty());
  EXPECT_NEAR(sums.sums.mass_da, 2 * 71.1 + 329.21, 1e-3);
}

// A sequence longer than the old list of 10,000 residues is read whole and
// weighed; past the list's capacity the run reports it and the model's
// residues serve.
TEST(Seqres, LongSequencesAndTheCapacity) {
  const auto seqres_text = [](int chains) {
    std::string text;
    for (int chain = 0; chain < chains; ++chain) {
      for (int line = 0; line < 77; ++line) {  // 77 lines of 13: 1001 codes, count 999
        char buf[96];
        std::snprintf(buf, sizeof buf, "SEQRES %3d %c  999  ", line + 1, 'A' + chain % 26);
        std::string l = buf;
        for (int k = 0; k < 13; ++k) l += "GLY ";
        text += l + "\n";
      }
    }
    return text;
  };
  {
    std::istringstream in(seqres_text(11));  // 10,989 residues
    const SequenceReading r = read_seqres(in);
    EXPECT_FALSE(r.exceeded);
    const SequenceMass m = sequence_mass(r, {}, 0);
    EXPECT_EQ(m.source, MassSource::Sequence);
    EXPECT_EQ(m.sums.nres, 10989);
    EXPECT_NEAR(m.sums.mass_da, 10989 * 57.1, 1.0);
  }
  {
    std::istringstream in(seqres_text(sequence_capacity / 999 + 1));
    const SequenceReading r = read_seqres(in);
    EXPECT_TRUE(r.exceeded);
    const SequenceMass m = sequence_mass(r, {{'A', 1, "GLY"}}, 0);
    EXPECT_EQ(m.source, MassSource::Residues);
    EXPECT_NEAR(m.sums.mass_da, 57.1, 1e-4);
    Captured out;
    SolutionConditions c;
    c.mw = c.vbar = -1.0f;
    use_sequence_mass(m, c);
    write_sequence_mass("big.pdb", m, c, nullptr, out.out);
    EXPECT_TRUE(has(out.console.str(), "MAXIMUM DIMENSION EXCEEDED IN SUBROUTINE MWVBAR")) << out.console.str();
  }
}

// The table's rows after the standard amino acids hold gemmi's masses less
// a water, and gemmi's kind and parent. (The standard rows keep their own
// masses: gemmi weighs ARG, HIS and LYS protonated.)
TEST(ResidueTable, AgreesWithGemmi) {
  const std::set<std::string> not_in_gemmi = {"NDG", "NGA", "A2G", "FUL", "SIA"};
  std::set<std::string> seen;
  for (const ResidueType& t : residue_types()) {
    SCOPED_TRACE(t.code);
    EXPECT_TRUE(seen.insert(t.code).second) << "listed twice";
    if (not_in_gemmi.count(t.code)) continue;
    const gemmi::ResidueInfo info = gemmi::find_tabulated_residue(t.code);
    ASSERT_TRUE(info.found());
    if (t.kind == ResidueKind::AminoAcid && !t.parent) continue;
    EXPECT_NEAR(t.mass_da, info.weight - water_da, 0.006);
    switch (t.kind) {
      case ResidueKind::AminoAcid: EXPECT_TRUE(info.is_amino_acid()); break;
      case ResidueKind::Rna: EXPECT_TRUE(info.is_rna()); break;
      case ResidueKind::Dna: EXPECT_TRUE(info.is_dna()); break;
      case ResidueKind::Sugar: EXPECT_EQ(info.kind, gemmi::ResidueInfo::PYR); break;
    }
    if (t.parent) {
      const gemmi::ResidueInfo parent = gemmi::find_tabulated_residue(t.parent);
      EXPECT_EQ(std::toupper(static_cast<unsigned char>(info.one_letter_code)), parent.one_letter_code);
      const ResidueType* row = find_residue_type(t.parent);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(t.listed_vbar, row->listed_vbar);
    }
  }
  // The formulas of those gemmi does not list: HexNAc C8H15NO6, deoxyhexose
  // C6H12O5, sialic acid C11H19NO9, each less a water.
  const struct { const char* code; double mass; } by_formula[] = {
      {"NDG", 221.21 - water_da}, {"NGA", 221.21 - water_da}, {"A2G", 221.21 - water_da},
      {"FUL", 164.16 - water_da}, {"SIA", 309.27 - water_da}};
  for (const auto& f : by_formula) {
    SCOPED_TRACE(f.code);
    EXPECT_NEAR(find_residue_type(f.code)->mass_da, f.mass, 0.01);
  }
}

}  // namespace
}  // namespace mortavel
