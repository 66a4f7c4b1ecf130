// The NMR step's lines, from its notes and results.
#include "report/nmr_report.hpp"

#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include "records/layout.hpp"

namespace mortavel {

using nmr::Dipole;
using nmr::DipoleRelaxation;
using nmr::FieldResults;
using nmr::FieldTerms;
using nmr::NmrConstants;
using records::Console;
using records::Log;
using records::Res;

namespace {

// The lines that DIPOLESNMR writes for each dipole option.
const char* iflag_line(int iflag) {
  // Only options 0 to 4 and 9 have a line; any other value gives null, and write_dipole_notes then
  // writes no option line.
  switch (iflag) {
    case 0: return "(10X,' Iflag= 0   No calculation of T1, T2, etc.')";
    case 1: return "(10X,' Iflag= 1   N-H bonds, implicit hydrogens ','(not given in pdb)')";
    case 2: return "(10X,' Iflag= 2   N-H bonts, explicit hydrogens ','(given in pdb)')";
    case 3: return "(10X,' Iflag= 3   C-H bonds, implicit hydrogens ','(not given in pdb)')";
    case 4: return "(10X,' Iflag= 4   C-H bonts, explicit hydrogens ','(given in pdb)')";
    case 9: return "(10X,' Iflag= 9   Dipoles taken from an user-supplied file')";
    default: return nullptr;
  }
}

// The chain is a single character, so it becomes a one-character string that can fill the A1 text
// field of the dipole rows.
std::string chain_text(const Dipole& d) { return std::string(1, d.chain); }

// Opens one field's block in write_relaxation. The console gets a short progress line, the log and
// results file get the heading and constants, and the log alone gets the frequency line and the
// properties heading. Values come from this field's FieldTerms and from the NmrConstants that
// every field shares.
void write_field_header(const Settings& s, const FieldTerms& f, const NmrConstants& c,
                        records::Outputs& out) {
  const auto both = Log | Res;
  records::emit(out, Console, "(' --- Calculation for',F6.2,' Teslas')", {f.field_t});
  records::emit(out, both, "(/,/,10X,16('-'),' Calculation for',F6.2,' Teslas ',16('-'))",
                {f.field_t});
  records::emit(out, both, "(/,/,30X,' NMR DATA AND CONSTANTS',/)");
  records::emit(out, both,
                "(5X,'                    Magnetic field:',F7.2,' Teslas',/,"
                "5X,'         Gyromagnetic ratio of 1H :',1P,E11.3,' rad.s^-1.G^-1',/,"
                "5X,'         Gyromagnetic ratio of  X :',1P,E11.3,' rad.s^-1.G^-1',/,"
                "5X,'Angular resonance frequency of 1H :',1P,E11.3,' rad.s^-1',/,"
                "5X,'        Resonance frequency of 1H :',0P,F6.0,' MHz',/,"
                "5X,'Angular resonance frequency of  X :',1P,E11.3,' rad.s^-1',/,"
                "5X,'        Internuclear H-X distance :',1P,E11.3,' cm',/,"
                "5X,'    Chemical shielding anisotropy :',1P,E11.3,/)",
                {f.field_t, f.gamma_h_gauss, f.gamma_x_gauss, f.omega_h, f.nu_h_mhz, f.omega_x,
                 c.distance_cm, c.shielding});
  // The constants c^2 and d^2 are shown in internal mode only, on both the log and the results
  // file.
  if (s.internal) {
    records::emit(out, both,
                  "(5X,'                     Constant c^2 :',1P,E11.3,' s^-1',/,"
                  "5X,'                     Constant d^2 :',1P,E11.3,' s^-1',/)",
                  {f.c2, f.d2});
  }
  // The six frequencies follow the order of the column heads. The same omega array heads the
  // spectral-density columns of each dipole trace and of the table, so its order must not change.
  records::emit(out, Log,
                "(/,5X,'FRECUENCIES:',/,5X,'         0        WX     WH-WX        WH     WH+WX"
                "    0.87WH',/,5X,6(1P,E10.3))",
                {f.omega[0], f.omega[1], f.omega[2], f.omega[3], f.omega[4], f.omega[5]});
  records::emit(out, Log, "(/,/,/,' DYNAMIC NMR PROPERTIES')");
  records::emit(out, Console, "(' Calculation of T1, T2, NOE,...')");
}

// Writes one dipole's trace for one field, to the log only; i is the dipole's 1-based number. When
// is_normalised fails, the warning comes first and shows the amplitude sum, which the message
// expects to be 1.
void write_dipole_trace(int i, const Dipole& d, const DipoleRelaxation& r, const FieldTerms& f,
                        records::Outputs& out) {
  if (!r.is_normalised()) {
    records::emit(out, Log,
                  "(' IDIP=',I4,'  Warning: check of normalization P2(0)= ',F5.2,"
                  "' ;it should be P2(0)=1')",
                  {i, r.amplitude_sum});
  }
  records::emit(out, Log, "(/,' DIPOLE NUMBER',I4,' ----------------------------')", {i});
  // The first three numbers are the unit vector in the input's own axes; the next three are its
  // cosines in the diffusion frame, taken from the relaxation result.
  records::emit(out, Log,
                "(/,' DIPOLE VECTOR (unitary)',/,'  In user\u00b4s axes',/,3(1P,E11.3),/,"
                "'  In rotational diffusion axes',/,3(1P,E11.3),/)",
                {d.u[0], d.u[1], d.u[2], r.cosines[0], r.cosines[1], r.cosines[2]});
  const auto& a = r.amplitude;
  records::emit(out, Log, "(/,' AMPLITUDES:  ',5F8.4)", {a[0], a[1], a[2], a[3], a[4]});
  const auto& j = r.j;
  const auto& w = f.omega;
  // j[k] is printed under w[k], so the spectral densities and the frequencies must share index
  // order.
  records::emit(out, Log,
                "(/,15X,'           0         WX      WH-WX         WH    WH+WX      0.87WH',/,"
                "' FRECUENCIES:   ',6(1P,E11.3),/,' SPECT.DENS.:   ',6(1P,E11.3),/)",
                {w[0], w[1], w[2], w[3], w[4], w[5], j[0], j[1], j[2], j[3], j[4], j[5]});
  records::emit(out, Log,
                "(/,' Initial relaxation time:',1P,E11.3,/,' Mean relaxation time:   ',1P,E11.3)",
                {r.tau_initial, r.tau_mean});
  records::emit(out, Log, "(' R1,R2,NOE:',3(1P,E10.3))", {r.r1, r.r2, r.noe});
  records::emit(out, Log, "(' T1,T2, T1/T2:',3(1P,E10.3))", {r.t1, r.t2, r.t1_t2});
}

// Lists only real dipoles (index below real_count) whose is_valid equals include_valid_only. Rows
// keep the number i + 1, so a dipole has the same number here as in the other tables even when
// rows are skipped.
void write_dipole_lists(const std::vector<Dipole>& dipoles, int real_count, bool include_valid_only,
                        records::Outputs& out) {
  constexpr const char* row = "(1X,I3,3X,I3,5X,A1,3X,A3,3F9.4)";
  records::emit(out, Log,
                "(/,/,' List of unitary dipoles that are ',A,/,"
                "' NO.    IND-CHAIN  AMIN    -- COORDINATES IN PDB AXES')",
                {include_valid_only ? "valid" : "not valid"});
  for (int i = 0; i < real_count; ++i) {
    const Dipole& d = dipoles[i];
    if (d.is_valid != include_valid_only) continue;
    records::emit(out, Log, row,
                  {i + 1, d.residue, chain_text(d), d.name, d.u[0], d.u[1], d.u[2]});
  }
}

// The dipoles vector holds the real dipoles first, below real_count, followed by the artificial
// ones. A row for a real dipole goes to the log and the results file; a row for an artificial
// dipole goes to the log only.
void write_field_tables(const Settings& s, const std::vector<Dipole>& dipoles, int real_count,
                        const FieldResults& fr, records::Outputs& out) {
  const auto both = Log | Res;
  const int total = static_cast<int>(dipoles.size());
  // The artificial dipoles count as valid in the tables in internal mode only.
  const auto shown_valid = [&](int i) { return i < real_count ? dipoles[i].is_valid : s.internal; };
  // The list of dipole directions in both frames appears in internal mode only.
  if (s.internal) {
    records::emit(out, both,
                  "(/,/,' LIST OF DIPOLES',/,' Dipoles with coordinates -9.99 are not "
                  "valid/available',/,8X,'IN PDB AXES',16X,'IN ROT-DIF AXES')");
    for (int i = 0; i < total; ++i) {
      const Dipole& d = dipoles[i];
      const auto& c = fr.dipoles[i].cosines;
      const auto to = i < real_count ? both : Log;
      // A dipole not shown as valid gets the fixed placeholder text instead of its diffusion-frame
      // cosines, while its input-axes vector is still printed.
      if (shown_valid(i)) {
        records::emit(out, to, "(1X,I3,3X,3F8.4,3X,3F8.4)",
                      {i + 1, d.u[0], d.u[1], d.u[2], c[0], c[1], c[2]});
      } else {
        records::emit(out, to, "(1X,I3,3X,3F8.4,3X,3(' -9.9900'))", {i + 1, d.u[0], d.u[1], d.u[2]});
      }
    }
  }
  // mean_t1_t2 is optional. When it is present, the line gives the count and the mean; otherwise,
  // the line says there is no mean.
  if (fr.mean_t1_t2) {
    records::emit(out, both,
                  "(/,/,' Residue-specific T1,T2,RNOE, etc, have been calculated',/,' for',I4,"
                  "' residues (out of',I4,'),Mean <T1/T2>=',1P,E10.3)",
                  {fr.valid_count, real_count, *fr.mean_t1_t2});
  } else {
    records::emit(out, both,
                  "(/,/,' Residue-specific T1,T2,RNOE, etc, have been calculated',/,' for',I4,"
                  "' residues (out of',I4,'): no valid dipole, no mean <T1/T2>')",
                  {fr.valid_count, real_count});
  }
  // The invalid list appears only when some real dipole is invalid. The valid list is always
  // written, even when only its heading remains.
  if (fr.valid_count != real_count) write_dipole_lists(dipoles, real_count, false, out);
  write_dipole_lists(dipoles, real_count, true, out);

  constexpr const char* labels = "(1X,I3,3X,I3,5X,A1,3X,A3)";
  const auto label_values = [&](int i) {
    const Dipole& d = dipoles[i];
    return std::vector<records::Value>{i + 1, d.residue, chain_text(d), d.name};
  };
  const auto row_to = [&](int i) { return i < real_count ? both : Log; };
  // The row always goes to the log, and to the results file only when `to` includes Res. Passing
  // Log alone therefore makes a log-only row, which is how artificial dipoles are kept out of the
  // results file.
  const auto emit_row = [&](records::To to, const char* layout, std::vector<records::Value> v) {
    // The results file first, then the log, as the table headers go.
    if (to & Res) records::emit(out, Res, layout, std::span<const records::Value>(v));
    records::emit(out, Log, layout, std::span<const records::Value>(v));
  };
  emit_row(both,
           "(/,/,' NO.    IND-CHAIN  AMIN','   T1/T2    NABLA       T1       T2     RNOE',"
           "'      TMEAN       TINI')",
           {});
  for (int i = 0; i < total; ++i) {
    // A dipole not shown as valid keeps its labels but gets no values.
    if (!shown_valid(i)) {
      emit_row(row_to(i), labels, label_values(i));
      continue;
    }
    const DipoleRelaxation& r = fr.dipoles[i];
    const Dipole& d = dipoles[i];
    // NABLA: the deviation from the mean of the valid real dipoles.
    const double nabla = fr.mean_t1_t2 ? (r.t1_t2 - *fr.mean_t1_t2) / *fr.mean_t1_t2 : 0.0;
    // Example: a T1/T2 of 2.2 against a mean of 2.0 gives nabla (2.2 − 2.0) / 2.0 = 0.1. When no
    // mean exists, nabla is written as 0.
    emit_row(row_to(i), "(1X,I3,3X,I3,5X,A1,3X,A3,5F9.4,2(1P,E11.3))",
             {i + 1, d.residue, chain_text(d), d.name, r.t1_t2, nabla, r.t1, r.t2, r.noe,
              r.tau_mean, r.tau_initial});
  }
  // The console gets only a progress line; the heading and frequencies go to both files.
  records::emit(out, both, "(/,/,20X,' TABLE OF SPECTRAL DENSITIES')");
  records::emit(out, Console, "(' Table of spectral densities')");
  const auto& w = fr.terms.omega;
  records::emit(out, both,
                "(/,13X,'          0         WX      WH-WX         WH ','     WH+WX     0.87WH ',/,"
                "13X,6(1P,E11.3))",
                {w[0], w[1], w[2], w[3], w[4], w[5]});
  records::emit(out, both,
                "(/,' NO.    IND-CHAIN  AMIN','          J(0)      J(WX)   J(WH-WX)      J(WH)',"
                "'    J(WH+WX)  J(0.87WH)')");
  // Row routing matches the T1/T2 table: artificial dipoles go to the log only, and dipoles not
  // shown as valid get labels only.
  for (int i = 0; i < total; ++i) {
    if (!shown_valid(i)) {
      emit_row(row_to(i), labels, label_values(i));
      continue;
    }
    const auto& j = fr.dipoles[i].j;
    const Dipole& d = dipoles[i];
    emit_row(row_to(i), "(1X,I3,3X,I3,5X,A1,3X,A3,4X,6(1P,E11.3))",
             {i + 1, d.residue, chain_text(d), d.name, j[0], j[1], j[2], j[3], j[4], j[5]});
  }
}

// One block of the .t12 file: title, AER, field, then one line per real dipole.
void write_t12_block(std::ostream& t12, const CaseInput& input, const FieldResults& fr,
                     const std::vector<Dipole>& dipoles, int real_count) {
  // Each value ends with a comma. A missing AER is written as 0.
  t12 << records::format("(A20,',')", {input.header.title});
  t12 << records::format("(F6.1,',')", {input.aer.value_or(0.0f)});
  t12 << records::format("(F5.2,',')", {fr.terms.field_t});
  // Only real dipoles get a line. A dipole with no ratio, because it is invalid or no mean exists,
  // keeps its number and comma positions, with blanks where the ratio and nabla would go.
  for (int i = 0; i < real_count; ++i) {
    if (dipoles[i].is_valid && fr.mean_t1_t2) {
      const double ratio = fr.dipoles[i].t1_t2;
      const double nabla = (ratio - *fr.mean_t1_t2) / *fr.mean_t1_t2;
      t12 << records::format("(1X,I3,',',3X,F9.4,',',3X,F9.4,',')", {i + 1, ratio, nabla});
    } else {
      t12 << records::format("(1X,I3,',',12X,',',12X,',')", {i + 1});
    }
  }
}


// cols 2-4 index | 6 chain | 8-10 residue number | 12-14 name | then 3F8.3 per vector, 3 blanks after each
constexpr const char* bond_row = "(1X,I3,1X,A1,1X,I3,1X,A3,3X,6(3F8.3,3X))";

// These four values fill the index, chain, number and name fields of bond_row; the index is the
// residue's 1-based position in the list.
std::vector<records::Value> bond_labels(int i, const nmr::ResidueBonds& r) {
  return {i + 1, std::string(1, r.chain), r.number, r.name};
}

// Always adds three values: the vector's coordinates, or nmr::not_built three times when the
// vector is absent. This keeps the later columns in place.
void add_vector(std::vector<records::Value>& v, const std::optional<nmr::Vec3>& p) {
  for (int c = 0; c < 3; ++c) v.emplace_back(p ? (*p)[c] : double(nmr::not_built));
}

}  // namespace

// Writes to the log and results file, except the final matrix, which goes to the log only. Each
// row k of drr and a.frame is read through idx3(k, 0..2).
void write_rotational_analysis(const Settings& settings, const Mat3& drr,
                               const nmr::RotationalAnalysis& a, records::Outputs& out) {
  const auto both = Log | Res;
  records::emit(out, both, "(1X,/,20X,' ROTATIONAL DIFFUSION TENSOR')");
  for (int k = 0; k < 3; ++k) {
    records::emit(out, both, "(20X,3(1P,E10.3),3X,3(1P,E10.3))",
                  {drr[idx3(k, 0)], drr[idx3(k, 1)], drr[idx3(k, 2)]});
  }
  records::emit(out, both,
                "(/,14X,' Anisotropic rotational diffusion',/,/,14X,'Eigenvalue (s^-1)',5X,"
                "'-- Eigenvector ',12('-'))");
  // Eigenvalue k is printed beside row k of a.frame as its eigenvector, in index order 1 to 3.
  for (int k = 0; k < 3; ++k) {
    records::emit(out, both, "(10X,I1,6X,1P,E10.3,9X,3(0P,F9.4))",
                  {k + 1, a.d[k], a.frame[idx3(k, 0)], a.frame[idx3(k, 1)], a.frame[idx3(k, 2)]});
  }
  records::emit(out, both,
                "(/,14X,' Anisotropic rotational diffusion',/,/,14X,'Dx,Dy,Dz (s^-1)',5X,"
                "'-- Eigenvector ',12('-'))");
  // a.z, a.y and a.x are indices into d and frame chosen by the analysis. The labelled lines
  // therefore come out Dz, Dy, Dx, whatever index each axis has.
  const auto axis_line = [&](const char* layout, int k) {
    records::emit(out, both, layout,
                  {a.d[k], a.frame[idx3(k, 0)], a.frame[idx3(k, 1)], a.frame[idx3(k, 2)]});
  };
  axis_line("(9X,'Dz',6X,1P,E10.3,9X,3(0P,F9.4))", a.z);
  axis_line("(9X,'Dy',6X,1P,E10.3,9X,3(0P,F9.4))", a.y);
  axis_line("(9X,'Dx',6X,1P,E10.3,9X,3(0P,F9.4))", a.x);
  // The axial and xy ratios, the rhombicity and the Euler angles appear in internal mode only.
  if (settings.internal) {
    records::emit(out, both,
                  "(/,24X,'Dz/(.5+(Dx+Dy))=',F5.2,/,24X,'Dx/Dy=',F5.2,/,24X,'Rombicity=',F5.2)",
                  {a.ratio_axial, a.ratio_xy, a.rhombicity});
    records::emit(out, both,
                  "(/,14X,'Euler angles, degrees:',/,14X,'theta=',F6.1,'  phi=',F6.1,'  psi=',F6.1)",
                  {a.theta_deg, a.phi_deg, a.psi_deg});
  }
  records::emit(out, both,
                "(/,'      Rotational diffusion coefficient:',1P,E11.3,' s-1',/,"
                "'      Rotational diffusion  anisotropy:',1P,E11.3,' s-1',/,"
                "'                   Relaxation time (1):',1P,E11.3,' s',/,"
                "'                   Relaxation time (2):',1P,E11.3,' s',/,"
                "'                   Relaxation time (3):',1P,E11.3,' s',/,"
                "'                   Relaxation time (4):',1P,E11.3,' s',/,"
                "'                   Relaxation time (5):',1P,E11.3,' s',/,"
                "'   Harm. mean relax.(correlation) time:',1P,E11.3,' s')",
                {a.mean, a.anisotropy, a.tau[0], a.tau[1], a.tau[2], a.tau[3], a.tau[4],
                 a.tau_harmonic});
  // The same rows of a.frame as the eigenvector columns above, shown again on the log as the
  // lab-to-diffusion-frame matrix.
  records::emit(out, Log,
                "(/,/,'          Matrix which transforms from lab-system',' to rot-dif-system')");
  for (int k = 0; k < 3; ++k) {
    records::emit(out, Log, "(23X,3F8.4)",
                  {a.frame[idx3(k, 0)], a.frame[idx3(k, 1)], a.frame[idx3(k, 2)]});
  }
}

// Makes two passes over the same residues with the same row layout and residue labels. The first
// pass writes every atom position; the second writes the dipole's three components, which are
// always present, followed by the unit vectors. Absent vectors are written as the not_built marker
// by add_vector.
void write_bond_tables(const std::vector<nmr::ResidueBonds>& residues, std::ostream& bon) {
  bon << records::format(
      "(1X,'IRES',15X,'NITROGEN    ',15('-'),'CARBON (C=O)',15('-'),'CARBON-ALPHA',15('-'),"
      "'CARBON-BETA ',15('-'),'HYDROGEN-N  ',15('-'),'HYDROGEN-CA ',15('-'))");
  const int n = static_cast<int>(residues.size());
  for (int i = 0; i < n; ++i) {
    const nmr::ResidueBonds& r = residues[static_cast<std::size_t>(i)];
    std::vector<records::Value> v = bond_labels(i, r);
    for (const auto& atom : r.atoms) add_vector(v, atom);
    bon << records::format(bond_row, v);
  }
  bon << records::format(
      "(1X,'IRES',15X,'UNIT. DIPOLE',15('-'),'UNIT. CA- N ',15('-'),'UNIT. CO- N ',15('-'),"
      "'UNIT. CA- CB',15('-'),'UNIT. CA- CO',15('-'))");
  for (int i = 0; i < n; ++i) {
    const nmr::ResidueBonds& r = residues[static_cast<std::size_t>(i)];
    std::vector<records::Value> v = bond_labels(i, r);
    for (Real c : r.dipole) v.emplace_back(c);
    for (const auto& unit : r.units) add_vector(v, unit);
    bon << records::format(bond_row, v);
  }
}

// Handles the notes in the order they were recorded. bon starts null and is set only by a
// BondSearchStarted note. A BondTablesBuilt note therefore writes nothing if it comes before that
// note, or if open_bond_file returned null.
void write_dipole_notes(const nmr::NmrNotes& notes, NmrFiles& files, records::Outputs& out) {
  std::ostream* bon = nullptr;
  for (const nmr::NmrNote& note : notes) {
    std::visit(
        [&](const auto& n) {
          using N = std::decay_t<decltype(n)>;
          if constexpr (std::is_same_v<N, nmr::DipoleSearchStarted>) {
            records::emit(out, Console, "(' Obtaining unitary dipole vectors. IFLAG=',I1)", {n.iflag});
            records::emit(out, Log, "(/,10X,'Unitary dipole vectors. IFLAG=',I1)", {n.iflag});
            // Separator on the results file only, written before the option line that goes to all
            // three streams.
            records::emit(out, Res, "(/,/)");
            // An option outside the table has no line: the run stops here.
            if (const char* kind_line = iflag_line(n.iflag)) {
              records::emit(out, Console | Log | Res, kind_line);
            }
          } else if constexpr (std::is_same_v<N, nmr::NoRealDipoles>) {
            records::emit(out, Console,
                          "('No residue-specific T1 and T2.',' End of rotational/NMR calculations')");
            records::emit(out, Log, "(10X,'No residue-specific T1 and T2. End of calculations')");
          } else if constexpr (std::is_same_v<N, nmr::UserDipoleFileNamed>) {
            records::emit(out, Console | Log, "(10X,' User dipoles file:',A30)", {n.name});
          } else if constexpr (std::is_same_v<N, nmr::BondSearchStarted>) {
            records::emit(out, Console | Log, "(/,' Calculating NH or CH dipoles from PDB file')");
            bon = files.open_bond_file();
          } else if constexpr (std::is_same_v<N, nmr::ResidueSkipped>) {
            // The message gives the accepted index range, 1 to max_dipoles − 1. It places the
            // residue by its _atom_site row when atom_row is positive, and by its line number
            // otherwise.
            records::emit_text(out, Log,
                               " Residue number " + std::to_string(n.number) + " of chain " +
                                   std::string(1, n.chain) + " gives index " +
                                   std::to_string(n.index) + " outside 1 - " +
                                   std::to_string(nmr::max_dipoles - 1) +
                                   ": skipped for the dipoles (" + n.source +
                                   (n.atom_row > 0 ? ", _atom_site row " + std::to_string(n.atom_row)
                                                   : " line " + std::to_string(n.line)) +
                                   ")\n");
          } else if constexpr (std::is_same_v<N, nmr::BondTablesBuilt>) {
            if (bon) write_bond_tables(n.residues, *bon);
          }
        },
        note);
  }
}

// Writes the dipole counts first. Then, for each field in order, it writes the header, every
// dipole's trace, the tables and the T1/T2 block. With no fields, the T1/T2 table is never opened.
void write_relaxation(const Settings& settings, const CaseInput& input,
                      const nmr::NmrResults& results, NmrFiles& files, records::Outputs& out) {
  const std::vector<Dipole>& dipoles = results.dipoles;
  const int real_count = results.real_count;
  records::emit(out, Console | Log, "(' Number of dipoles:',I4)", {real_count});
  for (int i = 0; i < real_count; ++i) {
    if (!dipoles[static_cast<std::size_t>(i)].is_valid) {
      records::emit(out, Log, "(' dipole',I2,' is not valid')", {i + 1});
    }
  }
  records::emit(out, Console | Log, "(' Number of valid/available dipoles:',I4)",
                {results.valid_count});
  // input.nmr is dereferenced here, so an NMR case must carry it. The warning appears only when
  // dipoles were asked for (iflag other than 0) and none is valid.
  if (input.nmr->iflag != 0 && results.valid_count == 0) {
    records::emit(out, Console | Log | Res,
                  "(' *** No valid dipole: no residue-specific T1, T2 and NOE for this case')");
  }
  // The logged count adds the three artificial dipoles that follow the real ones in dipoles.
  records::emit(out, Log,
                "(' Number of dipoles +3:',I4,' including last three dipoles',/,"
                "'    that are artificial,coinciding with eigenvectors 1,2,3')",
                {real_count + 3});
  records::emit(out, Console, "('End of determination of dipoles')");

  std::ostream* t12 = nullptr;
  for (const FieldResults& fr : results.fields) {
    write_field_header(settings, fr.terms, results.constants, out);
    // The trace covers every entry of dipoles, including the artificial ones. fr.dipoles is
    // indexed the same way, so it must have at least as many entries.
    for (std::size_t i = 0; i < dipoles.size(); ++i)
      write_dipole_trace(static_cast<int>(i) + 1, dipoles[i], fr.dipoles[i], fr.terms, out);
    write_field_tables(settings, dipoles, real_count, fr, out);
    // The table is opened after the first field's tables, as NmrFiles asks. The same stream then
    // takes the block of every later field.
    if (!t12) t12 = &files.open_relaxation_table();
    write_t12_block(*t12, input, fr, dipoles, real_count);
  }
  records::emit(out, Console, "('End of NMR relaxation calculations')");
}

}  // namespace mortavel
