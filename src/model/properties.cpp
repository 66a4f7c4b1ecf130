#include "model/properties.hpp"

namespace mortavel {

namespace {

constexpr std::array all_rows{Property::Dt,   Property::Dr,   Property::Rg,
                              Property::Volume, Property::Tau1, Property::Tau2,
                              Property::Tau3, Property::Tau4, Property::Tau5,
                              Property::IntrinsicViscosity, Property::Sedimentation};
constexpr std::array nmr_rows{Property::Dt,   Property::Dr,   Property::Tau1, Property::Tau2,
                              Property::Tau3, Property::Tau4, Property::Tau5};

}  // namespace

std::span<const Property> table_rows(bool nmr) {
  if (nmr) return nmr_rows;
  return all_rows;
}

std::string_view table_name(Property p) {
  switch (p) {
    case Property::Dt: return " TRASLATIONAL DIFFUSION COEFFI";
    case Property::Dr: return " ROTATIONAL DIFFUSION COEFFICI";
    case Property::Rg: return " RADIUS OF GYRATION           ";
    case Property::Volume: return " VOLUME (FILLING MODEL)       ";
    case Property::Tau1: return " RELAXATION TIME (1)          ";
    case Property::Tau2: return " RELAXATION TIME (2)          ";
    case Property::Tau3: return " RELAXATION TIME (3)          ";
    case Property::Tau4: return " RELAXATION TIME (4)          ";
    case Property::Tau5: return " RELAXATION TIME (5)          ";
    case Property::IntrinsicViscosity: return " INTRINSIC VISCOSITY          ";
    case Property::Sedimentation: return " SEDIMENTATION COEFFICIENT    ";
  }
  return "";
}

std::string_view property_description(Property p) {
  switch (p) {
    case Property::Dt: return "translational diffusion coefficient";
    case Property::Dr: return "rotational diffusion coefficient";
    case Property::Rg: return "radius of gyration";
    case Property::Volume: return "volume";
    case Property::Tau1: return "relaxation time (1)";
    case Property::Tau2: return "relaxation time (2)";
    case Property::Tau3: return "relaxation time (3)";
    case Property::Tau4: return "relaxation time (4)";
    case Property::Tau5: return "relaxation time (5)";
    case Property::IntrinsicViscosity: return "intrinsic viscosity";
    case Property::Sedimentation: return "sedimentation coefficient";
  }
  return "";
}

Real& FinalProperties::operator[](Property p) {
  switch (p) {
    case Property::Dt: return dt;
    case Property::Dr: return dr;
    case Property::Rg: return rg;
    case Property::Volume: return volume;
    case Property::Tau1:
    case Property::Tau2:
    case Property::Tau3:
    case Property::Tau4:
    case Property::Tau5: return tau[static_cast<int>(p) - static_cast<int>(Property::Tau1)];
    case Property::IntrinsicViscosity: return intrinsic_viscosity;
    case Property::Sedimentation: return s;
  }
  return dt;
}

}  // namespace mortavel
