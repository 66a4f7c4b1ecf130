// Steps that stop the run, seen as the case loop shows them: the message a
// RunStop carries is written on the captured streams, after whatever the
// step wrote itself. A stop whose message was already written carries none,
// so a test reads the same streams whichever way its site reports.
#pragma once

#include <utility>

#include "records/outputs.hpp"
#include "records/run_stop.hpp"

namespace mortavel::testing {

// Runs `step`; true when it stopped the run. The stop's message goes to `out`.
template <class Step>
bool stops_the_run(records::Outputs& out, Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (const RunStop& e) {
    e.write(out);
    return true;
  }
  return false;
}

}  // namespace mortavel::testing
