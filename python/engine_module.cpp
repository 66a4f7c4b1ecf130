// The engine as a Python extension (mortavel._engine): one call runs one case
// of the command line's way in, from the same arguments, in memory. The
// package mortavel (python/mortavel/) turns keyword settings into those
// arguments and the answer into a Result.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/constants.hpp"
#include "core/value_limits.hpp"
#include "model/case_names.hpp"
#include "nmr/nmr_case.hpp"
#include "records/input_error.hpp"
#include "run/case_loop.hpp"
#include "run/input_kinds.hpp"
#include "run/memory_case.hpp"
#include "run/options.hpp"
#include "solver/beadhyd.hpp"
#include "structure/mmcif_reader.hpp"

namespace py = pybind11;

namespace mortavel {
namespace {

// Bad input from the caller: raised in Python as mortavel.InputError.
class CallerInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The message of parse_options without the program's prefix and the hint
// to --help, which a Python caller has not.
std::string usage_message(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const std::string prefix = "mortavel: ";
  if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
  const std::string hint = " (see --help)";
  if (text.size() >= hint.size() && text.compare(text.size() - hint.size(), hint.size(), hint) == 0) {
    text.resize(text.size() - hint.size());
  }
  return text;
}

CifValue cif_value(const py::handle& v) {
  CifValue c;
  if (v.is_none()) return c;
  c.raw = py::cast<std::string>(v);
  c.text = c.raw;
  c.is_given = !c.text.empty();
  return c;
}

CifTable cif_table(const py::handle& rows) {
  CifTable t;
  t.ok = true;
  for (const py::handle row : rows) {
    std::vector<CifValue>& r = t.rows.emplace_back();
    for (const py::handle v : row) r.push_back(cif_value(v));
  }
  return t;
}

// An atomic structure from the tables the package takes from a
// gemmi.Structure: the rows an mmCIF file of it would have, in the columns
// the mmCIF reader asks for (mmcif_reader.cpp), so that the structure goes
// through the same rules as the file.
AtomicStructure atoms_from_tables(const py::dict& t) {
  AtomicStructure s;
  s.source = py::cast<std::string>(t["source"]);
  s.format = StructureFormat::Mmcif;
  MmcifTables m;
  m.source = s.source;
  m.atoms = cif_table(t["atoms"]);
  if (m.atoms.rows.empty()) throw CallerInputError(s.source + ": the structure has no atom");
  for (const py::handle e : t["entities"]) {
    const py::tuple row = py::reinterpret_borrow<py::tuple>(e);
    const CifValue type = cif_value(row[1]);
    m.entity_types[py::cast<std::string>(row[0])] = type.text;
  }
  m.entities = cif_table(t["entity_ids"]);
  m.sequence = cif_table(t["sequence"]);
  m.polymers = cif_table(t["polymers"]);
  for (const auto& row : m.atoms.rows) {
    m.atom_entities.rows.push_back({row[12], row[9]});
  }
  m.atom_entities.ok = true;
  s.sequence = read_mmcif_sequence(m);
  s.mmcif = std::move(m);
  // The structure's assemblies: (id, [(label_asym_ids, [(rotation rows,
  // shift)]) for each generator]).
  if (t.contains("assemblies")) {
    std::vector<AssemblyDefinition>& all = s.assemblies.emplace();
    for (const py::handle a : t["assemblies"]) {
      const py::tuple assembly = py::reinterpret_borrow<py::tuple>(a);
      AssemblyDefinition& d = all.emplace_back();
      d.id = py::cast<std::string>(assembly[0]);
      for (const py::handle g : assembly[1]) {
        const py::tuple generator = py::reinterpret_borrow<py::tuple>(g);
        AssemblyPart& part = d.parts.emplace_back();
        part.chains = py::cast<std::vector<std::string>>(generator[0]);
        part.names_label_asym_ids = true;
        for (const py::handle o : generator[1]) {
          const py::tuple op = py::reinterpret_borrow<py::tuple>(o);
          AssemblyOperator& x = part.operators.emplace_back();
          x.rotation = py::cast<std::array<std::array<double, 3>, 3>>(op[0]);
          x.shift = py::cast<std::array<double, 3>>(op[1]);
        }
      }
    }
  }
  return s;
}

// The bead model of centres (N x 3, angstrom) and radii (N), checked as the
// bead file's reader checks its lines, naming the argument and the row.
BeadModel beads_from_arrays(const py::array_t<double, py::array::c_style | py::array::forcecast>& centres,
                            const py::array_t<double, py::array::c_style | py::array::forcecast>& radii) {
  if (centres.ndim() != 2 || centres.shape(1) != 3) {
    throw CallerInputError("centres: expected an (N, 3) array of x, y, z in angstrom");
  }
  if (radii.ndim() != 1) throw CallerInputError("radii: expected an (N,) array of radii in angstrom");
  const py::ssize_t n = centres.shape(0);
  if (radii.shape(0) != n) {
    throw CallerInputError("radii: " + std::to_string(radii.shape(0)) + " radii for " +
                           std::to_string(n) + " centres; give one radius per centre");
  }
  if (n < 1) throw CallerInputError("centres: no bead; a bead model needs at least one");
  if (n > constants::ndim) {
    throw CallerInputError("centres: " + std::to_string(n) + " beads; a bead model holds at most " +
                           std::to_string(constants::ndim));
  }
  const auto c = centres.unchecked<2>();
  const auto r = radii.unchecked<1>();
  BeadModel beads;
  beads.unit_cm = static_cast<Real>(constants::angstrom_cm);
  for (py::ssize_t i = 0; i < n; ++i) {
    const std::string row = " row " + std::to_string(i);
    for (int k = 0; k < 3; ++k) {
      if (!limits::is_length(c(i, k))) {
        throw CallerInputError("centres" + row + ": " + records::number_text(c(i, k)) +
                               " is not a finite coordinate within " +
                               records::number_text(limits::max_length) + " angstrom");
      }
    }
    if (!(r(i) > 0.0) || !limits::is_length(r(i))) {
      throw CallerInputError("radii" + row + ": expected a positive radius in angstrom, found " +
                             records::number_text(r(i)));
    }
    beads.add(static_cast<Real>(c(i, 0)), static_cast<Real>(c(i, 1)), static_cast<Real>(c(i, 2)),
              static_cast<Real>(r(i)));
  }
  return beads;
}

// With NMR relaxation, whether the bonds' hydrogens come from the structure
// is decided on the file; a structure handed over decides it itself.
void choose_bond_hydrogens(PlannedCase& c, const AtomicStructure& structure) {
  if (!c.input.nmr) return;
  int& iflag = c.input.nmr->iflag;
  const bool nh = iflag == 1 || iflag == 2;
  const int own = nh ? 2 : 4;
  iflag = nmr::has_bond_hydrogens(structure, own) ? own : own - 1;
}

// The one case of the command line's arguments `args`, with the notes of its
// planning, as the command line plans it.
struct CallPlan {
  PlannedCase c;
  std::vector<std::string> notes;
};

CallPlan plan_call(const std::vector<std::string>& args, int model) {
  std::vector<const char*> argv{"mortavel"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const OptionsOutcome options = parse_options(static_cast<int>(argv.size()), argv.data(), out, err);
  if (!options.structures) {
    throw CallerInputError(usage_message(err.str().empty() ? out.str() : err.str()));
  }
  if (options.structures->cases.size() != 1) {
    throw CallerInputError("the settings give " + std::to_string(options.structures->cases.size()) +
                           " cases; one call computes one");
  }
  CallPlan p{options.structures->cases.front(), options.structures->notes};
  if (model > 0) {
    if (!input_kind(p.c.settings.kind).reads_atom_radius) {
      throw CallerInputError("model " + std::to_string(model) + ": applies to atomic structures only");
    }
    p.c.input.atoms.model = model;
  }
  return p;
}

// The plan of a bead model's arguments. The parser is built anew for every
// parse, which costs more than solving a small model; a bead model handed
// over reads no file, so its plan depends on the arguments alone, and each
// thread keeps the plans of the last few argument lists it saw.
const CallPlan& bead_plan(const std::vector<std::string>& args) {
  struct Kept {
    std::vector<std::string> args;
    CallPlan plan;
  };
  constexpr std::size_t kept_at_most = 8;
  thread_local std::deque<Kept> kept;
  for (const Kept& k : kept) {
    if (k.args == args) return k.plan;
  }
  CallPlan p = plan_call(args, 0);
  if (kept.size() == kept_at_most) kept.pop_back();
  kept.push_front({args, std::move(p)});
  return kept.front().plan;
}

py::dict run_case(const std::vector<std::string>& args, const py::object& atoms,
                  const py::object& centres, const py::object& radii, int model) {
  CallPlan plan = plan_call(args, model);
  PlannedCase& c = plan.c;
  GivenStructure given;
  bool is_given = false;
  if (!atoms.is_none()) {
    given.atoms = atoms_from_tables(atoms.cast<py::dict>());
    choose_bond_hydrogens(c, *given.atoms);
    is_given = true;
  }
  if (!centres.is_none()) {
    given.beads = beads_from_arrays(centres, radii);
    is_given = true;
  }
  if (is_given) c.failure.reset();
  if (c.failure) throw CallerInputError(*c.failure);

  MemoryCaseResult r;
  {
    // The case shares nothing with other threads: let them run.
    py::gil_scoped_release release;
    r = run_case_in_memory(c, is_given ? &given : nullptr);
  }
  py::dict d;
  d["failure"] = r.failure;
  d["failed_reading"] = r.failed_reading;
  py::list files;
  for (const auto& [name, text] : r.files) files.append(py::make_tuple(name, py::bytes(text)));
  d["files"] = files;
  d["log"] = py::bytes(r.log);
  d["console"] = py::bytes(r.console);
  d["table"] = py::bytes(r.table);
  d["summary_line"] = py::bytes(r.summary_line);
  d["warnings"] = r.warnings;
  d["name"] = CaseNames(c.input.header.nameout).base();
  d["notes"] = plan.notes;
  return d;
}

// A part of the results document as Python values, each number as a reader
// of the document's text gets it.
py::object to_python(const JsonDocument& j) {
  switch (j.type()) {
    case JsonDocument::value_t::object: {
      py::dict d;
      for (const auto& [key, value] : j.items()) d[py::str(key)] = to_python(value);
      return d;
    }
    case JsonDocument::value_t::array: {
      py::list l;
      for (const JsonDocument& value : j) l.append(to_python(value));
      return l;
    }
    case JsonDocument::value_t::string: {
      // As the document's writer: a byte that is not UTF-8 becomes U+FFFD.
      const std::string& text = j.get_ref<const std::string&>();
      return py::reinterpret_steal<py::str>(
          PyUnicode_DecodeUTF8(text.data(), static_cast<py::ssize_t>(text.size()), "replace"));
    }
    case JsonDocument::value_t::boolean: return py::bool_(j.get<bool>());
    case JsonDocument::value_t::number_integer: return py::int_(j.get<std::int64_t>());
    case JsonDocument::value_t::number_unsigned: return py::int_(j.get<std::uint64_t>());
    case JsonDocument::value_t::number_float: return py::float_(printed_value(j.get<float>()));
    default: return py::none();
  }
}

// A bead model computed for its values alone: the values of its JSON
// document (see json_values), or its failure.
py::dict compute_bead_values(const std::vector<std::string>& args, const py::object& centres,
                             const py::object& radii) {
  const CallPlan& plan = bead_plan(args);
  GivenStructure given;
  given.beads = beads_from_arrays(centres, radii);
  MemoryCaseResult r;
  {
    py::gil_scoped_release release;
    r = compute_case_values(plan.c, &given);
  }
  py::dict d;
  d["failure"] = r.failure;
  d["failed_reading"] = r.failed_reading;
  d["values"] = to_python(r.values);
  d["name"] = CaseNames(plan.c.input.header.nameout).base();
  d["notes"] = plan.notes;
  return d;
}

// For the benchmark of many small calls: the seconds the solver entry of a
// bead case takes on the model alone, with a solver state of its own as a
// case has, without planning, checks or reports.
double time_bead_solve(const std::vector<std::string>& args, const py::object& centres,
                       const py::object& radii) {
  const CallPlan& plan = bead_plan(args);
  const BeadModel beads = beads_from_arrays(centres, radii);
  const SolutionConditions conditions = solution_conditions(plan.c.input);
  py::gil_scoped_release release;
  const auto start = std::chrono::steady_clock::now();
  PackedSupermatrix supermatrix;
  SolverState state;
  SolverNotes notes;
  const BeadSolution solution = solve_bead_model(plan.c.settings, conditions, beads, supermatrix, state, notes);
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  if (!std::isfinite(solution.props[Property::Dt])) throw std::runtime_error("the solve gave no Dt");
  return spent.count();
}

}  // namespace
}  // namespace mortavel

PYBIND11_MODULE(_engine, m) {
  m.doc() = "The mortavel engine: one case of the command line, computed in memory.";
  // InputError is a ValueError: the caller gave something the program cannot use.
  py::register_exception<mortavel::CallerInputError>(m, "InputError", PyExc_ValueError);
  m.def("run_case", &mortavel::run_case, py::arg("args"), py::arg("atoms") = py::none(),
        py::arg("centres") = py::none(), py::arg("radii") = py::none(), py::arg("model") = 0,
        "Runs one case of the command line's arguments in memory; returns its files and texts.");
  m.def("compute_bead_values", &mortavel::compute_bead_values, py::arg("args"), py::arg("centres"),
        py::arg("radii"),
        "Computes a bead model of the command line's arguments for its values alone; returns "
        "them as the text of a JSON object, or the case's failure.");
  m.def("_time_bead_solve", &mortavel::time_bead_solve, py::arg("args"), py::arg("centres"),
        py::arg("radii"), "For benchmarks: the seconds of the bare solve of a bead model.");
  m.def("version", &mortavel::program_version, "The program's version, as --version prints it.");
}
