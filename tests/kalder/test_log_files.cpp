#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue_script.hpp"
#include "folder.hpp"
#include "kalder/log_files.hpp"
#include "kalder/options_menu.hpp"
#include "runtime/io.hpp"
#include "toolkit/blocks.hpp"

namespace {

using kalder_test::Folder;
using kalder_test::Script;
using toolkit::icom;

// The default option block as the run time menu leaves it when accepted at once.
void set_defaults() {
  toolkit::reset_blocks();
  Script script({"0"});
  kalder::menu(toolkit::icommands, toolkit::commands.mask());
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Writes a log file of the current block and reads it back into a cleared block.
int round_trip(const std::string& name = "site1_log.txt") {
  runtime::open_unit(kalder::kLogUnit, name, runtime::FileStatus::replace);
  runtime::write(kalder::kLogUnit, "(a,i3,a,a)", "data file #", 1, "  --  ",
                 runtime::Text<60>("site1.txt"));
  kalder::wlf(toolkit::icommands.words, toolkit::commands.mask().view(), kalder::kLogUnit);
  runtime::close_unit(kalder::kLogUnit);
  toolkit::icommands.reset();
  toolkit::commands.mask().fill(' ');
  runtime::open_unit(kalder::kLogUnit, name, runtime::FileStatus::old_file);
  int status = -1;
  Script script({});
  kalder::batch(status, 0, "site1.txt");
  runtime::close_unit(kalder::kLogUnit);
  return status;
}

TEST(LogFiles, DefaultLinesHaveTheDocumentedLayout) {
  Folder folder("log_layout");
  set_defaults();
  runtime::open_unit(kalder::kLogUnit, "x_log.txt", runtime::FileStatus::replace);
  kalder::wlf(toolkit::icommands.words, toolkit::commands.mask().view(), kalder::kLogUnit);
  runtime::close_unit(kalder::kLogUnit);
  std::vector<std::string> lines = lines_of(Folder::read("x_log.txt"));
  ASSERT_EQ(lines.size(), 23u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.size(), 69u) << line;
    EXPECT_EQ(line[19], '!') << line;
  }
  // First detrending: -6 in 1-2, 50 in 8-9, 0 in 14, "1st-" in label characters 2-5.
  EXPECT_EQ(lines[3].substr(0, 19), "-6     50    0     ");
  EXPECT_EQ(lines[3].substr(20, 4), "1st-");
  EXPECT_EQ(lines[4].substr(20, 4), "2nd-");
  // The mask line.
  EXPECT_EQ(lines[14].substr(0, 8), "SSSTTCC ");
}

TEST(LogFiles, WhatIsWrittenIsReadBackExactly) {
  Folder folder("log_round_trip");
  set_defaults();
  // Values that fill their whole fields must still read back apart. (A five-digit bootstrap
  // stiffness is read only while the limits are off: with them on it is beyond the store's years.)
  icom(12) = -100;
  icom(72) = 0;
  icom(102) = 12345;
  icom(42) = 1;
  icom(4) = -3;
  icom(34) = 7;
  icom(20) = 2;
  icom(50) = 10;
  icom(80) = 25;
  icom(110) = 2;
  icom(140) = 1;
  toolkit::commands.mask().assign("SSTTTCC ");
  const std::array<int, 151> written = toolkit::icommands.words;
  ASSERT_EQ(round_trip(), 0);
  for (int k = 1; k <= 150; ++k) {
    if (k == 15) continue;  // the mask option's word is set to 0 by the reader
    EXPECT_EQ(toolkit::icommands.words[static_cast<size_t>(k - 1)],
              written[static_cast<size_t>(k - 1)])
        << "word " << k;
  }
  EXPECT_EQ(toolkit::commands.mask().view(), "SSTTTCC ");
}

struct BadLine {
  int line;          // 1-based line of the file to replace
  std::string text;  // its new text
  int status;        // the option batch reports
};

// Reads back a default log file with some of its lines replaced (line 1 is the title, line k + 1
// option k's line); returns the batch status and the transcript.
std::pair<int, std::string> read_edited(const std::vector<std::pair<int, std::string>>& edits) {
  set_defaults();
  runtime::open_unit(kalder::kLogUnit, "bad_log.txt", runtime::FileStatus::replace);
  runtime::write(kalder::kLogUnit, "(a)", "data file #  1  --  bad.txt");
  kalder::wlf(toolkit::icommands.words, toolkit::commands.mask().view(), kalder::kLogUnit);
  runtime::close_unit(kalder::kLogUnit);
  std::vector<std::string> lines = lines_of(Folder::read("bad_log.txt"));
  for (const auto& [number, text] : edits) lines[static_cast<size_t>(number - 1)] = text;
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  Folder::write("bad_log.txt", text);
  runtime::open_unit(kalder::kLogUnit, "bad_log.txt", runtime::FileStatus::old_file);
  int status = 0;
  Script script({});
  kalder::batch(status, 0, "bad.txt");
  runtime::close_unit(kalder::kLogUnit);
  return {status, script.transcript()};
}

constexpr const char* kReadError = "*** error reading batch commands. re-run the";

TEST(LogFiles, ReaderRefusesWhatTheChecksRefuse) {
  Folder folder("log_checks");
  const BadLine cases[] = {
      {18, "5         !printout", 17},   // printout option 5
      {2, "7         !data type", 1},    // data type 7
      {13, "3   0   20   0!mean", 12},   // mean chronology 3
      {10, "1     x     0     !ar", 9},  // a token that is no integer
      {12, "-2        !ar", 11},         // below -1
      {10, "1     4     0     !ar", 9},  // second value above 3
      {13, "1   2   20   0!mean", 12},   // bootstrap flag 2
      {13, "1   0   20   2!mean", 12},   // fourth value 2
  };
  for (const BadLine& c : cases) {
    const auto [status, transcript] = read_edited({{c.line, c.text}});
    EXPECT_EQ(status, c.status) << c.text;
    EXPECT_NE(transcript.find(kReadError), std::string::npos) << c.text;
  }
}

TEST(LogFiles, ValuesTheDialogueRefusesAreRefusedFromTheFileWithTheirLine) {
  // What the option's questions refuse, or what its use cannot hold: curve codes that fit no
  // curve or not the six columns of the batch detail file, stiffnesses and smoother widths
  // beyond the store's 5001 years, a bootstrap spline below 5 years, stabilization codes beyond
  // the curve codes' range, common period years beyond those of the data readers.
  Folder folder("log_limits");
  const BadLine refused[] = {
      {5, "-8 0 0", 4},          {5, "1000000 0 0", 4},    {5, "-100000 0 0", 4},
      {5, "-6 2147483647 0", 4}, {5, "-6 5002 0", 4},      {5, "-5 10 0", 4},
      {5, "-4 5002 0", 4},       {6, "1000000000 0 0", 5}, {6, "-2 0 0", 5},
      {6, "-7 0 0", 5},          {6, "-6 4 0", 5},         {6, "-6 5002 0", 5},
      {13, "2 1 0 0", 12},       {13, "2 1 4 0", 12},      {13, "2 1 5002 0", 12},
      {14, "1000000", 13},       {14, "-100000", 13},      {15, "0 100000000", 14},
      {15, "-10000000 0", 14},
  };
  for (const BadLine& c : refused) {
    const auto [status, transcript] = read_edited({{c.line, c.text}});
    EXPECT_EQ(status, c.status) << c.text;
    EXPECT_NE(transcript.find(kReadError), std::string::npos) << c.text;
    EXPECT_NE(transcript.find(" *** value out of range on line " + std::to_string(c.line) +
                              " of the log file: " + c.text + "\n"),
              std::string::npos)
        << transcript;
  }
  // The greatest and least values each takes, and values a question does not look at.
  const BadLine taken[] = {
      {5, "999999 0 0", 0},       {5, "-99999 0 0", 0},       {5, "-6 5001 0", 0},
      {5, "-6 -40 0", 0},         {5, "-5 9 0", 0},           {5, "-4 5001 0", 0},
      {6, "-6 5 0", 0},           {6, "-5 12 0", 0},          {6, "-1 0 0", 0},
      {13, "2 1 5 0", 0},         {13, "2 1 5001 0", 0},      {13, "2 0 0 0", 0},
      {14, "999999", 0},          {14, "-99999", 0},          {15, "-9999999 99999999", 0},
      {17, "2147483647 25 0", 0}, {17, "3 -2147483648 0", 0},
  };
  for (const BadLine& c : taken) {
    const auto [status, transcript] = read_edited({{c.line, c.text}});
    EXPECT_EQ(status, 0) << c.text;
    EXPECT_EQ(transcript.find(kReadError), std::string::npos) << c.text;
  }
}

TEST(LogFiles, ReleaseWindowsHaveTheirLowerBoundsOnlyWithReleaseDetection) {
  Folder folder("log_release");
  const struct {
    const char* release;  // option 20's line
    const char* value;    // the line of option 21, 22 or 23
    int line;
    bool refused;
  } cases[] = {
      {"2     0", "3", 22, true},  {"1     0", "3", 22, false},  {"3     0", "51", 22, true},
      {"1     0", "51", 22, true}, {"2     0", "4", 23, true},   {"2     0", "201", 23, true},
      {"2     0", "-1", 24, true}, {"1     0", "-1", 24, false}, {"2     0", "6", 24, true},
  };
  for (const auto& c : cases) {
    const auto [status, transcript] = read_edited({{21, c.release}, {c.line, c.value}});
    EXPECT_EQ(status, c.refused ? 20 : 0) << c.release << " / " << c.value;
    EXPECT_EQ(transcript.find(kReadError) != std::string::npos, c.refused)
        << c.release << " / " << c.value;
  }
}

TEST(LogFiles, EndsOfFileAndTheStandDynamicsShortCut) {
  Folder folder("log_ends");
  Folder::write("empty_log.txt", "");
  runtime::open_unit(kalder::kLogUnit, "empty_log.txt", runtime::FileStatus::old_file);
  int status = 0;
  {
    Script script({});
    kalder::batch(status, 0, "empty.txt");
    EXPECT_NE(script.transcript().find("*** end-of-file reading batch commands. re-run"),
              std::string::npos);
  }
  runtime::close_unit(kalder::kLogUnit);
  EXPECT_EQ(status, 1);

  // Stand dynamics 0 and no lines after line 21: read without error, windows set to 0.
  set_defaults();
  runtime::open_unit(kalder::kLogUnit, "short_log.txt", runtime::FileStatus::replace);
  runtime::write(kalder::kLogUnit, "(a)", "data file #  1  --  short.txt");
  kalder::wlf(toolkit::icommands.words, toolkit::commands.mask().view(), kalder::kLogUnit);
  runtime::close_unit(kalder::kLogUnit);
  std::vector<std::string> lines = lines_of(Folder::read("short_log.txt"));
  lines.resize(21);
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  Folder::write("short_log.txt", text);
  icom(50) = 9;
  runtime::open_unit(kalder::kLogUnit, "short_log.txt", runtime::FileStatus::old_file);
  {
    Script script({});
    kalder::batch(status, 0, "short.txt");
  }
  runtime::close_unit(kalder::kLogUnit);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(icom(50), 0);
}

TEST(LogFiles, SmootherWidthsAreMendedOrRefused) {
  Folder folder("log_widths");
  set_defaults();
  icom(4) = -3;
  icom(34) = 8;  // even median width: lowered by one
  icom(5) = -4;
  icom(35) = -150;  // below -100: becomes -100
  ASSERT_EQ(round_trip(), 0);
  EXPECT_EQ(icom(34), 7);
  EXPECT_EQ(icom(35), -100);

  set_defaults();
  icom(4) = -4;
  icom(34) = 2;
  runtime::open_unit(kalder::kLogUnit, "w_log.txt", runtime::FileStatus::replace);
  runtime::write(kalder::kLogUnit, "(a)", "data file #  1  --  w.txt");
  kalder::wlf(toolkit::icommands.words, toolkit::commands.mask().view(), kalder::kLogUnit);
  runtime::close_unit(kalder::kLogUnit);
  runtime::open_unit(kalder::kLogUnit, "w_log.txt", runtime::FileStatus::old_file);
  int status = 0;
  Script script({});
  auto stop = Script::run([&] { kalder::batch(status, 0, "w.txt"); });
  ASSERT_TRUE(stop.has_value());
  EXPECT_EQ(stop->message, " *** lowess smoother width inadmissable");
  EXPECT_NE(stop->status, 0);
}

TEST(LogFiles, LogFileNamesDropOnlyALowerCaseTxt) {
  EXPECT_EQ(kalder::log_file_name("plot.txt    "), "plot_log.txt");
  EXPECT_EQ(kalder::log_file_name("plot.TXT"), "plot.TXT_log.txt");
  EXPECT_EQ(kalder::log_file_name("site.rwl"), "site.rwl_log.txt");
}

TEST(LogFiles, MlfMakesOneFilePerNameAndAsksOnceForTheSameCommands) {
  Folder folder("mlf");
  Folder::write("list.txt", "a.txt\nb.txt\nc.txt\n          \nd.txt\n");
  toolkit::reset_blocks();
  for (char answer : {'y', 'n'}) {
    runtime::open_unit(9, "list.txt", runtime::FileStatus::old_file);
    toolkit::commands.answer().assign(std::string(1, answer));
    // Each menu shown is accepted at once with "0".
    Script script({"0", "0", "0"});
    kalder::mlf();
    runtime::close_unit(9);
    const int menus = kalder_test::count_of(script.transcript(), "enter the option to change");
    EXPECT_EQ(menus, answer == 'y' ? 1 : 3);
    EXPECT_NE(script.transcript().find("    3  batch command files created"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists("a_log.txt"));
    EXPECT_TRUE(std::filesystem::exists("c_log.txt"));
    EXPECT_FALSE(std::filesystem::exists("d_log.txt"));
    if (answer == 'y') {
      EXPECT_EQ(Folder::read("a_log.txt").substr(80), Folder::read("c_log.txt").substr(80));
    }
  }
}

}  // namespace
