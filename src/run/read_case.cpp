#include "run/read_case.hpp"

#include "core/same_file.hpp"
#include "records/input_error.hpp"

namespace mortavel {

using records::Console;
using records::Log;
using records::Res;

std::string output_name(const std::string& nameout, const char* extension) {
  const std::size_t base = std::min<std::size_t>(nameout.find(' '), 30);
  std::string name = nameout.substr(0, base) + extension;
  name.resize(30, ' ');
  return name;
}

bool readcase(const Settings& s, records::LineSource& data, CaseSettings& c, CaseFiles& files,
              records::Outputs& out) {
  c.title = data.read_text(20, "the title of a case (or a line starting with * to end the run)");
  if (!c.title.empty() && c.title[0] == '*') return false;
  c.nameout = data.read_text(30, "the base name of the output files (NAMEOUT)");
  c.base = c.nameout.substr(0, std::min<std::size_t>(c.nameout.find(' '), 30));
  c.filestruct = data.read_text(30, "the name of the structural file (FILESTRUCT)");
  c.res_name = output_name(c.nameout, ".res");
  c.log_name = output_name(c.nameout, ".log");
  c.sol_name = output_name(c.nameout, ".sol");

  // The output names come from NAMEOUT; refuse a case whose outputs would
  // replace its own structural file before anything is opened.
  for (const std::string* name : {&c.res_name, &c.log_name, &c.sol_name}) {
    const std::string out_name = CaseSettings::trimmed(*name);
    if (is_same_existing_file(out_name, CaseSettings::trimmed(c.filestruct))) {
      throw records::InputError(data.source(), data.line_number(),
                                "output file " + out_name +
                                    " would overwrite the structural file of the case; "
                                    "change the base name (NAMEOUT)");
    }
  }

  if (s.internal) {
    const std::string name = CaseSettings::trimmed(c.log_name);
    files.log_file = std::make_unique<std::ofstream>(name);
    if (!*files.log_file) throw records::InputError(name, 0, "cannot create the log file");
    out.log = files.log_file.get();
  } else {
    files.log_temp = std::make_unique<TempFile>();
    out.log = &files.log_temp->stream();
  }

  records::emit(out, Console | Log, "(/,/,' Case: ',A20)", {c.title});
  if (s.advanced) {
    records::emit(out, Console | Log,
                  "(' Vanto Mode: ',I2,'   Type of HI: ',I2,'   Mode Adv.(1)/Simple(0): ',I2)",
                  {s.imode, s.inter, 1});
    if (s.inter == 2 || s.inter == 3)
      records::emit(out, Console | Log,
                    "(' Double-sum method. Factors FACTORT,FACTORR,FACTORV:',/,3F8.3)",
                    {s.factort, s.factorr, s.factorv});
  }
  if (s.internal) {
    if (s.imode != 11)
      records::emit(out, Console | Log, "(' Order for shell-model for extrapolations: ',I2)",
                    {s.order});
    records::emit(out, Console | Log,
                  "(' Flags for volume correction IVOLG,IVOLR,IVOLV:',/,3X,4I2)",
                  {s.ivolg, s.ivolr, s.ivolv});
  }
  records::emit(out, Console | Log, "(' Input file: ',A30,/,' Main results file: ',A30)",
                {c.filestruct, c.res_name});

  const std::string res = CaseSettings::trimmed(c.res_name);
  files.res = std::make_unique<std::ofstream>(res);
  if (!*files.res) throw records::InputError(res, 0, "cannot create the results file");
  out.res = files.res.get();
  return true;
}

void tempvisc(records::LineSource& data, CaseSettings& c, records::Outputs& out) {
  c.t = static_cast<Real>(data.read_real(8, 4, "the temperature T in K (-1. for 293 K)"));
  c.eta = static_cast<Real>(data.read_real(8, 4, "the solvent viscosity ETA in poise (-1. for 0.01)"));
  records::emit(out, Console | Log,
                "(/,' Physical constants from data file:',/,' T=',0P,F5.0,'K',5X,' eta= ',F8.5,' poise')",
                {c.t, c.eta});
  c.t_assumed = c.t == -1.0f;
  if (c.t_assumed) c.t = 293.0f;
  c.eta_assumed = c.eta == -1.0f;
  if (c.eta_assumed) c.eta = 0.01f;
  records::emit(out, Res | Log,
                "(/,'                           Temperature:',F7.1,' K',/,'                     Solvent viscosity:',F9.5,' poise')",
                {c.t, c.eta});
}

void mvbarrho(records::LineSource& data, CaseSettings& c, records::Outputs& out) {
  data.read_free(c.mw, "the molecular weight MW in Da");
  data.read_free(c.vbar, "the partial specific volume VBAR in cm3/g");
  data.read_free(c.rho, "the solution density RHO in g/cm3");
  records::emit(out, Log | Console,
                "(' Other physical constants from data file:',/,' Molecular weight=',F8.0,5X,/,' Specific volume=',F6.3,' Solution density=',F6.3,/)",
                {c.mw, c.vbar, c.rho});
  c.mw_computed = false;
  c.vbar_computed = false;
  c.rho_assumed = c.rho <= 0.0f;
  if (c.rho_assumed) c.rho = 1.0f;
  if (c.mw > 0.0f && c.vbar > 0.0f) {
    records::emit(out, Log | Res,
                  "('                      Molecular weight:',1P,E11.3,' Da',/,'             Specific volume of solute:',0P,F7.3,' cm3/g',/,'                      Solution Density:',F7.3,' g/cm3',/)",
                  {c.mw, c.vbar, c.rho});
  } else {
    records::emit(out, Console | Log | Res, "('                      Solution Density:',F7.3,' g/cm3',/)",
                  {c.rho});
  }
}

}  // namespace mortavel
