// Values with units on the command line: each unit a user may write, and
// the refusals that name the option and say what was expected.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "run/quantity_text.hpp"

namespace mortavel {
namespace {

using Parse = std::function<double(const std::string&, const std::string&)>;

// Each parser is held under the one Parse signature, option name then text, so a single table of
// rows can mix quantities of different kinds.
const Parse temperature = temperature_k;
const Parse viscosity = viscosity_poise;
const Parse density = density_g_cm3;
const Parse mass = mass_da;
const Parse vbar = specific_volume_cm3_g;
// length_angstrom takes a third argument, so this lambda fixes it at 20.0 to fit the two-argument
// Parse shape.
const Parse aer = [](const std::string& o, const std::string& t) { return length_angstrom(o, t, 20.0); };

// One accepted input: which parser reads it, the text as a user would type it, and the value
// expected back in the engine unit.
struct Accepted {
  const Parse* parse;
  const char* text;
  double value;
};

TEST(QuantityText, EveryUnitConvertsToTheEngineUnit) {
  const Accepted rows[] = {
      {&temperature, "20C", 293.15},        {&temperature, "20 C", 293.15},
      {&temperature, "293.15K", 293.15},    {&temperature, "37degC", 310.15},
      {&viscosity, "1.002cP", 0.01002},     {&viscosity, "1.002mPa.s", 0.01002},
      {&viscosity, "1.002 mPa s", 0.01002}, {&viscosity, "0.01002P", 0.01002},
      {&viscosity, "0.001002Pa.s", 0.01002}, {&density, "0.9982g/cm3", 0.9982},
      {&density, "998.2kg/m3", 0.9982},     {&density, "1.01g/mL", 1.01},
      {&mass, "8565Da", 8565.0},            {&mass, "8.565kDa", 8565.0},
      {&mass, "2.3MDa", 2.3e6},             {&vbar, "0.73", 0.73},
      {&vbar, "0.73mL/g", 0.73},            {&aer, "2.9", 2.9},
      {&aer, "0.29nm", 2.9},
  };
  for (const Accepted& r : rows) {
    SCOPED_TRACE(r.text);
    // The tolerance is relative to the expected value, so 293.15 allows about 2.9e-7 and 2.3e6
    // allows 2.3e-3; every row's value is positive, which keeps the bound above zero.
    EXPECT_NEAR((*r.parse)("--x", r.text), r.value, 1e-9 * r.value);
  }
}

// One refused input: the parser, the option name handed to it, the text, and a fragment the error
// message must contain.
struct Refused {
  const Parse* parse;
  const char* option;
  const char* text;
  const char* says;
};

TEST(QuantityText, RefusalsNameTheOptionAndWhatWasExpected) {
  const Refused rows[] = {
      // 20 could be Celsius or a slip for 293 K: the unit must be written.
      {&temperature, "--temperature", "20", "give the unit"},
      {&temperature, "--temperature", "68F", "unknown unit 'F'"},
      {&temperature, "--temperature", "500K", "outside 250 to 400 K"},
      {&temperature, "--temperature", "-300C", "outside 250 to 400 K"},
      // The classic slip: centipoise written as poise.
      {&viscosity, "--viscosity", "1.002P", "outside 0.002 to 0.2 P"},
      {&viscosity, "--viscosity", "1.002", "give the unit"},
      {&viscosity, "--viscosity", "1.002cp", "unknown unit 'cp'"},
      {&density, "--density", "1", "give the unit"},
      {&density, "--density", "1000g/cm3", "outside 0.5 to 2.5"},
      {&mass, "--mass", "8565", "give the unit"},
      {&mass, "--mass", "-5kDa", "expected a positive mass"},
      {&vbar, "--vbar", "73", "outside 0.1 to 2.0"},
      {&aer, "--aer", "0", "above 0"},
      {&aer, "--aer", "nan", "expected a number"},
      {&aer, "--aer", "A", "expected a number"},
  };
  for (const Refused& r : rows) {
    SCOPED_TRACE(r.text);
    // Only UsageError is caught here, so any other exception escapes the loop and fails the whole
    // test.
    try {
      (*r.parse)(r.option, r.text);
      // Reached only when the parser returned a value for text that should have been refused.
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
      const std::string m = e.what();
      // rfind at position 0 is a prefix test: for the first row the message must begin with
      // "--temperature 20:".
      EXPECT_EQ(m.rfind(std::string(r.option) + " " + r.text + ":", 0), 0u) << m;
      EXPECT_NE(m.find(r.says), std::string::npos) << m;
    }
  }
}

}  // namespace
}  // namespace mortavel
