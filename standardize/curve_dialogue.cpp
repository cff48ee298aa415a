/*
 * Console dialogue for refitting a growth curve: it lists the curve options, asks for a super
 * smoother alpha or a median/lowess window, and confirms before a curve that cannot stand ends the
 * data set. Every question goes through ask_block. ask_block repeats its lines and question until
 * the caller's `take` accepts an answer, reporting each refused answer through
 * console::answer_refused. The answer's value reaches the caller through a variable that the
 * lambda captures by reference.
 */
#include "standardize/curve_dialogue.hpp"

#include <array>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/text_routines.hpp"

namespace standardize {

namespace console = runtime::console;

namespace {

// Adjacent string literals join into one entry, so each of the 14 entries prints as a single
// console line.
constexpr std::array<const char*, 14> kOptionList = {
    "  -6:  age dependent spline",
    "  -5:  friedman super smoother"
    "        lower alpha (0-9) gives more local fit",
    "  -4:  robust lowess smoother"
    "         integer percent or fixed length of n",
    "  -3:  median smoothing"
    "               must have odd window length",
    "   1:  neg expon curve, "
    "no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)",
    "   2:  neg expon curve, "
    "no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)",
    "   3:  neg expon curve  "
    "(general)     f(i) = a*exp(-b*t(i)) + d   (any d)",
    "   4:  linear regression "
    "(any slope)  f(i) = +/-c*t(i) + d",
    "   5:  linear regression "
    "(neg slope)  f(i) = -c*t(i) + d   ",
    "   6:  horizontal line through "
    "mean   f(i) = mean(y(i)) = d",
    "   7:  hugershoff growth "
    "function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
    "   8:  general exponential (b = 1)    "
    "f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d",
    "  >9:  cubic smoothing "
    "spline         fixed 50 pct variance cutoff",
    " <-9:  cubic smoothing "
    "spline         pct n 50 pct variance cutoff"};

}  // namespace

void list_curve_options() {
  for (const char* text : kOptionList) console::line(text);
}

std::string prompt(std::string_view text) { return " " + std::string(text); }

void ask_block(const std::vector<std::string>& lines, std::string_view question,
               const std::function<bool(const std::string&)>& take) {
  for (;;) {
    for (const std::string& text : lines) console::line(text);
    const std::string answer = console::ask(question);
    if (take(answer)) return;
    // Refusals are reported before the lines are shown again, so each repeat counts as one refused
    // answer.
    console::answer_refused();
  }
}

int ask_alpha() {
  int alpha = 0;
  ask_block(
      {"", prompt("a super smoother alpha = 9 is"), prompt("for a very stiff local fit. reduce"),
       prompt("it between 0-8 to increase the local fit"),
       prompt("where alpha = 0 is the most flexible fit")},
      prompt("so enter your alpha already!"), [&](const std::string& answer) {
        int value = 0;
        // An answer that is not an integer is refused silently; only an integer outside 0..9 gets
        // the message, e.g. 12 prints "bad alpha: 12".
        if (!console::read_free_integer(answer, value)) return false;
        if (value >= 0 && value <= 9) {
          alpha = value;
          return true;
        }
        console::line();
        console::line(" wake up! bad alpha: " + toolkit::full_integer(value, 2));
        return false;
      });
  return alpha;
}

void confirm_termination(bool failed) {
  console::line();
  console::line(prompt("the program will terminate now if"));
  console::line(prompt("you do not change the curve fit"));
  console::line(
      prompt(failed ? "option to avoid a failed fit." : "option to avoid a negative fit."));
  const char answer =
      runtime::first_char(console::ask(prompt("is that what you really want? y/n")));
  // Only an answer whose first character matches 'n' returns to the caller; any other answer goes
  // on to end the data set.
  if (runtime::same_letter(answer, 'n')) return;
  console::line();
  console::line(prompt("okay, hasta la vista, baby!"));
  console::line();
  const std::string reason = failed ? "growth curve fit failed" : "negative growth curve value";
  // The console gets the starred line, and the plain reason is passed separately for the run's
  // closing list.
  runtime::end_data_set(" *** " + reason + " ***", reason);
}

int ask_window(int code, int length, PercentWindow percent) {
  const bool median = code == -3;
  int window = 0;
  ask_block(
      {"",
       prompt(median ? "enter the new median window width" : "enter the new lowess window width"),
       prompt(median ? "fixed width: a positive odd integer >2"
                     : "fixed width: a positive integer >2"),
       runtime::write_text("(1x,a,i4,a)", "and < the series length (", length, ") or a"),
       prompt("percent length: a negative integer")},
      prompt("between -1 and -100, inclusive"), [&](const std::string& answer) {
        int w = 0;
        if (!console::read_free_integer(answer, w) || w == 0) return false;
        const bool typed_width = w > 0;
        if (typed_width) {
          // A typed width is capped at the length before the minimum test. With length 50, an
          // answer of 80 becomes 50, and for a median 49.
          if (w > length) w = length;
          if (w <= 2) return false;
        } else {
          if (w < -100) w = -100;
          // The product is formed in long long so that length times percent cannot overflow int.
          // With length 50, -30 gives 15; -20 gives 10, which a median turns into 9 only when
          // made_odd applies.
          w = static_cast<int>(static_cast<long long>(length) * -w / 100);
        }
        const bool made_odd = typed_width || percent == PercentWindow::made_odd;
        if (median && made_odd && w % 2 == 0) --w;
        window = w;
        return true;
      });
  return window;
}

}  // namespace standardize
