// The example data set in thousandths of a millimetre, as a lab's tool writes it: every ring of
// examples/ex1.txt times 10 and each stop marker 999 written as -9999, with rings of 0.999 mm
// (the number 999) put in where asked.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kalder_data_sets.hpp"
#include "tests/support/scratch_folder.hpp"

namespace e2e {

// The rings put in as 999, by series and year: mid-line, the last field of a full line (SAA02A's
// next line holds only its stop marker), a series' first ring and the ring before the stop marker.
inline const std::vector<std::pair<std::string, int>>& rings_of_999() {
  static const std::vector<std::pair<std::string, int>> rings = {
      {"SAA01B", 1713}, {"SAA02A", 1999}, {"SAA02A", 1668}, {"SAA01A", 1970}};
  return rings;
}

inline std::vector<std::string> example_lines() {
  return lines_of(test_support::ScratchFolder::read(std::filesystem::path(DENDRO_SOURCE_DIR) /
                                                    "examples" / "ex1.txt"));
}

// The example's lines in thousandths, with 999 at the rings named. The three title lines stay.
inline std::vector<std::string> thousandths_lines(
    const std::vector<std::pair<std::string, int>>& rings = {}) {
  std::vector<std::string> lines = example_lines();
  std::set<std::pair<std::string, int>> wanted(rings.begin(), rings.end());
  for (size_t k = 3; k < lines.size(); ++k) {
    std::string& line = lines[k];
    const std::string id = line.substr(0, 6);
    const int year = std::stoi(line.substr(8, 4));
    std::string out = line.substr(0, 12);
    for (size_t at = 12; at < line.size(); at += 6) {
      const int v = std::stoi(line.substr(at, 6));
      const int ring_year = year + static_cast<int>((at - 12) / 6);
      int written = v == 999 ? -9999 : 10 * v;
      if (v != 999 && wanted.erase({id, ring_year}) == 1) written = 999;
      const std::string field = std::to_string(written);
      out += std::string(6 - field.size(), ' ') + field;
    }
    line = out;
  }
  EXPECT_TRUE(wanted.empty()) << "a ring asked for is not in the example";
  return lines;
}

inline std::string text_of(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The series of the example as its hundredths file gives them: identifier, first and last year.
struct Span {
  std::string id;
  int first = 0;
  int last = 0;
};
inline std::vector<Span> example_spans() {
  std::vector<Span> spans;
  bool open = false;
  for (const std::string& line : example_lines()) {
    if (line.size() < 18 || line.substr(0, 3) != "SAA" || line.substr(3, 1) == " ") continue;
    const int year = std::stoi(line.substr(8, 4));
    if (!open) spans.push_back({line.substr(0, 6), year, year});
    open = true;
    for (size_t at = 12; at < line.size(); at += 6) {
      if (std::stoi(line.substr(at, 6)) == 999) {
        open = false;
        break;
      }
      spans.back().last = year + static_cast<int>((at - 12) / 6);
    }
  }
  return spans;
}

// A series file written by a program (a title line, then lines of the writer's ring-width layout
// with a kind tag on full lines) as the data lines in columns 1-72, trailing blanks cut.
inline std::vector<std::string> written_data_lines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : lines_of(text)) {
    if (line.substr(0, 3) != "SAA" || line.substr(3, 1) == " ") continue;
    std::string data = line.substr(0, 72);
    data.erase(data.find_last_not_of(' ') + 1);
    out.push_back(data);
  }
  return out;
}

// What a writer gives back for the thousandths lines: the same lines, but a ring of 0.999 mm is
// written as 1000, since 999 would read back as the hundredths stop marker.
inline std::vector<std::string> as_written(std::vector<std::string> lines) {
  lines.erase(lines.begin(), lines.begin() + 3);
  for (std::string& line : lines) {
    for (size_t at = 12; at < line.size(); at += 6) {
      if (line.substr(at, 6) == "   999") line.replace(at, 6, "  1000");
    }
  }
  return lines;
}

}  // namespace e2e
