// The structure readers' lines, from their notes.
#include "report/structure_report.hpp"

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <variant>

#include "model/case_names.hpp"
#include "records/free_output.hpp"
#include "records/layout.hpp"

namespace mortavel {

using records::Console;
using records::Log;
using records::Res;

namespace {

// The names the log gives each converter and its kind of file.
struct MapFormatNames {
  std::string_view routine, kind;
};
// Spider and Mrc have their own names; TextGrid breaks out of the switch and takes the
// FMTPDB/FORMATTED pair, as would any value outside the listed cases.
MapFormatNames names_of(MapFormat f) {
  switch (f) {
    case MapFormat::Spider: return {"SPIPDB", "SPIDER"};
    case MapFormat::Mrc: return {"MRCPDB", "MRC"};
    case MapFormat::TextGrid: break;
  }
  return {"FMTPDB", "FORMATTED"};
}

// Any order other than Little is reported as big-endian.
const char* order_name(ByteOrder order) {
  return order == ByteOrder::Little ? "little-endian" : "big-endian";
}

// Writes the notes in order; keeps the reading log and the pseudo-PDB file
// that earlier notes opened.
class NoteWriter {
 public:
  // Holds references to files and out, so both must outlive the writer; the reading-log and
  // pseudo-PDB pointers start null until their notes open them.
  NoteWriter(bool is_internal, StructureFiles& files, records::Outputs& out)
      : is_internal_(is_internal), files_(files), out_(out) {}

  void operator()(const BeadFileOpened& n) {
    records::emit(out_, Console | Log, "(/,' Reading VANTO (beads) file: ',A30)", {n.filestruct});
  }
  // The first bead is always numbered 1 and the last by the count; each row shows three
  // coordinates, then the fourth value, the radius, after a wider gap.
  void operator()(const BeadsRead& n) {
    records::emit(out_, Console | Log,
                  "(' Number of beads:',I5,'  Unit of length=',1P,E9.2,/,"
                  "' Write coordinates and radii of first and last beads:')",
                  {n.count, n.unit_cm});
    records::emit(out_, Console | Log, "(1X,I5,3F9.4,3X,F9.4)",
                  {1, n.first[0], n.first[1], n.first[2], n.first[3]});
    records::emit(out_, Console | Log, "(1X,I5,3F9.4,3X,F9.4)",
                  {n.count, n.last[0], n.last[1], n.last[2], n.last[3]});
  }

  void operator()(const SubunitFileOpened& n) {
    records::emit(out_, Console | Log, "(' Reading VELDRANK multisubunits file: ',A30,/)",
                  {n.filestruct});
  }
  // A count of zero or below gives the no-extra-beads line; only positive counts are printed.
  void operator()(const ExtraBeadsCounted& n) {
    if (n.nextra < 1) {
      records::emit(out_, Console | Log, "(' There are no extra beads')");
    } else {
      records::emit(out_, Console | Log, "(' There are ',I4,'  extra beads')", {n.nextra});
    }
  }
  // Each extra bead's four values go to the log only, in free format.
  void operator()(const ExtraBeadRead& n) {
    const auto& v = n.values;
    records::emit_free(out_, Log, {v[0], v[1], v[2], v[3]});
  }
  // The total including extra beads is printed only when there are any; for example 6 subunits and
  // 2 extras give a second line with 8.
  void operator()(const SubunitsCounted& n) {
    records::emit(out_, Console | Log, "(' Number of subunits is:',I3,' .  See log file for data')",
                  {n.nsub});
    if (n.nextra > 0) {
      records::emit(out_, Console | Log,
                    "(' Extrabeads are included as subunits with type=0',/,' Thus the total number "
                    "of subunits is:',I4)",
                    {n.nsub + n.nextra});
    }
  }
  // Writes two log tables over the same rows, both numbered from 1 in row order, then the model's
  // totals to console and log.
  void operator()(const SubunitsMeasured& n) {
    records::emit(out_, Log,
                  "(' Data for each subunit',/,'ISUB TYPE   XCEN   YCEN   ZCEN  THETA    PHI','  "
                  "SEMILONG SEMISHORT')");
    const int count = static_cast<int>(n.rows.size());
    for (int i = 0; i < count; ++i) {
      const SubunitRow& b = n.rows[static_cast<std::size_t>(i)];
      records::emit(out_, Log, "(I4,1X,I4,5F7.1,2F10.1)",
                    {i + 1, b.type, b.x, b.y, b.z, b.theta_deg, b.phi_deg, b.semilong, b.semishort});
    }
    records::emit(out_, Log, "(' ISUB  VOLUME FRACVOL    S**2    DIST2 SURFACE')");
    for (int i = 0; i < count; ++i) {
      const SubunitRow& b = n.rows[static_cast<std::size_t>(i)];
      records::emit(out_, Log, "(I4,F9.1,F8.3,3F8.1)",
                    {i + 1, b.volume, b.fraction, b.s2, b.dist2, b.surface});
    }
    records::emit(out_, Console | Log,
                  "(' Square radius of gyration (A^2), Surface (A^2) ','and Volume (A^3) of the "
                  "model:',/,3(1P,E12.3))",
                  {n.rg2, n.surface, n.volume});
    if (n.has_extra_beads) {
      records::emit_free(out_, Console | Log, {" NOTE: Extra beads not included in the surface"});
    }
  }

  // Opens the reading log and keeps the pointer so that SpheresPlaced can append to it later. The
  // serial runs on from the atom lines into the pseudo centres: 3 atom lines and 2 centres give
  // numbers 1 to 3, then 4 and 5. Each atom line is cut to its first 72 characters; shorter lines
  // are kept whole.
  void operator()(const SpheresReading& n) {
    reading_log_ = &files_.open_reading_log();
    if (is_internal_) {
      records::emit_text(out_, Console | Log,
                         " Open PDB-reading log file :" + files_.reading_log_name() + "\n");
    }
    // cols 1-5 sphere number | 9-80 the first 72 columns of its PDB line
    constexpr std::string_view log_line = "(I5,3X,A72)";
    int serial = 0;
    for (const std::string& line : n.atom_lines) {
      *reading_log_ << records::format(log_line, {++serial, line.substr(0, 72)});
    }
    for (const std::array<Real, 3>& c : n.pseudo_centres) {
      ++serial;
      *reading_log_ << records::format(log_line, {serial, pseudo_pdb_line(serial, c)});
    }
  }
  // The placement text is built once and sent both to the log and, if a SpheresReading note opened
  // it earlier, to the reading log, which is then flushed.
  void operator()(const SpheresPlaced& n) {
    records::emit(out_, Log, "('    Number of atoms detected :',I6)", {n.count});
    const std::string placed = records::format(
        "('    Origin of coordinates translated to :',3F8.3,/,'    Dimensions of enclosing box :',3F8.3)",
        {n.translation[0], n.translation[1], n.translation[2], n.box[0], n.box[1], n.box[2]});
    records::emit_text(out_, Log, placed);
    if (reading_log_) {
      *reading_log_ << placed;
      reading_log_->flush();
    }
  }

  void operator()(const AtomsReading& n) {
    records::emit(out_, Console | Log, "(' Reading atomic coordinates from PDB file: ',A30,/)",
                  {n.filestruct});
  }
  // The count left out is models minus one: a file with 5 models reports that the other 4 are left
  // out. The warning also goes to the results file.
  void operator()(const ModelsLeftOut& n) {
    records::emit_text(out_, Console | Log | Res,
                       " *** Warning: " + n.source + " holds " + std::to_string(n.models) +
                           " models: the first is the particle, the other " +
                           std::to_string(n.models - 1) +
                           " are left out (--all-models reads every model as one particle)\n");
  }
  void operator()(const AtomicModelBuilt& n) {
    records::emit(out_, Console | Log,
                  "(' There are ',I6,' spheres (extended atoms) ','in the primary hydrodynamic "
                  "model',/,' The bead radius (Angstroms) is ',F6.1,/)",
                  {n.spheres, n.aer});
  }

  // The pseudo-PDB file is opened only in internal mode; otherwise the pointer stays null and a
  // later PseudoPdbWritten writes nothing.
  void operator()(const PseudoPdbKept& n) {
    if (!is_internal_) return;
    records::emit(out_, Log, "(' Writing (+)pixel coordinates to file ',A30)", {n.name});
    pseudo_pdb_ = &files_.open_pseudo_pdb(n.name);
  }
  // Writes each centre as an ATOM line numbered from 1, then clears the pointer and closes the
  // file, so a second PseudoPdbWritten without a new PseudoPdbKept writes nothing.
  void operator()(const PseudoPdbWritten& n) {
    if (!pseudo_pdb_) return;
    int serial = 0;
    for (const std::array<Real, 3>& c : n.centres) *pseudo_pdb_ << pseudo_pdb_line(++serial, c) << '\n';
    pseudo_pdb_ = nullptr;
    files_.close_pseudo_pdb();
  }

  void operator()(const PixbitOpened& n) {
    records::emit(out_, Console | Log, "(' Reading PIXBIT file: ',A30,/)", {n.filestruct});
  }
  // The pseudo-PDB name printed is pdbpix_file from the case names, not the name carried by
  // PseudoPdbKept.
  void operator()(const PixbitEntered& n) {
    records::emit(out_, Log,
                  "('    Subroutine PIXBIT has entered',/,'    PIXBIT file :',A30,/,'    Transformed into pseudo-pdb file :',A30)",
                  {n.source, pdbpix_file});
  }
  void operator()(const PixbitBox& n) {
    records::emit(out_, Log, "('    Box dimensions X,Y,Z:',3F7.1)", {n.x, n.y, n.z});
  }
  void operator()(const PixbitVoxels& n) {
    records::emit(out_, Log,
                  "('    Voxels along X, Y, Z :',3I5,/,' Total number of pixels in volume :',I8,/,' Number of INTEGER*4 pixbit values:',I8)",
                  {n.ncolumns, n.nrows, n.nslices, n.total, n.bytes});
  }
  void operator()(const PixbitFinished&) {
    records::emit(out_, Log, "('    Subroutine PIXBIT finished')");
  }
  // Parameters and approximate volume go to the log; the same numbers go to the results file as
  // one block.
  void operator()(const PixbitParameters& n) {
    records::emit(out_, Log,
                  "(' Parameters in PIXBIT file: ','SPACING=',F7.4,' Angstroms',/,' NSLICES=',I4,'    NROWS=',I4,'    NCOLUMNS=',I4,'    N(+)PIXELS=',I7,/)",
                  {n.spacing, n.nslices, n.nrows, n.ncolumns, n.npix});
    records::emit(out_, Log, "(' Approximate volume from PIXBIT file=',1P,E10.3)", {n.volume});
    records::emit(out_, Res,
                  "(/,7X,'      Data/results from pixbit : ',/,7X,'                       Spacing : ',F6.3,' A',/,7X,'    Nslices ; Nrows ; Ncolumns :',3I4,/,7X,'          Number of (+) pixels :',I7,/,7X,'Approx. volume from PIXBIT file:',1P,E10.2,' A^3')",
                  {n.spacing, n.nslices, n.nrows, n.ncolumns, n.npix, n.volume});
  }
  void operator()(const VoxelModelBuilt& n) {
    records::emit(out_, Console | Log,
                  "(' There are ',I6,' spheres ','in the primary hydrodynamic model',/,' The bead radius (Angstroms) is ',F8.4,/)",
                  {n.spheres, n.aer});
  }

  // Only types 1, 2 and 4 get a reading line here; any other value writes nothing more from this
  // note.
  void operator()(const MapModelStarted& n) {
    records::emit(out_, Console | Log,
                  "(' Parameters for 3D structure:  THRESOLD=',F8.4,'   SPACING=',F4.1,' Angs.',/)",
                  {n.thresold, n.spacing});
    records::emit(out_, Console | Log, "(' Type of structural file format ITYPEMIC=',I3)",
                  {n.itypemic});
    // An MRC file is announced by its converter; a type outside the table
    // stops the run at this point.
    switch (n.itypemic) {
      case 1: records::emit(out_, Console | Log, "(' Reading SPIDER (SGI/SUN) file: ',A30,/)", {n.filestruct}); break;
      case 2: records::emit(out_, Console | Log, "(' Reading SPIDER (LINUX/DEC) file: ',A30,/)", {n.filestruct}); break;
      case 4: records::emit(out_, Console | Log, "(' Reading FORMATTED file: ',A30,/)", {n.filestruct}); break;
      default: break;
    }
  }
  // The routine and file-kind names come from names_of, so TextGrid and any unlisted format are
  // logged as FMTPDB/FORMATTED.
  void operator()(const MapConversionEntered& n) {
    const MapFormatNames names = names_of(n.format);
    records::emit(out_, Log,
                  "('    Subroutine ',A,' has entered',/,'    ',A,' file :',A30,/,'    Transformed into pseudo-pdb file :',A30,/,'    THRESOLD=',G12.5,'   SPACING=',F8.4)",
                  {names.routine, names.kind, n.source, pdbspi_file, n.thresold, n.spacing});
  }
  void operator()(const SpiderHeaderSizes& n) {
    records::emit(out_, Log, "('Data taken from header: ',/,'NSLICES,NROWS,NCOLUMNS:',3I4)",
                  {n.nslices, n.nrows, n.ncolumns});
  }
  void operator()(const SpiderHeaderLength& n) {
    records::emit(out_, Log,
                  "('LABBYT is the total number of bytes in the header',/,'  LABBYT (calculated): ',I4,'   LABBYT2 (from file): ',I4)",
                  {n.calculated, n.from_file});
  }
  void operator()(const SpiderHeaderSkipped& n) {
    records::emit(out_, Console, "(1X,I4,' byte records in header skipped')", {n.bytes});
  }
  void operator()(const MrcOpened& n) {
    records::emit(out_, Console | Log, "(' Open MRC file:',A30)", {n.source});
  }
  void operator()(const MrcByteOrderGuessed& n) {
    records::emit(out_, Log, "('    No machine stamp (word 54); the header reads as ',A)",
                  {order_name(n.order)});
  }
  void operator()(const MrcAxesDefaulted&) {
    records::emit(out_, Log, "('    MAPC, MAPR, MAPS are 0: columns along x, rows y, sections z')");
  }
  void operator()(const MrcHeaderRead& n) {
    records::emit(out_, Log,
                  "('    MRC header: ',A,', mode',I3,', columns, rows, sections',3I6,/,'    MAPC, MAPR, MAPS',3I2,', extended header of',I8,' bytes')",
                  {order_name(n.order), n.mode, n.n[0], n.n[1], n.n[2], n.axis[0], n.axis[1],
                   n.axis[2], n.nsymbt});
  }
  void operator()(const MrcTrailingBytes& n) {
    records::emit(out_, Log, "('    The file goes on for',I10,' bytes after the densities; they are not read')",
                  {n.count});
  }
  // The axis index picks one character of "xyz", so it must be 0, 1 or 2.
  void operator()(const MrcGridStepDiffers& n) {
    records::emit(out_, Console | Log,
                  "(' Note: the MRC header gives a grid step of',F9.4,' A along ',A,'; SPACING=',F9.4,' A is used')",
                  {n.step, std::string(1, "xyz"[n.axis]), n.spacing});
  }
  // The two densities go to the log in free format; the closing line names the same routine as the
  // matching MapConversionEntered, since both use names_of.
  void operator()(const MapConversionFinished& n) {
    records::emit_free(out_, Log, {"    Largest density:", n.max_density});
    records::emit_free(out_, Log, {"    Smallest density:", n.min_density});
    records::emit(out_, Log, "('    Subroutine ',A,' finished')", {names_of(n.format).routine});
  }
  void operator()(const SpiderParameters& n) {
    records::emit(out_, Console | Log,
                  "(' Parameters from SPIDER file:',/,' NSLICES=',I4,'    NROWS=',I4,'    NCOLUMNS=',I4)",
                  {n.nslices, n.nrows, n.ncolumns});
  }
  void operator()(const TextGridParameters& n) {
    records::emit(out_, Console | Log,
                  "(' Parameters from main input file:',/,' NSLICES=',I4,'    NROWS=',I4,'    NCOLUMNS=',I4)",
                  {n.nslices, n.nrows, n.ncolumns});
  }
  // Density range, positive-pixel count, volume and grid fraction go to console and log; a summary
  // of the structural file and its parameters goes to the results file.
  void operator()(const MapScanned& n) {
    records::emit(out_, Console | Log, "(' Minimum and maximum values of density :',2F9.4)",
                  {n.min_density, n.max_density});
    records::emit(out_, Console | Log, "(' N(+)PIXELS (density higher than THRESOLD) =',I7,/)",
                  {n.npix});
    records::emit(out_, Console | Log, "(' Approximate volume from SPIDER file=',1P,E10.3,' Angs^3')",
                  {n.volume});
    records::emit(out_, Console | Log, "(' Fraction of grid volume:',F7.4)", {n.fraction});
    records::emit(out_, Res,
                  "(/,5X,'Data/results from structural file: ',1X,A30,/,7X,'            Type of file format: ',I2,/,7X,'                       Thresold: ',F5.2,/,7X,'                       Spacing : ',F6.3,' A',/,7X,'    Nslices ; Nrows ; Ncolumns : ',3I4,/,7X,'          Number of (+) pixels : ',I7,/,3X,'Approx. volume from structural file: ',1P,E9.2,' A^3')",
                  {n.filestruct, n.itypemic, n.thresold, n.spacing, n.nslices, n.nrows,
                   n.ncolumns, n.npix, n.volume});
  }
  void operator()(const MapModelBuilt& n) {
    records::emit(out_, Console | Log,
                  "(' There are ',I6,' spheres ','in the primary hydrodynamic model',/,' The bead radius (Angstroms) is ',F6.1,/)",
                  {n.spheres, n.aer});
  }

 private:
  bool is_internal_;
  StructureFiles& files_;
  records::Outputs& out_;
  std::ostream* reading_log_ = nullptr;
  std::ostream* pseudo_pdb_ = nullptr;
};

}  // namespace

// A single NoteWriter serves the whole list, so files opened by one note stay reachable to the
// notes after it, in list order.
void write_structure_notes(const StructureNotes& notes, bool is_internal, StructureFiles& files,
                           records::Outputs& out) {
  NoteWriter writer(is_internal, files, out);
  for (const StructureNote& note : notes) std::visit(writer, note);
}

// The formatted record ends with a newline; pop_back removes it so callers add their own, a '\n'
// in the pseudo-PDB file or the A72 field of the reading-log record.
std::string pseudo_pdb_line(int serial, const std::array<Real, 3>& centre) {
  std::string line =
      records::format("('ATOM',I7,2X,'X',16X,3F8.3)", {serial, centre[0], centre[1], centre[2]});
  line.pop_back();  // the record's newline
  return line;
}

namespace {

// " *** Warning: 3 residues of unknown mass (HEM x2, ZN x1) were left out of
// M and v-bar": the codes in the order first met, the first few of them.
std::string unknown_residues_warning(const CodeCounts& unknown, int left_out) {
  // At most 8 codes are named; more distinct codes add ", ..." after the eighth, so 10 codes show
  // the first 8 followed by ", ...".
  constexpr std::size_t codes_named = 8;
  std::string names;
  for (std::size_t i = 0; i < unknown.size() && i < codes_named; ++i) {
    if (i > 0) names += ", ";
    names += unknown[i].first + " x" + std::to_string(unknown[i].second);
  }
  if (unknown.size() > codes_named) names += ", ...";
  // One residue left out takes the singular wording, "residue ... was"; any other count takes the
  // plural.
  return " *** Warning: " + std::to_string(left_out) +
         (left_out == 1 ? " residue of unknown mass (" : " residues of unknown mass (") + names +
         (left_out == 1 ? ") was left out of M and v-bar\n" : ") were left out of M and v-bar\n");
}

}  // namespace

void write_sequence_mass(const std::string& filestruct, const SequenceMass& mass,
                         const SolutionConditions& c, std::ostream* reading_log,
                         records::Outputs& out) {
  records::emit(out, Console | Log, "(' Estimating MW and VBAR from: ',A30)", {filestruct});
  // The file name is cut to 20 characters for the A20 field; the line goes to console and log and,
  // when a reading log is given, to it as well.
  const std::string reading_line =
      records::format("(/,' Reading PDB sequence for calculation of MW and',/,'    v-bar in file:',A20)",
                      {filestruct.substr(0, 20)});
  records::emit_text(out, Console | Log, reading_line);
  if (reading_log) *reading_log << reading_line;

  const SequenceReading& seq = mass.sequence;
  // When the sequence exceeded its limit only the console message is written: no residue lines and
  // no sequence sums.
  if (seq.exceeded) {
    records::emit_free(out, Console, {"MAXIMUM DIMENSION EXCEEDED IN SUBROUTINE MWVBAR"});
  } else {
    // matches is read at the same index as residues, so it must hold at least as many entries.
    for (std::size_t i = 0; i < seq.residues.size(); ++i) {
      const SequenceResidue& res = seq.residues[i];
      const ResidueMatch& match = mass.matches[i];
      if (!match.is_identified) {
        const std::string missing = records::format(
            "(' Aminoacid number',I4,' in chain ',A1,'  code:',A3,' NOT IDENTIFIED')",
            {res.number_in_chain, std::string(1, res.chain), res.code});
        records::emit_text(out, Console | Log, missing);
        if (reading_log) *reading_log << missing;
      }
      // Every residue, identified or not, gets a line in the reading log, numbered from 1, with
      // its matched row.
      if (reading_log) {
        *reading_log << records::format("(1X,I3,3X,A1,3X,I3,3X,A3,3X,I2)",
                                        {static_cast<int>(i) + 1, std::string(1, res.chain),
                                         res.number_in_chain, res.code, match.row});
      }
    }
    if (reading_log) {
      const SequenceSums& s = mass.of_sequence;
      *reading_log << records::format(
          "(' ntotres=',I4,' rmw=',F8.1,'  vbar=',F6.3,' del68=',F5.2,'  del40=',F5.2)",
          {s.nres, s.mass_da, s.vbar, s.del68, s.del40});
    }
  }

  // The fallback to the model's residues is warned of on all three streams, with "residue" or
  // "residues" chosen by the count.
  if (mass.source == MassSource::Residues) {
    const int n = mass.sums.nres;
    records::emit_text(out, Console | Log | Res,
                       " *** Warning: no usable sequence in the file: M and v-bar computed from the " +
                           std::to_string(n) + (n == 1 ? " residue" : " residues") +
                           " of the model read\n");
  }
  // Residues of unknown mass are reported only when at least one was left out.
  if (const int left_out = mass.of_model.unknown_count(); left_out > 0) {
    records::emit_text(out, Console | Log | Res, unknown_residues_warning(mass.of_model.unknown, left_out));
  }
  // The reason line depends on the sequence: no SEQRES lines, or SEQRES present but no residues;
  // with SEQRES and residues both present no reason line is written.
  if (mass.source == MassSource::Assumed) {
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

  // These are the sums actually used, whichever source was chosen, not necessarily the sequence
  // sums written to the reading log.
  const SequenceSums& used = mass.sums;
  records::emit(out, Console | Log,
                "(/,' Procedure MWVBAR called to calculate M and/or vbar',/,' number of residues=',"
                "I4,' M=',F8.1,'  vbar=',F6.3)",
                {used.nres, used.mass_da, used.vbar});
  // The solution conditions are printed as the definitive values; MW and vbar here come from c,
  // not from the sums above.
  records::emit(out, Console | Log,
                "(' Physical constants; definitive values:',/,' T=',0P,F5.0,'K',5X,' eta= ',F6.4,"
                "' poise',/,' MW=',F7.0,5X,'   Part. spec. vol. (vbar)=',F6.3,5X,' Solvent density "
                "=',F6.3,/)",
                {c.t, c.eta, c.mw, c.vbar, c.rho});
  // Molecular weight and specific volume close the section in the log and the results file; the
  // console does not get this line.
  records::emit(out, Log | Res,
                "('                      Molecular weight:',F8.0,' Da',/,'             Specific "
                "volume of solute:',F7.3,' cm3/g',/)",
                {c.mw, c.vbar});
}

}  // namespace mortavel
