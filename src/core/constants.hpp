// Physical and numerical constants, each with its unit and where it serves.
// The program deliberately uses slightly different values of one constant in
// different places (they are part of what its reports print); each is kept
// under the name of the place that uses it.
#pragma once

namespace mortavel::constants {

// Boltzmann constant, erg/K, as used by the solver's unit conversion.
constexpr double boltzmann_solver = 1.380066e-16;
// Boltzmann constant, erg/K, as used by the result reports and the export file.
constexpr double boltzmann_reports = 1.3805e-16;
// 6*pi as used by the solver's conversion and by the results block.
constexpr double six_pi_solver = 18.849556;
// 6*pi as used by the diffusion-tensor report and the export file.
constexpr double six_pi_reports = 18.8496;
// 6*pi as used inside the intrinsic-viscosity sums (6 * 3.14159).
constexpr double six_pi_viscosity = 18.84954;
// pi as used for bead volumes and the rotational volume correction.
constexpr double pi_volume = 3.14159;
// pi to four decimals, as used for the volumes, surfaces and axis angles of
// the bodies of a subunit file and for the rings of a cylinder's shell.
constexpr double pi_subunits = 3.1416;
static_assert(static_cast<float>(pi_subunits) == 3.1416f, "the angles are converted in float");
// 4*pi/3 to four decimals, as used for the surfaces of those bodies.
constexpr double four_thirds_pi_subunits = 4.1888;
// pi as used by the VRML writer to recognise a half turn.
constexpr float pi_vrml = 3.14159265f;
// Avogadro's number, 1/mol, as used for the intrinsic viscosity.
constexpr double avogadro = 6.023e23;
// Gas constant, erg/(K mol), as used for the sedimentation coefficient.
constexpr double gas_constant = 83121376.0;

// Length unit of models built from atoms, voxels or maps: one angstrom in cm.
constexpr double angstrom_cm = 1.0e-8;

// Capacities of the program-wide stores.
constexpr int primary_capacity = 1'000'000;
constexpr int filling_capacity = 300'000;
constexpr int max_shells = 50;
constexpr int shell_capacity = 20'000;
constexpr int ndim = 20'000;                     // hydrodynamic bead model
constexpr long long nsupmax = 18'003'000;        // packed supermatrix, 2000 beads
constexpr int nmx_direct = 2000;
constexpr int nmx_double_sum = 20'000;
// The automatic solver path takes block conjugate gradients from this size
// on. On the shells of a voxel sphere they reach the Cholesky path's time at
// about 1,800 beads (bench/RESULTS.md), so every model that the usual
// 2,000-bead limit lets through keeps the factorisation and its numbers.
constexpr int block_cg_from_beads = 2001;
// The largest --max-beads: the capacity of the bead arrays (and of the
// iterative method's force estimates).
constexpr int max_beads_limit = ndim;

}  // namespace mortavel::constants
