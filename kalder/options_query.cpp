#include "kalder/options_query.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kalder/option_help.hpp"
#include "runtime/console.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "series/reader.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/text_routines.hpp"

namespace kalder {

bool curve_code_admissible(int code, bool second) {
  if (code < kLeastCurveCode || code > kGreatestCurveCode) return false;
  if (code >= -9 && code <= -7) return false;
  return !(second && code == -2);
}

bool stabilization_admissible(int option) {
  return option >= kLeastCurveCode && option <= kGreatestCurveCode;
}

bool common_period_year_admissible(int year) {
  return year >= series::kEarliestYear && year <= series::kLatestYear;
}

namespace {

namespace console = runtime::console;
using toolkit::icom;

// The lines of one question as written to the console: an empty entry is an empty line, every
// other entry a whole line (its column 1 blank); the last line carries "==> " at column 45 and
// the cursor stays after it.
using Lines = std::vector<std::string>;

// Columns of a choice line: the choice code, and a remark on the choice.
constexpr int kCodeColumn = 38;
constexpr int kRemarkColumn = 53;

// Pads a line with blanks so that its next character stands in the given column.
void pad_to(std::string& line, int column) {
  if (static_cast<int>(line.size()) < column - 1) line.resize(static_cast<size_t>(column - 1), ' ');
}

// A line of text from column 2.
std::string text_line(std::string_view text) {
  std::string line(1, ' ');
  line += text;
  return line;
}

// A choice: its text from column 2 and its code at column 38; codes that begin "<-" start one
// column earlier so that the last digits of all codes stand one under the other.
std::string choice(std::string_view text, std::string_view code, std::string_view remark = "") {
  std::string line = text_line(text);
  pad_to(line, code.starts_with("<-") ? kCodeColumn - 1 : kCodeColumn);
  line += code;
  if (!remark.empty()) {
    pad_to(line, kRemarkColumn);
    line += remark;
  }
  return line;
}

// Writes the question and reads its answer line.
std::string ask_lines(const Lines& lines,
                      console::EmptyAnswer empty = console::EmptyAnswer::takes_default) {
  for (size_t k = 0; k + 1 < lines.size(); ++k) console::line(lines[k]);
  return console::ask(lines.back(), console::kAnswerColumn, empty);
}

// "/" and "h" at a question: whether it takes them, and whose help page "h" shows; and what its
// empty answer does.
struct Rules {
  int help_page = 0;  // 0: "h" is ordinary text
  bool takes_stop = true;
  console::EmptyAnswer empty = console::EmptyAnswer::takes_default;
};

enum class Kind { empty, number, text };

struct Reply {
  Kind kind = Kind::empty;
  int value = 0;
};

// Asks a numeric question until it gets an answer that is not "/" or "h" where these are taken:
// "/" ends the program, "h" writes the help page and asks again. An answer whose first character
// is a blank is empty; an answer longer than kAnswerWidth characters is refused with that width
// said and the question asked again; otherwise it is read as an integer width as typed. The caller
// says which answers it refuses (runtime::console::answer_refused).
Reply ask_number(const Lines& lines, Rules rules) {
  for (;;) {
    const std::string typed = ask_lines(lines, rules.empty);
    runtime::Text<kAnswerWidth> answer(typed);
    const char first = answer(1);
    if (first == '/' && rules.takes_stop) runtime::stop("", 0);
    if ((first == 'h' || first == 'H') && rules.help_page != 0) {
      console::not_an_answer();
      helpq(rules.help_page);
      continue;
    }
    if (first == ' ') return Reply{Kind::empty, 0};
    if (!console::answer_fits(typed, kAnswerWidth)) {
      console::answer_refused();
      continue;
    }
    int value = 0;
    if (toolkit::read_integer_width_as_typed(answer.ref(), value))
      return Reply{Kind::number, value};
    return Reply{Kind::text, 0};
  }
}

// A choice question: the default for an empty answer, else an integer the check admits.
int ask_choice(const Lines& lines, int option, int default_value,
               const std::function<bool(int)>& admissible) {
  for (;;) {
    Reply reply = ask_number(lines, Rules{option, true});
    if (reply.kind == Kind::empty) return default_value;
    if (reply.kind == Kind::number && admissible(reply.value)) return reply.value;
    console::answer_refused();
  }
}

std::function<bool(int)> range(int lo, int hi) {
  return [lo, hi](int v) { return v >= lo && v <= hi; };
}

// Whether a value fits the six-column field of the log file that keeps it; when it does not, the
// limits are said, and the question is asked again.
bool in_six_columns(int value) {
  return console::value_fits(value, kLeastSixColumns, kGreatestSixColumns);
}

// A yes/no question that sets a plot flag: 0 for a blank, "n" or "N", 1 for "y" or "Y"; any
// other answer asks again. It takes neither "/" nor "h".
void ask_plot_flag(int word, const Lines& question) {
  icom(word) = 0;
  Lines lines = {""};
  for (const std::string& text : question) lines.push_back(text_line(text));
  for (;;) {
    const char first = runtime::first_char(ask_lines(lines));
    if (first == ' ' || first == 'n' || first == 'N') return;
    if (first == 'y' || first == 'Y') {
      icom(word) = 1;
      return;
    }
    console::answer_refused();
  }
}

void ask_plot_flag(int word, std::string_view question) {
  ask_plot_flag(word, Lines{std::string(question)});
}

// ---- the first and second detrending ----

struct CurveChoice {
  int value;
  std::string_view text;
};

// The age-dependent spline's default starting stiffness in years.
constexpr int kDefaultStiffness = 50;

// The curve options in the order listed; >9 and <-9 stand for the spline codes.
constexpr int kSplineYears = 10;
constexpr int kSplinePercent = -10;
constexpr CurveChoice kCurveChoices[] = {
    {-6, "age dependent spline "},
    {-5, "friedman variable span smoother"},
    {-4, "lowess robust smoothing method"},
    {-3, "median filter sharpening/smoothing"},
    {-2, "regional curve (rcs) detrending"},
    {-1, "first differences"},
    {0, "no detrending applied"},
    {1, "neg expon curve (k>0), no = opt 4"},
    {2, "neg expon curve (k>0), no = opt 5"},
    {3, "neg expon curve (any k)"},
    {4, "linear regression (any slope)"},
    {5, "linear regression (neg slope)"},
    {6, "horizontal line (arithmetic mean)"},
    {7, "hugershoff growth curve"},
    {8, "general negative exponential curve"},
    {kSplineYears, "smoothing spline (fixed n cutoff)"},
    {kSplinePercent, "smoothing spline (pct n cutoff)"},
};

// The curve choices; the second detrending offers neither the regional curve nor first
// differences and marks no default.
void add_curve_choices(Lines& lines, bool second) {
  for (const CurveChoice& c : kCurveChoices) {
    std::string code;
    if (c.value == kSplineYears) {
      code = ">9";
    } else if (c.value == kSplinePercent) {
      code = "<-9";
    } else if (c.value == -6) {
      code = second ? "-6" : "<-6>";
    } else {
      code = c.value < 0 ? std::string() : std::string(1, ' ');
      code += std::to_string(c.value);
    }
    if (second && (c.value == -2 || c.value == -1)) continue;
    lines.push_back(choice(c.text, code));
  }
}

// The stiffness prompt of the age-dependent spline: an empty answer keeps the default already in
// the slot; an integer from the minimum to kGreatestStiffness is stored; anything else asks again,
// with the limits said for a value beyond what the log file's six columns hold or beyond
// kGreatestStiffness.
void ask_spline_stiffness(int word, int default_years, int minimum) {
  const std::string years = std::to_string(default_years);
  const Lines lines = {"",
                       text_line("Reruzu age-dependent spline:"),
                       text_line("Initial spline stiffness related"),
                       text_line("to tree age must be selected. The"),
                       text_line("default is " + years + " years. After that"),
                       text_line("the spline gets stiffer one year."),
                       text_line("at a time over the series length."),
                       text_line("Hit <Ret> for the " + years + "-yr default."),
                       text_line("Enter initial spline stiffness")};
  for (;;) {
    Reply reply = ask_number(lines, Rules{0, true});
    if (reply.kind == Kind::empty) return;
    if (reply.kind == Kind::number) {
      if (reply.value < kLeastSixColumns || reply.value > kGreatestStiffness) {
        console::value_fits(reply.value, std::max(minimum, kLeastSixColumns), kGreatestStiffness);
      } else if (reply.value >= minimum) {
        icom(word) = reply.value;
        return;
      }
    }
    console::answer_refused();
  }
}

// The super smoother's sensitivity, 0 to 9. False when the answer is empty: the caller then asks
// its curve question again, so the end of input here ends the work (its default would undo the
// curve the user chose).
bool ask_smoother_alpha(int word) {
  const Lines lines = {"",
                       text_line("enter variable span tweeter sensitivity."),
                       text_line("it ranges from 0 to 9, from most sensitive"),
                       text_line("to least sensitive: suggested default is 5,"),
                       text_line("but you will probably want to experiment."),
                       text_line("so enter your tweeter sensitivity now")};
  for (;;) {
    Reply reply = ask_number(lines, Rules{0, true, console::EmptyAnswer::goes_back});
    if (reply.kind == Kind::empty) return false;
    if (reply.kind == Kind::number && reply.value >= 0 && reply.value <= 9) {
      icom(word) = reply.value;
      return true;
    }
    console::answer_refused();
  }
}

// The window of the lowess smoother or the running median: a width above 2 years (odd for the
// median) or -1 to -100, a percentage of the series length. False when the answer is empty: the
// caller then asks its curve question again, so the end of input here ends the work.
bool ask_smoother_window(int word, bool median) {
  const Lines lines = {
      "",
      text_line(median ? "enter the median window width" : "enter the lowess window width"),
      text_line(median ? "fixed for all series: a positive odd integer >2"
                       : "fixed for all series: a positive integer >2"),
      text_line("and less then the shortest series length, or"),
      text_line("percent of series length: a negative integer"),
      text_line("between -1 and -100, inclusive")};
  for (;;) {
    Reply reply = ask_number(lines, Rules{0, true, console::EmptyAnswer::goes_back});
    if (reply.kind == Kind::empty) return false;
    const int v = reply.value;
    const bool width = v > 2 && v <= kGreatestStiffness && (!median || v % 2 == 1);
    if (reply.kind == Kind::number && (width || (v >= -100 && v <= -1))) {
      icom(word) = v;
      return true;
    }
    console::answer_refused();
  }
}

void first_detrending() {
  Lines lines = {"", text_line("first tree-ring detrending options:"),
                 text_line("  enter (/ to exit, h for help):"), ""};
  add_curve_choices(lines, false);
  for (;;) {
    const int v = ask_choice(lines, 4, -6, [](int code) {
      return in_six_columns(code) && curve_code_admissible(code, false);
    });
    bool done = true;
    switch (v) {
      case -6:
        icom(34) = kDefaultStiffness;
        ask_spline_stiffness(34, kDefaultStiffness, kLeastSixColumns);
        break;
      case -5:
        done = ask_smoother_alpha(34);
        break;
      case -4:
        done = ask_smoother_window(34, false);
        break;
      case -3:
        done = ask_smoother_window(34, true);
        break;
      case -2:
        icom(34) = 0;
        break;
      default:
        break;
    }
    if (done) {
      icom(4) = v;
      break;
    }
  }
  ask_plot_flag(64, "plot data with curve fits? y/<n>");
}

// The second detrending, or the growth curve of the regional curve when the first detrending is
// regional curve standardization. It has no default.
void second_detrending() {
  const bool regional = icom(4) == -2;
  Lines lines = {"",
                 text_line(regional ? "rcs growth curve option (/ to exit, h for help):"
                                    : "second detrending options: (/ to exit, h for help):"),
                 ""};
  add_curve_choices(lines, true);
  for (;;) {
    Reply reply = ask_number(lines, Rules{5, true});
    const int v = reply.value;
    const bool number = reply.kind == Kind::number && in_six_columns(v);
    if (number && v == -2) {
      console::line();
      console::line(" *** rcs option not allowed for 2nd detrending ***");
    }
    if (!number || !curve_code_admissible(v, true)) {
      console::answer_refused();
      continue;
    }
    bool done = true;
    if (v == -6 && regional) {
      icom(35) = 10;
      ask_spline_stiffness(35, 10, kLeastSecondStiffness);
    } else if (v == -6) {
      // No stiffness is asked here: the one the parameter holds starts the spline, and when it
      // holds none the stiffness questions take (kLeastSecondStiffness to kGreatestStiffness
      // years), the spline's default of 50 does, so that the option table and the log file show
      // the stiffness that is used.
      if (icom(35) < kLeastSecondStiffness || icom(35) > kGreatestStiffness) {
        icom(35) = kDefaultStiffness;
      }
    } else if (v == -4) {
      done = ask_smoother_window(35, false);
    } else if (v == -3) {
      done = ask_smoother_window(35, true);
    }
    if (done) {
      icom(5) = v;
      break;
    }
  }
  ask_plot_flag(65, "plot data with curve fits? y/<n>");
}

// ---- options 1 to 3 and 6 to 10 ----

void data_type() {
  const Lines lines = {"",
                       text_line("tree-ring measurement types (/ to exit, h for help):"),
                       choice("raw measurements  (tucson format)", "<1>"),
                       choice("tree-ring series (uea cru format)", " 2"),
                       choice("tree-ring indices (tucson format)", " 3"),
                       choice("tree-ring series in compact format", " 4"),
                       text_line("enter your data format type")};
  icom(1) = ask_choice(lines, 1, 1, range(1, 4));
}

void missing_data() {
  const Lines lines = {"",
                       text_line("missing data fill-in capability is automatic."),
                       text_line("any number .lt. 0, except -9999, is regarded"),
                       text_line("as a missing datum. if your missing data flag"),
                       text_line("is not negative, or it equals -9999, quit the"),
                       text_line("program and change your missing data flag!"),
                       text_line("enter <ret> to continue or / to quit")};
  for (;;) {
    Reply reply = ask_number(lines, Rules{0, true});
    if (reply.kind == Kind::text || (reply.kind == Kind::number && !in_six_columns(reply.value))) {
      console::answer_refused();
      continue;
    }
    icom(2) = reply.kind == Kind::empty ? -9 : reply.value;
    break;
  }
  ask_plot_flag(32, "plot the in-filled data? y/<n>");
}

void transformation() {
  const Lines lines = {"",
                       text_line("data transformation options (/ to exit, h for help):"),
                       choice("no data transformation", "<0>"),
                       choice("natural log (rt)", " 1"),
                       choice("natural log (rt+1/6)", " 2"),
                       choice("inverse hypersine (rt)", " 3"),
                       choice("adaptive power transform (rt^p)", " 4", "(*** experimental!!! ***)"),
                       text_line("enter transformation method")};
  const int v = ask_choice(lines, 3, 0, range(0, 5));
  icom(3) = v;
  icom(8) = v == 0 ? 1 : 2;  // transformed data are detrended by differences
  if (v > 0) ask_plot_flag(33, "plot the transformed data? y/<n>");
}

void robust_detrending() {
  const Lines lines = {"", text_line("general detrending options (/ to exit, h for help):"),
                       choice("non-robust (lsq) methods", "<1>"),
                       choice("robust detrending methods", " 2", "(*** not yet enabled ***)"),
                       text_line("enter detrending method")};
  icom(6) = ask_choice(lines, 6, 1, range(1, 1));
}

void interactive_detrending() {
  const Lines lines = {"",
                       text_line("interactive detrending (/ to exit, h for help):"),
                       choice("no interactive detrending", "<0>"),
                       choice("interactive gap filling", " 1"),
                       choice("interactive detrending", " 2"),
                       choice("interactive gap and detrend", " 3")};
  icom(7) = ask_choice(lines, 7, 0, range(0, 3));
}

// Ratios are the default for untransformed data, differences for transformed data.
void index_calculation() {
  const bool ratios = icom(3) == 0;
  const Lines lines = {"", text_line("compute detrended tree rings (/ to exit, h for help):"),
                       choice("indices or ratios (rt/gt)", ratios ? "<1>" : " 1"),
                       choice("residuals or differences (rt-gt)", ratios ? " 2" : "<2>")};
  icom(8) = ask_choice(lines, 8, ratios ? 1 : 2, range(1, 2));
}

void ar_method() {
  const Lines lines = {
      "",
      text_line("ar prewhitening options (/ to exit, h for help):"),
      choice("no autoregressive modeling", " 0"),
      choice("non-robust autoregressive modeling", "<1>"),
      choice("robust autoregressive modeling", " 2"),
      choice("robust ar modeling + outlier removal", " 3", "(*** experimental!!! ***)"),
      text_line("enter prewhitening type")};
  const int v = ask_choice(lines, 9, 1, range(0, 3));
  icom(9) = v;
  if (v < 2) return;
  const Lines criterion = {"",
                           text_line("enter your AR outlier detection criterion:"),
                           choice(" 2.00 standard deviation detection", " 1"),
                           choice(" 2.58 standard deviation detection", " 2"),
                           choice(" 3.50 standard deviation detection", "<3>"),
                           text_line("enter your detection limit")};
  icom(39) = ask_choice(criterion, 9, 3, range(1, 3));
  ask_plot_flag(69, "plot the autoregressive outliers? y/<n>");
}

void pooled_ar_order() {
  const Lines lines = {"", text_line("pooled ar model order options (/ to exit, h for help):"),
                       choice("minimum aic order selection", "<0>"),
                       choice("user-fixed ar order (max=10)", "ip")};
  icom(10) = ask_choice(lines, 10, 0, range(0, 10));
  ask_plot_flag(40, "plot pooled ar modelling results? y/<n>");
}

// ---- options 11 to 20 ----

void series_ar_order() {
  const Lines lines = {"", text_line("series ar model order options (/ to exit, h for help):"),
                       choice("same order as pooled ar model", "<0>"),
                       choice("minimum aic order selection", "-1"),
                       choice("user-fixed ar order (max=10)", "ip")};
  icom(11) = ask_choice(lines, 11, 0, range(-1, 10));
}

// The mean chronology. Its four slots start from 0 each time the question is written, so that
// choosing it again without bootstrap limits clears the bootstrap flag.
void mean_chronology() {
  const Lines lines = {"",
                       text_line("mean chronology options (/ to exit, h for help):"),
                       choice("no mean chronologies computed", " 0"),
                       choice("non-robust (arithmetic) mean", " 1"),
                       choice("robust (biweight) mean", "<2>"),
                       choice("quantile (min -1 to max -100)", "<0")};
  int v = 2;
  for (;;) {
    icom(12) = 0;
    icom(42) = 0;
    icom(72) = 0;
    icom(102) = 0;
    Reply reply = ask_number(lines, Rules{12, true});
    if (reply.kind == Kind::empty) break;
    if (reply.kind == Kind::number && reply.value >= -100 && reply.value <= 2) {
      v = reply.value;
      break;
    }
    console::answer_refused();
  }
  icom(12) = v;
  if (v == 0) return;
  ask_plot_flag(
      72, Lines{"compute bootstrap confidence limits?", "be advised that no mean chronology",
                "variance stabilization is allowed if", "bootstrop limits are computed . . so",
                "compute bootstrap confidence limits? y/<n>"});
  if (icom(72) != 1) return;
  icom(102) = 20;  // stiffness of the spline that smooths the limits
  icom(13) = 0;    // bootstrap limits exclude variance stabilization
  ask_plot_flag(42, "plot the bootstrap results? y/<n>");
}

void variance_stabilization() {
  const Lines lines = {"",
                       text_line("variance stabilization (/ to exit, h for help):"),
                       choice("no variance stabilization", " 0"),
                       choice("briffa rbar-weighted method", "<1>"),
                       choice("both briffa & 67%n spline methods", " 2"),
                       choice("smoothing spline (fixed n cutoff)", ">9"),
                       choice("smoothing spline (pct n cutoff)", "<-9")};
  icom(13) = ask_choice(lines, 13, 1,
                        [](int v) { return in_six_columns(v) && stabilization_admissible(v); });
  if (icom(13) != 0 && icom(72) == 1) {
    console::line();
    console::line(" bootstrap limits will be calculated.");
    console::line(" no variance stabilization is allowed.");
    icom(13) = 0;
  }
}

// The first and last year of the common period, 0 for none; not checked against each other, only
// against the years a data set can have and the log file's six columns.
void common_period() {
  const auto year = [](int y) { return in_six_columns(y) && common_period_year_admissible(y); };
  icom(14) = ask_choice({"", text_line("common period analysis (/ to exit, h for help):"),
                         text_line("first year (<ret> for none)")},
                        14, 0, year);
  icom(44) = ask_choice({text_line("last year (<ret> for none)")}, 14, 0, year);
}

// The site-tree-core mask: the first 8 characters of the answer, case kept; an empty answer
// leaves it blank.
void site_tree_core_mask() {
  runtime::TextRef mask = toolkit::commands.mask();
  const Lines lines = {"",
                       text_line("enter the 8-character site-tree-core mask as"),
                       text_line("something like ssstttcc, whatever the consistent"),
                       text_line("separation of the site, tree, and core ids may be"),
                       text_line("for the series ids (/ to exit, h for help):"),
                       "",
                       text_line("site-tree-core mask")};
  for (;;) {
    toolkit::blank(mask);
    const std::string answer = ask_lines(lines);
    const char first = runtime::first_char(answer);
    if (first == '/') runtime::stop("", 0);
    if (first == 'h' || first == 'H') {
      console::not_an_answer();
      helpq(15);
      continue;
    }
    mask.assign(std::string_view(answer).substr(0, 8));
    break;
  }
  icom(15) = 0;
}

// The running rbar window and overlap (0 for an empty answer, not checked against each other,
// only against the log file's six columns) and its plot flag: always all three questions.
void running_rbar() {
  icom(16) = ask_choice({"", text_line("running rbar options (/ to exit, h for help):"),
                         text_line("enter rbar window length, <ret> for none")},
                        16, 0, in_six_columns);
  icom(46) =
      ask_choice({text_line("enter the running rbar window overlap")}, 16, 0, in_six_columns);
  ask_plot_flag(76, "plot running rbar and eps? y/<n>");
}

void printout() {
  const Lines lines = {"",
                       text_line("output options (/ to exit, h for help):"),
                       choice("summary statistics of all series", " 1"),
                       choice("+ individual series statistics", "<2>"),
                       choice("+ long list of mean chronology", " 3"),
                       choice("+ plots of series curve fits", " 4")};
  icom(17) = ask_choice(lines, 17, 2, range(1, 4));
}

void series_save() {
  const Lines lines = {"",
                       text_line("save core series (/ to exit, h for help):"),
                       choice("no core series saved", "<0>"),
                       choice("save in tucson raw data format", " 1"),
                       choice("save in tucson index format", " 2"),
                       choice("save in uea cru index format", " 3"),
                       choice("save in compact data format", " 4"),
                       choice("save in sas space-delimited columns", " 5"),
                       choice("save in tab-delimited columns", " 6"),
                       choice("save in comma-delimited columns", " 7")};
  icom(18) = ask_choice(lines, 18, 0, range(0, 7));
}

void summary_plots() {
  const Lines lines = {"",
                       text_line("summary hi-res plot options (/ to exit, h for help):"),
                       choice("no summary hi-res plots", "<0>"),
                       choice("spaghetti plots of all series", " 1"),
                       choice("various summary plots (try it!)", " 2"),
                       choice("all of the above (lots!!!)", " 3")};
  icom(19) = ask_choice(lines, 19, 0, range(0, 3));
}

// One of the release-detection settings: it takes "h" but neither "/" nor a default. An integer
// in range is stored and true returned; an integer out of range or an empty answer is refused and
// asked again; other text returns false, and the caller goes back to the question before.
bool ask_release_setting(std::string_view first, std::string_view second, int word, int lo,
                         int hi) {
  std::string second_line(2, ' ');
  second_line += second;
  const Lines lines = {"", text_line(first), second_line};
  for (;;) {
    Reply reply = ask_number(lines, Rules{20, false});
    if (reply.kind == Kind::text) return false;
    if (reply.kind == Kind::number && reply.value >= lo && reply.value <= hi) {
      icom(word) = reply.value;
      return true;
    }
    console::answer_refused();
  }
}

void stand_dynamics() {
  const Lines lines = {"",
                       text_line("stand dynamics analysis (/ to exit, h for help):"),
                       choice("no stand dynamics analyses", "<0>"),
                       choice("endogenous disturbance outliers", " 1"),
                       choice("nowacki/abrams release detection", " 2"),
                       choice("modified nowacki/abrams (by vlek)", " 3")};
  const int v = ask_choice(lines, 20, 0, range(0, 3));
  icom(20) = v;
  if (v == 0) return;
  // Steps: 0 the plot question, 1 the running mean width, 2 the growth change threshold, 3 the
  // standard error threshold (modified release detection only). Text that is not an integer
  // steps back one question.
  int step = 0;
  for (;;) {
    switch (step) {
      case 0:
        ask_plot_flag(140, "plot the stand dynamics analyses? y/<n>");
        if (v == 1) return;
        step = 1;
        break;
      case 1:
        step = ask_release_setting("enter running mean width for calculating",
                                   "percent growth changes (range 5-50)", 50, 5, 50)
                   ? 2
                   : 0;
        break;
      case 2:
        if (!ask_release_setting("enter percent growth change theshold",
                                 "for identifying releases (range 5-200)", 80, 5, 200)) {
          step = 1;
        } else if (v == 3) {
          step = 3;
        } else {
          return;
        }
        break;
      default:
        if (ask_release_setting("enter standard error theshold for",
                                "identifying probable release (range 0-5)", 110, 0, 5)) {
          return;
        }
        step = 2;
        break;
    }
  }
}

}  // namespace

void query(int option) {
  console::line();
  console::line(" input control parameters from keyboard");
  console::line();
  console::line(" hit <ret> for any specified default <parameters>");
  switch (option) {
    case 2:
      missing_data();
      break;
    case 3:
      transformation();
      break;
    case 4:
      first_detrending();
      break;
    case 5:
      second_detrending();
      break;
    case 6:
      robust_detrending();
      break;
    case 7:
      interactive_detrending();
      break;
    case 8:
      index_calculation();
      break;
    case 9:
      ar_method();
      break;
    case 10:
      pooled_ar_order();
      break;
    case 11:
      series_ar_order();
      break;
    case 12:
      mean_chronology();
      break;
    case 13:
      variance_stabilization();
      break;
    case 14:
      common_period();
      break;
    case 15:
      site_tree_core_mask();
      break;
    case 16:
      running_rbar();
      break;
    case 17:
      printout();
      break;
    case 18:
      series_save();
      break;
    case 19:
      summary_plots();
      break;
    case 20:
      stand_dynamics();
      break;
    default:
      data_type();
      break;
  }
}

}  // namespace kalder
