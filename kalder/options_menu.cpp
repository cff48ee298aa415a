#include "kalder/options_menu.hpp"

#include <string>
#include <string_view>

#include "kalder/option_labels.hpp"
#include "kalder/options_query.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "toolkit/text_routines.hpp"

namespace kalder {

namespace {

namespace console = runtime::console;

// The curve option of regional curve standardization.
constexpr int kRegionalCurve = -2;
// Column where the label of a menu line starts.
constexpr int kLabelColumn = 47;
// The characters of the answer to "enter the option to change" that are read.
constexpr int kMenuAnswerWidth = 8;

// Every word of the option table at its default, but for the plot flags of options 2 and 20.
void set_defaults(toolkit::ICommands& block, runtime::TextRef mask) {
  struct Default {
    int word;
    int value;
  };
  // clang-format off
  constexpr Default kDefaults[] = {
      {1, 1},                               // tucson ring widths
      {2, -9},                              // missing data flag (its plot flag 32 is kept)
      {3, 0}, {33, 0},                      // no transformation
      {4, -6}, {34, 50}, {64, 0},           // age-dependent spline from 50 years
      {5, 0}, {35, 0}, {65, 0},             // no second detrending
      {6, 1},                               // least-squares curve fitting
      {7, 0},                               // nothing interactive
      {8, 1},                               // ratio indices
      {9, 1}, {39, 0}, {69, 0},             // non-robust autoregressive modelling
      {10, 0}, {40, 0},                     // pooled order by minimum aic
      {11, 0},                              // every series takes the pooled order
      {12, 2}, {42, 0}, {72, 0}, {102, 0},  // biweight mean without bootstrap limits
      {13, 1},                              // rbar-weighted variance stabilization
      {14, 0}, {44, 0},                     // no common period
      {15, 0},
      {16, 50}, {46, 25}, {76, 0},          // running rbar over 50 years, overlap 25
      {17, 2},                              // summary and series statistics
      {18, 0},                              // no series saved
      {19, 0},                              // no summary plots
      {20, 0}, {50, 0}, {80, 0}, {110, 0},  // no stand dynamics (its plot flag 140 is kept)
  };
  // clang-format on
  for (const Default& d : kDefaults) block.icom(d.word) = d.value;
  mask.assign("SSSTTCC ");
}

// One screen line, built by columns (1-based); text placed over earlier text replaces it.
class ScreenLine {
 public:
  ScreenLine& put(int column, std::string_view text) {
    const size_t at = static_cast<size_t>(column - 1);
    if (text_.size() < at + text.size()) text_.resize(at + text.size(), ' ');
    text_.replace(at, text.size(), text);
    return *this;
  }
  // An integer right-justified in columns first..last (asterisks when it does not fit).
  ScreenLine& field(int first, int last, int value) {
    const std::string format = "(i" + std::to_string(last - first + 1) + ")";
    return put(first, runtime::write_text(format, value));
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The label of an option line from column 47: the first `shown` characters of the 50, with
// characters 2 to 5 replaced by `prefix` for the detrending lines.
void put_label(ScreenLine& line, toolkit::ICommands& block, int option,
               std::string_view prefix = "", int shown = kLabelLength) {
  runtime::Text<kLabelLength> label;
  gmh(option, label_key(option, block), label);
  if (!prefix.empty()) label.set(2, 5, prefix);
  line.put(kLabelColumn, label.sub(1, shown));
}

void draw_screen(toolkit::ICommands& block, runtime::TextRef mask) {
  auto icom = [&block](int k) { return block.icom(k); };
  console::line();
  console::line(
      " |************** kalder run time menu and current options settings **************|");
  console::line();
  console::line(ScreenLine().put(29, "opt").put(42, "plt").text());

  // A line of one value in columns 26-30.
  auto single = [&](std::string_view text, int option) {
    ScreenLine line;
    line.put(2, text).field(26, 30, icom(option));
    put_label(line, block, option);
    console::line(line.text());
  };
  // A curve option line: the curve code, its parameter and its plot flag.
  auto curve = [&](std::string_view text, int option, std::string_view prefix) {
    ScreenLine line;
    line.put(2, text).field(26, 30, icom(option)).field(31, 37, icom(option + 30));
    line.field(38, 43, icom(option + 60));
    put_label(line, block, option, prefix);
    console::line(line.text());
  };

  single(" [1] tree-ring data type", 1);
  {
    ScreenLine line;
    line.put(2, " [2] missing data in gaps").field(26, 30, icom(2)).field(31, 43, icom(32));
    put_label(line, block, 2);
    console::line(line.text());
  }
  {
    ScreenLine line;
    line.put(2, " [3] data transformation").field(26, 30, icom(3)).field(31, 43, icom(33));
    put_label(line, block, 3);
    console::line(line.text());
  }
  curve(" [4] first detrending", 4, "1st-");
  if (icom(4) == kRegionalCurve) {
    curve(" [5] rcs detrending", 5, "rcs-");
  } else {
    curve(" [5] second detrending", 5, "2nd-");
  }
  single(" [6] robust detrending", 6);
  single(" [7] interactive detrend", 7);
  single(" [8] index calculation", 8);
  {
    ScreenLine line;
    line.put(2, " [9] ar modeling method").field(26, 30, icom(9)).field(31, 37, icom(39));
    line.field(38, 43, icom(69));
    put_label(line, block, 9);
    console::line(line.text());
  }
  {
    ScreenLine line;
    line.put(2, "[10] pooled ar order").field(26, 30, icom(10)).field(31, 43, icom(40));
    put_label(line, block, 10, "", 39);
    console::line(line.text());
  }
  single("[11] series ar order", 11);
  {
    ScreenLine line;
    line.put(2, "[12] mean chronology").field(27, 30, icom(12)).field(31, 34, icom(72));
    line.field(35, 39, icom(102)).field(40, 43, icom(42));
    put_label(line, block, 12);
    console::line(line.text());
  }
  single("[13] stabilize variance", 13);
  {
    ScreenLine line;
    line.put(2, "[14] common period years").field(30, 34, icom(14)).field(35, 39, icom(44));
    put_label(line, block, 14);
    console::line(line.text());
  }
  {
    ScreenLine line;
    line.put(2, "[15] site-tree-core mask").put(33, runtime::Text<8>(mask.view()).view());
    put_label(line, block, 15);
    console::line(line.text());
  }
  {
    ScreenLine line;
    line.put(2, "[16] running rbar").field(30, 34, icom(16)).field(35, 39, icom(46));
    line.field(40, 43, icom(76));
    put_label(line, block, 16);
    console::line(line.text());
  }
  single("[17] printout option", 17);
  single("[18] core series save", 18);
  single("[19] summary plots", 19);
  {
    ScreenLine line;
    line.put(2, "[20] stand dynamics stuff").field(28, 30, icom(20)).field(31, 43, icom(140));
    put_label(line, block, 20);
    console::line(line.text());
  }
  // The three release-detection settings of option 20, shown whatever its value.
  auto setting = [&](std::string_view text, int word, int option) {
    ScreenLine line;
    line.put(7, text).field(28, 30, icom(word));
    put_label(line, block, option);
    console::line(line.text());
  };
  setting("running mean window", 50, 21);
  setting("percent growth change", 80, 22);
  setting("std error threshold", 110, 23);
}

// Keeps option 5 in step with the meaning option 4 gives it: the growth curve of the regional
// curve, with its own defaults, while option 4 is regional curve standardization, else a second
// detrending.
void follow_first_detrending(toolkit::ICommands& block, int previous_first) {
  const bool regional = block.icom(4) == kRegionalCurve;
  if (regional == (previous_first == kRegionalCurve)) return;
  block.icom(5) = regional ? -6 : 0;
  block.icom(35) = regional ? 10 : 0;
}

}  // namespace

void menu(toolkit::ICommands& icom_block, runtime::TextRef mask) {
  set_defaults(icom_block, mask);
  for (;;) {
    draw_screen(icom_block, mask);
    int option = 0;
    for (;;) {
      console::line();
      const std::string typed = console::ask(" enter the option to change (<ret> = go)");
      runtime::Text<kMenuAnswerWidth> answer(typed);
      const char first = answer(1);
      if (first == ' ') return;
      if (first == '/') runtime::stop("", 0);
      if (!console::answer_fits(typed, kMenuAnswerWidth) ||
          !toolkit::read_integer_width_as_typed(answer.ref(), option) || option < 0) {
        console::answer_refused();
        continue;
      }
      if (option == 0) return;
      break;
    }
    const int previous_first = icom_block.icom(4);
    query(option);
    follow_first_detrending(icom_block, previous_first);
  }
}

}  // namespace kalder
