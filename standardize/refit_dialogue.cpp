/*
 * Runs the dialogue after each fit of a detrending pass. draw_fit puts a smoothing line of the
 * indices in fit.smooth and passes the fit to crnplt1, and refit_dialogue then asks whether to
 * change the fit. The answer n restores the curve parameter slot icom(33 + pass) and may switch
 * the questions off for the rest of the pass. The answer y reads and checks a new curve code, asks
 * for its parameter and returns a Refit. A fit above zero then stands; a negative one goes to
 * confirm_termination, and if that returns, the loop draws and asks again.
 */
#include "standardize/refit_dialogue.hpp"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "graphics/year_plot.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "standardize/curve_dialogue.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/spline.hpp"

namespace standardize {

namespace {

namespace console = runtime::console;

// A dialogue text line: from column 2.
void say(std::string_view text) { console::line(" " + std::string(text)); }

void option_list() { list_curve_options(); }

// The starting stiffness of an age-dependent spline refit; a typed value is also kept in the
// pass's curve parameter slot.
int ask_stiffness(int slot) {
  // Kept when the answer is blank, so an empty answer gives a stiffness of 50.
  int stiffness = kRefitStiffness;
  ask_block({"", prompt("Age-dependent spline starting stiffness"),
             prompt("is needed. Must be .ge. 5. Hit <RET> for")},
            prompt("a default of 50 years or enter you own."), [&](const std::string& answer) {
              // Only the first kStiffnessAnswerWidth (7) characters are parsed.
              const std::string text = answer.substr(0, kStiffnessAnswerWidth);
              const char first = runtime::first_char(text);
              if (first == '/') runtime::end_data_set("", "left at the stiffness question", 0);
              if (first == ' ') return true;
              // An answer that is wider than the width, unreadable or below 5 makes the check
              // return false. For example "4" is refused, while "60" sets the stiffness and the
              // slot to 60.
              if (!console::answer_fits(answer, kStiffnessAnswerWidth)) return false;
              int value = 0;
              if (!console::read_free_integer(text, value) || value < 5) return false;
              stiffness = value;
              toolkit::icom(slot) = value;
              return true;
            });
  return stiffness;
}

// The identifier without its blanks.
std::string plot_name(std::string_view id) {
  std::string name;
  // Example: "AB 01A  " becomes "AB01A"; characters past the eighth are never looked at.
  for (char c : id.substr(0, 8)) {
    if (c != ' ') name += c;
  }
  return name;
}

void draw_fit(RefitPass& pass, const FittedSeries& fit) {
  const int n = fit.n;
  // Every element starts at 1.0 before any spline output is written.
  for (int i = 1; i <= n; ++i) fit.smooth(i) = 1.0f;
  if (fit.negative) {
    // Element 1 set to 0 is the same mark used when the spline gives up, so a negative fit is
    // drawn as one without a smoothing line.
    fit.smooth(1) = 0.0f;
  } else {
    float spline_p = 0.0f;
    // The spline stiffness is a tenth of the length, for example 12 for n = 120.
    toolkit::spline(n, fit.indices, fit.smooth, spline_p, n / 10);
    // A series too short for its smoothing line is drawn without one.
    if (fit.smooth(1) == toolkit::kSplineTooFew || fit.smooth(1) == toolkit::kSplineFailed) {
      fit.smooth(1) = 0.0f;
    }
  }
  const char* label = pass.pass == 2            ? " 2nd detrending  "
                      : pass.second_option == 0 ? " detrending      "
                                                : " 1st detrending  ";
  // The plot may relabel a parametric code whose exponent shows as 0; the recorded code is not
  // the plot's to change.
  int code = fit.code;
  graphics::crnplt1(fit.values, fit.curve, fit.work, fit.indices, fit.smooth, fit.start_curve,
                    fit.valid_flags, n, fit.first_year, 1, plot_name(fit.id), label,
                    " tree-ring indices", "years", "measurements (y)", "years", "indices (z)", 1,
                    pass.plot_flag, fit.params, code);
}

bool is_answer(char c, char letter) { return runtime::same_letter(c, letter); }

}  // namespace

bool refit_code_offered(int code) {
  return code >= kLeastCurveCode && code <= kGreatestCurveCode && code != -9 && code != -8 &&
         code != -7 && code != -2 && code != -1 && code != 0 && code != 9;
}

bool dialogue_due(const RefitPass& pass, bool negative, bool continued) {
  return pass.interactive == 2 || pass.interactive == 3 || pass.plot_flag == 1 || negative ||
         continued;
}

Refit refit_dialogue(RefitPass& pass, const FittedSeries& fit) {
  // Slot 34 on pass 1, 35 on pass 2.
  const int slot = 33 + pass.pass;
  for (;;) {
    draw_fit(pass, fit);

    char answer = ' ';
    // A negative or continued fit always makes this true. When it is false, answer stays ' ',
    // which matches no branch below, so a fit above zero simply stands.
    if (dialogue_due(pass, fit.negative, fit.continued)) {
      console::line();
      const std::string reply =
          console::ask_until(prompt("change curve fit? y/<n>"), [](const std::string& a) {
            const char c = runtime::first_char(a);
            return c == ' ' || is_answer(c, 'y') || is_answer(c, 'n') || is_answer(c, 'h');
          });
      answer = runtime::first_char(reply);
      // An empty reply counts as n.
      if (answer == ' ') answer = 'n';
    }

    if (is_answer(answer, 'n')) {
      // Puts back the slot's value from the start of the pass, undoing a stiffness that an earlier
      // refit may have written there.
      toolkit::icom(slot) = pass.slot_at_start;
      const char go_on =
          runtime::first_char(console::ask(prompt("continue interactive detrending? <y>/n")));
      // Only an explicit n switches the questions off. Negative or continued fits are still asked
      // about, because dialogue_due checks them directly.
      if (is_answer(go_on, 'n')) {
        pass.interactive = 0;
        pass.plot_flag = 0;
      }
    } else if (is_answer(answer, 'y') || is_answer(answer, 'h')) {
      console::line();
      say("you can change the current curve fit with any one of the following options:");
      console::line();
      option_list();
      // With h the options are only listed and no code is read. A fit above zero then stands, and
      // a negative one is drawn and asked about again.
      if (is_answer(answer, 'y')) {
        console::line();
        // A code beyond what the batch detail file keeps is refused and asked for again with the
        // limits said. An empty answer goes back to the fit in use, so the end of input ends the
        // work here.
        int code = 0;
        bool readable = false;
        for (;;) {
          readable = console::read_free_integer(
              console::ask(prompt("enter new option (h for help)"), console::kAnswerColumn,
                           console::EmptyAnswer::goes_back),
              code);
          // Loop ends on an unreadable answer or an in-range code. An answer like 1000000 is
          // refused and asked for again.
          if (!readable || console::value_fits(code, kLeastCurveCode, kGreatestCurveCode)) break;
          console::answer_refused();
        }
        // A readable code that is not offered, such as 0 or 9, only relists the options, and the
        // fit goes on as below.
        if (readable && refit_code_offered(code)) {
          Refit refit{true, code, 0};
          if (code == -5) {
            // After a negative fit, outside a pass whose own option is -5, alpha is taken as 5
            // without asking.
            refit.window = pass.pass_option != -5 && fit.negative ? kRefitAlpha : ask_alpha();
          } else if (code == -4 || code == -3) {
            refit.window = ask_window(code, fit.n, PercentWindow::as_computed);
          } else if (code == -6) {
            refit.window = ask_stiffness(slot);
          }
          // Codes other than -6 to -3 return a window of 0.
          return refit;
        }
        option_list();
      }
    }

    // A fit above zero stands. A negative one cannot, so termination is offered and the loop
    // repeats.
    if (!fit.negative) return Refit{};
    confirm_termination(fit.failed);
  }
}

}  // namespace standardize
