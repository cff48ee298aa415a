#include <gtest/gtest.h>

#include "run_program.hpp"

namespace {

const char* const kGeneric[10] = {"crns_raw.txt",     "crns_std.txt",     "crns_res.txt",
                                  "crns_kal.txt",     "crns_rcs.txt",     "crns_raw_err.txt",
                                  "crns_std_err.txt", "crns_res_err.txt", "crns_kal_err.txt",
                                  "crns_rcs_err.txt"};

TEST(KalderStartUp, BailingOutAtTheFirstPromptRemovesTheGenericFiles) {
  e2e::Run run("bail_first");
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, "/\n"), 0);
  EXPECT_NE(run.transcript().find("***      Program KALDER        ***"), std::string::npos);
  EXPECT_NE(run.transcript().find("MAXIMUM tree-ring chronology length:"), std::string::npos);
  EXPECT_NE(run.transcript().find(" <=== bailout ===>"), std::string::npos);
  EXPECT_TRUE(run.files().empty());
}

TEST(KalderStartUp, BailingOutAtTheSecondPromptLeavesThemEmpty) {
  e2e::Run run("bail_second");
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, "x\n/\n"), 0);
  for (const char* name : kGeneric) {
    EXPECT_TRUE(run.exists(name)) << name;
    EXPECT_EQ(run.read(name), "");
  }
}

TEST(KalderStartUp, TypedNamesMakeTheListAndTheLogFiles) {
  e2e::Run run("typed");
  // Start, type two names (the second replaced after "b"), a title, interactive mode, the same
  // commands for all, accept the menu at once, and stop before processing.
  const std::string answers =
      "\n"  // start prompt: run
      "\n"  // list prompt: type the names in
      "one.txt\n"
      "wrong.txt\n"
      "b\n"
      "two.txt\n"
      "\n"        // end of the list
      "my run\n"  // title
      "n\n"       // not batch mode
      "\n"        // same commands for all runs: y
      "0\n"       // the menu, accepted at once
      "n\n"       // do not continue
      ;
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, answers), 0);
  EXPECT_EQ(run.read("kalder_files.txt"),
            "one.txt" + std::string(53, ' ') + "\n" + "two.txt" + std::string(53, ' ') + "\n");
  EXPECT_TRUE(run.exists("one_log.txt"));
  EXPECT_TRUE(run.exists("two_log.txt"));
  EXPECT_NE(run.transcript().find("number of files to be processed:     2"), std::string::npos);
  EXPECT_NE(run.transcript().find("    2  batch command files created"), std::string::npos);
  EXPECT_FALSE(run.exists("crns_raw.txt"));  // "n" at continue removes the generic files
}

TEST(KalderStartUp, AListFileAndEndOfInputNeverLoop) {
  e2e::Run run("list_eof");
  run.write("names.txt", "a.txt\n     \nb.txt\n");
  // The list shows one name (the second line starts with five blanks); input then ends.
  int status = run.run(DENDRO_KALDER_BIN, "\nnames.txt\n");
  EXPECT_NE(run.transcript().find("names.txt"), std::string::npos);
  EXPECT_NE(run.transcript().find("number of files to be processed:     1"), std::string::npos);
  // With the input ended, the title is empty, the mode takes its default "n", the menu is
  // accepted, continue defaults to "y", and the data set is processed: a.txt is missing, so
  // the run ends through the data-set set-up.
  EXPECT_NE(run.transcript().find("data file not found:  a.txt"), std::string::npos);
  EXPECT_EQ(status, 0);
}

}  // namespace
