#include "fellstrand/settings_dialogue.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "fellstrand/pith_offsets.hpp"
#include "fellstrand/result_files.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "toolkit/text_routines.hpp"

namespace fellstrand {

using runtime::kConsoleOut;
using runtime::console::line;

EngineSettings::EngineSettings() : pith_offsets(sigfree::MAXNUM, 0) {}

namespace {

// The greatest starting stiffness of the age-dependent spline: one year more per ring from it
// stays within the integers, and a stiffer start than the longest series changes nothing.
constexpr int kGreatestStiffness = mxy;
// The least starting stiffness the summary output file's five columns hold.
constexpr int kLeastStiffness = -9999;

// A menu line: the text from column 2 and the choice from the given column.
std::string choice_line(std::string_view text, std::string_view choice, int column) {
  std::string out = " " + std::string(text);
  if (static_cast<int>(out.size()) < column - 1) out.resize(static_cast<size_t>(column - 1), ' ');
  return out + std::string(choice);
}

std::vector<std::string> with_blank(std::initializer_list<const char*> texts) {
  std::vector<std::string> lines;
  for (const char* text : texts) lines.push_back(" " + std::string(text));
  return lines;
}

void curve_fit_menu(EngineSettings& s) {
  line();
  const std::vector<std::string> lines = {
      " General Curve fit options:",
      "",
      " Spline percent N filter (variable)  .le.  -10",
      choice_line("Friedman variable span smoother", "-5", 45),
      choice_line("Regional Curve Standardization (RCS)", "-2", 45),
      choice_line("Raw data average, followed by Opt 6", "0", 46),
      choice_line("Neg Expon/linear any slope", "1", 46),
      choice_line("Neg Expon/linear neg slope", "2", 46),
      choice_line("Linear regression any slope", "3", 46),
      choice_line("Linear regression neg slope", "4", 46),
      choice_line("Horizontal line through mean", "6", 46),
      choice_line("Age-dependent spline smoothing", "<8>", 45),
      choice_line("Median segment length spline", "9", 46),
      choice_line("Spline filter in years (fixed .ge. 10)", "10", 45),
      " Opt <8> is default, hit <RET> for it"};
  for (;;) {
    const int option = ask_integer_width_as_typed(lines, 8);
    // The codes between the offered ones compute no curve, and a spline code beyond the range the
    // summary file's five columns hold is stiffer than any series the program can read.
    if (!curve_code_in_range(option)) {
      runtime::console::value_fits(option, kLeastCurveCode, kGreatestCurveCode);
      answer_refused();
      continue;
    }
    const bool offered = option <= -10 || option == -5 || option == -2 || option == 0 ||
                         (option >= 1 && option <= 4) || option == 6 || option == 8 || option >= 9;
    if (offered) {
      s.curve_option = option;
      return;
    }
    line();
    line(" Curve fit option " + std::to_string(option) +
         " is not offered; choose one from the menu.");
    answer_refused();
  }
}

// The Friedman alpha question: 0 to 9, default 7.
int friedman_alpha_question() {
  const std::vector<std::string> lines = with_blank(
      {"Enter the Friedman tweeter (alpha) 0-9", "An alpha=7 is suggested to begin with.",
       "It imparts moderate flexibility to the", "super smoother. Alpha=9 is the stiffest",
       "and alpha=0 is the most flexible curve.", "Enter your value, hit <RET> for 7", ""});
  for (;;) {
    const int alpha = ask_integer_width_as_typed(lines, 7);
    if (alpha >= 0 && alpha <= 9) return alpha;
    runtime::write(kConsoleOut, "(/,1x,a)", "Friedman tweeter not in admissible range");
    answer_refused();
  }
}

// A starting stiffness of the age-dependent spline: the spline gets one year stiffer per ring, so
// a stiffness above the longest series the program can hold is refused with a message and asked
// again.
int stiffness_question(const std::vector<std::string>& lines, int default_value) {
  for (;;) {
    const int stiffness = ask_integer_width_as_typed(lines, default_value);
    if (stiffness >= kLeastStiffness && stiffness <= kGreatestStiffness) return stiffness;
    line();
    if (stiffness > kGreatestStiffness) {
      line(" Spline stiffness must be .le. " + std::to_string(kGreatestStiffness) + " years");
    } else {
      line(" Spline stiffness must be .ge. " + std::to_string(kLeastStiffness) + " years");
    }
    answer_refused();
  }
}

void age_dependent_spline_questions(EngineSettings& s) {
  s.spline_stiffness = stiffness_question(
      with_blank({"For the age-dependent spline you must", "enter a starting spline stiffness. For",
                  "detrending individual series, an initial",
                  "value that appears work well is 50 yrs.", "Enter your value, hit <RET> for 50",
                  ""}),
      50);
  std::vector<std::string> end_lines = with_blank(
      {"The end of the age-dependent spline will", "increase to follow the ring widths. This",
       "may reduce the potential for end-effect", "bias in the final chronology, but it may",
       "also result in the loss of signal due to", "e.g. climate warming. You can force the",
       "spline to not increase at the end if you", "think you know best. Choose your poison."});
  end_lines.push_back(choice_line("Allow the spline to incease at the end", "<0>", 45));
  end_lines.push_back(choice_line("Force the spline to be non-increasing", "1", 46));
  end_lines.emplace_back(" ");
  for (;;) {
    const int end = ask_integer_width_as_typed(end_lines, 0);
    if (end == 0 || end == 1) {
      s.spline_end_option = end;
      return;
    }
    answer_refused();
  }
}

void write_curve_option_lines(const EngineSettings& s) {
  runtime::write(kSummaryUnit, "(/,1x,a)", "CURVE FIT OPTION:");
  const int option = s.curve_option;
  auto one = [&](const char* text) {
    runtime::write(kSummaryUnit, "(1x,a,a,i5)", text, "  OPT", option);
  };
  if (option <= -10) {
    one("SPLINE PCT N FILTER (VARIABLE) .LE. -10:");
  } else if (option == -5) {
    runtime::write(kSummaryUnit, "(1x,a,a,2i5)",
                   "FRIEDMAN VARIABLE SPAN SMOOTHER AND ALPHA:", "  OPT", option,
                   static_cast<int>(s.friedman_alpha));
  } else if (option == -2) {
    one("REGIONAL CURVE STANDARDIZATION (RCS):");
  } else if (option == 0) {
    one("NO DETRENDING (MEAN OF RAW DATA):");
  } else if (option == 1) {
    one("NEG EXPON/LINEAR ANY SLOPE:");
  } else if (option == 2) {
    one("NEG EXPON/LINEAR NEG SLOPE:");
  } else if (option == 3) {
    one("LINEAR REGRESSION ANY SLOPE:");
  } else if (option == 4) {
    one("LINEAR REGRESSION NEG SLOPE:");
  } else if (option == 6) {
    one("HORIZONTAL LINE THROUGH MEAN:");
  } else if (option == 8) {
    runtime::write(kSummaryUnit, "(1x,a,a,2i5)",
                   "AGE-DEPENDENT SPLINE SMOOTHING AND START:", "  OPT", option,
                   s.spline_stiffness);
  } else if (option == 9) {
    one("MEDIAN SEGMENT LENGTH SPLINE:");
  } else if (option >= 10) {
    one("SPLINE FILTER IN YEARS (FIXED) .GE. 10:");
  }
}

void rcs_stiffness_question(EngineSettings& s) {
  s.spline_stiffness =
      stiffness_question(with_blank({"For using the age-dependent spline with RCS",
                                     "enter an initial spline stiffness to smooth",
                                     "the mean biologically aged-aligned tree rings.",
                                     "A suggested initial value to try is 10 yrs.",
                                     "Enter your value, hit <RET> for 10", ""}),
                         10);
}

// The window question of the lowess (-4) and median (-3) regional curves; free-form, no default.
// False when the answer is refused, which shows the regional-curve menu again; an empty answer
// goes back to the menu too, so the end of input here ends the run.
bool rcs_window_question(EngineSettings& s, bool median) {
  line(median ? " enter the median window width" : " enter the lowess window width");
  line(median ? " fixed for all series: a positive odd integer >2"
              : " fixed for all series: a positive integer >2");
  line(" and less then the shortest series length, or");
  line(" percent of series length: a negative integer");
  // "/" keeps the window as it stands.
  int window = s.rcs_window;
  const std::string answer = runtime::console::ask(" between -1 and -100, inclusive", 45,
                                                   runtime::console::EmptyAnswer::goes_back);
  if (runtime::console::read_free(answer, window) == runtime::console::FreeForm::none) {
    if (!runtime::trim(answer).empty()) answer_refused();
    return false;
  }
  s.rcs_window = window;
  if (window >= -100 && window <= -1) return true;
  // A fixed width longer than the ages the program holds has nothing to smooth.
  const bool admissible = window <= mxy && window >= 3 && (!median || window % 2 == 1);
  if (!admissible) answer_refused();
  return admissible;
}

// Codes 0, 9 and -6 to -9 name no curve that a regional curve could be fitted by, and a spline
// code beyond the curve codes' range none that the ages could hold.
bool rcs_code_fits(int code) {
  if (!curve_code_in_range(code)) return false;
  return !(code == 0 || code == 9 || (code <= -6 && code >= -9));
}

// The regional-curve options menu. False when the answer is not an integer: the dialogue starts
// over.
bool rcs_options_menu(EngineSettings& s) {
  static const char* const kParts[14][2] = {
      {"  -5:  friedman super smoother", "        lower alpha (0-9) gives more local fit"},
      {"  -4:  robust lowess smoother", "         integer percent of series length <Not Yet>"},
      {"  -3:  median smoothing", "               must have odd window length <full length only>"},
      {"  -2:  Age-dependent spline smoothing", ""},
      {"   1:  neg expon curve, ", "no = opt 4    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
      {"   2:  neg expon curve, ", "no = opt 5    f(i) = a*exp(-b*t(i)) + d    (d>0)"},
      {"   3:  neg expon curve  ", "(general)     f(i) = a*exp(-b*t(i+p)) + d (any d)"},
      {"   4:  linear regression ", "(any slope)  f(i) = +/-c*t(i) + d"},
      {"   5:  linear regression ", "(neg slope)  f(i) = -c*t(i) + d   "},
      {"   6:  horizontal line through ", "mean   f(i) = mean(y(i)) = d"},
      {"   7:  hugershoff growth ", "function     f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
      {"   8:  general exponential (b = 1)    ", "f(i) = a*t(i+p)**b * exp(-c*t(i+p)) + d"},
      {"  >9: cubic smoothing ", "spline         fixed 50 pct variance cutoff"},
      {" <-9: cubic smoothing ", "spline         pct n 50 pct variance cutoff"},
  };
  for (;;) {
    line();
    line(" Select RCS curve fit options:");
    line();
    line();
    for (const auto& parts : kParts) {
      runtime::write(kConsoleOut, "(2x,a,a)", parts[0], parts[1]);
    }
    line();
    runtime::console::put(" enter  option  (x to start over)  ==> ");
    // "/" keeps the current code; an answer that is no integer starts over, going back over the
    // regional curve the user chose, so the end of input here ends the run.
    int option = s.curve_option;
    if (runtime::console::read_free(
            runtime::console::read_line(runtime::console::EmptyAnswer::goes_back), option) ==
        runtime::console::FreeForm::none) {
      return false;
    }
    if (!curve_code_in_range(option)) {
      runtime::console::value_fits(option, kLeastCurveCode, kGreatestCurveCode);
      answer_refused();
      continue;
    }
    if (!rcs_code_fits(option)) {
      runtime::write(kConsoleOut, "(/,1x,a,a,a)", "RCS option", toolkit::full_integer(option, 6),
                     " fits no regional curve: choose one of the options listed.");
      answer_refused();
      continue;
    }
    s.curve_option = option;
    switch (option) {
      case -5: {
        const int alpha = friedman_alpha_question();
        s.rcs_window = alpha;
        s.friedman_alpha = static_cast<float>(alpha);
        return true;
      }
      case -4:
        s.rcs_window = 0;
        if (rcs_window_question(s, false)) return true;
        break;
      case -3:
        s.rcs_window = 0;
        if (rcs_window_question(s, true)) return true;
        break;
      case -2:
        rcs_stiffness_question(s);
        return true;
      default:
        return true;
    }
  }
}

// The pith offsets of the series: the file holds one per series of the data file, in the file's
// order, so each series takes the offset of its own file position. A file that ends before the
// position of a series the run uses, or that holds more offsets than the data file has series, is
// refused with both counts, and one whose offsets put a series' rings outside the biological ages
// 1 to 9001 is refused, naming the series; the offset file question then comes again, and the end
// of input there stops the run.
void pith_offsets_of_series(EngineSettings& s, const RunStorage& run) {
  runtime::Vec1<int> file_offsets(sigfree::MAXNUM, 0);
  for (;;) {
    runtime::Text<50> name = run.data_file_name;
    file_offsets.fill(0);
    // The running RBAR tables are settled after the offsets: a file named like one may be written
    // over yet.
    const PithFile file = pithy(sigfree::MAXNUM, kPithUnit, file_offsets, s.pith_file_flag, name,
                                rbar_result_files(run.data_file_name, s.curve_option));
    bool admissible = true;
    int last_position = 0;
    for (int i = 1; i <= run.nser; ++i) {
      last_position = std::max(last_position, run.series_origin(i));
    }
    const std::string counted =
        std::to_string(file.offsets) + (file.offsets == 1 ? " pith offset" : " pith offsets");
    if (s.pith_file_flag == 1 && file.offsets < last_position) {
      // Series beyond the file's end would take 0 as if their pith were reached.
      const int first_missing = file.offsets + 1;
      const std::string missing =
          first_missing == last_position
              ? "series " + std::to_string(last_position) + " of the data file has none."
              : "series " + std::to_string(first_missing) + " to " + std::to_string(last_position) +
                    " of the data file have none.";
      line();
      line(" " + counted + " in " + file.name + ": " + missing);
      admissible = false;
    } else if (s.pith_file_flag == 1 && file.offsets > run.series_in_file) {
      // One line too many among the offsets (an empty line slipped in reads as an offset 0) would
      // give every series after it the offset of the series before it.
      line();
      line(" " + counted + " in " + file.name + " for the " + std::to_string(run.series_in_file) +
           " series of the data file.");
      admissible = false;
    }
    for (int i = 1; i <= run.nser; ++i) {
      const long long offset = file_offsets(run.series_origin(i));
      const long long length = run.series_table(i, 3);
      if (offset >= 0 && offset + length <= sigfree::mxy) continue;
      runtime::write(kConsoleOut,
                     "(/,1x,'Series ',a8,' (number',i5,'): the pith offset',i11,' puts its rings "
                     "at biological ages outside 1 to',i5,'.')",
                     run.series_ids(i).view(), i, offset, sigfree::mxy);
      admissible = false;
    }
    if (admissible) break;
    answer_refused();
  }
  s.pith_offsets.fill(0);
  for (int i = 1; i <= run.nser; ++i) s.pith_offsets(i) = file_offsets(run.series_origin(i));
}

void mean_question(EngineSettings& s) {
  const std::vector<std::string> lines = {" How to calculate the mean chronology (/ to stop):",
                                          choice_line("Non-robust arithmetic mean", " 1 ", 39),
                                          choice_line("Robust Tukey biweight mean", "<2>", 39),
                                          " Robust is default, hit <RET> if you want it"};
  for (;;) {
    for (size_t k = 0; k < lines.size(); ++k) line(lines[k]);
    const std::string answer = ask_line(" ");
    const char first = answer.empty() ? '2' : answer[0];
    if (first == '/') runtime::stop("", 0);
    if (first == '1' || first == '2') {
      s.mean_option = first - '0';
      runtime::write(kSummaryUnit, "(/,1x,a,a,i5)",
                     first == '1' ? "NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:"
                                  : "TUKEY ROBUST BIWEIGHT MEAN CHRONOLOGY CALCULATED:",
                     "  ", s.mean_option);
      return;
    }
    line(" Mean index choice not admissible");
    answer_refused();
  }
}

void rbar_window_question(EngineSettings& s) {
  const std::vector<std::string> lines =
      with_blank({"Enter running RBAR window width for variance",
                  "stabilization. Must be .ge. 25 years and odd.",
                  "The default window width is 51 years.", ""});
  for (;;) {
    int window = ask_integer_width_as_typed(lines, 51);
    if (window < 25) {
      line(" Running RBAR window width must be .ge. 25");
      answer_refused();
      continue;
    }
    // No chronology is longer than the program's years: a longer window has no place to run.
    if (window > mxy) {
      line(" Running RBAR window width must be .le. " + std::to_string(mxy));
      answer_refused();
      continue;
    }
    if (window % 2 == 0) {
      window += 1;
      runtime::write(
          kConsoleOut, "(1x,a,a)",
          "Running RBAR window width increased to make it odd: ", toolkit::full_integer(window, 5));
    }
    s.rbar_window = window;
    runtime::write(kSummaryUnit, "(1x,a,i5)",
                   "RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION: ", s.rbar_window);
    return;
  }
}

void stabilisation_question(EngineSettings& s) {
  const std::vector<std::string> lines = {
      " Additional spline variance stabilization?",
      choice_line("No additional spline stabilization", " 0 ", 39),
      choice_line("Age-dependent spline stabilization", "<1>", 39),
      choice_line("Smoothing spline (percent N cutoff)", "<-9", 39),
      choice_line("Smoothing spline (fixed Yrs cutoff)", ">+9", 39),
      " "};
  for (;;) {
    const int option = ask_integer_width_as_typed(lines, 1);
    if (stabilisation_code(option)) {
      s.stabilization_option = option;
      return;
    }
    answer_refused();
  }
}

void convergence_question(EngineSettings& s) {
  const std::vector<std::string> lines = with_blank(
      {"Enter the signal free convergence test", "based on minimizing the mean absolute",
       "differences between the current and",
       "preceeding chronologies:   ", "  Original Reruzu setting   1  0.0005",
       "  Current default setting  <2> 0.0001", "  **** Roll Your Own ****   3  X.XXXX"});
  for (;;) {
    for (const std::string& text : lines) line(text);
    const std::string answer = ask_line(" ");
    const char first = answer.empty() ? '2' : answer[0];
    if (first == '1') {
      s.convergence_threshold = 0.0005f;
      return;
    }
    if (first == '2') {
      s.convergence_threshold = 0.0001f;
      return;
    }
    if (first == '3') {
      // "/" keeps the threshold as it stands.
      float threshold = s.convergence_threshold;
      if (runtime::console::read_free(ask_line(" Okay, enter YOUR convergence test"), threshold) !=
          runtime::console::FreeForm::none) {
        s.convergence_threshold = threshold;
        return;
      }
    }
    answer_refused();
  }
}

void tweaks_question(EngineSettings& s) {
  const std::vector<std::string> lines = with_blank(
      {"Use VLEK signal free convergence tweaks?", "Set each chronology mean to exactly 1.0",
       "and use the more robust median absolute", "differences instead of mean absolute",
       "differences for signal free convergence.",
       "Enter <y>/n (default is y for YES, / to exit)"});
  for (;;) {
    for (const std::string& text : lines) line(text);
    const std::string answer = ask_line(" ");
    char first = answer.empty() ? 'y' : answer[0];
    if (first == '/') runtime::stop("", 0);
    if (first == 'Y') first = 'y';
    if (first == 'N') first = 'n';
    if (first == 'y' || first == 'n') {
      s.tweaks_answer = first;
      s.rescale_switch = first;
      s.median_switch = first;
      break;
    }
    line(" Answer not entered as y or n");
    answer_refused();
  }
  const char* const second_line = "FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED ";
  if (s.tweaks_answer == 'n') {
    runtime::write(kSummaryUnit, "(/,1x,a)",
                   "ORIGINAL CONVERGENCE CRITERIA USED - MAY BE SLOWER TO CONVERGE");
    runtime::write(kSummaryUnit, "(1x,a,a)", second_line, "CONVERGENCE CRITERION IS USED.");
    runtime::write(kSummaryUnit, "(1x,a)",
                   " REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.");
  } else {
    runtime::write(kSummaryUnit, "(/,1x,a)",
                   "VLEK CONVERGENCE CRITERIA USED - SHOULD BE FASTER TO CONVERGE");
    runtime::write(kSummaryUnit, "(1x,a,a)", second_line, "CONVERGENCE CRITERION IS USED.");
    runtime::write(kSummaryUnit, "(1x,a,a)",
                   "THIS SPEEDS CONVERGENCE AND REDUCES THE CHANCES OF EXCESSIVE SIGNAL ",
                   "FREE ITERATIONS.");
  }
}

}  // namespace

void settings_dialogue(EngineSettings& s, const RunStorage& run, bool rcs_change) {
  bool at_rcs_menu = rcs_change;
  for (;;) {
    if (!at_rcs_menu) {
      curve_fit_menu(s);
      // The regional curve is used only while the chosen option is the regional curve.
      if (s.curve_option != -2) s.rcs_redo_flag = 0;
      if (s.curve_option == -5) s.friedman_alpha = static_cast<float>(friedman_alpha_question());
      if (s.curve_option == 8) age_dependent_spline_questions(s);
      if (s.curve_option == 9) s.curve_option = run.median_length;
      write_curve_option_lines(s);
    }
    at_rcs_menu = false;
    // The curve option is settled: the results it decides are known before the pith offset file
    // is named.
    note_results(
        curve_result_files(run.data_file_name, s.curve_option, run.residuals_flag, run.power_flag));
    if (s.curve_option == -2) {
      s.rcs_redo_flag = 1;
      if (rcs_change) {
        if (!rcs_options_menu(s)) continue;
        return;
      }
      rcs_stiffness_question(s);
      if (!s.pith_asked) {
        pith_offsets_of_series(s, run);
        s.pith_asked = true;
      }
    }
    mean_question(s);
    rbar_window_question(s);
    if (s.rbar_window != 0) note_results(rbar_result_files(run.data_file_name, s.curve_option));
    if (s.rbar_window >= 25) stabilisation_question(s);
    s.refit_switch = 'n';
    s.sf_rescale_switch = 'y';
    s.diff_smooth_switch = 'y';
    s.convergence_threshold = 0.0001f;
    convergence_question(s);
    tweaks_question(s);
    return;
  }
}

}  // namespace fellstrand
