// fellstrand's plot tests: the recorded plot session, started from the plots' start-of-run state
// and without a display.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "sfgraphics/plot_kit.hpp"
#include "tests/support/plot_session.hpp"

namespace test_support {

class FellstrandPlotSession : public PlotSession {
 public:
  explicit FellstrandPlotSession(const std::string& answers, bool record = true)
      : PlotSession(fresh(answers), record) {}

  // The texts written with mtex since the session began (the recording ends).
  std::vector<std::string> texts() {
    std::vector<std::string> found;
    for (const Call& call : calls()) {
      if (call.name == "mtex" && call.texts.size() == 2) found.push_back(call.texts[1]);
    }
    return found;
  }

 private:
  // Puts the plots back to their start-of-run state with no display, before the session starts.
  static const std::string& fresh(const std::string& answers) {
    unsetenv("DISPLAY");
    sfgraphics::reset_plot_states();
    return answers;
  }
};

}  // namespace test_support
