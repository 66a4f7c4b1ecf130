// Settings of one case, as read from the main data file, and what is derived
// from them. A fresh value is made for every case.
#pragma once

#include <string>

#include "core/numeric.hpp"

namespace mortavel {

struct CaseSettings {
  std::string title;       // 20 characters, blank-padded, as read
  std::string nameout;     // 30 characters, blank-padded, as read
  std::string filestruct;  // 30 characters, blank-padded, as read
  std::string base;        // NAMEOUT up to its first blank (0 to 30 characters)
  std::string res_name;    // output names: 30 characters, blank-padded
  std::string log_name;
  std::string sol_name;

  Real aer = 0.0f;  // radius of the primary spheres, angstrom

  int nsigma = 0;
  Real sigmamin = 0.0f;  // angstrom
  Real sigmamax = 0.0f;  // angstrom

  Real t = 0.0f;    // temperature, K
  Real eta = 0.0f;  // solvent viscosity, poise
  Real mw = 0.0f;   // molecular weight, Da
  Real vbar = 0.0f; // partial specific volume, cm3/g
  Real rho = 0.0f;  // solution density, g/cm3
  bool t_assumed = false;
  bool eta_assumed = false;
  bool rho_assumed = false;
  bool mw_computed = false;
  bool vbar_computed = false;

  int idiff6 = 0;

  // Per-case copies of start-up settings that a case may change: the shell
  // loop may overwrite the factors and the print flag; every case starts
  // again from the start-up values.
  int nmx = 2000;
  float factort = 1.0f;
  float factorr = 1.0f;
  float factorv = 1.0f;
  int ip = 0;

  // File names are used without their trailing blanks.
  static std::string trimmed(const std::string& s);
};

inline std::string CaseSettings::trimmed(const std::string& s) {
  auto end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

}  // namespace mortavel
