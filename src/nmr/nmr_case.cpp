#include "nmr/nmr_case.hpp"

#include <fstream>
#include <sstream>

#include "records/free_output.hpp"
#include "records/input_error.hpp"
#include "records/layout.hpp"
#include "records/run_stop.hpp"
#include "structure/mmcif_reader.hpp"
#include "structure/structure_file.hpp"

namespace mortavel::nmr {

namespace {

using records::Console;
using records::Log;
using records::Res;

// The lines that DIPOLESNMR writes for each dipole option.
const char* iflag_line(int iflag) {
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

NmrConstants constants_of(const NmrInput& n) {
  return {double(n.gamma_x) * 1e7, double(n.distance) * 1e-8, double(n.shielding) * 1e-6};
}

std::string chain_text(const Dipole& d) { return std::string(1, d.chain); }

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
  if (s.internal) {
    records::emit(out, both,
                  "(5X,'                     Constant c^2 :',1P,E11.3,' s^-1',/,"
                  "5X,'                     Constant d^2 :',1P,E11.3,' s^-1',/)",
                  {f.c2, f.d2});
  }
  records::emit(out, Log,
                "(/,5X,'FRECUENCIES:',/,5X,'         0        WX     WH-WX        WH     WH+WX"
                "    0.87WH',/,5X,6(1P,E10.3))",
                {f.omega[0], f.omega[1], f.omega[2], f.omega[3], f.omega[4], f.omega[5]});
  records::emit(out, Log, "(/,/,/,' DYNAMIC NMR PROPERTIES')");
  records::emit(out, Console, "(' Calculation of T1, T2, NOE,...')");
}

void write_dipole_trace(int i, const Dipole& d, const DipoleRelaxation& r, const FieldTerms& f,
                        records::Outputs& out) {
  if (!r.is_normalised()) {
    records::emit(out, Log,
                  "(' IDIP=',I4,'  Warning: check of normalization P2(0)= ',F5.2,"
                  "' ;it should be P2(0)=1')",
                  {i, r.amplitude_sum});
  }
  records::emit(out, Log, "(/,' DIPOLE NUMBER',I4,' ----------------------------')", {i});
  records::emit(out, Log,
                "(/,' DIPOLE VECTOR (unitary)',/,'  In user\u00b4s axes',/,3(1P,E11.3),/,"
                "'  In rotational diffusion axes',/,3(1P,E11.3),/)",
                {d.u[0], d.u[1], d.u[2], r.cosines[0], r.cosines[1], r.cosines[2]});
  const auto& a = r.amplitude;
  records::emit(out, Log, "(/,' AMPLITUDES:  ',5F8.4)", {a[0], a[1], a[2], a[3], a[4]});
  const auto& j = r.j;
  const auto& w = f.omega;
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

void write_field_tables(const Settings& s, const std::vector<Dipole>& dipoles, int real_count,
                        const FieldResults& fr, records::Outputs& out) {
  const auto both = Log | Res;
  const int total = static_cast<int>(dipoles.size());
  // The artificial dipoles count as valid in the tables in internal mode only.
  const auto shown_valid = [&](int i) { return i < real_count ? dipoles[i].is_valid : s.internal; };
  if (s.internal) {
    records::emit(out, both,
                  "(/,/,' LIST OF DIPOLES',/,' Dipoles with coordinates -9.99 are not "
                  "valid/available',/,8X,'IN PDB AXES',16X,'IN ROT-DIF AXES')");
    for (int i = 0; i < total; ++i) {
      const Dipole& d = dipoles[i];
      const auto& c = fr.dipoles[i].cosines;
      const auto to = i < real_count ? both : Log;
      if (shown_valid(i)) {
        records::emit(out, to, "(1X,I3,3X,3F8.4,3X,3F8.4)",
                      {i + 1, d.u[0], d.u[1], d.u[2], c[0], c[1], c[2]});
      } else {
        records::emit(out, to, "(1X,I3,3X,3F8.4,3X,3(' -9.9900'))", {i + 1, d.u[0], d.u[1], d.u[2]});
      }
    }
  }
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
  if (fr.valid_count != real_count) write_dipole_lists(dipoles, real_count, false, out);
  write_dipole_lists(dipoles, real_count, true, out);

  constexpr const char* labels = "(1X,I3,3X,I3,5X,A1,3X,A3)";
  const auto label_values = [&](int i) {
    const Dipole& d = dipoles[i];
    return std::vector<records::Value>{i + 1, d.residue, chain_text(d), d.name};
  };
  const auto row_to = [&](int i) { return i < real_count ? both : Log; };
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
    if (!shown_valid(i)) {
      emit_row(row_to(i), labels, label_values(i));
      continue;
    }
    const DipoleRelaxation& r = fr.dipoles[i];
    const Dipole& d = dipoles[i];
    // NABLA: the deviation from the mean of the valid real dipoles.
    const double nabla = fr.mean_t1_t2 ? (r.t1_t2 - *fr.mean_t1_t2) / *fr.mean_t1_t2 : 0.0;
    emit_row(row_to(i), "(1X,I3,3X,I3,5X,A1,3X,A3,5F9.4,2(1P,E11.3))",
             {i + 1, d.residue, chain_text(d), d.name, r.t1_t2, nabla, r.t1, r.t2, r.noe,
              r.tau_mean, r.tau_initial});
  }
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
  t12 << records::format("(A20,',')", {input.header.title});
  t12 << records::format("(F6.1,',')", {input.aer.value_or(0.0f)});
  t12 << records::format("(F5.2,',')", {fr.terms.field_t});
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

}  // namespace

std::vector<Dipole> case_dipoles(const Settings& settings, const CaseInput& input,
                                 const CaseNames& names, records::Outputs& out) {
  const NmrInput& n = *input.nmr;
  if (n.iflag == 9) {
    const std::string path = n.dipole_path();
    records::emit(out, Console | Log, "(10X,' User dipoles file:',A30)", {n.dipole_file});
    std::ifstream file(path);
    if (!file) {
      throw records::InputError(input.source, n.dipole_file_line,
                                "cannot open the user dipoles file " + path);
    }
    std::vector<Dipole> d = read_user_dipoles(file, path);
    return d;
  }
  records::emit(out, Console | Log, "(/,' Calculating NH or CH dipoles from PDB file')");
  const std::string path = input.header.structure_path();
  // The bonds are read by PDB columns: an mmCIF file gives its atom rows as
  // the PDB lines of the entry.
  const std::string text = read_structure_text(path);
  std::istringstream pdb(structure_format(path) == StructureFormat::Mmcif
                             ? mmcif_as_pdb_atoms(text, path)
                             : text);
  // The bond file is kept in internal working mode only; a public run would
  // delete it at once, so it is not written there.
  std::ofstream bon;
  if (settings.internal) {
    bon.open(names.file(".bon"), std::ios::trunc);
    if (!bon) {
      throw RunStop::with_text(Console | Log,
                               " *** ERROR: cannot create the file " + names.file(".bon") + "\n");
    }
  }
  std::vector<Dipole> d = bond_vectors(pdb, path, n.iflag, out, bon.is_open() ? &bon : nullptr);
  if (d.empty()) {
    throw CaseStop(RunStop::with_text(
        Console | Log | Res,
        " *** ERROR: " + input.source + ":" + std::to_string(input.header.filestruct_line) +
            ": the structure " + path +
            " has none of the atoms the dipoles need (ATOM lines with N, C, CA, CB, H or HA)\n"));
  }
  return d;
}

std::vector<Dipole> with_axis_dipoles(std::vector<Dipole> real, const RotationalAnalysis& a) {
  for (int k = 0; k < 3; ++k) {
    Dipole d;
    d.u = {a.frame[idx3(k, 0)], a.frame[idx3(k, 1)], a.frame[idx3(k, 2)]};
    d.is_valid = true;
    d.name = "   ";
    real.push_back(d);
  }
  return real;
}

FieldResults relax_field(const RotationalAnalysis& a, const NmrConstants& c, double field_t,
                         const std::vector<Dipole>& dipoles, int real_count) {
  FieldResults fr;
  fr.terms = field_terms(c, field_t);
  double sum = 0.0;
  for (std::size_t i = 0; i < dipoles.size(); ++i) {
    fr.dipoles.push_back(relax_dipole(a, fr.terms, dipoles[i].u));
    if (static_cast<int>(i) < real_count && dipoles[i].is_valid) {
      sum += fr.dipoles.back().t1_t2;
      ++fr.valid_count;
    }
  }
  if (fr.valid_count > 0) fr.mean_t1_t2 = sum / fr.valid_count;
  return fr;
}

NmrResults run_nmr(const Settings& settings, const CaseInput& input, const CaseNames& names,
                   const Mat3& drr, records::Outputs& out) {
  NmrResults results;
  results.analysis = analyse_rotational_diffusion(drr);
  const RotationalAnalysis& a = results.analysis;
  write_rotanis(settings, drr, a, out);

  const NmrInput& n = *input.nmr;
  records::emit(out, Console, "(' Obtaining unitary dipole vectors. IFLAG=',I1)", {n.iflag});
  records::emit(out, Log, "(/,10X,'Unitary dipole vectors. IFLAG=',I1)", {n.iflag});
  records::emit(out, Res, "(/,/)");
  const char* kind_line = iflag_line(n.iflag);
  if (kind_line == nullptr) {
    RunStop stop(Console, "('***ERROR iflag=',I2,' IS NOT ALLOWED. PROGRAM STOPS')", {n.iflag});
    add_place(stop, Console, input.source, n.iflag_line);
    throw stop;
  }
  records::emit(out, Console | Log | Res, kind_line);

  // With IFLAG 0 there are no real dipoles; the three along the principal
  // axes are still computed, so that the fields report the extreme bonds.
  std::vector<Dipole> real;
  if (n.iflag == 0) {
    records::emit(out, Console,
                  "('No residue-specific T1 and T2.',' End of rotational/NMR calculations')");
    records::emit(out, Log, "(10X,'No residue-specific T1 and T2. End of calculations')");
  } else {
    real = case_dipoles(settings, input, names, out);
  }
  const int real_count = static_cast<int>(real.size());
  records::emit(out, Console | Log, "(' Number of dipoles:',I4)", {real_count});
  int valid = 0;
  for (int i = 0; i < real_count; ++i) {
    if (real[i].is_valid) {
      ++valid;
    } else {
      records::emit(out, Log, "(' dipole',I2,' is not valid')", {i + 1});
    }
  }
  records::emit(out, Console | Log, "(' Number of valid/available dipoles:',I4)", {valid});
  if (n.iflag != 0 && valid == 0) {
    records::emit(out, Console | Log | Res,
                  "(' *** No valid dipole: no residue-specific T1, T2 and NOE for this case')");
  }
  results.dipoles = with_axis_dipoles(std::move(real), a);
  results.real_count = real_count;
  const std::vector<Dipole>& dipoles = results.dipoles;
  records::emit(out, Log,
                "(' Number of dipoles +3:',I4,' including last three dipoles',/,"
                "'    that are artificial,coinciding with eigenvectors 1,2,3')",
                {real_count + 3});
  records::emit(out, Console, "('End of determination of dipoles')");

  const NmrConstants c = constants_of(n);
  std::ofstream t12;
  const std::string t12_name = names.file(".t12");
  for (Real b : n.fields_t) {
    const FieldResults fr = relax_field(a, c, b, dipoles, real_count);
    write_field_header(settings, fr.terms, c, out);
    for (std::size_t i = 0; i < dipoles.size(); ++i)
      write_dipole_trace(static_cast<int>(i) + 1, dipoles[i], fr.dipoles[i], fr.terms, out);
    write_field_tables(settings, dipoles, real_count, fr, out);
    if (!t12.is_open()) {
      t12.open(t12_name, std::ios::trunc);
      if (!t12) {
        throw RunStop::with_text(Console | Log, " *** ERROR: cannot create the file " + t12_name + "\n");
      }
    }
    write_t12_block(t12, input, fr, dipoles, real_count);
    results.fields.push_back(fr);
  }
  t12.close();
  records::emit(out, Console, "('End of NMR relaxation calculations')");
  return results;
}

}  // namespace mortavel::nmr
