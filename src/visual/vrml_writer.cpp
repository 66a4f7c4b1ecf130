// The VRML writer and the alignment that puts every model in the same frame,
// so that viewers open all scenes at one size and orientation.
#include "visual/vrml_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>  // for to_chars
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>

#include "core/constants.hpp"
#include "core/jacobi_eigen.hpp"
#include "records/layout.hpp"
#include "records/run_stop.hpp"

namespace mortavel::visual {

namespace {

// Material texts, selected by colour code 1..7; each is written in 150
// columns (A150), so the blanks stand before the closing " }".
constexpr std::array<std::string_view, colour_count> colour_table = {
    "{ diffuseColor 1.0 1.0 1.0 }",  // 1 white
    "{ diffuseColor 1.0 0.0 0.0 }",  // 2 red
    "{ diffuseColor 1.0 1.0 0.0 }",  // 3 yellow
    "{ diffuseColor 0.0 0.0 1.0 }",  // 4 blue
    "{ diffuseColor 0.0 1.0 0.0 }",  // 5 green
    "{ diffuseColor 1.0 0.0 1.0 }",  // 6 magenta
    "{ diffuseColor 0.0 1.0 1.0 }",  // 7 cyan
};

// The longest side of the aligned bounding box, in the file's units.
constexpr Real scene_size = 5.0f;

// Every real is written E13.5; a negative zero would print as -0.00000E+00,
// so it is turned into +0 first.
double e13(Real v) { return static_cast<double>(v) + 0.0; }

bool valid_colour(int c) { return c >= 1 && c <= colour_count; }

void check_scene(const VisualScene& s) {
  const int nb = s.beads();
  for (int j = 0; j < s.connectors(); ++j) {
    if (s.first[j] < 1 || s.first[j] > nb) {
      throw RunStop(records::Console, "('ERROR: Invalid number of first bead:',I4,' for connector #',I4)",
                    {s.first[j], j + 1});
    }
    if (s.second[j] < 1 || s.second[j] > nb) {
      throw RunStop(records::Console, "('ERROR: Invalid number of second bead:',I4,' for connector #',I4)",
                    {s.second[j], j + 1});
    }
  }
  for (int i = 0; i < nb; ++i) {
    if (!valid_colour(s.colour[i])) {
      throw RunStop(records::Console, "('ERROR: Bead #',I4,' invalid index color:',I2)",
                    {i + 1, s.colour[i]});
    }
  }
  for (int j = 0; j < s.connectors(); ++j) {
    if (!valid_colour(s.connector_colour[j])) {
      throw RunStop(records::Console, "('ERROR: Connector #',I4,' invalid index color:',I2)",
                    {j + 1, s.connector_colour[j]});
    }
  }
}

std::string_view material(int code) { return colour_table[code - 1]; }

void write_bead(std::ostream& os, Real x, Real y, Real z, Real r, int colour) {
  os << "Transform {\n"
     << records::format("('  translation ',E13.5,1X,E13.5,1X,E13.5)", {e13(x), e13(y), e13(z)})
     << "  children [\n"
     << "    Shape {\n"
     << records::format("('      geometry Sphere { radius ',E13.5,' }')", {e13(r)})
     << records::format("('      appearance Appearance { material Material',A150,' }')",
                        {material(colour)})
     << "    }\n"
     << "  ]\n"
     << "}\n";
}

// Where connector j stands: at bead `first`, turned from +y (the axis of
// VRML and X3D cylinders) onto the direction of bead `second`.
struct ConnectorPose {
  Real length = 0.0f;
  std::array<Real, 3> axis{};
  Real angle = 0.0f;
};

ConnectorPose connector_pose(const AlignedScene& a, const VisualScene& s, int j) {
  const int i1 = s.first[j] - 1, i2 = s.second[j] - 1;
  const Real dx = a.x[i2] - a.x[i1], dy = a.y[i2] - a.y[i1], dz = a.z[i2] - a.z[i1];
  ConnectorPose p;
  p.length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A zero-length connector has no direction: it is drawn upright, with no
  // rotation, as a cylinder of height 0.
  Real ux = 0.0f, uy = 1.0f, uz = 0.0f;
  if (p.length > 0.0f) {
    ux = dx / p.length;
    uy = dy / p.length;
    uz = dz / p.length;
  }
  // Turn +y onto u about (+y) x u.
  p.angle = std::acos(std::clamp(uy, -1.0f, 1.0f));
  p.axis = {uz, 0.0f, -ux};
  if (std::fabs(p.angle - constants::pi_vrml) < 0.001f) p.axis = {1.0f, 0.0f, 0.0f};
  return p;
}

void write_connector(std::ostream& os, const AlignedScene& a, const VisualScene& s, int j) {
  const int i1 = s.first[j] - 1;
  const ConnectorPose pose = connector_pose(a, s, j);
  const Real length = pose.length, angle = pose.angle;
  const std::array<Real, 3>& axis = pose.axis;

  os << "Transform {\n"
     << records::format("('  translation',E13.5,1X,E13.5,1X,E13.5)",
                        {e13(a.x[i1]), e13(a.y[i1]), e13(a.z[i1])})
     << "  children [\n"
     << "    Transform {\n"
     << records::format("('      rotation',E13.5,1X,E13.5,1X,E13.5,1X,E13.5)",
                        {e13(axis[0]), e13(axis[1]), e13(axis[2]), e13(angle)})
     << "      children [\n"
     << "        Transform {\n"
     << records::format("('        translation 0.0 ',E13.5,' 0.0')", {e13(0.5f * length)})
     << "        children [\n"
     << "          Shape {\n"
     << records::format("('            geometry Cylinder { radius ',E13.5,' height ',E13.5,' }')",
                        {e13(a.connector_radius[j]), e13(length)})
     << records::format("('            appearance Appearance { material Material',A150,' }')",
                        {material(s.connector_colour[j])})
     << "            }\n"
     << "          ]\n"
     << "        }\n"
     << "      ]\n"
     << "    }\n"
     << "  ]\n"
     << "}\n";
}

// The colours of colour_table, as X3D writes them.
constexpr std::array<std::string_view, colour_count> x3d_colours = {
    "1 1 1", "1 0 0", "1 1 0", "0 0 1", "0 1 0", "1 0 1", "0 1 1",
};

// The shortest decimal text that reads back as the same float, in any locale.
std::string x3d_number(Real v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v + 0.0f);  // + 0: no negative zero
  return std::string(buf, r.ptr);
}

std::string x3d_triple(Real a, Real b, Real c) {
  return x3d_number(a) + ' ' + x3d_number(b) + ' ' + x3d_number(c);
}

std::string x3d_shape(std::string_view geometry, int colour) {
  return "<Shape><Appearance><Material diffuseColor=\"" + std::string(x3d_colours[colour - 1]) +
         "\"/></Appearance>" + std::string(geometry) + "</Shape>";
}

}  // namespace

AlignedScene align_and_scale(const VisualScene& s) {
  const int nb = s.beads();
  AlignedScene a;
  a.x.resize(nb);
  a.y.resize(nb);
  a.z.resize(nb);
  a.r.resize(nb);
  a.connector_radius.resize(s.connectors());
  if (nb == 0) return a;

  // Radius-weighted centre; a model whose radii sum to zero (points) is
  // weighted equally instead.
  Accum wsum = 0.0;
  for (int i = 0; i < nb; ++i) wsum += s.r[i];
  const bool equal_weights = !(wsum > 0.0);
  auto weight = [&](int i) { return equal_weights ? Accum(1.0) : Accum(s.r[i]); };
  if (equal_weights) wsum = nb;
  Accum cx = 0.0, cy = 0.0, cz = 0.0;
  for (int i = 0; i < nb; ++i) {
    cx += weight(i) * s.x[i];
    cy += weight(i) * s.y[i];
    cz += weight(i) * s.z[i];
  }
  const std::array<Real, 3> c = {static_cast<Real>(cx / wsum), static_cast<Real>(cy / wsum),
                                 static_cast<Real>(cz / wsum)};

  std::array<Accum, 6> t{};  // xx, xy, yy, xz, yz, zz
  for (int i = 0; i < nb; ++i) {
    const Accum d0 = s.x[i] - c[0], d1 = s.y[i] - c[1], d2 = s.z[i] - c[2];
    const Accum w = weight(i);
    t[0] += w * d0 * d0;
    t[1] += w * d0 * d1;
    t[2] += w * d1 * d1;
    t[3] += w * d0 * d2;
    t[4] += w * d1 * d2;
    t[5] += w * d2 * d2;
  }
  Mat3 tensor{};
  tensor[idx3(0, 0)] = static_cast<Real>(t[0]);
  tensor[idx3(0, 1)] = tensor[idx3(1, 0)] = static_cast<Real>(t[1]);
  tensor[idx3(1, 1)] = static_cast<Real>(t[2]);
  tensor[idx3(0, 2)] = tensor[idx3(2, 0)] = static_cast<Real>(t[3]);
  tensor[idx3(1, 2)] = tensor[idx3(2, 1)] = static_cast<Real>(t[4]);
  tensor[idx3(2, 2)] = static_cast<Real>(t[5]);

  std::array<Real, 3> values{};
  Mat3 axes{};
  jacobi_eigen(tensor, values, axes);

  std::array<Real, 3> lo{}, hi{};
  for (int i = 0; i < nb; ++i) {
    const Accum d[3] = {Accum(s.x[i]) - c[0], Accum(s.y[i]) - c[1], Accum(s.z[i]) - c[2]};
    Real q[3];
    for (int k = 0; k < 3; ++k) {
      q[k] = static_cast<Real>(axes[idx3(k, 0)] * d[0] + axes[idx3(k, 1)] * d[1] +
                               axes[idx3(k, 2)] * d[2]);
      const Real low = q[k] - s.r[i], high = q[k] + s.r[i];
      if (i == 0 || low < lo[k]) lo[k] = low;
      if (i == 0 || high > hi[k]) hi[k] = high;
    }
    a.x[i] = q[0];
    a.y[i] = q[1];
    a.z[i] = q[2];
  }
  const Real longest = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  // A single point of radius 0 has no size to scale.
  const Real scale = longest > 0.0f ? scene_size / longest : 1.0f;
  for (int i = 0; i < nb; ++i) {
    a.x[i] *= scale;
    a.y[i] *= scale;
    a.z[i] *= scale;
    a.r[i] = s.r[i] * scale;
  }
  for (int j = 0; j < s.connectors(); ++j) a.connector_radius[j] = s.connector_radius[j] * scale;
  return a;
}

void write_vrml(const VisualScene& scene, std::ostream& os) {
  check_scene(scene);
  const AlignedScene a = align_and_scale(scene);
  os << "#VRML V2.0 utf8\n";
  for (int i = 0; i < scene.beads(); ++i) write_bead(os, a.x[i], a.y[i], a.z[i], a.r[i], scene.colour[i]);
  for (int j = 0; j < scene.connectors(); ++j) write_connector(os, a, scene, j);
}

void write_x3d(const VisualScene& scene, std::ostream& os) {
  check_scene(scene);
  const AlignedScene a = align_and_scale(scene);
  // The document type declaration is optional in the XML encoding: readers
  // take the profile and version from the X3D element.
  os << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
     << "<X3D profile=\"Interchange\" version=\"3.2\">\n<Scene>\n";
  for (int i = 0; i < scene.beads(); ++i) {
    os << "<Transform translation=\"" << x3d_triple(a.x[i], a.y[i], a.z[i]) << "\">"
       << x3d_shape("<Sphere radius=\"" + x3d_number(a.r[i]) + "\"/>", scene.colour[i])
       << "</Transform>\n";
  }
  for (int j = 0; j < scene.connectors(); ++j) {
    const int i1 = scene.first[j] - 1;
    const ConnectorPose p = connector_pose(a, scene, j);
    os << "<Transform translation=\"" << x3d_triple(a.x[i1], a.y[i1], a.z[i1]) << "\" rotation=\""
       << x3d_triple(p.axis[0], p.axis[1], p.axis[2]) << ' ' << x3d_number(p.angle) << "\">"
       << "<Transform translation=\"0 " << x3d_number(0.5f * p.length) << " 0\">"
       << x3d_shape("<Cylinder radius=\"" + x3d_number(a.connector_radius[j]) + "\" height=\"" +
                        x3d_number(p.length) + "\"/>",
                    scene.connector_colour[j])
       << "</Transform></Transform>\n";
  }
  os << "</Scene>\n</X3D>\n";
}

}  // namespace mortavel::visual
