// Hand-made data sets and log files for whole runs of kalder, and small readers of what a run
// leaves behind.
#pragma once

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.hpp"
#include "tests/support/data_sets.hpp"

namespace e2e {

// The ten run-wide chronology files of a kalder run.
inline constexpr const char* kGenericFiles[10] = {
    "crns_raw.txt",     "crns_std.txt",     "crns_res.txt",     "crns_kal.txt",
    "crns_rcs.txt",     "crns_raw_err.txt", "crns_std_err.txt", "crns_res_err.txt",
    "crns_kal_err.txt", "crns_rcs_err.txt"};

// A series of ring widths in hundredths of a millimetre that alternates between `odd` in odd years
// and `even` in even years: its mean, its horizontal-line indices and the mean chronologies of
// such series can be worked out by hand.
inline std::vector<int> alternating(int first, int last, int odd, int even) {
  std::vector<int> values;
  for (int year = first; year <= last; ++year) values.push_back(year % 2 != 0 ? odd : even);
  return values;
}

struct AlternatingSeries {
  const char* id;
  int first;
  int last;
  int odd;
  int even;
};

// The "oakhill" data set: one site, trees 01 and 02, three series of 1901-1940 in all.
inline const std::vector<AlternatingSeries>& oakhill_series() {
  static const std::vector<AlternatingSeries> series = {
      {"ABC01A", 1901, 1940, 100, 300},
      {"ABC01B", 1905, 1940, 200, 400},
      {"ABC02A", 1901, 1930, 150, 250},
  };
  return series;
}

inline std::string oakhill_file() {
  std::string text =
      "ABC    1 Hand-made alternating widths\n"
      "ABC    2 three series of one site\n"
      "ABC    3 hundredths of a millimetre\n";
  for (const AlternatingSeries& s : oakhill_series()) {
    text += test_support::tucson_rings(s.id, s.first, alternating(s.first, s.last, s.odd, s.even));
  }
  return text;
}

// The "pinegap" data set: three series of irregular widths without title or header lines; the
// first has two missing years (1915 and 1916, written as -1).
inline std::string pinegap_file() {
  auto wave = [](int first, int last, double base, double amplitude, double phase) {
    std::vector<int> values;
    for (int year = first; year <= last; ++year) {
      const double t = year - 1900;
      values.push_back(static_cast<int>(base + amplitude * std::sin(0.9 * t + phase) +
                                        20.0 * std::cos(0.37 * t)));
    }
    return values;
  };
  std::vector<int> a = wave(1901, 1940, 200, 60, 0.0);
  a[14] = -1;
  a[15] = -1;
  return test_support::tucson_rings("PIN01A", 1901, a) +
         test_support::tucson_rings("PIN01B", 1905, wave(1905, 1940, 250, 70, 0.3)) +
         test_support::tucson_rings("PIN02A", 1901, wave(1901, 1930, 180, 50, 0.6));
}

// Three series of 220 rings, 20 wide ones and 200 narrow ones: the straight line through their
// regional curve runs below zero before the last age (about 36 - 0.65 (a - 110)).
inline std::string steep_file() {
  std::string text = "STP    1 Wide young rings, narrow old ones\n";
  for (int k = 1; k <= 3; ++k) {
    const std::string id = "STP0" + std::to_string(k) + "A  ";
    const int first = 1700 + 10 * k;
    for (int year = first; year < first + 220;) {
      std::string line = id + std::to_string(year);
      const int decade_end = (year / 10) * 10 + 9;
      for (; year <= decade_end && year < first + 220; ++year) {
        const std::string value = std::to_string(year - first < 20 ? 300 : 10);
        line += std::string(6 - value.size(), ' ') + value;
      }
      text += line + "\n";
    }
    // The last decade is full: the stop marker stands on a line of its own, for the next year.
    text += id + std::to_string(first + 220) + "   999\n";
  }
  return text;
}

// A log file: its title line and the 23 option lines, each with the values of one option read
// free-form and a label behind them. `changes` replaces the values of option lines by number.
inline std::string log_file(const std::string& data_file,
                            const std::map<int, std::string>& changes) {
  std::map<int, std::string> lines = {
      {1, "1"},  {2, "-9 0"}, {3, "0 0"},       {4, "-6 50 0"},  {5, "0 0 0"}, {6, "1"},
      {7, "0"},  {8, "1"},    {9, "0 0 0"},     {10, "0 0"},     {11, "0"},    {12, "2 0 0 0"},
      {13, "1"}, {14, "0 0"}, {15, "SSSTTCC "}, {16, "50 25 0"}, {17, "2"},    {18, "0"},
      {19, "0"}, {20, "0 0"}, {21, "0"},        {22, "0"},       {23, "0"}};
  for (const auto& [k, v] : changes) lines[k] = v;
  std::string text = "data file #  1  --  " + data_file + "\n";
  for (int k = 1; k <= 23; ++k) {
    std::string line = lines[k];
    line.resize(19, ' ');
    text += line + "!option " + std::to_string(k) + "\n";
  }
  return text;
}

// The answers that start a batch run of the data files listed in `list`.
inline std::string batch_answers(const std::string& list) {
  return "\n" + list + "\nbatch run\ny\n";
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline int count_of(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// The line of a general output file that holds the text, or -1.
inline int line_holding(const std::vector<std::string>& lines, const std::string& text) {
  for (size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].find(text) != std::string::npos) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace e2e
