/*
 * Builds the opening of a results file: a framed banner with a title and reference lines chosen by
 * the kind of case, a summary heading with the file, case and structure names, and then the
 * settings that shaped the run. The banner functions keep no state and are reached through
 * kind.banner with the interaction setting. write_results_header sends every line to the results
 * output only, through records::emit and records::emit_text. Most of the setting lines appear only
 * in internal mode, and each one also depends on the advanced and interaction settings it
 * describes.
 */
#include "report/res_header.hpp"

#include "records/layout.hpp"

namespace mortavel {

using records::Res;

namespace {

// Reference lines: the classic papers of the methods each edition uses,
// padded to the banner's 60 columns.
std::string ref(const char* text) {
  // The padding to 60 columns matches the dashed rule in write_results_header; resize also cuts
  // any text longer than 60 characters.
  std::string s(text);
  s.resize(60, ' ');
  return s;
}

const char* const kirkwood = "Kirkwood & Riseman, J. Chem. Phys. 16, 565 (1948)";
const char* const rotne_prager = "Rotne & Prager, J. Chem. Phys. 50, 4831 (1969)";
const char* const yamakawa = "Yamakawa, J. Chem. Phys. 53, 436 (1970)";
const char* const shell_model = "Bloomfield, Dalton & Van Holde, Biopolymers 5, 135 (1967)";
const char* const lapack = "Anderson et al., LAPACK Users' Guide, SIAM (1999)";
const char* const brenner = "Brenner, J. Colloid Interface Sci. 23, 407 (1967)";
const char* const happel = "Happel & Brenner, Low Reynolds Number Hydrodyn. (1965)";
const char* const woessner = "Woessner, J. Chem. Phys. 37, 647 (1962)";
const char* const lipari = "Lipari & Szabo, J. Am. Chem. Soc. 104, 4546 (1982)";
const char* const favro = "Favro, Phys. Rev. 119, 53 (1960)";
const char* const abragam = "Abragam, Principles of Nuclear Magnetism, OUP (1961)";
const char* const zimm = "Zimm, Macromolecules 13, 592 (1980)";
const char* const hearst = "Hearst & Stockmayer, J. Chem. Phys. 37, 1425 (1962)";
const char* const kirkwood54 = "Kirkwood, J. Polym. Sci. 12, 1 (1954)";
const char* const frank = "Frank, Three-Dimensional Electron Microscopy, OUP (2006)";
const char* const crowther = "Crowther, Henderson & Smith, J. Struct. Biol. 116, 9 (1996)";
const char* const perrin = "Perrin, J. Phys. Radium 5, 497 (1934)";
const char* const jeffery = "Jeffery, Proc. R. Soc. London A 102, 161 (1922)";
const char* const broersma = "Broersma, J. Chem. Phys. 32, 1626 (1960)";
const char* const koenig = "Koenig, Biopolymers 14, 2421 (1975)";
const char* const small_isenberg = "Small & Isenberg, Biopolymers 16, 1907 (1977)";
const char* const swanson = "Swanson, Teller & de Haen, J. Chem. Phys. 68, 5097 (1978)";

}  // namespace

// Every banner except the NMR one ignores the interaction, so each of those kinds always gets the
// same reference list.
Banner bead_file_banner(Interaction) {
  return {"                    VANTO Version 7.C                       ",
          {ref(kirkwood), ref(rotne_prager), ref(yamakawa), ref(brenner)}};
}

Banner atomic_banner(Interaction) {
  return {"\t           GLANTIVE Version 7.C                         ",
          {ref(rotne_prager), ref(shell_model), ref(brenner), ref(lapack)}};
}

Banner nmr_banner(Interaction inter) {
  // Only the double-sum treatment for large models gets the other title and the longer list of
  // eleven references; every other interaction gets four references.
  if (inter != Interaction::DoubleSumLarge) {
    return {"\t           QUIRBELT Version 7.C                         ",
            {ref(rotne_prager), ref(shell_model), ref(woessner), ref(lipari)}};
  }
  return {"\t        Fast-QUIRBELT Version 7.C                       ",
          {ref(kirkwood), ref(kirkwood54), ref(hearst), ref(zimm), ref(rotne_prager),
           ref(shell_model), ref(brenner), ref(favro), ref(woessner), ref(lipari),
           ref(abragam)}};
}

Banner map_banner(Interaction) {
  return {"                   TESKOLAN Version 7.C                     ",
          {ref(rotne_prager), ref(shell_model), ref(frank), ref(crowther), ref(lapack)}};
}

Banner voxel_banner(Interaction) {
  return {"                   MORTAVEL Version 7.C                     ",
          {ref(rotne_prager), ref(shell_model), ref(lapack)}};
}

Banner subunit_banner(Interaction) {
  return {"                  VELDRANK Version 7.C                      ",
          {ref(perrin), ref(jeffery), ref(broersma), ref(koenig), ref(small_isenberg),
           ref(swanson), ref(happel), ref(rotne_prager), ref(shell_model)}};
}

void write_results_header(const Settings& s, const KindReport& kind, const CaseHeader& c,
                          const CaseNames& names, records::Outputs& out) {
  // The banner is the program's own text and warns of nothing: it is made
  // only for a results file.
  if (out.res) {
    const Banner banner = kind.banner(s.inter);
    // The frame is a blank line, five spaces and 60 dashes, then the title and each reference
    // indented by five spaces, then the same rule and a blank line.
    const std::string rule = "     " + std::string(60, '-') + "\n";
    std::string text = "\n" + rule + "     " + banner.title + "\n";
    for (const auto& line : banner.references) text += "     " + line + "\n";
    text += rule + "\n";
    records::emit_text(out, Res, text);
  }

  // The summary heading and the names are emitted whether or not a banner was made.
  records::emit(out, Res, "(/,/,25X,' SUMMARY OF DATA AND RESULTS',/)");
  records::emit(out, Res,
                "(7X,'                      This file:  ',A30,/,7X,'                           Case:  ',A20,/,7X,'                Structural file:  ',A30,/,/)",
                {names.field(".res"), c.title, c.filestruct});

  // The working-mode lines need internal mode; the treatment number needs advanced mode as well.
  // The iterative tolerance and block counts need only advanced mode with the iterative treatment.
  if (s.advanced && s.internal)
    records::emit(out, Res, "(7X,' Type of hydrodynamic treatment:  ',I2)", {s.inter_number()});
  if (s.internal && !s.advanced)
    records::emit(out, Res, "(7X,' Working mode (simple/advanced):  ',I2,' simple')", {0});
  if (s.internal && s.advanced)
    records::emit(out, Res, "(7X,' Working mode (simple/advanced):  ',I2,' advanced')", {1});
  if (s.internal)
    records::emit(out, Res, "(7X,' Working mode (internal/public):  ',I2,' internal')", {1});
  if (s.advanced && s.inter == Interaction::Iterative)
    records::emit(out, Res,
                  "(7X,'    Iterative method. Tolerance:  ',1P,E9.2,/,7X,'Num.  of consecutive iterations:',I4,/,7X,'Max. num.. blocks of iterations:',I4)",
                  {s.iter_tolerance, s.iter_per_block, s.iter_max_blocks});
  if (s.internal && s.advanced && s.inter == Interaction::DoubleSumLarge) {
    // The three correction factors are printed only when the Dt and Dr factors are both positive.
    // A negative factor prints where it comes from instead, and if both are negative, both lines
    // appear.
    if (s.factorr > 0 && s.factort > 0)
      records::emit(out, Res,
                    "(5X,'DS approximation;  Dt  correction:',F8.3,/,5X,'DS approximation;  Dr  correction:',F8.3,/,5X,'DS approximation;[eta] correction:',F8.3)",
                    {s.factort, s.factorr, s.factorv});
    if (s.factort < 0) records::emit(out, Res, "(5X,'DS approx.; factors from 1st shell')");
    if (s.factorr < 0) records::emit(out, Res, "(5X,'DS approx.; factors from S-V ratio')");
  }
  // The extrapolation order is printed only for shell series, so other kinds leave it out even in
  // internal mode.
  if (s.internal && kind.is_extrapolated)
    records::emit(out, Res, "(7X,' Order for shell extrapolations:  ',I2)", {s.order});
  if (s.internal)
    records::emit(out, Res, "(7X,' Flags IVOLG,IVOLR,IVOLV       :  ',3I2)",
                  {s.ivolg, s.ivolr, s.ivolv});
}

}  // namespace mortavel
