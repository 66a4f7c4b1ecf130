// The 6x6 diffusion report.
#include "report/diffusion_report.hpp"

#include <array>

#include "core/constants.hpp"

namespace mortavel {

using records::To;

namespace {

constexpr const char* matrix_heading =
    "(/,10X,' Generalized (6x6) diffusion matrix:  (Dtt  Dtr)',/,"
    "10X,'                                      (Drt  Drr)')";
constexpr const char* matrix_row = "(3(1X,1P,E10.3),3X,3(1X,1P,E10.3))";

Real at(const Mat3& m, int row, int col) { return m[idx3(row, col)]; }

// The six rows of the matrix [[Dtt, Dtr], [Dtr^T, Drr]], where Dtr is the
// coupling block as stored: the heading and an empty line, rows 1-3, an empty
// line, rows 4-6.
void write_matrix(records::Outputs& out, To to, const HydroResult& r) {
  records::emit(out, to, matrix_heading);
  records::emit(out, to, "(/)");
  for (int i = 0; i < 3; ++i)
    records::emit(out, to, matrix_row,
                  {at(r.dtt, i, 0), at(r.dtt, i, 1), at(r.dtt, i, 2), at(r.drt, i, 0),
                   at(r.drt, i, 1), at(r.drt, i, 2)});
  records::emit(out, to, "(/)");
  for (int i = 0; i < 3; ++i)
    records::emit(out, to, matrix_row,
                  {at(r.drt, 0, i), at(r.drt, 1, i), at(r.drt, 2, i), at(r.drr, i, 0),
                   at(r.drr, i, 1), at(r.drr, i, 2)});
}

void scale(Mat3& m, double factor) {
  for (Real& e : m) e = static_cast<Real>(e * factor);
}

void divide(Mat3& m, double factor) {
  for (Real& e : m) e = static_cast<Real>(e / factor);
}

double trace(const Mat3& m) { return double{m[0]} + m[4] + m[8]; }

}  // namespace

void diffrep(const Settings& settings, CaseSettings& c, records::LineSource& data,
             HydroResult& result, const FinalProperties& props, Real unit_cm,
             bool& tensors_physical, records::Outputs& out) {
  tensors_physical = false;
  if (settings.imode == 25) {
    c.idiff6 = 1;
  } else {
    data.read_free(c.idiff6, "IDIFF6 (1 = write the 6x6 diffusion matrix)");
  }
  if (c.idiff6 != 1) return;

  const bool double_sum = settings.inter == 3;
  if (!double_sum)
    records::emit(out, To::Console | To::Log,
                  "(/,' 6x6 Diffusion matrix. Anisotropic trans./rot. diffusion')");

  for (auto& x : result.centre_of_diffusion) x *= unit_cm;
  if (!(double_sum && !settings.internal)) {
    const auto& cd = result.centre_of_diffusion;
    records::emit(out, To::Log | To::Res,
                  "(/,14X,' Center of diffusion (x): ',1P,E10.3,' cm',/,"
                  "14X,' Center of diffusion (y): ',1P,E10.3,' cm',/,"
                  "14X,' Center of diffusion (z): ',1P,E10.3,' cm')",
                  {cd[0], cd[1], cd[2]});
  }

  // cn = kT / (6 pi eta L^n) turns reduced tensors into cm2/s, cm/s, s-1.
  const double c1 = constants::boltzmann_reports * c.t /
                    (constants::six_pi_reports * c.eta * double{unit_cm});
  const double c2 = c1 / unit_cm;
  const double c3 = c2 / unit_cm;
  scale(result.dtt, c1);
  scale(result.drt, c2);
  scale(result.drr, c3);
  tensors_physical = true;

  write_matrix(out, To::Log, result);

  const double facttra = trace(result.dtt) / (3.0 * props.dt);
  const double factrot = trace(result.drr) / (3.0 * props.dr);
  const double factcou = (facttra + factrot) / 2.0;
  if (settings.internal)
    records::emit(out, To::Log,
                  "(' Minor corrections to diffusion tensors due to ',/,"
                  "' extrapolations. FACTTRA,FACTROT,FACTCOU:',3F8.3)",
                  {facttra, factrot, factcou});
  divide(result.dtt, facttra);
  divide(result.drt, factcou);
  divide(result.drr, factrot);

  if (!double_sum) write_matrix(out, To::Log | To::Res, result);
  if (double_sum && settings.internal) {
    records::emit(out, To::Res | To::Log, "(/,20X,' Rotational diffusion tensor')");
    for (int i = 0; i < 3; ++i)
      records::emit(out, To::Log | To::Res, "(12X,3(1P,E13.3))",
                    {at(result.drr, i, 0), at(result.drr, i, 1), at(result.drr, i, 2)});
  }
}

}  // namespace mortavel
