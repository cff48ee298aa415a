// The synthetic data set generator: its files are checked against the Tucson ring-width decadal
// layout by a parser written here, independent of the project's readers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

using Folder = test_support::ScratchFolder;

// Runs the generator with the arguments; returns its exit status (-1 when it did not exit).
int run_generator(const std::string& args, const fs::path& stderr_file) {
  std::string command = std::string("'") + DENDRO_MAKE_DATASET_BIN + "' " + args +
                        " >/dev/null 2>'" + stderr_file.string() + "'";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> read_lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int decade_place(int year) { return ((year % 10) + 10) % 10; }

// An integer right-justified in its field: blanks, an optional minus sign, then digits to the
// field's end.
bool field_integer(const std::string& field, int& value) {
  size_t i = field.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  size_t digits = i + (field[i] == '-' ? 1 : 0);
  if (digits == field.size()) return false;
  for (size_t j = digits; j < field.size(); ++j)
    if (field[j] < '0' || field[j] > '9') return false;
  value = std::stoi(field.substr(i));
  return true;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The identifier field as the generator writes it: site (three capitals), tree (two digits), core
// (one capital), then two blanks, which fits the site-tree-core mask "SSSTTCC ".
bool valid_identifier(const std::string& id) {
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return id.size() == 8 && upper(id[0]) && upper(id[1]) && upper(id[2]) && digit(id[3]) &&
         digit(id[4]) && upper(id[5]) && id[6] == ' ' && id[7] == ' ';
}

struct Series {
  std::string id;
  int first_year = 0;
  int last_year = 0;  // the year before the stop marker's
  std::vector<int> values;
};

// Parses a ring-width file line by line against the decadal layout, recording every departure
// as a test failure. Header lines are the lines before the first data line.
void parse_tucson(const std::vector<std::string>& lines, int& header_lines,
                  std::vector<Series>& all) {
  all.clear();
  header_lines = 0;
  bool open = false;  // a series has begun and its stop marker is not yet read
  int next_year = 0;  // the year the next line of the open series must start with
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    SCOPED_TRACE("line " + std::to_string(n + 1) + ": \"" + line + "\"");
    if (all.empty() && !open && line.size() >= 12 && !valid_identifier(line.substr(0, 8))) {
      // A header line: no reader may take it for data, so columns 9-12 hold a letter; it stays
      // short of column 80, where a "#" would start a self-describing block.
      ++header_lines;
      EXPECT_LT(line.size(), 80u);
      EXPECT_NE(line.substr(0, 6), "      ");
      std::string year_columns = line.substr(8, 4);
      EXPECT_TRUE(std::any_of(year_columns.begin(), year_columns.end(), is_letter));
      continue;
    }
    ASSERT_GE(line.size(), 18u);
    ASSERT_EQ((line.size() - 12) % 6, 0u);
    size_t items = (line.size() - 12) / 6;
    ASSERT_LE(items, 10u);
    std::string id = line.substr(0, 8);
    EXPECT_TRUE(valid_identifier(id));
    int year = 0;
    ASSERT_TRUE(field_integer(line.substr(8, 4), year));
    if (!open) {
      all.push_back(Series{id, year, 0, {}});
      open = true;
    } else {
      EXPECT_EQ(id, all.back().id);
      EXPECT_EQ(year, next_year);
      EXPECT_EQ(decade_place(year), 0);
    }
    // A line never runs past the end of its decade.
    EXPECT_LE(static_cast<int>(items), 10 - decade_place(year));
    for (size_t k = 0; k < items; ++k) {
      int value = 0;
      ASSERT_TRUE(field_integer(line.substr(12 + 6 * k, 6), value));
      if (value == 999) {
        EXPECT_EQ(k, items - 1) << "the stop marker ends its line";
        EXPECT_FALSE(all.back().values.empty()) << "a series holds at least one value";
        all.back().last_year = year + static_cast<int>(k) - 1;
        open = false;
      } else {
        EXPECT_GT(value, 0);
        all.back().values.push_back(value);
      }
    }
    if (open) {
      // A line without the marker fills its decade; the next one starts the next decade.
      EXPECT_EQ(decade_place(year) + static_cast<int>(items), 10);
      next_year = year + static_cast<int>(items);
    }
  }
  EXPECT_FALSE(open) << "the last series has no stop marker";
}

struct Case {
  const char* name;
  int series, min_length, max_length, first_year, last_year;
  unsigned seed;
};

std::string arguments(const Case& c, const fs::path& output) {
  std::ostringstream s;
  s << "--series " << c.series << " --min-length " << c.min_length << " --max-length "
    << c.max_length << " --first-year " << c.first_year << " --last-year " << c.last_year
    << " --seed " << c.seed << " --output '" << output.string() << "'";
  return s.str();
}

// The example's shape, and short series around year zero (negative decades, a series of one
// value whose marker shares its line, markers alone on a decade line).
const Case kCases[] = {
    {"example_shape", 30, 250, 340, 1661, 2000, 7},
    {"short_series_around_year_zero", 40, 1, 25, -31, 12, 3},
};

TEST(MakeDataset, FilesFollowTheDecadalLayout) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    fs::path file = folder.path() / "data.txt";
    ASSERT_EQ(run_generator(arguments(c, file), folder.path() / "stderr.txt"), 0)
        << Folder::read(folder.path() / "stderr.txt");

    int header_lines = 0;
    std::vector<Series> all;
    ASSERT_NO_FATAL_FAILURE(parse_tucson(read_lines(file), header_lines, all));
    EXPECT_EQ(header_lines, 3);
    ASSERT_EQ(static_cast<int>(all.size()), c.series);

    std::set<std::string> ids;
    std::map<std::string, int> cores_per_tree;
    for (const Series& s : all) {
      SCOPED_TRACE(s.id);
      EXPECT_EQ(static_cast<int>(s.values.size()), s.last_year - s.first_year + 1);
      EXPECT_GE(static_cast<int>(s.values.size()), c.min_length);
      EXPECT_LE(static_cast<int>(s.values.size()), c.max_length);
      EXPECT_GE(s.first_year, c.first_year);
      EXPECT_LE(s.last_year, c.last_year);
      EXPECT_TRUE(ids.insert(s.id).second) << "identifiers are unique";
      ++cores_per_tree[s.id.substr(0, 5)];
    }
    // Most trees have two cores, none more.
    int two_core_trees = 0;
    for (const auto& [tree, cores] : cores_per_tree) {
      EXPECT_LE(cores, 2) << tree;
      if (cores == 2) ++two_core_trees;
    }
    EXPECT_GT(2 * two_core_trees, static_cast<int>(cores_per_tree.size()));
  }
}

TEST(MakeDataset, SameSeedSameFileOtherSeedOtherFile) {
  Folder folder;
  Case c = kCases[0];
  fs::path first = folder.path() / "a.txt", second = folder.path() / "b.txt",
           other = folder.path() / "c.txt";
  fs::path err = folder.path() / "stderr.txt";
  ASSERT_EQ(run_generator(arguments(c, first), err), 0);
  ASSERT_EQ(run_generator(arguments(c, second), err), 0);
  c.seed += 1;
  ASSERT_EQ(run_generator(arguments(c, other), err), 0);
  EXPECT_EQ(Folder::read(first), Folder::read(second));
  EXPECT_NE(Folder::read(first), Folder::read(other));
}

// Pearson correlation of two equally long samples.
double correlation(const std::vector<double>& x, const std::vector<double>& y) {
  double mx = 0, my = 0;
  for (size_t i = 0; i < x.size(); ++i) mx += x[i], my += y[i];
  mx /= static_cast<double>(x.size());
  my /= static_cast<double>(y.size());
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

// The widths carry what makes them tree rings: a signal common to the trees (year-to-year
// changes of log widths correlate between trees; the model's spreads give about 0.39, and
// independent trees would give about 0) and a decline of width with age (the first 30 rings
// wider on average than the last 30 in nearly every series).
TEST(MakeDataset, WidthsShareASignalAndDeclineWithAge) {
  Folder folder;
  fs::path file = folder.path() / "data.txt";
  ASSERT_EQ(run_generator(arguments(kCases[0], file), folder.path() / "stderr.txt"), 0);
  int header_lines = 0;
  std::vector<Series> all;
  ASSERT_NO_FATAL_FAILURE(parse_tucson(read_lines(file), header_lines, all));
  ASSERT_EQ(all.size(), 30u);

  constexpr double kMinBetweenTreeR = 0.25;  // well below the model's 0.39, far above 0
  constexpr int kMinOverlap = 50;
  double r_sum = 0.0;
  int pairs = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = i + 1; j < all.size(); ++j) {
      const Series& a = all[i];
      const Series& b = all[j];
      if (a.id.substr(0, 5) == b.id.substr(0, 5)) continue;  // same tree
      int from = std::max(a.first_year, b.first_year) + 1;
      int to = std::min(a.last_year, b.last_year);
      if (to - from + 1 < kMinOverlap) continue;
      std::vector<double> da, db;
      for (int y = from; y <= to; ++y) {
        auto change = [y](const Series& s) {
          size_t k = static_cast<size_t>(y - s.first_year);
          return std::log(s.values[k]) - std::log(s.values[k - 1]);
        };
        da.push_back(change(a));
        db.push_back(change(b));
      }
      r_sum += correlation(da, db);
      ++pairs;
    }
  }
  ASSERT_GT(pairs, 100);
  EXPECT_GT(r_sum / pairs, kMinBetweenTreeR);

  int declining = 0;
  for (const Series& s : all) {
    double head = 0, tail = 0;
    for (size_t k = 0; k < 30; ++k) {
      head += s.values[k];
      tail += s.values[s.values.size() - 1 - k];
    }
    if (head > tail) ++declining;
  }
  EXPECT_GE(declining, 27);  // at least 90 % of the 30 series
}

TEST(MakeDataset, RefusesBadOptionsAndWritesNothing) {
  const struct {
    const char* args;
  } cases[] = {
      {"--series 0"},
      {"--min-length 10 --max-length 5"},
      {"--first-year 1900 --last-year 1950 --max-length 100"},
      {"--last-year 9999"},
      {"--seed twelve"},
      {"--colour red"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    Folder folder;
    fs::path file = folder.path() / "data.txt";
    fs::path err = folder.path() / "stderr.txt";
    EXPECT_EQ(run_generator(std::string(c.args) + " --output '" + file.string() + "'", err), 2);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_NE(Folder::read(err).find("make_dataset: "), std::string::npos);
  }
  Folder folder;
  fs::path err = folder.path() / "stderr.txt";
  EXPECT_EQ(run_generator("--series 3", err), 2);  // no output file named
  EXPECT_NE(Folder::read(err).find("no output file"), std::string::npos);
}

}  // namespace
