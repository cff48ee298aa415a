// The printed N-year means table: rows, labels, block means and the character plot, checked
// column by column against layouts worked out by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/scratch_folder.hpp"
#include "toolkit/decadal_means.hpp"

namespace {

namespace fs = std::filesystem;
using runtime::Span1;

constexpr int kUnit = 11;

// The three series of a table: values constant within each block of n_block values, so the block
// means are the given ones.
struct Series {
  std::vector<float> msmt, fitted, indices;
};

Series blocks(int n_block, const std::vector<float>& m, const std::vector<float>& c,
              const std::vector<float>& ix, int extra = 0) {
  Series s;
  for (size_t b = 0; b < m.size(); ++b) {
    for (int i = 0; i < n_block; ++i) {
      s.msmt.push_back(m[b]);
      s.fitted.push_back(c[b]);
      s.indices.push_back(ix[b]);
    }
  }
  for (int i = 0; i < extra; ++i) {  // a last incomplete block
    s.msmt.push_back(m.back());
    s.fitted.push_back(c.back());
    s.indices.push_back(ix.back());
  }
  return s;
}

std::string rstrip(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The header records for N-year blocks.
std::vector<std::string> header(int n_block) {
  std::ostringstream title;
  title << std::string(9, ' ') << "***" << (n_block < 10 ? "  " : " ") << n_block
        << "-year means of measurements, curve fit (x), and indices ***";
  return {"",
          title.str(),
          "",
          std::string(8, ' ') + "msmt curve" + std::string(36, ' ') + "index",
          "  year means means" + std::string(36, ' ') + "means",
          ""};
}

// A table row: label in columns 2-6, means in 7-12, 13-18 and 54-59, plot columns 1-33 in
// columns 21-53 and 34-54 in 62-82. marks: (plot column, character) in drawing order.
std::string row(const std::string& label_and_means, const std::string& index_mean,
                const std::vector<std::pair<int, char>>& marks) {
  std::string line(82, ' ');
  line.replace(1, label_and_means.size(), label_and_means);
  line.replace(53, index_mean.size(), index_mean);
  for (const auto& [column, mark] : marks) {
    const int at = column <= 33 ? 20 + column : 61 + (column - 33);
    line[static_cast<size_t>(at - 1)] = mark;
  }
  return rstrip(line);
}

class Pltdec1 : public ::testing::Test {
 protected:
  void SetUp() override { folder_.emplace(test_support::test_folder_name("pltdec1")); }
  void TearDown() override { folder_.reset(); }

  // Prints the table to a file and returns its records, trailing blanks dropped.
  std::vector<std::string> table(const Series& s, int first_year, int n_block, int popt = 4,
                                 int screen_flag = 0) {
    EXPECT_EQ(runtime::open_unit(kUnit, "table.txt", runtime::FileStatus::replace), 0);
    const int n = static_cast<int>(s.msmt.size());
    toolkit::pltdec1(Span1<const float>(s.msmt.data(), n), Span1<const float>(s.fitted.data(), n),
                     Span1<const float>(s.indices.data(), n), n, first_year, n_block, kUnit, popt,
                     screen_flag);
    runtime::close_unit(kUnit);
    std::ifstream in("table.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(rstrip(line));
    return lines;
  }

  std::optional<test_support::ScratchFolder> folder_;
};

// Five decades whose measurement means run 1..5 (scale step 4/32 = 0.125: columns 1, 9, 17, 25,
// 33), curve means 1..3 (columns 1, 5, 9, 13, 17) and index means 0.8..1.2 (step 0.4/20 = 0.02:
// columns 34, 39, 44, 49, 54; the index 1 at column 44).
Series five_decades(int extra = 0) {
  return blocks(10, {1, 2, 3, 4, 5}, {1, 1.5f, 2, 2.5f, 3}, {0.8f, 0.9f, 1.0f, 1.1f, 1.2f}, extra);
}

TEST_F(Pltdec1, RowsLabelledFromTheRoundedFirstYear) {
  // 1905-1954: five rows labelled 1900 to 1940, the first averaging 1905-1914.
  std::vector<std::string> want = header(10);
  want.push_back(row(" 1900  1.00  1.00", "  0.80", {{44, '|'}, {34, '0'}, {1, '0'}}));
  want.push_back(row(" 1910  2.00  1.50", "  0.90", {{44, '|'}, {39, '1'}, {9, '1'}, {5, 'x'}}));
  want.push_back(row(" 1920  3.00  2.00", "  1.00", {{44, '|'}, {44, '2'}, {17, '2'}, {9, 'x'}}));
  want.push_back(row(" 1930  4.00  2.50", "  1.10", {{44, '|'}, {49, '3'}, {25, '3'}, {13, 'x'}}));
  want.push_back(row(" 1940  5.00  3.00", "  1.20", {{44, '|'}, {54, '4'}, {33, '4'}, {17, 'x'}}));
  EXPECT_EQ(table(five_decades(), 1905, 10), want);
}

TEST_F(Pltdec1, TheLastBlockIsDroppedAtARoundEnd) {
  // 1900-1949 (r = 50 is a multiple of 10) and 1901-1950 (the last year is a multiple of 10):
  // four rows each, the means of the first four blocks.
  Series s = five_decades();
  for (int first_year : {1900, 1901}) {
    std::vector<std::string> got = table(s, first_year, 10);
    ASSERT_EQ(got.size(), header(10).size() + 4) << first_year;
    EXPECT_EQ(got[6].substr(0, 18), "  1900  1.00  1.00") << first_year;
    EXPECT_EQ(got[9].substr(0, 18), "  1930  4.00  2.50") << first_year;
  }
  // 1905-1955 with one more year: the fifth block is complete, the sixth is not taken.
  EXPECT_EQ(table(five_decades(1), 1905, 10).size(), header(10).size() + 5);
}

TEST_F(Pltdec1, IndexOneOutsideThePlotIsNotDrawn) {
  // 1952-1961 in 5-year blocks: rows 1950 and 1955. Index means 1.5 and 2.5 (step 0.05): the
  // index 1 falls at column 24, inside the line but left of the index plot; with 3.0 and 4.0 it
  // falls before column 1 and is not drawn.
  Series inside = blocks(5, {2, 4}, {2, 4}, {1.5f, 2.5f});
  std::vector<std::string> got = table(inside, 1952, 5);
  std::vector<std::string> want = header(5);
  want.push_back(row(" 1950  2.00  2.00", "  1.50", {{24, '|'}, {34, '5'}, {1, '5'}}));
  want.push_back(row(" 1955  4.00  4.00", "  2.50", {{24, '|'}, {54, '5'}, {33, '5'}}));
  EXPECT_EQ(got, want);

  Series outside = blocks(5, {2, 4}, {2, 4}, {3.0f, 4.0f});
  want = header(5);
  want.push_back(row(" 1950  2.00  2.00", "  3.00", {{34, '5'}, {1, '5'}}));
  want.push_back(row(" 1955  4.00  4.00", "  4.00", {{54, '5'}, {33, '5'}}));
  EXPECT_EQ(table(outside, 1952, 5), want);
}

TEST_F(Pltdec1, ASingleRowOrEqualMeansStandAtTheStartOfTheirScale) {
  // 1905-1916 with N = 10: one row. Measurement 2 and curve 1 still span a scale (columns 33
  // and 1); the single index mean has a scale without width: column 34, and the "|" only where
  // the index means are exactly 1 (then under the digit).
  std::vector<std::string> want = header(10);
  want.push_back(row(" 1900  2.00  1.00", "  1.30", {{34, '0'}, {33, '0'}, {1, 'x'}}));
  EXPECT_EQ(table(blocks(10, {2}, {1}, {1.3f}, 2), 1905, 10), want);

  // Three rows of equal means everywhere.
  want = header(10);
  for (const char* label : {" 1900", " 1910", " 1920"}) {
    const char digit = label[3];
    want.push_back(row(std::string(label) + "  1.00  1.00", "  1.00", {{34, digit}, {1, digit}}));
  }
  EXPECT_EQ(table(blocks(10, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}), 1905, 10), want);
}

TEST_F(Pltdec1, PrintoutLevelAndScreenFlagChooseTheDestination) {
  Series s = five_decades();
  EXPECT_TRUE(table(s, 1905, 10, 5, 0).empty());  // nothing at all, not even the header

  test_support::ConsoleScript console;
  EXPECT_TRUE(table(s, 1905, 10, 5, 2).empty());
  std::istringstream printed(console.transcript());
  std::vector<std::string> lines;
  for (std::string line; std::getline(printed, line);) lines.push_back(rstrip(line));
  ASSERT_EQ(lines.size(), header(10).size() + 5);
  EXPECT_EQ(lines[1], header(10)[1]);
  EXPECT_EQ(lines[6].substr(0, 18), "  1900  1.00  1.00");
}

}  // namespace
