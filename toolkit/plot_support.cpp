/*
 * Computes a rounded axis scale for a data range, sets the PLplot data folder, and reads console
 * answers for numbers and menu options. The free-form reader stops the program when input ends
 * before a number is read, while the four-column reader gives 0 instead.
 */
#include "toolkit/plot_support.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace toolkit {

void scale(float xmin, float xmax, int npts, float& axmin, float& step, float& axmax, int& ier) {
  constexpr float kZero = 0.0f, kOne = 1.0f, kHalf = 0.5f, kTen = 10.0f;
  constexpr float kTol = 5e-6f, kBias = 1e-4f;
  constexpr int kUnits = 11;
  constexpr float kUnit[kUnits] = {1.0f, 1.2f, 1.6f, 2.0f, 2.5f, 3.0f,
                                   4.0f, 5.0f, 6.0f, 8.0f, 10.0f};
  float a = xmin;
  float b = xmax;
  ier = 1;
  if (a > b || npts < 2) return;
  ier = 0;
  const int intervals = npts - 1;

  // A negligible range is widened to start or end at zero.
  float s = std::fabs(b);
  if (b == kZero) s = kOne;
  // A relative range at or below kTol counts as negligible, and s is 1 when b is 0 so the test
  // never divides by zero. For example, 5..5 becomes 0..5 and -3..-3 becomes -3..0.
  if ((b - a) / s <= kTol) {
    if (b > kZero) {
      a = kZero;
    } else if (b == kZero) {
      b = kOne;
    } else {
      b = kZero;
    }
  }

  const float raw_step = (b - a) / static_cast<float>(intervals);
  // r is raw_step scaled into [1, 10). The first unit at least r (within kBias) is taken, and the
  // step keeps raw_step's power of ten. For 0..7 with npts 6, raw_step is 1.4, the unit is 1.6 and
  // the step is 1.6.
  float r = raw_step;
  while (r < kOne) r *= kTen;
  while (r >= kTen) r /= kTen;
  float u = kUnit[kUnits - 1];
  for (float candidate : kUnit) {
    if (r - kBias <= candidate) {
      u = candidate;
      break;
    }
  }
  step = raw_step * u / r;

  const float span = step * static_cast<float>(intervals);
  // c places the span around the data in step units, and the cast truncates toward zero, so a
  // negative c moves down one step. In the example the span is 8 and c = ((7 - 8)/1.6 + 1)/2 =
  // 0.1875, so k is 0, axmin is 0 and axmax is 8.
  const float c = ((b + a - span) / step + kOne) * kHalf;
  int k = static_cast<int>(c - kBias);
  if (c < kZero) k -= 1;
  axmin = static_cast<float>(k) * step;
  // A range on one side of zero that fits within the span is pinned to start or end at zero.
  if (a >= kZero && b <= span) axmin = kZero;
  axmax = axmin + span;
  if (b <= kZero && -a <= span) {
    axmax = kZero;
    axmin = -span;
  }
}

void set_plplot_libvar(std::string_view path) {
  std::string folder = runtime::trim_right(path);
  setenv("PLPLOT_LIB", folder.c_str(), 1);
}

}  // namespace toolkit

namespace toolkit {

namespace {

void not_a_number(std::string_view prompt) {
  runtime::console::line(std::string(13, ' ') + std::string(kNotANumber));
  runtime::console::put(std::string(prompt));
}

template <class T>
void read_free_form_value(T& value, std::string_view prompt) {
  for (;;) {
    std::string answer = runtime::console::read_line();
    bool ended = runtime::console::input_ended();
    T typed = value;
    if (runtime::read_list_text(answer, typed) == runtime::IoStatus::ok) {
      value = typed;
      return;
    }
    // Ended input with no number stops the program through runtime::stop rather than repeating the
    // prompt.
    if (ended) runtime::stop(" *** input ended before a value was typed ***", 1);
    not_a_number(prompt);
  }
}

}  // namespace

void read_free_form(float& value, std::string_view prompt) { read_free_form_value(value, prompt); }
void read_free_form(int& value, std::string_view prompt) { read_free_form_value(value, prompt); }

void read_four_columns(int& value, std::string_view prompt) {
  for (;;) {
    std::string answer = runtime::console::read_line();
    if (answer.size() > 4) answer.resize(4);
    int typed = 0;
    if (runtime::read_text(answer, "(i4)", typed) == runtime::IoStatus::ok) {
      value = typed;
      return;
    }
    if (runtime::console::input_ended()) {
      value = 0;
      return;
    }
    not_a_number(prompt);
  }
}

bool menu_option_number(std::string_view answer, int& option) {
  std::string text = runtime::trim(answer);
  if (text.empty()) return false;
  size_t digits = text[0] == '-' || text[0] == '+' ? 1 : 0;
  // The sign-alone and nine-digit limits keep std::stoi within int range.
  if (digits == text.size() || text.size() - digits > 9) return false;
  for (size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  option = std::stoi(text);
  return true;
}

}  // namespace toolkit
