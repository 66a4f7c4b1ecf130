// MWVBAR: mass and partial specific volume from the amino-acid sequence.
#include "structure/mwvbar.hpp"

#include <array>
#include <sstream>

#include "records/fixed_fields.hpp"
#include "records/free_output.hpp"
#include "records/input_error.hpp"
#include "records/layout.hpp"
#include "structure/mmcif_reader.hpp"
#include "structure/structure_file.hpp"

namespace mortavel {

using records::Console;
using records::Log;
using records::Res;

namespace {

// Residue masses (Da), partial specific volumes as listed (cm3/g) and two
// hydration scales; the last row (UNK) stands for every code not found.
constexpr std::array<ResidueType, 22> residue_table{{
    {"ALA", 71.1, 0.74, 1.5, 1.5},  {"ARG", 156.2, 0.70, 3.0, 3.0}, {"ASN", 114.1, 0.62, 2.0, 2.0},
    {"ASP", 115.1, 0.60, 6.0, 2.0}, {"ASX", 114.6, 0.61, 4.0, 2.0}, {"CYS", 103.2, 0.63, 1.0, 1.0},
    {"GLN", 128.1, 0.67, 2.0, 2.0}, {"GLU", 129.1, 0.66, 7.5, 2.0}, {"GLY", 57.1, 0.64, 1.0, 1.0},
    {"HIS", 137.2, 0.67, 1.0, 1.0}, {"ILE", 113.2, 0.90, 1.0, 1.0}, {"LEU", 113.2, 0.90, 1.0, 1.0},
    {"LYS", 128.2, 0.82, 4.5, 4.5}, {"MET", 131.2, 0.75, 1.0, 1.0}, {"PHE", 147.2, 0.77, 0.0, 0.0},
    {"PRO", 97.1, 0.76, 3.0, 3.0},  {"SER", 87.1, 0.63, 2.0, 2.0},  {"THR", 101.1, 0.70, 2.0, 2.0},
    {"TRP", 186.2, 0.74, 2.0, 2.0}, {"TYR", 163.2, 0.71, 3.0, 3.0}, {"VAL", 99.1, 0.86, 1.0, 1.0},
    {"UNK", 119.0, 0.72, 2.4, 2.0},
}};

// The table's volumes are used this much lower.
constexpr double vbar_lowering = 0.002;
// Used only when no sequence can be used: the mass is 14 Da per extended atom, so 500 atoms give
// 7000 Da.
constexpr double typical_mass_per_atom = 14.0;  // Da
constexpr Real typical_vbar = 0.72f;            // cm3/g

// Returns a position counted from 1, or 0 when the code is absent. The comparison is exact, so
// case and padding must match the three-letter entries. "UNK" itself is found, at 22.
int table_index(const std::string& code) {
  for (std::size_t i = 0; i < residue_table.size(); ++i) {
    if (code == residue_table[i].code) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Reads the whole of `path` and hands it to the reader of its kind.
SequenceReading sequence_of_text(const std::string& text, const std::string& path) {
  // The kind of file is judged from the path alone; anything that is not mmCIF is scanned as PDB
  // text for SEQRES lines.
  if (structure_format(path) == StructureFormat::Mmcif) return read_mmcif_sequence(text, path);
  std::istringstream in(text);
  return read_seqres(in);
}

}  // namespace

// Unknown codes give nullptr; callers fall back to the UNK row themselves.
const ResidueType* find_residue_type(const std::string& code) {
  const int i = table_index(code);
  return i == 0 ? nullptr : &residue_table[i - 1];
}

SequenceReading read_seqres(std::istream& pdb) {
  // Columns 1-6 "SEQRES" | 12 chain | 15-17 residues of the chain (I3) |
  // 20-22, 24-26, ... 13 codes per line (18X,13(1X,A3)).
  SequenceReading r;
  std::string line;
  std::string pending;  // a line read ahead that is not a SEQRES line
  bool has_pending = false;
  // Hands back the line held over from the chain loop before reading a new one, and strips a
  // trailing CR so CRLF files compare alike.
  auto next = [&](std::string& l) {
    if (has_pending) {
      l = pending;
      has_pending = false;
      return true;
    }
    if (!std::getline(pdb, l)) return false;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    return true;
  };
  // A line shorter than six characters compares unequal, so it is never taken as SEQRES.
  auto is_seqres = [](const std::string& l) { return l.compare(0, 6, "SEQRES") == 0; };
  while (next(line)) {
    if (!is_seqres(line)) continue;
    r.has_seqres = true;
    int count = 0;
    try {
      count = static_cast<int>(records::read_int_field(line, 15, 3));
    } catch (const records::FieldError&) {
      count = 0;  // a count that is not a number gives the chain no residues
    }
    // Column 12 is index 11; a line too short to reach it gives a blank chain.
    const char chain = line.size() >= 12 ? line[11] : ' ';
    // The codes of the chain, on this line and the SEQRES lines that follow
    // it. A chain whose lines hold fewer codes than its count keeps the codes
    // written: a blank place is no residue.
    int number = 0;
    std::string current = line;
    for (;;) {
      bool blank = false;
      // Codes lie at columns 20, 24, ..., 68. The loop stops at the chain's count, so a count of 0
      // adds no residue.
      for (int k = 0; k < 13 && number < count; ++k) {
        std::string code = records::read_text_field(current, 20 + 4 * k, 3);
        if (code == "   ") {
          blank = true;
          break;
        }
        // Stops at once with `exceeded` set and skips the rest of the file; the caller then
        // ignores the residues read.
        if (static_cast<int>(r.residues.size()) == sequence_capacity) {
          r.exceeded = true;
          return r;
        }
        r.residues.push_back({chain, ++number, code});
      }
      // For example, with a count of 20, the first line gives 13 codes and the next SEQRES line
      // gives 7 more, ending at number 20.
      if (number >= count || blank) break;
      std::string following;
      if (!next(following)) break;
      // A non-SEQRES line ends the chain early and is kept for the outer loop's next read.
      if (!is_seqres(following)) {
        pending = following;
        has_pending = true;
        break;
      }
      current = following;
    }
  }
  return r;
}

SequenceReading read_structure_sequence(const std::string& path) {
  return sequence_of_text(read_structure_text(path), path);
}

// vbar is the mass-weighted mean of the lowered volumes. ALA plus GLY gives mass 128.2 and volume
// 0.738·71.1 + 0.638·57.1 = 88.90, so vbar is about 0.693. del68 is 18·2.5/128.2, about 0.351.
SequenceSums sequence_sums(const std::vector<SequenceResidue>& residues) {
  SequenceSums s;
  double mass = 0.0, volume = 0.0, h68 = 0.0, h40 = 0.0;
  for (const SequenceResidue& res : residues) {
    const ResidueType* t = find_residue_type(res.code);
    if (t == nullptr) t = &residue_table.back();
    mass += t->mass_da;
    volume += (t->listed_vbar - vbar_lowering) * t->mass_da;
    h68 += t->del68;
    h40 += t->del40;
  }
  s.nres = static_cast<int>(residues.size());
  s.mass_da = static_cast<Real>(mass);
  // An empty list leaves vbar, del68 and del40 at their defaults instead of dividing by zero.
  if (mass > 0.0) {
    s.vbar = static_cast<Real>(volume / mass);
    s.del68 = static_cast<Real>(18.0 * h68 / mass);
    s.del40 = static_cast<Real>(18.0 * h40 / mass);
  }
  return s;
}

void mw_and_vbar_from_sequence(const CaseHeader& header, int atoms, SolutionConditions& c, std::ostream* pdblog,
            records::Outputs& out) {
  const std::string path = header.structure_path();
  records::emit(out, Console | Log, "(' Estimating MW and VBAR from: ',A30)", {header.filestruct});
  const std::string reading_line =
      records::format("(/,' Reading PDB sequence for calculation of MW and',/,'    v-bar in file:',A20)",
                      {header.filestruct.substr(0, 20)});
  records::emit_text(out, Console | Log, reading_line);
  if (pdblog) *pdblog << reading_line;

  // An exceeded reading is reported on the console only; it skips the residue listing and takes
  // the typical values below.
  const SequenceReading seq = read_structure_sequence(path);
  if (seq.exceeded) {
    records::emit_free(out, Console, {"MAXIMUM DIMENSION EXCEEDED IN SUBROUTINE MWVBAR"});
  }

  SequenceSums sums;
  if (!seq.exceeded) {
    int number = 0;
    for (const SequenceResidue& res : seq.residues) {
      ++number;
      // An unknown code is reported and logged with the UNK index (22); sequence_sums maps it to
      // UNK on its own.
      int index = table_index(res.code);
      if (index == 0) {
        const std::string missing = records::format(
            "(' Aminoacid number',I4,' in chain ',A1,'  code:',A3,' NOT IDENTIFIED')",
            {res.number_in_chain, std::string(1, res.chain), res.code});
        records::emit_text(out, Console | Log, missing);
        if (pdblog) *pdblog << missing;
        index = static_cast<int>(residue_table.size());
      }
      if (pdblog) {
        *pdblog << records::format("(1X,I3,3X,A1,3X,I3,3X,A3,3X,I2)",
                                   {number, std::string(1, res.chain), res.number_in_chain, res.code,
                                    index});
      }
    }
    sums = sequence_sums(seq.residues);
    if (pdblog) {
      *pdblog << records::format(
          "(' ntotres=',I4,' rmw=',F8.1,'  vbar=',F6.3,' del68=',F5.2,'  del40=',F5.2)",
          {sums.nres, sums.mass_da, sums.vbar, sums.del68, sums.del40});
    }
  }

  // Typical values replace the sums when there are no SEQRES lines, no codes were read (count 0 or
  // blank fields) or capacity was exceeded. nres is then the default.
  if (!seq.has_seqres || seq.residues.empty() || seq.exceeded) {
    sums = SequenceSums{};
    sums.mass_da = static_cast<Real>(typical_mass_per_atom * atoms);
    sums.vbar = typical_vbar;
    c.computed_are_typical = true;
    records::emit(out, Console | Log | Res, "(' *** Error in the calculation of M and v-bar')");
    if (!seq.has_seqres) {
      records::emit(out, Console | Log | Res, "(' *** No SEQRES lines found in PDB file')");
    } else if (seq.residues.empty()) {
      records::emit(out, Console | Log | Res, "(' *** No residues identified')");
    }
    // The typical specific volume that is used, 0.72, is the one printed.
    records::emit(out, Console | Log | Res,
                  "(' *** Typical values assumed:',/,'     M=14*(number of extended atoms), "
                  "vbar=0.72',/,'     Some properties (s and [eta]) will be affected')");
  }

  records::emit(out, Console | Log,
                "(/,' Procedure MWVBAR called to calculate M and/or vbar',/,' number of residues=',"
                "I4,' M=',F8.1,'  vbar=',F6.3)",
                {sums.nres, sums.mass_da, sums.vbar});
  // A negative value marks a quantity not given; only then is the computed one used and flagged. A
  // value that was given stays, even when typical values were assumed.
  if (c.mw < 0.0f) {
    c.mw = sums.mass_da;
    c.mw_computed = true;
  }
  if (c.vbar < 0.0f) {
    c.vbar = sums.vbar;
    c.vbar_computed = true;
  }
  // Printed after the replacements, so it shows the values the run goes on with.
  records::emit(out, Console | Log,
                "(' Physical constants; definitive values:',/,' T=',0P,F5.0,'K',5X,' eta= ',F6.4,"
                "' poise',/,' MW=',F7.0,5X,'   Part. spec. vol. (vbar)=',F6.3,5X,' Solvent density "
                "=',F6.3,/)",
                {c.t, c.eta, c.mw, c.vbar, c.rho});
  records::emit(out, Log | Res,
                "('                      Molecular weight:',F8.0,' Da',/,'             Specific "
                "volume of solute:',F7.3,' cm3/g',/)",
                {c.mw, c.vbar});
}

}  // namespace mortavel
