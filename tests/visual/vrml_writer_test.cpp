// The VRML writer: the exact layout of bead and connector blocks, the frame
// that the alignment produces, and the checks that stop the run.
#include "visual/vrml_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "records/run_stop.hpp"
#include "support/captured_outputs.hpp"
#include "support/run_stops.hpp"

namespace mortavel::visual {
namespace {

using testing::Captured;

// Every bead gets the same colour, which is the ordinary bead's colour by default.
VisualScene beads(std::vector<std::array<Real, 4>> xyzr, int colour = colour_ordinary_bead) {
  VisualScene s;
  for (const auto& b : xyzr) {
    s.x.push_back(b[0]);
    s.y.push_back(b[1]);
    s.z.push_back(b[2]);
    s.r.push_back(b[3]);
    s.colour.push_back(colour);
  }
  return s;
}

// The four connector arrays are kept parallel, so entry k of each describes connector k.
void connect(VisualScene& s, int first, int second, Real radius, int colour) {
  s.first.push_back(first);
  s.second.push_back(second);
  s.connector_radius.push_back(radius);
  s.connector_colour.push_back(colour);
}

using testing::lines_of;

// The colour text is padded to 150 characters, so with a six-blank indent the line is 6 + 41 + 150
// + 2 = 199 characters long.
std::string material_line(std::string_view indent, std::string_view colour_text) {
  std::string entry(colour_text);
  entry.resize(150, ' ');
  return std::string(indent) + "appearance Appearance { material Material" + entry + " }";
}

// A lone bead is moved to the origin and its box, 4 long, is scaled to 5, so radius 2 becomes 2.5.
TEST(Writevrml, OneBeadFileIsHeaderAndNineLines) {
  std::ostringstream vrml;
  write_vrml(beads({{10, 20, 30, 2}}), vrml);
  const std::string material = material_line("      ", "{ diffuseColor 1.0 1.0 0.0 }");
  EXPECT_EQ(material.size(), 199u);
  const std::string want = "#VRML V2.0 utf8\n"
                           "Transform {\n"
                           "  translation   0.00000E+00   0.00000E+00   0.00000E+00\n"
                           "  children [\n"
                           "    Shape {\n"
                           "      geometry Sphere { radius   0.25000E+01 }\n" +
                           material + "\n" +
                           "    }\n"
                           "  ]\n"
                           "}\n";
  EXPECT_EQ(vrml.str(), want);
}

TEST(Writevrml, TwoBeadsAreCentredAndScaledToFive) {
  std::ostringstream vrml;
  write_vrml(beads({{0, 0, 0, 1}, {4, 0, 0, 1}}), vrml);
  const auto lines = lines_of(vrml.str());
  // The file has one header line and nine lines per bead block.
  ASSERT_EQ(lines.size(), 1u + 2 * 9);
  // Aligned at x = -2 and +2, box 6 long along x: scale 5/6.
  EXPECT_EQ(lines[2], "  translation  -0.16667E+01   0.00000E+00   0.00000E+00");
  // Radius 1 times the scale 5/6 gives 0.83333.
  EXPECT_EQ(lines[5], "      geometry Sphere { radius   0.83333E+00 }");
  EXPECT_EQ(lines[11], "  translation   0.16667E+01   0.00000E+00   0.00000E+00");
  EXPECT_EQ(lines[14], "      geometry Sphere { radius   0.83333E+00 }");
}

// Four beads already on their principal axes (largest spread along x, then
// y), so that the aligned frame is the input frame scaled by 5/12.
VisualScene cross() {
  return beads({{-5, 0, 0, 1}, {5, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}});
}

// The connector runs from bead 3 at y = 5/12 to bead 4 at y = -5/12: the outer transform starts at
// bead 3, and the rotation by pi about x turns the cylinder's axis onto -y; the inner translation
// of half the length, 0.41667, centres a cylinder of height 10/12 = 0.83333 and radius 0.5 * 5/12
// = 0.20833, and colour 2 is red.
TEST(Writevrml, ConnectorBlockLayout) {
  VisualScene s = cross();
  connect(s, 3, 4, 0.5f, 2);  // along -y
  std::ostringstream vrml;
  write_vrml(s, vrml);
  const auto lines = lines_of(vrml.str());
  // The file holds the header, four bead blocks of nine lines, and one connector block of
  // nineteen.
  ASSERT_EQ(lines.size(), 1u + 4 * 9 + 19);
  const std::vector<std::string> want = {
      "Transform {",
      "  translation  0.00000E+00   0.41667E+00   0.00000E+00",
      "  children [",
      "    Transform {",
      "      rotation  0.10000E+01   0.00000E+00   0.00000E+00   0.31416E+01",
      "      children [",
      "        Transform {",
      "        translation 0.0   0.41667E+00 0.0",
      "        children [",
      "          Shape {",
      "            geometry Cylinder { radius   0.20833E+00 height   0.83333E+00 }",
      material_line("            ", "{ diffuseColor 1.0 0.0 0.0 }"),
      "            }",
      "          ]",
      "        }",
      "      ]",
      "    }",
      "  ]",
      "}",
  };
  // The connector block begins after the header and the 36 bead lines.
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(lines[37 + k], want[k]) << "line " << k + 1;
}

// The rotation line is the fifth line of the connector block; the cylinder, upright along +y by
// default, is turned onto the direction from the first bead to the second.
TEST(Writevrml, ConnectorRotations) {
  struct Row {
    const char* name;
    int first, second;
    const char* rotation;
  };
  // A connector already along +y needs no turn and is written as an all-zero rotation.
  const Row rows[] = {
      {"along -y: axis x, angle pi", 3, 4, "      rotation  0.10000E+01   0.00000E+00   0.00000E+00   0.31416E+01"},
      {"along +y: no axis, angle 0", 4, 3, "      rotation  0.00000E+00   0.00000E+00   0.00000E+00   0.00000E+00"},
      {"along +x: axis -z, angle pi/2", 1, 2, "      rotation  0.00000E+00   0.00000E+00  -0.10000E+01   0.15708E+01"},
      {"along -x: axis +z, angle pi/2", 2, 1, "      rotation  0.00000E+00   0.00000E+00   0.10000E+01   0.15708E+01"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    VisualScene s = cross();
    connect(s, row.first, row.second, 0.5f, 3);
    std::ostringstream vrml;
    write_vrml(s, vrml);
    const auto lines = lines_of(vrml.str());
    ASSERT_GT(lines.size(), 41u);
    EXPECT_EQ(lines[41], row.rotation);
  }
}

// Each bad colour or bead number stops the run with one message and leaves the stream empty, so
// the checks run before the header is written.
TEST(Writevrml, InvalidInputStopsBeforeAnythingIsWritten) {
  struct Row {
    const char* name;
    int bead_colour, first, second, connector_colour;
    const char* message;
  };
  // Colours 0 and 8 are refused for beads, and 9 for connectors; a bead number must lie from 1 to
  // the number of beads, which is 2 here.
  const Row rows[] = {
      {"bead colour 0", 0, 1, 2, 3, "ERROR: Bead #   1 invalid index color: 0\n"},
      {"bead colour 8", 8, 1, 2, 3, "ERROR: Bead #   1 invalid index color: 8\n"},
      {"connector colour 9", 3, 1, 2, 9, "ERROR: Connector #   1 invalid index color: 9\n"},
      {"first bead 0", 3, 0, 2, 3, "ERROR: Invalid number of first bead:   0 for connector #   1\n"},
      {"second bead 3 of 2", 3, 1, 3, 3, "ERROR: Invalid number of second bead:   3 for connector #   1\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Captured c;
    VisualScene s = beads({{0, 0, 0, 1}, {3, 0, 0, 1}}, row.bead_colour);
    connect(s, row.first, row.second, 0.5f, row.connector_colour);
    std::ostringstream vrml;
    EXPECT_TRUE(testing::stops_the_run(c.out, [&] { write_vrml(s, vrml); }));
    EXPECT_EQ(c.console.str(), row.message);
    EXPECT_EQ(vrml.str(), "");
  }
}

TEST(Writevrml, EmptyModelIsAValidEmptyScene) {
  std::ostringstream vrml;
  write_vrml(VisualScene{}, vrml);
  EXPECT_EQ(vrml.str(), "#VRML V2.0 utf8\n");
}

TEST(Alignscale, SameFrameWhateverThePlacementOfTheModel) {
  // An irregular model, then the same model turned and moved: the aligned
  // coordinates agree up to the sign of each axis, and the longest side of
  // the box, beads included, is 5.
  const VisualScene s = beads({{0, 0, 0, 1.0f}, {3, 1, 0, 0.5f}, {1, 4, 1, 0.8f}, {-2, 1, 2, 1.2f},
                               {0.5f, -1, -1, 0.7f}});
  VisualScene moved = s;
  // The model is turned by 0.7 rad about z, then by -0.4 rad about x, and then shifted by (10, -3,
  // 7.5).
  const double a = 0.7, b = -0.4;  // about z, then about x
  for (int i = 0; i < s.beads(); ++i) {
    const double x1 = std::cos(a) * s.x[i] - std::sin(a) * s.y[i];
    const double y1 = std::sin(a) * s.x[i] + std::cos(a) * s.y[i];
    const double y2 = std::cos(b) * y1 - std::sin(b) * s.z[i];
    const double z2 = std::sin(b) * y1 + std::cos(b) * s.z[i];
    moved.x[i] = static_cast<Real>(x1 + 10.0);
    moved.y[i] = static_cast<Real>(y2 - 3.0);
    moved.z[i] = static_cast<Real>(z2 + 7.5);
  }
  const AlignedScene p = align_and_scale(s), q = align_and_scale(moved);
  const std::vector<Real>* axes_p[3] = {&p.x, &p.y, &p.z};
  const std::vector<Real>* axes_q[3] = {&q.x, &q.y, &q.z};
  double longest = 0.0;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // The sign of each axis is judged by bead 2's coordinate: if the two frames put it on opposite
    // sides, the moved frame is compared with its sign flipped.
    const double sign = ((*axes_p[k])[1] * (*axes_q[k])[1] < 0) ? -1.0 : 1.0;
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < s.beads(); ++i) {
      EXPECT_NEAR((*axes_q[k])[i], sign * (*axes_p[k])[i], 1e-4) << "bead " << i + 1;
      // The box reaches each bead's aligned radius beyond its centre.
      lo = std::min(lo, double((*axes_p[k])[i] - p.r[i]));
      hi = std::max(hi, double((*axes_p[k])[i] + p.r[i]));
    }
    longest = std::max(longest, hi - lo);
  }
  EXPECT_NEAR(longest, 5.0, 1e-5);
  // Largest spread first: the radius-weighted second moments come out in
  // descending order along x, y, z.
  std::array<double, 3> moment{};
  for (int i = 0; i < s.beads(); ++i)
    for (int k = 0; k < 3; ++k) moment[k] += s.r[i] * (*axes_p[k])[i] * (*axes_p[k])[i];
  EXPECT_GT(moment[0], moment[1]);
  EXPECT_GT(moment[1], moment[2]);
}

}  // namespace
}  // namespace mortavel::visual
