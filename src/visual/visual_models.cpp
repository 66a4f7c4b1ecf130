// The visual-file drivers: each model shown becomes a scene, checked as the
// intermediate-file reader checks one, and then a pseudo-PDB file and a VRML
// file.
#include "visual/visual_models.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "model/case_names.hpp"
#include "records/layout.hpp"
#include "visual/pqr_writer.hpp"
#include "visual/visual_beads.hpp"
#include "visual/vrml_writer.hpp"

namespace mortavel::visual {

namespace {

// One model to show, with the radius and colour written for each bead.
struct ModelView {
  std::string_view kind;  // "shell model", ...: the driver's messages
  std::span<const Real> x, y, z;
  std::vector<Real> r;
  std::vector<int> colour;
  std::string_view suffix;
  bool is_shell = false;
  bool is_plain_bead_model = false;  // the bead model of a bead file or subunits
  // Also the scene under the names viewers recognise: NAME.wrl, NAME.x3d.
  bool has_viewer_scenes = false;
};

std::vector<Real> same_radius(int n, Real r) { return std::vector<Real>(n, r); }

std::vector<int> colours(int n, int nextra) {
  // The last nextra beads are the extra beads of a subunit model.
  const int ordinary = std::clamp(n - nextra, 0, n);
  std::vector<int> c(n, colour_ordinary_bead);
  std::fill(c.begin() + ordinary, c.end(), colour_extra_bead);
  return c;
}

void show_model(const ModelView& m, const CaseHeader& header, records::FileOpener& files,
                records::Outputs& out, const OperatorPause& pause) {
  const int nb = static_cast<int>(m.r.size());
  if (nb == 0) {
    // Nothing to draw: say so rather than leave empty or half-made files.
    records::emit(out, records::Console | records::Log,
                  "(' No beads in the ',A,': visual files not generated')", {m.kind});
    return;
  }

  records::emit(out, records::Log, "(' First and last beads; coord. and radius')");
  for (int i : {0, nb - 1}) {
    records::emit(out, records::Log, "(I5,3F8.2,2X,F8.2)", {i + 1, m.x[i], m.y[i], m.z[i], m.r[i]});
  }

  // The scene passes in memory; the log keeps naming the intermediate files
  // that used to carry it, as its readers expect.
  VisualScene scene;
  scene.x.assign(m.x.begin(), m.x.end());
  scene.y.assign(m.y.begin(), m.y.end());
  scene.z.assign(m.z.begin(), m.z.end());
  scene.r = m.r;
  records::emit(out, records::Log,
                m.is_shell ? "(' Generated coords file for graphics (shell): coorcon.txt')"
                           : "(' Generated coords file for graphics: coorcon.txt')");

  scene.colour = m.colour;
  records::emit(out, records::Log,
                m.is_shell ? "(' Generated colors file for graphics (shell): colors.txt')"
                           : "(' Generated colors file for graphics: colors.txt')");

  // NAMEOUT with the model's suffix; the case's own NAMEOUT is left as it is.
  const std::string name = CaseNames(header.nameout).field(m.suffix);

  if (m.is_plain_bead_model) {
    records::emit(out, records::Console | records::Log, "(' Generating pseudo-PDB file')");
  } else {
    records::emit(out, records::Console | records::Log, "(' Generating pseudo-PDB file for ',A)", {m.kind});
  }
  if (auto checked = checked_scene(scene, out, pause)) buildvisual(display_pseudo_pdb, *checked, name, files, out);

  if (m.is_plain_bead_model) {
    records::emit(out, records::Console | records::Log, "(' Generating static VRML  file')");
  } else {
    records::emit(out, records::Console | records::Log, "(' Generating static VRML  file for ',A)", {m.kind});
  }
  if (auto checked = checked_scene(scene, out, pause)) buildvisual(display_vrml, *checked, name, files, out);
  // The same scene, checked once for both, under the names viewers know.
  if (m.has_viewer_scenes) {
    if (auto checked = checked_scene(scene, out, pause)) {
      write_vrml(*checked, files.open(trimmed(visual_file_name(name, ".wrl"))));
      write_x3d(*checked, files.open(trimmed(visual_file_name(name, ".x3d"))));
    }
  }
}

}  // namespace

void draw_shell_models(const Settings& settings, const CaseHeader& header,
                       const BeadModel& beads, const FillingModel& filling,
                       const PrimaryModel& primary, records::FileOpener& files,
                       records::Outputs& out, std::istream& operator_in, bool is_interactive) {
  const OperatorPause pause{&operator_in, is_interactive};
  // All minibeads of the shell model have one radius, that of bead 1; the
  // filling model is drawn with it too, or with its own when the shell is empty.
  const Real shell_radius = beads.size() > 0 ? beads.r[0] : (filling.size() > 0 ? filling.r[0] : 0.0f);

  if (settings.internal) {
    const int np = primary.size();
    show_model({"primary model", primary.x, primary.y, primary.z,
                same_radius(np, np > 0 ? primary.r[0] : 0.0f), colours(np, 0), "-pri"},
               header, files, out, pause);
    const int nf = filling.size();
    show_model({"filling model", filling.x, filling.y, filling.z, same_radius(nf, shell_radius),
                colours(nf, 0), "-fil"},
               header, files, out, pause);
  }
  const int nb = beads.size();
  ModelView shell{"shell model", beads.x, beads.y, beads.z, same_radius(nb, shell_radius),
                  colours(nb, 0), "-she"};
  shell.is_shell = true;
  shell.has_viewer_scenes = settings.plots;
  show_model(shell, header, files, out, pause);
}

void draw_bead_models(const Settings& settings, const CaseHeader& header,
                      const BeadModel& beads, const FillingModel& filling, int nextra,
                      bool draws_filling, records::FileOpener& files, records::Outputs& out,
                      std::istream& operator_in, bool is_interactive) {
  const OperatorPause pause{&operator_in, is_interactive};
  const int extra = std::max(nextra, 0);

  ModelView bead_model{"bead model", beads.x, beads.y, beads.z, beads.r, colours(beads.size(), extra), ""};
  bead_model.is_plain_bead_model = true;
  show_model(bead_model, header, files, out, pause);

  if (draws_filling && settings.internal) {
    records::emit(out, records::Console | records::Log, "(' Generate visual file for filling model')");
    show_model({"filling model", filling.x, filling.y, filling.z, filling.r,
                colours(filling.size(), extra), "-fil"},
               header, files, out, pause);
  }
}

void write_pqr_models(const Settings& settings, const CaseHeader& header, const BeadModel* shell,
                      int nextra, const PrimaryModel* primary, const std::array<Real, 3>& origin,
                      records::FileOpener& files) {
  const CaseNames names(header.nameout);
  if (shell) {
    write_pqr({"Shell model of the smallest minibead radius", "SHE", shell->x, shell->y, shell->z,
               shell->r, origin, std::clamp(nextra, 0, shell->size())},
              files.open(names.own_file("-she.pqr")));
  }
  if (primary && settings.internal) {
    write_pqr({"Primary model", "PRI", primary->x, primary->y, primary->z, primary->r, origin, 0},
              files.open(names.own_file("-pri.pqr")));
  }
}

}  // namespace mortavel::visual
