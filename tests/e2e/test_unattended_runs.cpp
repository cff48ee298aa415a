// Whole runs without anyone at the terminal: answers that end early, a standard output the system
// refuses, and inputs that are named pipes. A run goes on while it makes progress, and stops only
// with its failure said.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kalder_data_sets.hpp"
#include "run_program.hpp"
#include "runtime/console.hpp"
#include "tests/support/named_pipe.hpp"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(DENDRO_SOURCE_DIR) / "examples";

std::string two_digits(int k) { return (k < 10 ? "0" : "") + std::to_string(k); }

// After the answers end, each data set's summary plot menus take their default: a batch run over
// more data sets than the cap of reads after the end allows for still runs to its end, since every
// data set completes its files.
TEST(UnattendedRuns, ABatchRunWithPlotsGoesOnOverEveryDataSetAfterTheAnswersEnd) {
  constexpr int kDataSets = 80;
  e2e::Run run("unattended_batch");
  std::string list;
  for (int k = 1; k <= kDataSets; ++k) {
    const std::string name = "s" + two_digits(k);
    run.write(name + ".txt", e2e::oakhill_file());
    run.write(name + "_log.txt", e2e::log_file(name + ".txt", {{19, "1"}}));  // summary plots on
    list += name + ".txt\n";
  }
  run.write("files.txt", list);
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0) << run.transcript();

  const std::string& transcript = run.transcript();
  EXPECT_EQ(transcript.find("input ended"), std::string::npos);
  EXPECT_EQ(transcript.find("data sets not processed"), std::string::npos);
  // The plot menus answered by the end of input alone outnumber the cap.
  EXPECT_GT(e2e::count_of(transcript, "enter option number >"),
            runtime::console::kMaxReadsAfterEnd);
  // Every data set has its files, the last as complete as the first: the same chronologies,
  // under the data set's own name.
  const std::string first = run.read("s01_crns.txt");
  EXPECT_NE(first.find("s01"), std::string::npos);
  for (int k = 2; k <= kDataSets; ++k) {
    SCOPED_TRACE("data set " + std::to_string(k));
    const std::string name = "s" + two_digits(k);
    std::string chronologies = run.read(name + "_crns.txt");
    for (size_t at = chronologies.find(name); at != std::string::npos;
         at = chronologies.find(name, at + 3)) {
      chronologies.replace(at, 3, "s01");
    }
    EXPECT_EQ(chronologies, first);
    EXPECT_TRUE(run.exists(name + "_out.txt"));
  }
}

// A per-series dialogue after the answers end: every series' questions and plot menus take their
// defaults, so the run goes on to its end over a data set with more series than the cap of reads
// after the end, exactly as when each of those answers is typed.
TEST(UnattendedRuns, APerSeriesDialogueGoesOnOverEverySeriesAfterTheAnswersEnd) {
  constexpr int kSeries = runtime::console::kMaxReadsAfterEnd + 20;
  struct Case {
    const char* what;
    const char* program;
    std::string answers;
    const char* asked;      // asked once for every series at least
    const char* completed;  // a file of the data set's end
  };
  const std::string kalder_start = "\nfiles.txt\nmany series\nn\n";
  const Case cases[] = {
      {"kalder's interactive detrending", DENDRO_KALDER_BIN, kalder_start + "7\n2\n\n\n",
       "continue interactive detrending?", "many_crns.txt"},
      {"kalder's plots of the data with their curve fits", DENDRO_KALDER_BIN,
       kalder_start + "4\n\n\ny\n\n\n", "continue interactive detrending?", "many_crns.txt"},
      // Regional curve standardization, with "Plot lots of tree rings?" answered true.
      {"fellstrand's plots of every series", DENDRO_FELLSTRAND_BIN,
       "many.txt\n1\nr\n\n\n-2\n" + std::string(11, '\n') + "T\n", "enter option number >",
       "many_crns_tuc.txt"},
  };
  // The date is fixed so that the two runs can be compared.
  const std::vector<std::pair<std::string, std::string>> fixed_date = {{"SOURCE_DATE_EPOCH", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Run ended("unattended_series_ended");
    e2e::Run typed("unattended_series_typed");
    for (const e2e::Run* run : {&ended, &typed}) {
      const std::string command = std::string("'") + DENDRO_MAKE_DATASET_BIN + "' --series " +
                                  std::to_string(kSeries) +
                                  " --min-length 100 --max-length 150 --first-year 1800 "
                                  "--last-year 2000 --seed 2 --output '" +
                                  (run->path() / "many.txt").string() + "'";
      ASSERT_EQ(std::system(command.c_str()), 0);
      run->write("files.txt", "many.txt\n");
    }
    ASSERT_EQ(ended.run(c.program, c.answers, fixed_date), 0) << ended.transcript().substr(
        ended.transcript().size() - std::min<size_t>(ended.transcript().size(), 2000));
    EXPECT_EQ(ended.transcript().find("input ended"), std::string::npos);
    EXPECT_GE(e2e::count_of(ended.transcript(), c.asked), kSeries);
    EXPECT_TRUE(ended.exists(c.completed));

    // Every default typed as an empty line: the same run, the same files.
    ASSERT_EQ(typed.run(c.program, c.answers + std::string(10 * kSeries, '\n'), fixed_date), 0);
    EXPECT_EQ(ended.transcript(), typed.transcript());
    EXPECT_EQ(ended.files(), typed.files());
    for (const std::string& name : typed.files()) {
      EXPECT_EQ(ended.read(name), typed.read(name)) << name;
    }
  }
}

// A standard output the system refuses (a full disk) stops either program with status 1 and says
// so on standard error, instead of losing the transcript in silence.
TEST(UnattendedRuns, ARefusedStandardOutputStopsEitherProgram) {
  struct Case {
    const char* program;
    const char* answers;
  };
  const Case cases[] = {{DENDRO_KALDER_BIN, "ex1_kalder_answers.txt"},
                        {DENDRO_FELLSTRAND_BIN, "ex1_fellstrand_answers.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    e2e::Run run("unattended_full");
    for (const char* name : {"ex1.txt", "files.txt", "ex1_log.txt"}) {
      run.copy_in(kExamples / name, name);
    }
    const std::string answers = test_support::ScratchFolder::read(kExamples / c.answers);
    EXPECT_EQ(run.run_with_output(c.program, answers, "/dev/full"), 1);
    EXPECT_EQ(run.errors(), std::string(" *** cannot write to standard output: ") +
                                std::strerror(ENOSPC) + " ***\n");
  }
}

// A standard output whose reader goes away part-way (a pager quit early, "| head") stops either
// program with status 1 and a message on standard error, instead of the broken-pipe signal ending
// it without a word; the files under way keep everything written to them.
TEST(UnattendedRuns, AClosedStandardOutputStopsEitherProgramKeepingItsFiles) {
  struct Case {
    const char* program;
    const char* answers;
    const char* marker;     // written after the last answer is taken
    const char* under_way;  // a file written to when the output closes
  };
  const Case cases[] = {
      {DENDRO_FELLSTRAND_BIN, "ex1.txt\n1\nr\n", "COMMON PERIOD only", "ex1_out_49d1_Mac.txt"},
      // Interactive detrending: the run waits at the first series' plot menu.
      {DENDRO_KALDER_BIN, "\nfiles.txt\nexample run\nn\n7\n2\n\n\n", "enter option number >",
       "ex1_out.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::vector<std::string> inputs = {"ex1.txt", "files.txt"};
    e2e::Run whole("unattended_whole");
    for (const std::string& name : inputs) whole.copy_in(kExamples / name, name);
    ASSERT_EQ(whole.run(c.program, c.answers), 0) << whole.transcript();

    e2e::Run closed("unattended_closed");
    for (const std::string& name : inputs) closed.copy_in(kExamples / name, name);
    EXPECT_EQ(closed.run_until_output_closes(c.program, c.answers, c.marker), 1);
    EXPECT_EQ(closed.errors(), std::string(" *** cannot write to standard output: ") +
                                   std::strerror(EPIPE) + " ***\n");
    // Every file holds what the whole run had written to it by then (the whole run's end removes
    // kalder's generic chronology files of a run with one data set).
    EXPECT_FALSE(closed.read(c.under_way).empty());
    for (const std::string& name : closed.files()) {
      if (!whole.exists(name)) continue;
      SCOPED_TRACE(name);
      const std::string written = closed.read(name);
      EXPECT_EQ(whole.read(name).compare(0, written.size(), written), 0);
    }
  }
}

// Named pipes in place of the input files give the same run as the files themselves: fellstrand's
// data file, kalder's list of data file names and its data file.
TEST(UnattendedRuns, InputsGivenAsNamedPipesAreReadWhole) {
  struct Case {
    const char* program;
    const char* answers;
    std::vector<const char*> piped;  // the inputs given as named pipes
  };
  const std::vector<Case> cases = {
      {DENDRO_FELLSTRAND_BIN, "ex1_fellstrand_answers.txt", {"ex1.txt"}},
      {DENDRO_KALDER_BIN, "ex1_kalder_answers.txt", {"files.txt", "ex1.txt"}},
  };
  // The banner's date is fixed so that the two runs' transcripts can be compared.
  const std::vector<std::pair<std::string, std::string>> fixed_date = {{"SOURCE_DATE_EPOCH", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string answers = test_support::ScratchFolder::read(kExamples / c.answers);
    const std::vector<std::string> inputs = {"ex1.txt", "files.txt", "ex1_log.txt"};

    e2e::Run files("unattended_files");
    for (const std::string& name : inputs) files.copy_in(kExamples / name, name);
    ASSERT_EQ(files.run(c.program, answers, fixed_date), 0) << files.transcript();

    // Every named pipe is made before the first feeder starts: a failed assertion returns, and
    // must leave no feeder thread unjoined.
    e2e::Run pipes("unattended_pipes");
    for (const std::string& name : inputs) {
      bool piped = false;
      for (const char* p : c.piped) piped = piped || name == p;
      if (piped) {
        ASSERT_EQ(::mkfifo((pipes.path() / name).c_str(), 0600), 0) << std::strerror(errno);
      } else {
        pipes.copy_in(kExamples / name, name);
      }
    }
    std::vector<std::thread> feeders;
    for (const char* name : c.piped) {
      feeders.push_back(test_support::feed_pipe(
          pipes.path() / name, test_support::ScratchFolder::read(kExamples / name)));
    }
    const int status = pipes.run(c.program, answers, fixed_date);
    for (std::thread& feeder : feeders) feeder.join();
    ASSERT_EQ(status, 0) << pipes.transcript();

    EXPECT_EQ(pipes.transcript(), files.transcript());
    EXPECT_EQ(pipes.files(), files.files());
    for (const std::string& name : files.files()) {
      bool input = false;
      for (const std::string& i : inputs) input = input || name == i;
      if (!input) {
        EXPECT_EQ(pipes.read(name), files.read(name)) << name;
      }
    }
  }
}

// A read the system refuses stops the run with a message naming the file and the reason; it is
// never taken as the end of the file. (Reading the process's own memory from its start is refused
// with an input/output error; the data file is a link to it.)
TEST(UnattendedRuns, ARefusedReadStopsTheRunNamingTheFile) {
  e2e::Run run("unattended_read_error");
  std::filesystem::create_symlink("/proc/self/mem", run.path() / "mem.txt");
  EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, "mem.txt\n1\nr\n\n\n\n"), 1);
  EXPECT_NE(run.transcript().find(std::string(" *** cannot read the file mem.txt: ") +
                                  std::strerror(EIO) + " ***"),
            std::string::npos)
      << run.transcript();
  EXPECT_EQ(run.transcript().find("No series were read"), std::string::npos);
}

// Standard input that cannot be read (here a folder) is no end of the answers: the run stops with
// the system's reason instead of running on empty answers.
TEST(UnattendedRuns, ARefusedReadOfStandardInputStopsTheRun) {
  e2e::Run run("unattended_stdin");
  const std::string command = "cd '" + run.path().string() + "' && DISPLAY= '" + DENDRO_KALDER_BIN +
                              "' < . > transcript.txt 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::string transcript = run.read("transcript.txt");
  EXPECT_NE(transcript.find(std::string("\n *** cannot read standard input: ") +
                            std::strerror(EISDIR) + " ***\n"),
            std::string::npos)
      << transcript;
}

}  // namespace
