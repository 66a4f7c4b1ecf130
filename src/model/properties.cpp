// The reported properties: their names and the final values by property.
#include "model/properties.hpp"

namespace mortavel {

namespace {

// Lists all eleven properties in enumeration order. The NMR list keeps the same order without Rg,
// Volume, IntrinsicViscosity and Sedimentation.
constexpr std::array all_rows{Property::Dt,   Property::Dr,   Property::Rg,
                              Property::Volume, Property::Tau1, Property::Tau2,
                              Property::Tau3, Property::Tau4, Property::Tau5,
                              Property::IntrinsicViscosity, Property::Sedimentation};
constexpr std::array nmr_rows{Property::Dt,   Property::Dr,   Property::Tau1, Property::Tau2,
                              Property::Tau3, Property::Tau4, Property::Tau5};

}  // namespace

// Both arrays have static storage, so the returned span stays valid for the whole run.
std::span<const Property> table_rows(bool nmr) {
  if (nmr) return nmr_rows;
  return all_rows;
}

const PropertyNames& names_of(Property p) {
  // In the order of the enumeration.
  static constexpr std::array<PropertyNames, 11> names{{
      {" TRASLATIONAL DIFFUSION COEFFI", "translational diffusion coefficient", "cm2/s", "dt_cm2_s",
       "Dt (cm2/s)"},
      {" ROTATIONAL DIFFUSION COEFFICI", "rotational diffusion coefficient", "s-1", "dr_per_s",
       "Dr (1/s)"},
      {" RADIUS OF GYRATION           ", "radius of gyration", "cm", "rg_cm", "Rg (cm)"},
      {" VOLUME (FILLING MODEL)       ", "volume", "cm3", "volume_cm3", "Volume (cm3)"},
      {" RELAXATION TIME (1)          ", "relaxation time (1)", "s", "tau1_s", "tau1 (s)"},
      {" RELAXATION TIME (2)          ", "relaxation time (2)", "s", "tau2_s", "tau2 (s)"},
      {" RELAXATION TIME (3)          ", "relaxation time (3)", "s", "tau3_s", "tau3 (s)"},
      {" RELAXATION TIME (4)          ", "relaxation time (4)", "s", "tau4_s", "tau4 (s)"},
      {" RELAXATION TIME (5)          ", "relaxation time (5)", "s", "tau5_s", "tau5 (s)"},
      {" INTRINSIC VISCOSITY          ", "intrinsic viscosity", "cm3/g", "intrinsic_viscosity_cm3_g",
       "[eta] (cm3/g)"},
      {" SEDIMENTATION COEFFICIENT    ", "sedimentation coefficient", "svedberg",
       "sedimentation_svedberg", "s (svedberg)"},
  }};
  // Indexing by the enumerator's value only works while the array above keeps enumeration order
  // and has one entry per enumerator. Adding a Property without a row here would read past the
  // array.
  return names[static_cast<std::size_t>(p)];
}

std::string_view table_name(Property p) { return names_of(p).table; }

std::string_view property_description(Property p) { return names_of(p).description; }

// Returns a reference, so the extrapolation can write a final value by property. The const
// overload reads through this one.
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
    // Tau1 to Tau5 are consecutive enumerators, so the offset from Tau1 selects the slot: Tau3
    // gives tau[2].
    case Property::Tau5: return tau[static_cast<int>(p) - static_cast<int>(Property::Tau1)];
    case Property::IntrinsicViscosity: return intrinsic_viscosity;
    case Property::Sedimentation: return s;
  }
  // This is reached only for a value outside the enumeration, and falls back to dt.
  return dt;
}

}  // namespace mortavel
