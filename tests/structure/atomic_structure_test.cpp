// Atomic structures: the PDB and mmCIF readers give the same primary model,
// the sequence gives the mass and specific volume of the residue table, and
// bad files end with one line that names them.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include <filesystem>

#include "records/input_error.hpp"
#include "report/structure_report.hpp"
#include "structure/atomic_model.hpp"
#include "structure/mmcif_reader.hpp"
#include "structure/pdb_reader.hpp"
#include "structure/sequence_mass.hpp"
#include "structure/structure_file.hpp"
#include "support/captured_outputs.hpp"
#include "support/run_stops.hpp"
#include "support/scratch_dir.hpp"
#include "support/structure_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Captured;

const std::string data_dir = std::string(MORTAVEL_TEST_DATA) + "/atoms/";

PrimaryModel read_pdb_text(const std::string& text, Captured& c) {
  std::istringstream in(text);
  return read_pdb_spheres(in, "t.pdb", 2.9f, testing::StructureNotesInto{c});
}

PrimaryModel read_file_model(const std::string& path) {
  Captured c;
  StructureNotes notes;
  return atomic_primary_model(read_atomic_structure(path), 2.9f, notes);
}

// MWVBAR of the structure file `path` for conditions `c`, as the case loop
// runs it; its lines go to `out` and the reading log to `reading_log`.
void estimate_mass(const std::string& path, int atoms, SolutionConditions& c, Captured& out,
                   std::ostream& reading_log) {
  const AtomicStructure structure = read_atomic_structure(path);
  const SequenceMass mass = sequence_mass(structure.sequence, model_residues(structure), atoms);
  use_sequence_mass(mass, c);
  write_sequence_mass(path, mass, c, &reading_log, out.out);
}

void write_gzip(const std::string& path, const std::string& text) {
  gzFile f = gzopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
  gzclose(f);
}

// The residue table by hand: volumes are used 0.002 below the listed ones.
TEST(SequenceSums, MassAndVolumeOfTheTable) {
  struct Row { const char* name; std::vector<const char*> codes; double mass; double vbar; };
  const Row rows[] = {
      {"one GLY", {"GLY"}, 57.1, 0.638},
      {"ALA and GLY", {"ALA", "GLY"}, 128.2, (0.738 * 71.1 + 0.638 * 57.1) / 128.2},
      {"water counts as UNK", {"HOH"}, 119.0, 0.718},
      {"lower case is not found", {"gly"}, 119.0, 0.718},
      {"MET GLN ILE PHE", {"MET", "GLN", "ILE", "PHE"},
       131.2 + 128.1 + 113.2 + 147.2,
       (0.748 * 131.2 + 0.668 * 128.1 + 0.898 * 113.2 + 0.768 * 147.2) /
           (131.2 + 128.1 + 113.2 + 147.2)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<SequenceResidue> seq;
    for (const char* code : r.codes) seq.push_back({'A', int(seq.size()) + 1, code});
    const SequenceSums s = sequence_sums(seq);
    EXPECT_EQ(s.nres, int(r.codes.size()));
    EXPECT_NEAR(s.mass_da, r.mass, 1e-3);
    EXPECT_NEAR(s.vbar, r.vbar, 1e-6);
  }
}

TEST(Seqres, ChainsSpanLinesAndStopAtTheirCount) {
  // cols 12 chain | 15-17 count | 20-22, 24-26, ... codes
  const std::string text =
      "HEADER    TEST\n"
      "SEQRES   1 A   15  ALA GLY SER THR VAL LEU ILE PRO PHE TRP TYR HIS LYS\n"
      "SEQRES   2 A   15  ARG GLU\n"
      "SEQRES   1 B    2  GLY XYZ\n"
      "SEQRES   1 C    4  MET GLN\n"
      "ATOM      1  N   MET C   1      1.000   2.000   3.000\n";
  std::istringstream in(text);
  const SequenceReading r = read_seqres(in);
  EXPECT_TRUE(r.has_seqres);
  EXPECT_FALSE(r.exceeded);
  // A: 15 codes over two lines; B: 2; C claims 4 but its one line holds 2.
  ASSERT_EQ(r.residues.size(), 19u);
  EXPECT_EQ(r.residues[12].code, "LYS");
  EXPECT_EQ(r.residues[13].code, "ARG");
  EXPECT_EQ(r.residues[14].number_in_chain, 15);
  EXPECT_EQ(r.residues[15].chain, 'B');
  EXPECT_EQ(r.residues[16].code, "XYZ");
  EXPECT_EQ(r.residues[16].number_in_chain, 2);
  EXPECT_EQ(r.residues[18].code, "GLN");
}

TEST(SequenceMass, TypicalValuesWithoutSequence) {
  testing::ScratchDir dir;
  // No sequence, and no residue of known mass in the model.
  testing::write_file("noseq.pdb", "HETATM    1 ZN    ZN A   1       1.000   2.000   3.000\n");
  CaseHeader h;
  h.filestruct = "noseq.pdb";
  SolutionConditions c;
  c.mw = -1.0f;
  c.vbar = -1.0f;
  c.rho = 1.0f;
  Captured out;
  std::ostringstream pdblog;
  estimate_mass(h.filestruct, 1000, c, out, pdblog);
  EXPECT_FLOAT_EQ(c.mw, 14000.0f);
  EXPECT_FLOAT_EQ(c.vbar, 0.72f);
  EXPECT_TRUE(c.mw_computed);
  EXPECT_TRUE(c.vbar_computed);
  EXPECT_EQ(c.computed_from, MassSource::Assumed);
  const std::string res = out.res.str();
  EXPECT_NE(res.find(" *** Error in the calculation of M and v-bar\n"), std::string::npos);
  EXPECT_NE(res.find(" *** No SEQRES lines found in PDB file\n"), std::string::npos);
  // The value that is used is the value printed.
  EXPECT_NE(res.find("     M=14*(number of extended atoms), vbar=0.72\n"), std::string::npos);
  EXPECT_NE(out.console.str().find(" number of residues=   0 M= 14000.0  vbar= 0.720"), std::string::npos)
      << out.console.str();
}

TEST(SequenceMass, OnlyTheNegativeValueIsReplaced) {
  testing::ScratchDir dir;
  testing::write_file("gly.pdb", "SEQRES   1 A    2  GLY HOH\n");
  CaseHeader h;
  h.filestruct = "gly.pdb";
  SolutionConditions c;
  c.mw = -1.0f;
  c.vbar = 0.73f;
  Captured out;
  std::ostringstream pdblog;
  estimate_mass(h.filestruct, 5, c, out, pdblog);
  EXPECT_NEAR(c.mw, 57.1 + 119.0, 1e-3);
  EXPECT_TRUE(c.mw_computed);
  EXPECT_FLOAT_EQ(c.vbar, 0.73f);
  EXPECT_FALSE(c.vbar_computed);
  EXPECT_EQ(c.computed_from, MassSource::Sequence);
  EXPECT_NE(out.console.str().find(" Aminoacid number   2 in chain A  code:HOH NOT IDENTIFIED"),
            std::string::npos);
  EXPECT_NE(pdblog.str().find("   2   A     2   HOH   22"), std::string::npos) << pdblog.str();
}

TEST(PdbColumn14, WhereTheNameStarts) {
  struct Row { const char* name; const char* atom; const char* element; char col14; };
  const Row rows[] = {
      {"carbon alpha", "CA", "C", 'C'},
      {"hydrogen, short name", "HB2", "H", 'H'},
      {"hydrogen, four characters", "HD21", "H", 'D'},
      {"calcium, two-letter element", "CA", "CA", 'A'},
      {"mercury", "HG", "HG", 'G'},
      {"serine hydrogen HG", "HG", "H", 'H'},
      {"old hydrogen name starting with a digit", "1HB", "H", 'H'},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(pdb_column14(r.atom, r.element), r.col14);
  }
}

// An mmCIF file as the archive writes it, and the PDB file of the same atoms.
const char* const small_cif = R"(data_TEST
loop_
_entity.id
_entity.type
1 polymer
2 water
loop_
_entity_poly.entity_id
_entity_poly.pdbx_strand_id
1 A,B
loop_
_entity_poly_seq.entity_id
_entity_poly_seq.num
_entity_poly_seq.mon_id
_entity_poly_seq.hetero
1 1 GLY n
1 2 SER y
1 2 ALA y
loop_
_atom_site.group_PDB
_atom_site.id
_atom_site.type_symbol
_atom_site.label_atom_id
_atom_site.label_alt_id
_atom_site.label_comp_id
_atom_site.label_asym_id
_atom_site.label_entity_id
_atom_site.Cartn_x
_atom_site.Cartn_y
_atom_site.Cartn_z
_atom_site.auth_seq_id
_atom_site.auth_asym_id
_atom_site.pdbx_PDB_model_num
ATOM 1 N N . GLY A 1 1.000 2.000 3.000 1 A 1
ATOM 2 H H . GLY A 1 1.500 2.000 3.000 1 A 1
ATOM 3 C CA A SER A 1 2.000 2.500 3.500 2 A 1
ATOM 4 C CA B SER A 1 2.100 2.400 3.400 2 A 1
ATOM 5 H HD21 . SER A 1 2.200 2.600 3.000 2 A 1
HETATM 6 O O . HOH C 2 9.000 9.000 9.000 3 A 1
HETATM 7 ZN ZN . ZN D 3 -4.250 0.125 7.000 4 A 1
ATOM 8 N N . GLY A 1 1.010 2.020 3.030 1 A 2
)";

const char* const small_pdb =
    "MODEL        1\n"
    "ATOM      1  N   GLY A   1       1.000   2.000   3.000  1.00  0.00           N\n"
    "ATOM      2  H   GLY A   1       1.500   2.000   3.000  1.00  0.00           H\n"
    "ATOM      3  CA ASER A   2       2.000   2.500   3.500  0.50  0.00           C\n"
    "ATOM      4  CA BSER A   2       2.100   2.400   3.400  0.50  0.00           C\n"
    "ATOM      5 HD21 SER A   2       2.200   2.600   3.000  1.00  0.00           H\n"
    "HETATM    6  O   HOH A   3       9.000   9.000   9.000  1.00  0.00           O\n"
    "HETATM    7 ZN    ZN A   4      -4.250   0.125   7.000  1.00  0.00          ZN\n"
    "ENDMDL\n"
    "MODEL        2\n"
    "ATOM      8  N   GLY A   1       1.010   2.020   3.030  1.00  0.00           N\n"
    "ENDMDL\n";

void expect_same_model(const PrimaryModel& a, const PrimaryModel& b) {
  ASSERT_EQ(a.size(), b.size());
  for (int i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.x[i], b.x[i]);
    EXPECT_EQ(a.y[i], b.y[i]);
    EXPECT_EQ(a.z[i], b.z[i]);
    EXPECT_EQ(a.r[i], b.r[i]);
  }
  EXPECT_EQ(a.translation, b.translation);
  EXPECT_EQ(a.box, b.box);
}

TEST(Mmcif, SameAtomsAsThePdbLines) {
  Captured c;
  const PrimaryModel from_pdb = read_pdb_text(small_pdb, c);
  const PrimaryModel from_cif = read_mmcif_spheres(read_mmcif_tables(small_cif, "t.cif"), 2.9f,
                                                   testing::StructureNotesInto{c});
  // N, the first conformer of CA and ZN of the first model: no hydrogen
  // (HD21, written from column 13, is one by its element), no water.
  EXPECT_EQ(from_pdb.size(), 3);
  expect_same_model(from_pdb, from_cif);
  // Every model as one particle adds the N of the second.
  std::istringstream in(small_pdb);
  const PrimaryModel all_pdb = read_pdb_spheres(in, "t.pdb", 2.9f, testing::StructureNotesInto{c}, true);
  const PrimaryModel all_cif = read_mmcif_spheres(read_mmcif_tables(small_cif, "t.cif"), 2.9f,
                                                  testing::StructureNotesInto{c}, true);
  EXPECT_EQ(all_pdb.size(), 4);
  expect_same_model(all_pdb, all_cif);
}

TEST(Mmcif, SequenceOfEveryChainOfTheEntity) {
  const SequenceReading r = read_mmcif_sequence(read_mmcif_tables(small_cif, "t.cif"));
  EXPECT_TRUE(r.has_seqres);
  ASSERT_EQ(r.residues.size(), 4u);  // GLY SER for chain A, then for chain B
  EXPECT_EQ(r.residues[1].code, "SER");  // the first of the two at position 2
  EXPECT_EQ(r.residues[2].chain, 'B');
  EXPECT_EQ(r.residues[3].number_in_chain, 2);
}

// Real entries, each as its PDB file and as the mmCIF file gemmi writes from
// it: 1UBQ with waters, 1EJG with hydrogens and alternate locations, 2K39
// (truncated) with three models.
TEST(RealEntries, PdbAndMmcifGiveTheSamePrimaryModel) {
  struct Row { const char* entry; int atoms; };
  const Row rows[] = {{"1ubq", 602}, {"1ejg", 327}, {"2k39_truncated", 78}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entry);
    const PrimaryModel pdb = read_file_model(data_dir + r.entry + ".pdb");
    const PrimaryModel cif = read_file_model(data_dir + r.entry + ".cif");
    EXPECT_EQ(pdb.size(), r.atoms);
    expect_same_model(pdb, cif);
  }
}

// Crambin at 0.54 A lists up to three conformers of a residue and every
// hydrogen: its model is that of the same file with the first conformer
// alone and no hydrogen at all. Once every conformer became spheres, and
// its Dt moved by 4 %.
TEST(RealEntries, OneConformerAndNoHydrogen) {
  testing::ScratchDir dir;
  std::string one_conformer, no_hydrogen, v3_names;
  std::istringstream in(testing::read_file(data_dir + "1ejg.pdb"));
  for (std::string line; std::getline(in, line);) {
    const bool is_atom = line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0;
    std::string padded = line;
    padded.resize(80, ' ');
    if (is_atom && padded[16] != ' ') {
      if (padded[16] != 'A') continue;  // 1EJG lists A first in every residue
      padded[16] = ' ';
      one_conformer += padded + "\n";
    } else {
      one_conformer += line + "\n";
    }
    if (!(is_atom && padded.compare(76, 2, " H") == 0)) no_hydrogen += line + "\n";
    // The same hydrogens with their names moved to column 13, as PDB v3
    // writes four-character names: only the element tells them apart.
    if (is_atom && padded.compare(76, 2, " H") == 0 && padded[12] == ' ') {
      padded = padded.substr(0, 12) + padded.substr(13, 3) + " " + padded.substr(16);
      v3_names += padded + "\n";
    } else {
      v3_names += line + "\n";
    }
  }
  testing::write_file("one.pdb", one_conformer);
  testing::write_file("noh.pdb", no_hydrogen);
  testing::write_file("v3.pdb", v3_names);
  const PrimaryModel whole = read_file_model(data_dir + "1ejg.pdb");
  for (const char* copy : {"one.pdb", "noh.pdb", "v3.pdb"}) {
    SCOPED_TRACE(copy);
    expect_same_model(whole, read_file_model(copy));
  }
}

// An NMR ensemble is one particle in several models: its model is that of
// its first model alone, with a warning on what was left out. Once all
// three models became one particle of three times the atoms.
TEST(RealEntries, FirstModelOfAnEnsemble) {
  testing::ScratchDir dir;
  const std::string whole = testing::read_file(data_dir + "2k39_truncated.pdb");
  const auto end = whole.find("ENDMDL");
  ASSERT_NE(end, std::string::npos);
  testing::write_file("model1.pdb", whole.substr(0, end) + "ENDMDL\nEND\n");
  for (const char* entry : {"2k39_truncated.pdb", "2k39_truncated.cif"}) {
    SCOPED_TRACE(entry);
    StructureNotes notes;
    const PrimaryModel first = atomic_primary_model(read_atomic_structure(data_dir + entry), 2.9f, notes);
    expect_same_model(first, read_file_model("model1.pdb"));
    bool warned = false;
    for (const StructureNote& n : notes) {
      if (const auto* left = std::get_if<ModelsLeftOut>(&n)) warned = left->models == 3;
    }
    EXPECT_TRUE(warned);
    StructureNotes all_notes;
    // The three models of the truncated file hold the same atoms.
    EXPECT_EQ(atomic_primary_model(read_atomic_structure(data_dir + entry), 2.9f, all_notes, true).size(),
              3 * first.size());
  }
}

TEST(RealEntries, GzippedFilesGiveTheSameModel) {
  testing::ScratchDir dir;
  for (const char* name : {"1ubq.pdb", "1ubq.cif"}) {
    SCOPED_TRACE(name);
    write_gzip(std::string(name) + ".gz", testing::read_file(data_dir + name));
    expect_same_model(read_file_model(data_dir + name), read_file_model(std::string(name) + ".gz"));
  }
}

TEST(RealEntries, MmcifSequenceEqualsSeqres) {
  for (const char* entry : {"1ubq", "1ejg"}) {
    SCOPED_TRACE(entry);
    std::ifstream pdb(data_dir + entry + ".pdb");
    const SequenceReading a = read_seqres(pdb);
    const SequenceReading b = read_atomic_structure(data_dir + entry + ".cif").sequence;
    ASSERT_EQ(a.residues.size(), b.residues.size());
    for (std::size_t i = 0; i < a.residues.size(); ++i) {
      EXPECT_EQ(a.residues[i].code, b.residues[i].code) << i;
      EXPECT_EQ(a.residues[i].chain, b.residues[i].chain) << i;
    }
  }
}

// One atom more than the primary model holds stops the run with the
// program's line; the capacity itself is read.
TEST(PdbRead, CapacityOfTheModel) {
  const std::string line = "ATOM      1  CA  GLY A   1       1.000   2.000   3.000\n";
  for (const int atoms : {1'000'000, 1'000'001}) {
    SCOPED_TRACE(atoms);
    std::string text;
    text.reserve(line.size() * std::size_t(atoms));
    for (int i = 0; i < atoms; ++i) text += line;
    Captured c;
    const bool stopped = testing::stops_the_run(c.out, [&] { read_pdb_text(text, c); });
    EXPECT_EQ(stopped, atoms > 1'000'000);
    if (stopped) {
      // Free format: a blank, then the text with its own leading blank.
      EXPECT_EQ(c.console.str(),
                "  ***ERROR: NUMBER OF ATOMS IN THE PRIMARY HYDRODYNAMIC MODEL=     1000001 GREATER "
                "THAN PROGRAM DIMENSION =      1000000\n");
    }
  }
}

// Read once: the model, the sequence and the text of PDB columns need the
// file no more, whether it was PDB text or mmCIF.
TEST(AtomicStructure, OneReadingServesTheModelTheSequenceAndTheBonds) {
  testing::ScratchDir dir;
  for (const char* name : {"small.pdb", "small.cif"}) {
    SCOPED_TRACE(name);
    testing::write_file(name, std::string(name).ends_with(".cif") ? small_cif : small_pdb);
    const AtomicStructure s = read_atomic_structure(name);
    std::filesystem::remove(name);
    StructureNotes notes;
    EXPECT_EQ(atomic_primary_model(s, 2.9f, notes).size(), 3);
    const std::string columns = pdb_columns_text(s);
    // The atom lines, hydrogens included, in the PDB columns.
    EXPECT_NE(columns.find("ATOM      5 HD21 SER A   2       2.200   2.600   3.000"),
              std::string::npos)
        << columns;
  }
  // The sequence of the mmCIF entities; the PDB text has no SEQRES lines.
  testing::write_file("small.cif", small_cif);
  const AtomicStructure cif = read_atomic_structure("small.cif");
  EXPECT_EQ(cif.sequence.residues.size(), 4u);
  testing::write_file("small.pdb", small_pdb);
  EXPECT_FALSE(read_atomic_structure("small.pdb").sequence.has_seqres);
}

TEST(StructureFormat, ByName) {
  struct Row { const char* name; StructureFormat format; };
  const Row rows[] = {{"a.pdb", StructureFormat::Pdb},       {"a.PDB.gz", StructureFormat::Pdb},
                      {"a.ent", StructureFormat::Pdb},       {"a.cif", StructureFormat::Mmcif},
                      {"a.mmCIF", StructureFormat::Mmcif},   {"a.cif.gz", StructureFormat::Mmcif},
                      {"a.mmcif.gz", StructureFormat::Mmcif}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(structure_format(r.name), r.format);
  }
}

TEST(BadStructures, OneMessageNamingTheFile) {
  testing::ScratchDir dir;
  testing::write_file("water.pdb", "HETATM    1  O   HOH A   1       1.000   2.000   3.000\n");
  testing::write_file("broken.cif", "data_X\nloop_\n_atom_site.id\n'unterminated\n");
  testing::write_file("badx.pdb",
                      "ATOM      1  N   GLY A   1       1.000   2.000   3.000\n"
                      "ATOM      2  CA  GLY A   1       1.0x0   2.000   3.000\n");
  testing::write_file("badx.cif",
                      "data_X\nloop_\n_atom_site.group_PDB\n_atom_site.label_atom_id\n"
                      "_atom_site.label_comp_id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
                      "_atom_site.Cartn_z\nATOM N GLY 1.0 2.0 3.0\nATOM CA GLY abc 2.0 3.0\n");
  testing::write_file("far.cif",
                      "data_X\nloop_\n_atom_site.group_PDB\n_atom_site.label_atom_id\n"
                      "_atom_site.label_comp_id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
                      "_atom_site.Cartn_z\nATOM N GLY 1.0 2.0 3.0\nATOM CA GLY 1.0 2.0 -3e38\n");
  write_gzip("whole.pdb.gz", testing::read_file(data_dir + "1ubq.pdb"));
  {
    const std::string whole = testing::read_file("whole.pdb.gz");
    testing::write_file("cut.pdb.gz", whole.substr(0, whole.size() / 2));
  }
  struct Row { const char* name; const char* file; const char* fragment; };
  const Row rows[] = {
      {"missing file", "absent.pdb", "absent.pdb: cannot open the structural file"},
      {"no accepted atom", "water.pdb", "water.pdb: no atom accepted"},
      {"mmCIF gemmi cannot parse", "broken.cif", "broken.cif: not a readable mmCIF file"},
      {"truncated gzip", "cut.pdb.gz", "cut.pdb.gz: damaged or truncated gzip stream"},
      {"coordinate not a number, PDB", "badx.pdb", "badx.pdb:2: columns 31-38 (x coordinate)"},
      {"coordinate not a number, mmCIF", "badx.cif", "badx.cif: _atom_site row 2 (Cartn_x)"},
      {"coordinate whose square leaves single precision, mmCIF", "far.cif",
       "far.cif: _atom_site row 2 (Cartn_z): the value -3e+38 is beyond 1e+06 Angstroms"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    try {
      read_file_model(r.file);
      ADD_FAILURE() << "no error";
    } catch (const records::InputError& e) {
      EXPECT_NE(std::string(e.what()).find(r.fragment), std::string::npos) << e.what();
    }
  }
}

// A 1 MB gzip file can expand to gigabytes of text: reading stops at the
// bound, before the memory fills, with a message naming the file.
TEST(BadStructures, TextBeyondTheBoundIsRefusedWhileRead) {
  testing::ScratchDir dir;
  const std::string pdb = testing::read_file(data_dir + "1ubq.pdb");
  testing::write_file("big.pdb", pdb);
  write_gzip("big.pdb.gz", pdb);
  const std::size_t limit = pdb.size() / 2;
  for (const char* name : {"big.pdb", "big.pdb.gz"}) {
    SCOPED_TRACE(name);
    try {
      read_structure_text(name, limit);
      ADD_FAILURE() << "no error";
    } catch (const records::InputError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(name) + ": the file holds more than " +
                                           std::to_string(limit) + " bytes of text"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(read_structure_text(name, pdb.size()), pdb);
  }
}

}  // namespace
}  // namespace mortavel
