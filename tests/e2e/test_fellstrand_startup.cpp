// Whole runs of fellstrand up to the engine: the banner, the data file entry, the refusal of
// negative values, the summary output file of the dialogue, and a censored data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "fellstrand_data_sets.hpp"
#include "run_program.hpp"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(DENDRO_SOURCE_DIR) / "examples";

// Answers from the data file prompt to the tweaks question, which "/" answers to end the run
// before the engine: single-column layout without header lines, ratios, the given selection
// answers, radial growth left in, and the default settings.
std::string dialogue(const std::string& selection) {
  return "site.txt\n"
         "3\n"
         "0\n"
         "r\n" +
         selection +
         "\n"      // radial growth: leave in
         "\n\n\n"  // curve option 8, stiffness 50, spline end 0
         "\n"      // biweight mean
         "\n"      // window 51
         "\n"      // stabilisation 1
         "\n"      // threshold 0.0001
         "/\n";    // tweaks: stop
}

TEST(FellstrandStartUp, SlashAtTheFirstPromptEndsTheRunQuietly) {
  e2e::Run run("fs_slash");
  EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, "/\n"), 0);
  EXPECT_NE(run.transcript().find("***    Fellstrand_Single_MWRE   ***"), std::string::npos);
  EXPECT_NE(run.transcript().find("***     Max Series:  3001       ***"), std::string::npos);
  EXPECT_NE(
      run.transcript().find(" *** THE GAP-FILLED DATA FOR USING IN THIS PROGRAM. CLEVER, HUH? ***"),
      std::string::npos);
  EXPECT_NE(run.transcript().find(" Enter data file name to process (/ to exit)     ==> "),
            std::string::npos);
  EXPECT_TRUE(run.files().empty());
}

TEST(FellstrandStartUp, BlankAndMissingNamesAskAgain) {
  e2e::Run run("fs_missing");
  EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, "\n\nnothere.rwl\n\n/\n"), 0);
  EXPECT_NE(run.transcript().find("\n There was an error reading your entry.\n"
                                  " Hit return to enter a new file name or / to exit program.\n"),
            std::string::npos);
  EXPECT_NE(run.transcript().find("\n File > nothere.rwl" + std::string(14, ' ') +
                                  " < not found\n\n"
                                  " Hit return to enter a new file name or / exit program.\n"),
            std::string::npos);
  EXPECT_TRUE(run.files().empty());
}

// A data file that a result named by it would replace (a link made under the result's name) is
// refused before anything is written, and its name asked for again.
TEST(FellstrandStartUp, ADataFileThatAResultWouldReplaceIsAskedForAgain) {
  struct Case {
    std::string link;
    bool symbolic;
    std::string what;
  };
  for (const Case& c :
       {Case{"ex1_crns_col.txt", true, "the column chronology file"},
        Case{"ex1_STD_RAW_Data.txt", false, "the file of the standard measurements"}}) {
    SCOPED_TRACE(c.link);
    e2e::Run run("fs_data_file_as_result");
    run.copy_in(kExamples / "ex1.txt", "ex1.txt");
    const std::string data = run.read("ex1.txt");
    if (c.symbolic) {
      std::filesystem::create_symlink("ex1.txt", run.path() / c.link);
    } else {
      std::filesystem::create_hard_link(run.path() / "ex1.txt", run.path() / c.link);
    }
    EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, "ex1.txt\n\n/\n"), 0);
    EXPECT_NE(run.transcript().find("\n File > ex1.txt < would be written over by " + c.link +
                                    ", " + c.what +
                                    " of this run.\n"
                                    " Copy the data file under another name to process it.\n\n"
                                    " Hit return to enter a new file name or / exit program.\n"),
              std::string::npos)
        << run.transcript();
    const std::string prompt = "Enter data file name to process (/ to exit)";
    EXPECT_NE(run.transcript().find(prompt), run.transcript().rfind(prompt));
    EXPECT_EQ(run.read("ex1.txt"), data);
    EXPECT_EQ(run.files(), (std::set<std::string>{"ex1.txt", c.link}));
  }
}

TEST(FellstrandStartUp, NegativeValuesEndTheRunAbnormally) {
  e2e::Run run("fs_negative");
  run.write("neg.txt", "A\n1900\n1.0\n-999\n2.0\nB\n1900\n1.0\n1.5\n");
  EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, "neg.txt\n3\n0\n\n"), 1);
  EXPECT_NE(run.transcript().find(" Series A        has   1 missing (negative) values\n"),
            std::string::npos);
  EXPECT_NE(run.transcript().find(" Abnormal termination of Fellstrand_Version 49d1_Mac\n\n"
                                  " Hit RETURN to Quit"),
            std::string::npos);
  EXPECT_EQ(run.transcript().find("Compute Indices"), std::string::npos);
  EXPECT_TRUE(run.exists("neg_out_49d1_Mac.txt"));
}

TEST(FellstrandStartUp, TheSummaryOutputFileOfTheDialogue) {
  e2e::Run run("fs_dialogue");
  run.write("site.txt", e2e::fellstrand_single_column(3, 30, 1901, 5));
  EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, dialogue("\n")), 0);
  const std::string summary = run.read("site_out_49d1_Mac.txt");
  // The header with its fixed date, then the records of the dialogue in order.
  EXPECT_NE(summary.find("***          08/19/2019         ***"), std::string::npos);
  EXPECT_NE(summary.find(" DATA FILE TO PROCESS: site.txt"), std::string::npos);
  const std::string records =
      "\n"
      "                                 NS   IFY   ILY   NYR\n"
      " TOTAL SERIES READ IN:            3  1901  1940    40  SERIES, FIRST YEAR, LAST YEAR, "
      "TOTAL YEARS\n"
      "\n"
      " TREE-RING INDICES ARE CALCULATED AS RATIOS OF EXPECTED GROWTH\n"
      "\n"
      " ORIGINAL DATA SET              MIN   25%   MED   75%   MAX\n"
      " SEGMENT LENGTH STATISTICS:      30    30    30    30    30\n"
      " SERIES .GE. SEGMENT LENGTH:      3     3     3     3     3\n"
      "\n"
      " RADIAL GRWOTH DIFFERENCES HAVE BEEN LEFT IN THE DATA.\n"
      "\n"
      " CURVE FIT OPTION:\n"
      " AGE-DEPENDENT SPLINE SMOOTHING AND START:  OPT    8   50\n"
      "\n"
      " TUKEY ROBUST BIWEIGHT MEAN CHRONOLOGY CALCULATED:      2\n"
      " RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:    51\n";
  const size_t at = summary.find(" DATA FILE TO PROCESS:");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(summary.substr(summary.find('\n', at) + 1), records);
  EXPECT_EQ(run.files(), (std::set<std::string>{"site.txt", "site_out_49d1_Mac.txt"}));
}

TEST(FellstrandStartUp, CensoringWritesItsFileAndTheCensoredReport) {
  e2e::Run run("fs_censor");
  run.write("site.txt", e2e::fellstrand_single_column(3, 30, 1901, 5));
  // Keep the series that start on or after 1906: the second and the third.
  EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, dialogue("4\n1906\n")), 0);
  EXPECT_TRUE(run.exists("site_mnsy=1906.txt"));
  const std::string summary = run.read("site_out_49d1_Mac.txt");
  EXPECT_NE(summary.find(" DATA ARE CENSORED BY MINIMUM START YEAR:  1906\n"), std::string::npos);
  EXPECT_NE(summary.find("\n CENSORED DATA SET              MIN   25%   MED   75%   MAX\n"),
            std::string::npos);
  EXPECT_NE(run.transcript().find(" Min starting year series:        2  1906  1940    35"),
            std::string::npos);
  EXPECT_NE(run.transcript().find("File for censored data created: site_mnsy=1906.txt"),
            std::string::npos);
}

}  // namespace
