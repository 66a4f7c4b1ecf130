// The 6x6 diffusion report.
#include "report/diffusion_report.hpp"

#include <array>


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
void write_matrix(records::Outputs& out, To to, const DiffusionMatrix& r) {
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

}  // namespace

void write_diffusion_report(const Settings& settings, const DiffusionCorrection& d,
                            records::Outputs& out) {
  // The double sums give the rotational diffusion tensor only: Dtt and Drt
  // about the centre of diffusion come from a full solution, so they are
  // neither printed nor corrected (0/0) for them.
  const bool double_sum = settings.inter == Interaction::DoubleSumLarge ||
                          settings.inter == Interaction::DoubleSum;
  if (!double_sum)
    records::emit(out, To::Console | To::Log,
                  "(/,' 6x6 Diffusion matrix. Anisotropic trans./rot. diffusion')");
  if (!(double_sum && !settings.internal)) {
    const auto& cd = d.physical.centre_cm;
    records::emit(out, To::Log | To::Res,
                  "(/,14X,' Center of diffusion (x): ',1P,E10.3,' cm',/,"
                  "14X,' Center of diffusion (y): ',1P,E10.3,' cm',/,"
                  "14X,' Center of diffusion (z): ',1P,E10.3,' cm')",
                  {cd[0], cd[1], cd[2]});
  }
  if (double_sum) {
    records::emit(out, To::Log | To::Res,
                  "(/,' Translational and coupling diffusion tensors: not computed by the',/,"
                  "' double-sum approximation (INTER=',I1,'); rotational diffusion tensor only')",
                  {settings.inter_number()});
  } else {
    write_matrix(out, To::Log, d.physical);
  }
  if (settings.internal && !double_sum)
    records::emit(out, To::Log,
                  "(' Minor corrections to diffusion tensors due to ',/,"
                  "' extrapolations. FACTTRA,FACTROT,FACTCOU:',3F8.3)",
                  {d.facttra, d.factrot, d.factcou});
  const DiffusionMatrix& c = d.corrected;
  if (!double_sum) write_matrix(out, To::Log | To::Res, c);
  if (double_sum) {
    records::emit(out, To::Res | To::Log, "(/,20X,' Rotational diffusion tensor')");
    for (int i = 0; i < 3; ++i)
      records::emit(out, To::Log | To::Res, "(12X,3(1P,E13.3))",
                    {at(c.drr, i, 0), at(c.drr, i, 1), at(c.drr, i, 2)});
  }
}

}  // namespace mortavel
