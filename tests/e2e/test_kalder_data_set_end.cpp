// Whole runs of kalder in which a data set ends before its end, whatever ends it (the end of the
// input where an answer is needed, a file of the data set that cannot be written, ...): the run
// ends there, the closing lines list the data set with its reason and every later one as not
// reached, the data set's table, chronology and error files are gone, and the run's generic
// chronology files hold nothing of it. A batch detail file kept at the end of the input ends no
// data set.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kalder_data_sets.hpp"
#include "run_program.hpp"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(DENDRO_SOURCE_DIR) / "examples";
// A data-bank set whose log asks for interactive detrending, and the log and batch detail file of
// an interactive run of it that refitted its first series.
const std::filesystem::path kInputEnd =
    std::filesystem::path(DENDRO_SOURCE_DIR) / "tests/e2e/fixtures/input_end";

std::string example_text() { return test_support::ScratchFolder::read(kExamples / "ex1.txt"); }

// The example with two decade lines of its first series swapped: line 5 holds SAA01A 1720 where
// SAA01A 1710 belongs.
std::string swapped_example() {
  std::vector<std::string> lines = e2e::lines_of(example_text());
  std::swap(lines[4], lines[5]);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The example's log file for another data file.
std::string example_log_for(const std::string& data_file) {
  std::string log = test_support::ScratchFolder::read(kExamples / "ex1_log.txt");
  log.replace(log.find("ex1.txt"), 7, data_file);
  return log;
}

// Regional curve standardization by a straight line (option 5 code 4) with the curve dialogue
// on and arithmetic means without stabilisation.
std::string steep_log() {
  return e2e::log_file("steep.txt",
                       {{4, "-2 0 0"}, {5, "4 0 0"}, {7, "2"}, {12, "1 0 0 0"}, {13, "0"}});
}

// What an early end leaves of the data set `ended` (its name without ".txt"): its general output
// file says why it was not processed; once it was past its set-up its table, chronology and error
// files are gone.
void expect_files_of_ended(const e2e::Run& run, const std::string& ended, const std::string& reason,
                           bool past_set_up) {
  ASSERT_TRUE(run.exists(ended + "_out.txt"));
  EXPECT_NE(run.read(ended + "_out.txt").find("\n *** data set not processed: " + reason + "\n"),
            std::string::npos);
  for (const std::string suffix : {"_tabs.txt", "_crns.txt", "_errs.txt"}) {
    EXPECT_EQ(run.exists(ended + suffix), !past_set_up) << ended + suffix;
  }
}

// The generic chronology files hold the chronologies of the data set `processed` alone: each is a
// piece of that data set's own chronology or error file, and its raw and standard chronologies
// are there.
void expect_generic_files_of(const e2e::Run& run, const std::string& processed) {
  const std::string crns = run.read(processed + "_crns.txt");
  const std::string errs = run.read(processed + "_errs.txt");
  for (int k = 0; k < 10; ++k) {
    const std::string name = e2e::kGenericFiles[k];
    ASSERT_TRUE(run.exists(name)) << name;
    EXPECT_NE((k < 5 ? crns : errs).find(run.read(name)), std::string::npos) << name;
  }
  EXPECT_NE(run.read("crns_raw.txt").find(" raw\n"), std::string::npos);
  EXPECT_NE(run.read("crns_std.txt").find(" std\n"), std::string::npos);
}

// The case of the report: a file with two decade lines swapped, listed before the example. The
// refusal is said, the run ends with the refused data set and the example listed, and no file of
// the run holds a chronology of either.
TEST(KalderDataSetEnd, ARefusedRecordEndsTheRunWithTheDataSetsListed) {
  e2e::Run run("refused_record");
  run.write("swapped.txt", swapped_example());
  run.write("swapped_log.txt", example_log_for("swapped.txt"));
  run.copy_in(kExamples / "ex1.txt", "ex1.txt");
  run.copy_in(kExamples / "ex1_log.txt", "ex1_log.txt");
  run.write("files.txt", "swapped.txt\nex1.txt\n");
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 1) << run.transcript();
  const std::string transcript = run.transcript();
  EXPECT_NE(transcript.find(" *** swapped.txt, line 5: series SAA01A: expected "),
            std::string::npos)
      << transcript;
  EXPECT_NE(transcript.find("\n *** data sets not processed:\n"
                            " ***   swapped.txt: series file refused at line 5\n"
                            " ***   ex1.txt: not reached\n"),
            std::string::npos)
      << transcript;
  expect_files_of_ended(run, "swapped", "series file refused at line 5", true);
  EXPECT_NE(run.read("swapped_out.txt").find(" *** swapped.txt, line 5: series SAA01A: expected "),
            std::string::npos);
  // With no data set processed the run keeps no generic chronology file, and the example was
  // never started.
  for (const char* name : e2e::kGenericFiles) EXPECT_FALSE(run.exists(name)) << name;
  EXPECT_FALSE(run.exists("ex1_out.txt"));
}

// Every cause of an early end inside a data set takes the same road. Each run processes the
// oakhill data set, ends at the next one and never reaches late.txt.
TEST(KalderDataSetEnd, EveryEarlyEndListsTheDataSetsAndLeavesNoChronologyOfIt) {
  struct Case {
    std::string what;
    std::map<std::string, std::string> files;  // besides oak.txt and its log file
    std::string answers;                       // after the list name
    int status;
    std::string said;  // a line of the transcript before the closing list
    std::string reason;
    bool past_set_up;
  };
  const std::string batch = "batch run\ny\n";
  // Interactive: one set of options for all (regional curves), then the pith offset file
  // question of each data set: none for oakhill, p.txt for the next.
  const std::string pith_question = "rcs run\nn\ny\n4\n-2\n\n\n\n0\n";
  const std::string interactive = pith_question + "p.txt\n\n\n\n\n\n\n\n\n";
  const std::vector<Case> cases = {
      {"a record out of place",
       {{"bad.txt", swapped_example()}, {"bad_log.txt", example_log_for("bad.txt")}},
       batch,
       1,
       " *** bad.txt, line 5: series SAA01A: expected ",
       "series file refused at line 5",
       true},
      {"a negative regional curve kept",
       {{"bad.txt", e2e::steep_file()}, {"bad_log.txt", steep_log()}},
       batch + "\n\nn\nn\ny\n",
       1,
       "\n okay, hasta la vista, baby!\n\n *** negative growth curve value ***\n",
       "negative growth curve value",
       true},
      {"\"/\" at the stiffness question",
       {{"bad.txt", e2e::steep_file()}, {"bad_log.txt", steep_log()}},
       batch + "\n\nn\ny\n-6\n/\n",
       0,
       " a default of 10 years or enter you own.",
       "left at the stiffness question",
       true},
      {"a file without series",
       {{"bad.txt", "XYZ    1 only a title\n"}, {"bad_log.txt", e2e::log_file("bad.txt", {})}},
       batch,
       1,
       "\n *** nc .le. 0 after reading tree-ring data\n",
       "no series read",
       true},
      {"a log file value out of range",
       {{"bad.txt", e2e::oakhill_file()},
        {"bad_log.txt", e2e::log_file("bad.txt", {{4, "-3 2 0"}})}},
       batch,
       1,
       "\n *** median filter width inadmissable\n",
       "log file cannot be read",
       false},
      {"a pith offset count that does not match the series",
       {{"bad.txt", e2e::oakhill_file()}, {"p.txt", "5\n2\n"}},
       interactive,
       1,
       "\n *** pith offset values read .ne. number of series. oops!\n",
       "pith offset count does not match the series",
       true},
      {"a negative pith offset",
       {{"bad.txt", e2e::oakhill_file()}, {"p.txt", "5\n-2\n10\n"}},
       interactive,
       1,
       " *** rcs pith offsets refused ***\n",
       "pith offsets refused",
       true},
      // The input ends where the file name is asked for again: no file would drop what was asked.
      {"a pith offset file not found, then the end of input",
       {{"bad.txt", e2e::oakhill_file()}},
       pith_question + "missing.txt\n",
       1,
       "\n *** error opening rcs pith offset file: missing.txt\n\n open rcs pith offset file:\n"
       " file name (/ to exit, 0 = none)            ==> \n"
       " *** input ended without an admissible answer ***\n",
       "input ended without an admissible answer",
       true},
      {"the data file given as the pith offset file, then the end of input",
       {{"bad.txt", e2e::oakhill_file()}},
       pith_question + "bad.txt\n",
       1,
       " *** bad.txt is a data file, read by this run: give the pith offsets in another file ***\n",
       "input ended without an admissible answer",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Run run("data_set_end");
    run.write("oak.txt", e2e::oakhill_file());
    run.write("oak_log.txt", e2e::log_file("oak.txt", {}));
    for (const auto& [name, text] : c.files) run.write(name, text);
    run.write("list.txt", "oak.txt\nbad.txt\nlate.txt\n");
    EXPECT_EQ(run.run(DENDRO_KALDER_BIN, "\nlist.txt\n" + c.answers), c.status) << run.transcript();
    const std::string transcript = run.transcript();
    const std::string closing = "\n *** data sets not processed:\n ***   bad.txt: " + c.reason +
                                "\n ***   late.txt: not reached\n\n |====== as Zef";
    const size_t said = transcript.find(c.said);
    EXPECT_NE(said, std::string::npos) << transcript;
    EXPECT_LT(said, transcript.find(closing)) << transcript;
    EXPECT_TRUE(run.exists("oak_crns.txt")) << "the data set before keeps its files";
    expect_files_of_ended(run, "bad", c.reason, c.past_set_up);
    if (c.past_set_up) {
      expect_generic_files_of(run, "oak");
    } else {
      // A data set that ends at its set-up does not count: with one data set processed the run
      // keeps no generic chronology file.
      for (const char* name : e2e::kGenericFiles) EXPECT_FALSE(run.exists(name)) << name;
    }
    EXPECT_FALSE(run.exists("late_out.txt"));
  }
}

// The example, and a copy of it named `copy` with its own log file (with `log_line_10` in place of
// the tenth line when it is given).
void example_pair(const e2e::Run& run, const std::string& copy, const std::string& log_line_10) {
  run.copy_in(kExamples / "ex1.txt", "ex1.txt");
  run.copy_in(kExamples / "ex1_log.txt", "ex1_log.txt");
  run.copy_in(kExamples / "ex1.txt", copy);
  std::vector<std::string> log = e2e::lines_of(example_log_for(copy));
  if (!log_line_10.empty()) log[9] = log_line_10;
  std::string text;
  for (const std::string& line : log) text += line + "\n";
  run.write(copy.substr(0, copy.size() - 4) + "_log.txt", text);
}

// The input ends inside a batch data set whose log asks for interactive detrending, at a question
// that has no default, after a refused answer, where an empty answer would go back, or at a plot's
// value prompt: that data set ends on the one early-end path, after the example was processed and
// before the last data set was reached.
TEST(KalderDataSetEnd, TheEndOfInputInsideADataSetEndsItLikeAnyEarlyEnd) {
  struct Case {
    std::string what;
    std::string answers;  // after the batch answers
    std::string said;
  };
  const std::vector<Case> cases = {
      // The first series' plot menu, a new curve, the lowess smoother, and no window.
      {"the window of a refit", "\ny\n-4\n",
       "==> \n *** input ended without an admissible answer ***\n"},
      // Refused at "change curve fit?": its default would keep the fit the user meant to change.
      {"a refused answer at the refit question", "\nx\n",
       "==> \n *** input ended without an admissible answer ***\n"},
      // The new option's empty answer goes back to the fit in use.
      {"the new option of a refit", "\ny\n",
       " enter new option (h for help)              ==> \n"
       " *** input ended without an admissible answer ***\n"},
      {"a plot's value prompt", "8\n", " *** input ended before a value was typed ***\n"},
  };
  const std::string reason = "input ended without an admissible answer";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Run run("input_end_in_data_set");
    run.copy_in(kExamples / "ex1.txt", "ex1.txt");
    run.copy_in(kExamples / "ex1_log.txt", "ex1_log.txt");
    run.copy_in(kInputEnd / "wa082.rwl", "wa082.rwl");
    run.copy_in(kInputEnd / "wa082.rwl_log.txt", "wa082.rwl_log.txt");
    run.write("files.txt", "ex1.txt\nwa082.rwl\nco021.rwl\n");
    EXPECT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt") + c.answers), 1);
    const std::string transcript = run.transcript();
    const size_t said = transcript.find(c.said);
    EXPECT_NE(said, std::string::npos) << transcript;
    EXPECT_LT(said, transcript.find("\n *** data sets not processed:\n ***   wa082.rwl: " + reason +
                                    "\n ***   co021.rwl: not reached\n\n |====== as Zef"))
        << transcript;
    expect_files_of_ended(run, "wa082.rwl", reason, true);
    expect_generic_files_of(run, "ex1");
    EXPECT_FALSE(run.exists("co021.rwl_out.txt"));
  }
}

// A batch run from the log and batch detail file of an interactive run, its answers ending after
// the batch question: the data set finishes on the defaults, its batch detail file is kept as the
// interactive run wrote it, with the reason said, and the run goes on with the next data set.
TEST(KalderDataSetEnd, ABatchDetailFileIsKeptAtTheEndOfInputAndTheRunGoesOn) {
  e2e::Run run("input_end_detail_kept");
  run.copy_in(kInputEnd / "wa082.rwl", "wa082.rwl");
  run.copy_in(kInputEnd / "refit_wa082.rwl_log.txt", "wa082.rwl_log.txt");
  run.copy_in(kInputEnd / "refit_wa082.rwl_detail.txt", "wa082.rwl_detail.txt");
  run.copy_in(kExamples / "ex1.txt", "ex1.txt");
  run.copy_in(kExamples / "ex1_log.txt", "ex1_log.txt");
  run.write("files.txt", "wa082.rwl\nex1.txt\n");
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 1);
  const std::string transcript = run.transcript();
  const std::string kept =
      "\n *** input ended: wa082.rwl_detail.txt is kept as it was, not written over ***\n";
  const size_t said = transcript.find(kept);
  ASSERT_NE(said, std::string::npos) << transcript;
  EXPECT_LT(said, transcript.find(" batch detail file saved: ex1_detail.txt")) << transcript;
  EXPECT_EQ(transcript.find("data sets not processed"), std::string::npos) << transcript;
  EXPECT_EQ(run.read("wa082.rwl_detail.txt"),
            test_support::ScratchFolder::read(kInputEnd / "refit_wa082.rwl_detail.txt"));
  EXPECT_NE(run.read("wa082.rwl_out.txt").find(kept), std::string::npos);
  // Both data sets are done: their chronologies stand in the run's generic files.
  for (const std::string name : {"wa082.rwl", "ex1"}) {
    const std::string crns = run.read(name + "_crns.txt");
    ASSERT_FALSE(crns.empty()) << name;
    EXPECT_NE(run.read("crns_raw.txt").find(crns.substr(0, 200)), std::string::npos) << name;
  }
}

// The run's raw chronology file is a link to /dev/null and the second data set ends at its
// autoregressive step: the link is left as it was, every other generic file is cut back to the
// first data set's chronologies, and the closing list is said.
TEST(KalderDataSetEnd, AGenericFileThatIsADeviceIsLeftAloneAndTheOthersAreCutBack) {
  e2e::Run run("generic_file_a_device");
  example_pair(run, "ex2.txt", "2      0     0");  // robust autoregression, threshold 0
  run.write("files.txt", "ex1.txt\nex2.txt\n");
  std::filesystem::create_symlink("/dev/null", run.path() / "crns_raw.txt");
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 1);
  const std::string transcript = run.transcript();
  EXPECT_EQ(transcript.find("cannot"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("\n *** data sets not processed:\n"
                            " ***   ex2.txt: ar outlier threshold inadmissible\n\n |====== as Zef"),
            std::string::npos)
      << transcript;
  EXPECT_TRUE(std::filesystem::is_symlink(run.path() / "crns_raw.txt"));
  expect_files_of_ended(run, "ex2", "ar outlier threshold inadmissible", true);
  const std::string crns = run.read("ex1_crns.txt");
  const std::string errs = run.read("ex1_errs.txt");
  for (int k = 1; k < 10; ++k) {
    const std::string name = e2e::kGenericFiles[k];
    const std::string held = run.read(name);
    // The example makes no regional curve: its files alone stay empty.
    EXPECT_EQ(held.empty(), name.find("rcs") != std::string::npos) << name;
    EXPECT_NE((k < 5 ? crns : errs).find(held), std::string::npos) << name;
  }
  EXPECT_NE(run.read("crns_std.txt").find(" std\n"), std::string::npos);
}

// The first data set's general output file is a link to /dev/full: that data set ends on the
// early-end path, named with the file that cannot be written, and the run lists the next one as
// not reached.
TEST(KalderDataSetEnd, AnOutputFileThatCannotBeWrittenEndsItsDataSet) {
  e2e::Run run("own_file_full");
  example_pair(run, "ex2.txt", "");
  run.write("files.txt", "ex1.txt\nex2.txt\n");
  std::filesystem::create_symlink("/dev/full", run.path() / "ex1_out.txt");
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 1);
  const std::string transcript = run.transcript();
  const std::string reason = "cannot write the file ex1_out.txt: No space left on device";
  const size_t said = transcript.find("\n *** " + reason + " ***\n");
  EXPECT_NE(said, std::string::npos) << transcript;
  EXPECT_LT(said, transcript.find("\n *** data sets not processed:\n ***   ex1.txt: " + reason +
                                  "\n ***   ex2.txt: not reached\n\n |====== as Zef"))
      << transcript;
  EXPECT_TRUE(std::filesystem::is_symlink(run.path() / "ex1_out.txt"));
  for (const std::string suffix : {"_tabs.txt", "_crns.txt", "_errs.txt"}) {
    EXPECT_FALSE(run.exists("ex1" + suffix)) << suffix;
  }
  EXPECT_FALSE(run.exists("ex2_out.txt"));
}

}  // namespace
