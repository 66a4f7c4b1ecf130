// The engine as a Python extension (mortavel._engine): one call runs one case
// of the command line's way in, from the same arguments, in memory. The
// package mortavel (python/mortavel/) turns keyword settings into those
// arguments and the answer into a Result.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/constants.hpp"
#include "core/value_limits.hpp"
#include "model/case_names.hpp"
#include "nmr/nmr_case.hpp"
#include "report/json_results.hpp"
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

// A case computed for its values that could not go on, with the message the
// command line writes: the package words it as its InputError (a read
// error of the input) or CaseError.
class CaseFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class ReadFailure : public std::runtime_error {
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
  beads.reserve(static_cast<std::size_t>(n));
  for (py::ssize_t i = 0; i < n; ++i) {
    const auto row = [i] { return " row " + std::to_string(i); };
    for (int k = 0; k < 3; ++k) {
      if (!limits::is_length(c(i, k))) {
        throw CallerInputError("centres" + row() + ": " + records::number_text(c(i, k)) +
                               " is not a finite coordinate within " +
                               records::number_text(limits::max_length) + " angstrom");
      }
    }
    if (!(r(i) > 0.0) || !limits::is_length(r(i))) {
      throw CallerInputError("radii" + row() + ": expected a positive radius in angstrom, found " +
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

// The types the package gives the values (Property, Setting) and its
// table of the units that end the document's field names, handed over once
// by the package as it is imported. Read and written under the GIL only.
struct ResultTypes {
  PyTypeObject* property = nullptr;
  PyTypeObject* setting = nullptr;
  PyTypeObject* bead_result = nullptr;  // made without its __init__: see new_bead_result
  std::vector<std::pair<std::string, py::object>> unit_endings;  // ending -> unit
  // Python strings of the names the values are given under, made once each:
  // a field's name without its unit ending, and that unit.
  std::unordered_map<std::string_view, std::pair<py::object, py::object>> fields;
  std::unordered_map<std::string_view, py::object> texts;
  std::deque<std::string> kept;  // the keys of both maps
};

ResultTypes& result_types() {
  // Never destroyed: the interpreter may be gone when static objects are.
  static ResultTypes* types = new ResultTypes;
  return *types;
}

void set_result_types(const py::type& property, const py::type& setting, const py::type& bead_result,
                      const py::list& endings) {
  ResultTypes& t = result_types();
  t.property = reinterpret_cast<PyTypeObject*>(property.inc_ref().ptr());
  t.setting = reinterpret_cast<PyTypeObject*>(setting.inc_ref().ptr());
  t.bead_result = reinterpret_cast<PyTypeObject*>(bead_result.inc_ref().ptr());
  for (const py::handle e : endings) {
    const py::tuple pair = py::reinterpret_borrow<py::tuple>(e);
    t.unit_endings.emplace_back(py::cast<std::string>(pair[0]), py::reinterpret_borrow<py::object>(pair[1]));
  }
}

// A Python string kept for the life of the module.
PyObject* kept_text(std::string_view text) {
  ResultTypes& t = result_types();
  auto found = t.texts.find(text);
  if (found == t.texts.end()) {
    const std::string& key = t.kept.emplace_back(text);
    found = t.texts.emplace(key, py::str(key)).first;
  }
  return found->second.ptr();
}

// The name and the unit of a field of the document, by the package's table.
const std::pair<py::object, py::object>& name_and_unit(std::string_view field) {
  ResultTypes& t = result_types();
  auto found = t.fields.find(field);
  if (found != t.fields.end()) return found->second;
  const std::string& key = t.kept.emplace_back(field);
  std::string_view name = key;
  py::object unit = py::str("");
  for (const auto& [ending, u] : t.unit_endings) {
    if (name.size() >= ending.size() && name.substr(name.size() - ending.size()) == ending) {
      name.remove_suffix(ending.size());
      unit = u;
      break;
    }
  }
  return t.fields.emplace(key, std::pair{py::str(std::string(name)), std::move(unit)}).first->second;
}

// A number as a reader of the document's text gets it; None for null.
PyObject* new_number(Real v) {
  if (!std::isfinite(v)) return Py_NewRef(Py_None);
  return PyFloat_FromDouble(printed_value(v));
}

// An instance of a namedtuple type, made as tuple.__new__ makes one of a
// subclass, from new references to its fields (null where making one failed).
py::object new_record(PyTypeObject* type, std::initializer_list<PyObject*> items) {
  const auto release_items = [&] {
    for (PyObject* item : items) Py_XDECREF(item);
  };
  for (PyObject* item : items) {
    if (item == nullptr) {
      release_items();
      throw py::error_already_set();
    }
  }
  PyObject* record = type->tp_alloc(type, static_cast<Py_ssize_t>(items.size()));
  if (record == nullptr) {
    release_items();
    throw py::error_already_set();
  }
  Py_ssize_t i = 0;
  for (PyObject* item : items) PyTuple_SET_ITEM(record, i++, item);
  return py::reinterpret_steal<py::object>(record);
}

PyObject* new_text_or_none(const char* text) {
  return text ? Py_NewRef(kept_text(text)) : Py_NewRef(Py_None);
}

// A field's value as the document's reader gets it: a number, a flag, ...
PyObject* new_value(const ValueField& f) {
  switch (f.kind) {
    case ValueField::Kind::Number: return new_number(f.number);
    case ValueField::Kind::Integer: return PyLong_FromLongLong(f.integer);
    case ValueField::Kind::Flag: return PyBool_FromLong(f.flag ? 1 : 0);
    case ValueField::Kind::Text: return Py_NewRef(kept_text(f.text));
    case ValueField::Kind::Numbers: {
      py::list l(f.numbers.size());
      for (std::size_t k = 0; k < f.numbers.size(); ++k) {
        PyObject* x = new_number(f.numbers[k]);
        if (x == nullptr) throw py::error_already_set();
        PyList_SET_ITEM(l.ptr(), static_cast<Py_ssize_t>(k), x);
      }
      return l.release().ptr();
    }
  }
  return Py_NewRef(Py_None);
}

// A plan of a bead model's settings, made once by the package for each
// distinct set of settings and used by every call with them. It is only read
// after it is made, so calls in several threads may share it.
struct BeadPlan {
  CallPlan call;
  std::string name;  // the case's base name
};

std::shared_ptr<BeadPlan> make_bead_plan(const std::vector<std::string>& args) {
  auto p = std::make_shared<BeadPlan>();
  p->call = plan_call(args, 0);
  p->name = CaseNames(p->call.c.input.header.nameout).base();
  return p;
}

// The values of a bead model computed for them alone, and the arrays as
// given at the call, for the whole case when a report is asked for.
struct BeadValues {
  std::shared_ptr<const BeadPlan> plan;
  CaseValues values;
  std::vector<std::string> warnings;
  std::vector<double> centres;  // N x 3, row by row
  std::vector<double> radii;

  py::dict properties() const {
    const ResultTypes& t = result_types();
    if (t.property == nullptr) throw std::logic_error("the package did not hand over its result types");
    py::dict d;
    const auto add = [&](const ValueField& f, PyObject* provenance) {
      const auto& [name, unit] = name_and_unit(f.name);
      const py::object p =
          new_record(t.property, {new_number(f.number),
                                  f.has_uncertainty ? new_number(f.uncertainty) : Py_NewRef(Py_None),
                                  Py_NewRef(unit.ptr()), provenance});
      if (PyDict_SetItem(d.ptr(), name.ptr(), p.ptr()) != 0) throw py::error_already_set();
    };
    for (const ValueField& f : values.properties) add(f, new_text_or_none(f.provenance));
    for (const ValueField& f : values.derived) add(f, Py_NewRef(kept_text("derived")));
    return d;
  }

  py::dict settings() const {
    const ResultTypes& t = result_types();
    if (t.setting == nullptr) throw std::logic_error("the package did not hand over its result types");
    py::dict d;
    for (const ValueField& f : values.settings) {
      const auto& [name, unit] = name_and_unit(f.name);
      // A provenance only where the document's field is an object.
      const py::object s =
          new_record(t.setting, {new_value(f), Py_NewRef(unit.ptr()),
                                 f.is_object() ? new_text_or_none(f.provenance) : Py_NewRef(Py_None)});
      if (PyDict_SetItem(d.ptr(), name.ptr(), s.ptr()) != 0) throw py::error_already_set();
    }
    return d;
  }

  py::list warning_list() const {
    py::list l(warnings.size());
    for (std::size_t k = 0; k < warnings.size(); ++k) {
      // As the document's writer: a byte that is not UTF-8 becomes U+FFFD.
      const std::string& w = warnings[k];
      PyObject* text = PyUnicode_DecodeUTF8(w.data(), static_cast<Py_ssize_t>(w.size()), "replace");
      if (text == nullptr) throw py::error_already_set();
      PyList_SET_ITEM(l.ptr(), static_cast<Py_ssize_t>(k), text);
    }
    return l;
  }

  // [[Dtt, Dtr], [Drt, Drr]], each 3x3 block stored column by column; NaN
  // where the document has null.
  py::object diffusion_matrix() const {
    if (!values.diffusion) return py::none();
    const DiffusionMatrix& m = *values.diffusion;
    py::array_t<double> a({6, 6});
    auto v = a.mutable_unchecked<2>();
    const auto read = [](Real x) {
      return std::isfinite(x) ? printed_value(x) : std::numeric_limits<double>::quiet_NaN();
    };
    // Dtt and Drr are symmetric, but only as far as the solver's rounding
    // leaves them: an element equal to its mirror is read once.
    const auto read_symmetric = [&](const Mat3& t, int i, int j, py::ssize_t at) {
      if (j < i && t[i + 3 * j] == t[j + 3 * i] && std::signbit(t[i + 3 * j]) == std::signbit(t[j + 3 * i])) {
        return v(at + j, at + i);
      }
      return read(t[i + 3 * j]);
    };
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        const double rt = read(m.drt[i + 3 * j]);
        v(i, j) = read_symmetric(m.dtt, i, j, 0);
        v(3 + i, j) = rt;
        v(j, 3 + i) = rt;
        v(3 + i, 3 + j) = read_symmetric(m.drr, i, j, 3);
      }
    }
    return a;
  }

  py::object centre_of_diffusion() const {
    if (!values.diffusion) return py::none();
    py::array_t<double> a(3);
    auto v = a.mutable_unchecked<1>();
    for (int k = 0; k < 3; ++k) {
      const Real x = values.diffusion->centre_cm[static_cast<std::size_t>(k)];
      v(k) = (std::isfinite(x) ? printed_value(x) : std::numeric_limits<double>::quiet_NaN()) * 1e8;
    }
    return a;
  }

  // Copies of the arrays as given.
  py::tuple arrays() const {
    const auto n = static_cast<py::ssize_t>(radii.size());
    py::array_t<double> c({n, py::ssize_t{3}});
    py::array_t<double> r(n);
    std::copy(centres.begin(), centres.end(), c.mutable_data());
    std::copy(radii.begin(), radii.end(), r.mutable_data());
    return py::make_tuple(c, r);
  }
};

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// A bead model computed for its values alone: those of its JSON document
// (see case_values). A failure is thrown.
BeadValues compute_bead_values(const std::shared_ptr<BeadPlan>& plan, const Array& centres,
                               const Array& radii) {
  BeadValues out;
  out.plan = plan;
  GivenStructure given;
  given.beads = beads_from_arrays(centres, radii);
  out.centres.assign(centres.data(), centres.data() + centres.size());
  out.radii.assign(radii.data(), radii.data() + radii.size());
  MemoryCaseResult r;
  {
    py::gil_scoped_release release;
    r = compute_case_values(plan->call.c, &given);
  }
  if (!r.failure.empty()) {
    if (r.failed_reading) throw ReadFailure(r.failure);
    throw CaseFailure(r.failure);
  }
  out.values = std::move(r.values);
  out.warnings = std::move(r.warnings);
  return out;
}

// The package's result of a bead model: an instance of its bead result
// class holding `call` (the plan, the case's name and the settings, as the
// package made them) and the values. Made as object.__new__ makes it, with
// the two attributes set, which is all the class's __init__ does.
py::object new_bead_result(const py::object& call, const py::object& values) {
  const ResultTypes& t = result_types();
  if (t.bead_result == nullptr) throw std::logic_error("the package did not hand over its result types");
  static PyObject* const call_name = PyUnicode_InternFromString("_call");
  static PyObject* const values_name = PyUnicode_InternFromString("_values");
  const py::tuple no_arguments;
  const py::object result = py::reinterpret_steal<py::object>(
      t.bead_result->tp_new(t.bead_result, no_arguments.ptr(), nullptr));
  if (!result) throw py::error_already_set();
  if (PyObject_SetAttr(result.ptr(), call_name, call.ptr()) != 0 ||
      PyObject_SetAttr(result.ptr(), values_name, values.ptr()) != 0) {
    throw py::error_already_set();
  }
  return result;
}

// Many bead models of one plan, computed one after the other with the
// interpreter lock released throughout: the package's results, in order.
// An array that cannot be used is named by its model's place in the list;
// a case that cannot go on stops the call with its message, so named.
py::list compute_bead_values_many(const std::shared_ptr<BeadPlan>& plan, const py::object& call,
                                  const py::sequence& models) {
  const auto count = static_cast<std::size_t>(py::len(models));
  std::vector<BeadValues> out(count);
  std::vector<GivenStructure> given(count);
  const auto place = [](std::size_t k) { return "models[" + std::to_string(k) + "]: "; };
  for (std::size_t k = 0; k < count; ++k) {
    const py::sequence pair = py::reinterpret_borrow<py::sequence>(models[k]);
    const Array centres = py::cast<Array>(pair[0]);
    const Array radii = py::cast<Array>(pair[1]);
    try {
      given[k].beads = beads_from_arrays(centres, radii);
    } catch (const CallerInputError& e) {
      throw CallerInputError(place(k) + e.what());
    }
    out[k].plan = plan;
    out[k].centres.assign(centres.data(), centres.data() + centres.size());
    out[k].radii.assign(radii.data(), radii.data() + radii.size());
  }
  std::size_t failed = count;
  MemoryCaseResult failure;
  {
    py::gil_scoped_release release;
    for (std::size_t k = 0; k < count; ++k) {
      MemoryCaseResult r = compute_case_values(plan->call.c, &given[k]);
      if (!r.failure.empty()) {
        failed = k;
        failure = std::move(r);
        break;
      }
      out[k].values = std::move(r.values);
      out[k].warnings = std::move(r.warnings);
    }
  }
  if (failed < count) {
    const std::string& text = failure.failure;
    const std::string message = place(failed) + text.substr(std::min(text.find_first_not_of(' '), text.size()));
    if (failure.failed_reading) throw ReadFailure(message);
    throw CaseFailure(message);
  }
  py::list results(count);
  for (std::size_t k = 0; k < count; ++k) {
    const py::object r = new_bead_result(call, py::cast(std::move(out[k])));
    PyList_SET_ITEM(results.ptr(), static_cast<Py_ssize_t>(k), r.inc_ref().ptr());
  }
  return results;
}

// The plans the package made for the settings of earlier calls, with those
// settings: a call whose settings equal one's, value for value and type for
// type, uses its plan. The package keeps only settings of plain immutable
// values (text, numbers, flags and tuples of them), so that an equal value
// now is an equal value later. Read and changed under the GIL only; the
// plans themselves are only read.
struct KeptPlan {
  py::object interaction;
  bool is_large = false;  // more than 2000 beads: the double sum takes another method
  std::vector<std::pair<py::object, py::object>> settings;
  py::object call;  // (plan, name, settings) as the package made them
  std::shared_ptr<BeadPlan> plan;
};

std::deque<KeptPlan>& kept_plans() {
  static auto* kept = new std::deque<KeptPlan>;  // never destroyed, as result_types
  return *kept;
}

constexpr std::size_t plans_kept_at_most = 64;

bool is_bead_count_large(py::ssize_t n) { return n > 2000; }

void keep_bead_plan(const py::object& interaction, bool is_large, const py::dict& settings,
                    const py::tuple& call) {
  std::deque<KeptPlan>& kept = kept_plans();
  if (kept.size() >= plans_kept_at_most) kept.clear();
  KeptPlan k;
  k.interaction = interaction;
  k.is_large = is_large;
  for (const auto& [key, value] : settings) {
    k.settings.emplace_back(py::reinterpret_borrow<py::object>(key), py::reinterpret_borrow<py::object>(value));
  }
  k.plan = py::cast<std::shared_ptr<BeadPlan>>(call[0]);
  k.call = call;
  kept.push_back(std::move(k));
}

bool equal_value(PyObject* a, PyObject* b) {
  if (a == b) return true;
  if (Py_TYPE(a) != Py_TYPE(b)) return false;
  const int equal = PyObject_RichCompareBool(a, b, Py_EQ);
  if (equal < 0) throw py::error_already_set();
  return equal == 1;
}

const KeptPlan* find_kept_plan(PyObject* interaction, bool is_large, PyObject* settings) {
  const Py_ssize_t count = PyDict_GET_SIZE(settings);
  for (const KeptPlan& k : kept_plans()) {
    if (k.is_large != is_large || static_cast<Py_ssize_t>(k.settings.size()) != count ||
        !equal_value(interaction, k.interaction.ptr())) {
      continue;
    }
    // In the same order: keyword arguments keep the order they were written in.
    Py_ssize_t at = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    bool same = true;
    for (const auto& [kept_key, kept_value] : k.settings) {
      PyDict_Next(settings, &at, &key, &value);
      if (!equal_value(key, kept_key.ptr()) || !equal_value(value, kept_value.ptr())) {
        same = false;
        break;
      }
    }
    if (same) return &k;
  }
  return nullptr;
}

// A call of compute_beads whose arrays are float64 and C-contiguous and
// whose settings were planned before: its result. None otherwise, for the
// package to plan the settings.
py::object compute_planned_beads(const py::object& centres, const py::object& radii,
                                 const py::object& interaction, const py::dict& settings) {
  using Plain = py::array_t<double, py::array::c_style>;
  if (!Plain::check_(centres) || !Plain::check_(radii)) return py::none();
  const auto shape = py::reinterpret_borrow<py::array>(centres);
  const bool is_large = shape.ndim() > 0 && is_bead_count_large(shape.shape(0));
  const KeptPlan* kept = find_kept_plan(interaction.ptr(), is_large, settings.ptr());
  if (kept == nullptr) return py::none();
  // Held here: a call in another thread may replace the kept plans meanwhile.
  const py::object call = kept->call;
  const std::shared_ptr<BeadPlan> plan = kept->plan;
  return new_bead_result(call, py::cast(compute_bead_values(plan, py::reinterpret_borrow<Array>(centres),
                                                            py::reinterpret_borrow<Array>(radii))));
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
  py::register_exception<mortavel::CaseFailure>(m, "CaseFailure", PyExc_RuntimeError);
  py::register_exception<mortavel::ReadFailure>(m, "ReadFailure", PyExc_RuntimeError);
  m.def("run_case", &mortavel::run_case, py::arg("args"), py::arg("atoms") = py::none(),
        py::arg("centres") = py::none(), py::arg("radii") = py::none(), py::arg("model") = 0,
        "Runs one case of the command line's arguments in memory; returns its files and texts.");
  m.def("_result_types", &mortavel::set_result_types, py::arg("property"), py::arg("setting"),
        py::arg("bead_result"), py::arg("unit_endings"),
        "Hands over the package's Property and Setting types, its result class of bead models "
        "and its table of unit endings.");
  m.def("keep_bead_plan", &mortavel::keep_bead_plan, py::arg("interaction"), py::arg("is_large"),
        py::arg("settings"), py::arg("call"),
        "Keeps the plan of compute_beads settings of plain immutable values for later calls.");
  m.def("compute_planned_beads", &mortavel::compute_planned_beads, py::arg("centres"), py::arg("radii"),
        py::arg("interaction"), py::arg("settings"),
        "The result of a bead model whose settings were planned before and whose arrays are "
        "float64 and C-contiguous; None otherwise.");
  m.def("new_bead_result", &mortavel::new_bead_result, py::arg("call"), py::arg("values"),
        "The package's result of a bead model's values.");
  m.def("compute_bead_values_many", &mortavel::compute_bead_values_many, py::arg("plan"),
        py::arg("call"), py::arg("models"),
        "Computes many bead models of one plan with the interpreter lock released; returns "
        "the package's results, in order.");
  py::class_<mortavel::BeadPlan, std::shared_ptr<mortavel::BeadPlan>>(m, "BeadPlan")
      .def(py::init(&mortavel::make_bead_plan), py::arg("args"),
           "Plans a bead model's case of the command line's arguments, once for many calls.")
      .def_property_readonly("name", [](const mortavel::BeadPlan& p) { return p.name; })
      .def_property_readonly("notes", [](const mortavel::BeadPlan& p) { return p.call.notes; });
  py::class_<mortavel::BeadValues>(m, "BeadValues")
      .def("properties", &mortavel::BeadValues::properties)
      .def("settings", &mortavel::BeadValues::settings)
      .def("warnings", &mortavel::BeadValues::warning_list)
      .def("diffusion_matrix", &mortavel::BeadValues::diffusion_matrix)
      .def("centre_of_diffusion", &mortavel::BeadValues::centre_of_diffusion)
      .def("arrays", &mortavel::BeadValues::arrays);
  m.def("compute_bead_values", &mortavel::compute_bead_values, py::arg("plan"), py::arg("centres"),
        py::arg("radii"),
        "Computes a bead model of a plan for its values alone; raises CaseFailure or ReadFailure "
        "with the message of a case that could not go on.");
  m.def("_time_bead_solve", &mortavel::time_bead_solve, py::arg("args"), py::arg("centres"),
        py::arg("radii"), "For benchmarks: the seconds of the bare solve of a bead model.");
  m.def("version", &mortavel::program_version, "The program's version, as --version prints it.");
}
