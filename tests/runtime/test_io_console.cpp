#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>
#include <thread>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/record_checks.hpp"
#include "runtime/stop.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/named_pipe.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/stop_capture.hpp"

namespace {

namespace fs = std::filesystem;
using runtime::CloseStatus;
using runtime::FileStatus;
using runtime::IoStatus;

// Each test works in a fresh temporary folder.
class InFolder : public ::testing::Test {
 protected:
  void SetUp() override { folder_.emplace(test_support::test_folder_name("io")); }
  void TearDown() override { folder_.reset(); }
  static std::string contents(const std::string& name) {
    return test_support::ScratchFolder::read(name);
  }
  std::optional<test_support::ScratchFolder> folder_;
};

TEST_F(InFolder, OpenStatusesFollowTheFileState) {
  EXPECT_NE(runtime::open_unit(20, "missing.txt", FileStatus::old_file), 0);
  EXPECT_EQ(runtime::open_unit(20, "a.txt", FileStatus::new_file), 0);
  EXPECT_TRUE(fs::exists("a.txt"));  // made at open
  runtime::close_unit(20);
  EXPECT_NE(runtime::open_unit(20, "a.txt", FileStatus::new_file), 0);
  EXPECT_EQ(runtime::open_unit(20, "a.txt", FileStatus::old_file), 0);
  runtime::close_unit(20);
  EXPECT_NE(runtime::open_unit(20, "   ", FileStatus::unknown), 0);
  EXPECT_NE(runtime::open_unit(20, "no_folder/x.txt", FileStatus::replace), 0);
}

TEST_F(InFolder, RecordsAreWrittenKeptAndReadBack) {
  ASSERT_EQ(runtime::open_unit(21, "b.txt  ", FileStatus::replace), 0);
  runtime::write_record(21, "first");
  runtime::write_record(21, "sec", false);
  runtime::write_record(21, "ond");
  runtime::close_unit(21, CloseStatus::keep);
  EXPECT_EQ(contents("b.txt"), "first\nsecond\n");

  ASSERT_EQ(runtime::open_unit(21, "b.txt", FileStatus::unknown), 0);
  std::string record;
  EXPECT_EQ(runtime::read_record(21, record), IoStatus::ok);
  EXPECT_EQ(record, "first");
  EXPECT_EQ(runtime::unit_record_number(21), 1);
  EXPECT_EQ(runtime::read_record(21, record), IoStatus::ok);
  EXPECT_EQ(runtime::read_record(21, record), IoStatus::end);
  EXPECT_EQ(runtime::unit_record_number(21), 2);
  runtime::backspace_unit(21);
  EXPECT_EQ(runtime::unit_record_number(21), 1);
  EXPECT_EQ(runtime::read_record(21, record), IoStatus::ok);
  EXPECT_EQ(record, "second");
  runtime::rewind_unit(21);
  EXPECT_EQ(runtime::read_record(21, record), IoStatus::ok);
  EXPECT_EQ(record, "first");
  // A write after a read drops the records behind it, as a sequential file does.
  runtime::write_record(21, "replaced");
  runtime::close_unit(21);
  EXPECT_EQ(contents("b.txt"), "first\nreplaced\n");
}

TEST_F(InFolder, AByteOrderMarkIsSkippedAtTheFileStartOnly) {
  // Plain and formatted reads alike start at the first line's own text; a mark anywhere else is
  // text of its record. The fixed-column read would date the series 3 bytes out otherwise.
  std::ofstream("bom.txt") << "\xEF\xBB\xBFSAA01A  1706\n\xEF\xBB\xBFrest\n";
  ASSERT_EQ(runtime::open_unit(22, "bom.txt", FileStatus::old_file), 0);
  std::string id;
  int year = 0;
  ASSERT_EQ(runtime::read(22, "(a6,i6)", id, year), IoStatus::ok);
  EXPECT_EQ(id, "SAA01A");
  EXPECT_EQ(year, 1706);
  std::string record;
  ASSERT_EQ(runtime::read_record(22, record), IoStatus::ok);
  EXPECT_EQ(record, "\xEF\xBB\xBFrest");
  runtime::rewind_unit(22);
  ASSERT_EQ(runtime::read_record(22, record), IoStatus::ok);
  EXPECT_EQ(record, "SAA01A  1706");
  runtime::close_unit(22);
}

TEST_F(InFolder, AppendCloseDeleteAndScratch) {
  { std::ofstream("c.txt") << "one\r\ntwo"; }  // CR LF and a last line without an end
  ASSERT_EQ(runtime::open_unit(22, "c.txt", FileStatus::old_file, true), 0);
  runtime::write_record(22, "three");
  runtime::close_unit(22);
  // The records already there stay as they are; the unended last one gets its end of line.
  EXPECT_EQ(contents("c.txt"), "one\r\ntwo\nthree\n");

  ASSERT_EQ(runtime::open_unit(22, "c.txt", FileStatus::old_file), 0);
  runtime::close_unit(22, CloseStatus::remove);
  EXPECT_FALSE(fs::exists("c.txt"));

  ASSERT_EQ(runtime::open_unit(23, "", FileStatus::scratch), 0);
  runtime::write_record(23, "scratch record");
  runtime::rewind_unit(23);
  std::string record;
  EXPECT_EQ(runtime::read_record(23, record), IoStatus::ok);
  EXPECT_EQ(record, "scratch record");
  runtime::close_unit(23);
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

// One step on a unit: write (advancing or not), read, rewind or backspace.
struct Step {
  char op;  // 'w' write, 'p' write without end of record, 'r' read, 'R' rewind, 'b' backspace
  const char* text;
};

// Rewind and backspace followed by writes cut the file where the unit stands, as a sequential
// file does; the expected files are those the in-memory units wrote before streaming.
TEST_F(InFolder, RewindAndBackspaceFollowedByWritesCutTheFile) {
  struct Case {
    const char* existing;  // contents before the open (nullptr: a new file)
    std::vector<Step> steps;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {nullptr, {{'w', "a"}, {'w', "b"}, {'w', "c"}, {'b', ""}, {'w', "X"}}, "a\nb\nX\n"},
      {nullptr, {{'w', "a"}, {'w', "b"}, {'R', ""}, {'w', "c"}}, "c\n"},
      {nullptr, {{'w', "a"}, {'w', "b"}, {'w', "c"}, {'R', ""}, {'r', "a"}, {'w', "d"}}, "a\nd\n"},
      {nullptr, {{'w', "a"}, {'p', "b"}, {'b', ""}, {'w', "c"}}, "a\nc\n"},
      {nullptr, {{'w', "a"}, {'w', "b"}, {'b', ""}, {'r', "b"}, {'w', "e"}}, "a\nb\ne\n"},
      {"x\ny\nz", {{'r', "x"}, {'r', "y"}, {'r', "z"}, {'w', "w"}}, "x\ny\nz\nw\n"},
      {"x\ny\nz\n", {{'r', "x"}, {'b', ""}, {'b', ""}, {'w', "q"}}, "q\n"},
      {"x\ny\nz\n",
       {{'r', "x"}, {'r', "y"}, {'r', "z"}, {'b', ""}, {'b', ""}, {'w', "r"}},
       "x\nr\n"},
      {"x\ny\nz", {{'r', "x"}, {'r', "y"}, {'r', "z"}, {'b', ""}, {'r', "z"}}, "x\ny\nz"},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    const std::string name = "seq" + std::to_string(c) + ".txt";
    if (cases[c].existing != nullptr) std::ofstream(name, std::ios::binary) << cases[c].existing;
    ASSERT_EQ(runtime::open_unit(30, name, FileStatus::unknown), 0);
    for (const Step& step : cases[c].steps) {
      std::string record;
      switch (step.op) {
        case 'w':
          runtime::write_record(30, step.text);
          break;
        case 'p':
          runtime::write_record(30, step.text, false);
          break;
        case 'r':
          ASSERT_EQ(runtime::read_record(30, record), IoStatus::ok);
          EXPECT_EQ(record, step.text);
          break;
        case 'R':
          runtime::rewind_unit(30);
          break;
        default:
          runtime::backspace_unit(30);
      }
    }
    runtime::close_unit(30);
    EXPECT_EQ(contents(name), cases[c].expected);
  }
}

// A unit cut back to a mark loses every record written after it, those still in the stream's
// buffer and a record left open too; the next record follows the records before the mark, and the
// record count goes on from there. A mark at the start empties the file.
TEST_F(InFolder, AUnitCutBackToAMarkKeepsTheRecordsBeforeIt) {
  runtime::create_file(32, "generic.txt");
  const runtime::UnitMark start = runtime::mark_unit(32);
  runtime::write_record(32, "first set");
  runtime::flush_unit(32);
  const runtime::UnitMark after_first = runtime::mark_unit(32);
  runtime::write_record(32, "second set");
  runtime::write_record(32, "second set, open", false);
  EXPECT_EQ(runtime::cut_unit(32, after_first), "");
  EXPECT_EQ(runtime::unit_record_number(32), 1);
  runtime::write_record(32, "third set");
  runtime::flush_unit(32);
  EXPECT_EQ(contents("generic.txt"), "first set\nthird set\n");
  EXPECT_EQ(runtime::cut_unit(32, start), "");
  runtime::close_unit(32);
  EXPECT_EQ(contents("generic.txt"), "");
  EXPECT_EQ(runtime::cut_unit(32, start), "");  // a unit that is not open is left alone
  EXPECT_FALSE(runtime::unit_is_open(32));
}

// A cut writes nothing of what it drops: on a file that cannot grow beyond the records before the
// mark (as on a full disk) the cut succeeds, and the close that follows, with room again, still
// writes none of the dropped records. A device has no length to cut and is left alone, open.
TEST_F(InFolder, ACutWritesNothingOfTheRecordsItDrops) {
  runtime::create_file(32, "full.txt");
  runtime::write_record(32, "first set");
  const runtime::UnitMark mark = runtime::mark_unit(32);
  runtime::write_record(32, "second set");
  rlimit room{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &room), 0);
  rlimit full = room;
  full.rlim_cur = std::string("first set\n").size();
  void (*disposition)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  const std::optional<runtime::StopRequest> stop =
      test_support::run_to_stop([&mark] { EXPECT_EQ(runtime::cut_unit(32, mark), ""); });
  setrlimit(RLIMIT_FSIZE, &room);
  std::signal(SIGXFSZ, disposition);
  EXPECT_FALSE(stop.has_value()) << stop->message;
  runtime::close_unit(32);
  EXPECT_EQ(contents("full.txt"), "first set\n");

  runtime::create_file(33, "/dev/null");
  const runtime::UnitMark device_mark = runtime::mark_unit(33);
  runtime::write_record(33, "dropped");
  EXPECT_EQ(runtime::cut_unit(33, device_mark), "");
  EXPECT_TRUE(runtime::unit_is_open(33));
  runtime::close_unit(33);
}

// Records reach the file while the unit is open: once the stream's buffer fills, and all of
// them at a flush (the end of a data set), not only at the close.
TEST_F(InFolder, RecordsReachTheFileWhileTheUnitIsOpen) {
  runtime::create_file(31, "run.txt");
  const std::string record(99, 'r');
  for (int k = 0; k < 5000; ++k) runtime::write_record(31, record);
  EXPECT_GT(fs::file_size("run.txt"), 0u);
  runtime::write_record(31, "last");
  runtime::flush_all_units();
  EXPECT_EQ(fs::file_size("run.txt"), 5000u * 100u + 5u);
  EXPECT_TRUE(runtime::unit_is_open(31));
}

// A thread computing an item of a shared-out loop has neither the console nor any unit: every
// use of them throws ItemNeedsIo and leaves the console, the units and the folder as they were.
TEST_F(InFolder, AnItemThreadHasNeitherTheConsoleNorAnyUnit) {
  test_support::ConsoleScript script("answer\n");
  runtime::create_file(20, "out.txt");
  runtime::write_record(20, "kept");
  std::string record;
  struct Use {
    const char* what;
    std::function<void()> body;
  };
  const Use uses[] = {
      {"open", [] { runtime::open_unit(21, "other.txt", FileStatus::unknown); }},
      {"create", [] { runtime::create_file(21, "other.txt"); }},
      {"read", [&record] { runtime::read_record(20, record); }},
      {"write", [] { runtime::write_record(20, "item"); }},
      {"rewind", [] { runtime::rewind_unit(20); }},
      {"backspace", [] { runtime::backspace_unit(20); }},
      {"flush", [] { runtime::flush_unit(20); }},
      {"flush every unit", [] { runtime::flush_all_units(); }},
      {"close", [] { runtime::close_unit(20); }},
      {"console line", [] { runtime::console::line("item"); }},
      {"console put", [] { runtime::console::put("item"); }},
      {"console flush", [] { runtime::console::flush(); }},
      {"console read", [] { runtime::console::read_line(); }},
  };
  {
    runtime::console::ItemThread item;
    for (const Use& use : uses) {
      EXPECT_THROW(use.body(), runtime::console::ItemNeedsIo) << use.what;
    }
  }
  // The record is still only in the unit's buffer: nothing flushed it.
  EXPECT_EQ(contents("out.txt"), "");
  EXPECT_TRUE(runtime::unit_is_open(20));
  EXPECT_FALSE(fs::exists("other.txt"));
  EXPECT_EQ(script.transcript(), "");
  EXPECT_EQ(runtime::console::read_line(), "answer");
  runtime::close_unit(20);
  EXPECT_EQ(contents("out.txt"), "kept\n");
}

// Every way a file can be lost stops the program with a message that names it and a non-zero
// status; the report file (the run's general output) gets the message too, and files that were
// complete stay.
TEST_F(InFolder, FilesThatCannotBeMadeOrWrittenStopTheProgram) {
  fs::create_directory("dir_out.txt");
  struct Case {
    const char* what;
    std::function<void()> body;
    const char* named;  // what the message must name
  };
  const std::string big(70000, 'x');  // more than the stream's buffer holds
  const std::vector<Case> cases = {
      {"a directory in the way", [] { runtime::create_file(32, "dir_out.txt"); }, "dir_out.txt"},
      {"a missing folder", [] { runtime::create_file(32, "no_folder/x.txt"); }, "no_folder/x.txt"},
      {"no space at a write",
       [&big] {
         runtime::create_file(32, "/dev/full");
         runtime::write_record(32, big);
       },
       "/dev/full"},
      {"no space at the close",
       [] {
         runtime::create_file(32, "/dev/full");
         runtime::write_record(32, "short");
         runtime::close_unit(32);
       },
       "/dev/full"},
      {"no space at the program stop",
       [] {
         runtime::create_file(32, "/dev/full");
         runtime::write_record(32, "short");
       },
       "/dev/full"},
      {"a closed unit",
       [] {
         runtime::create_file(32, "closed.txt");
         runtime::close_unit(32);
         runtime::write_record(32, "lost");
       },
       "closed.txt"},
      // No other test of this program opens unit 98: a unit once closed is named by its last file.
      {"a unit never opened", [] { runtime::write_record(98, "lost"); }, "unit 98"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string transcript;
    int status = 0;
    {
      test_support::ConsoleScript script;
      status = runtime::run_program([&c] {
        runtime::create_file(11, "general.txt");
        runtime::set_report_unit(11);
        runtime::create_file(34, "complete.txt");
        runtime::write_record(34, "complete");
        runtime::close_unit(34);
        c.body();
      });
      transcript = script.transcript();
    }
    runtime::set_report_unit(0);
    EXPECT_NE(status, 0);
    EXPECT_NE(transcript.find(c.named), std::string::npos) << transcript;
    EXPECT_NE(contents("general.txt").find(c.named), std::string::npos);
    EXPECT_EQ(contents("complete.txt"), "complete\n");
    EXPECT_FALSE(runtime::unit_is_open(32));
  }
  EXPECT_TRUE(fs::is_directory("dir_out.txt"));
}

// An input that is not a regular file is read whole at the open: its unit reads every record,
// rewinds and backspaces over the copy; a file of /proc that says it is empty is read as well.
TEST_F(InFolder, InputsThatAreNotRegularFilesAreReadWhole) {
  // More than a pipe holds at once, so the reader must wait for the rest.
  std::string text;
  for (int k = 0; k < 4000; ++k) text += "record " + std::to_string(k) + " of the pipe\n";
  ASSERT_EQ(::mkfifo("data.pipe", 0600), 0) << std::strerror(errno);
  std::thread writer = test_support::feed_pipe("data.pipe", text);
  const int opened = runtime::open_unit(43, "data.pipe", FileStatus::old_file);
  writer.join();  // before any assertion: a thread left joinable would end the test program
  ASSERT_EQ(opened, 0);
  std::string record;
  int count = 0;
  while (runtime::read_record(43, record) == IoStatus::ok) ++count;
  EXPECT_EQ(count, 4000);
  EXPECT_EQ(record, "record 3999 of the pipe");
  runtime::backspace_unit(43);
  ASSERT_EQ(runtime::read_record(43, record), IoStatus::ok);
  EXPECT_EQ(record, "record 3999 of the pipe");
  runtime::rewind_unit(43);
  ASSERT_EQ(runtime::read_record(43, record), IoStatus::ok);
  EXPECT_EQ(record, "record 0 of the pipe");
  // The copy takes no writes: a write stops the program with a message naming the file.
  test_support::ConsoleScript script;
  const runtime::StopRequest refused =
      test_support::expect_stop([] { runtime::write_record(43, "lost"); });
  EXPECT_NE(refused.message.find("data.pipe"), std::string::npos) << refused.message;
  EXPECT_TRUE(fs::is_fifo("data.pipe"));

  // An empty pipe is an empty file.
  std::thread empty_writer = test_support::feed_pipe("data.pipe", "");
  const int opened_empty = runtime::open_unit(43, "data.pipe", FileStatus::old_file);
  empty_writer.join();
  ASSERT_EQ(opened_empty, 0);
  EXPECT_EQ(runtime::read_record(43, record), IoStatus::end);
  runtime::close_unit(43);

  // /proc/self/status is a regular file of length 0 with contents.
  ASSERT_EQ(runtime::open_unit(44, "/proc/self/status", FileStatus::old_file), 0);
  ASSERT_EQ(runtime::read_record(44, record), IoStatus::ok);
  EXPECT_EQ(record.rfind("Name:", 0), 0u) << record;
  runtime::close_unit(44);
  // A regular file that is empty stays an ordinary unit: it takes writes.
  { std::ofstream("empty.txt"); }
  ASSERT_EQ(runtime::open_unit(45, "empty.txt", FileStatus::old_file), 0);
  EXPECT_EQ(runtime::read_record(45, record), IoStatus::end);
  runtime::write_record(45, "added");
  runtime::close_unit(45);
  EXPECT_EQ(contents("empty.txt"), "added\n");
}

// A read the system refuses is never an end of file: it stops the program with a message that
// names the file and the system's reason. Reading the process's own memory from its start is
// refused with an input/output error.
TEST_F(InFolder, ARefusedReadStopsTheProgram) {
  test_support::ConsoleScript script;
  const runtime::StopRequest stop = test_support::expect_stop(
      [] { runtime::open_unit(46, "/proc/self/mem", FileStatus::old_file); });
  EXPECT_EQ(stop.status, 1);
  EXPECT_EQ(stop.message, std::string(" *** cannot read the file /proc/self/mem: ") +
                              std::strerror(EIO) + " ***");
  EXPECT_FALSE(runtime::unit_is_open(46));
}

// A file cut short from outside while a unit reads it: a backspace finds no record where the
// unit stands, and stops with the file named instead of jumping to the file's start.
TEST_F(InFolder, ABackspaceOverAFileCutShortFromOutsideStopsTheProgram) {
  // The last record is longer than the unit's buffer, so that the backspace must read the file
  // again to find where it begins.
  test_support::ScratchFolder::write("shrinking.txt", "first\n" + std::string(300000, 'x') + "\n");
  ASSERT_EQ(runtime::open_unit(47, "shrinking.txt", FileStatus::old_file), 0);
  std::string record;
  for (int k = 0; k < 2; ++k) ASSERT_EQ(runtime::read_record(47, record), runtime::IoStatus::ok);
  std::filesystem::resize_file("shrinking.txt", 0);
  test_support::ConsoleScript script;
  const runtime::StopRequest stop = test_support::expect_stop([] { runtime::backspace_unit(47); });
  EXPECT_EQ(stop.status, 1);
  EXPECT_EQ(stop.message.rfind(" *** cannot read the file shrinking.txt", 0), 0u) << stop.message;
  EXPECT_FALSE(runtime::unit_is_open(47));
}

using test_support::ConsoleScript;

TEST(Console, QuestionsPutTheMarkAtTheColumnAndKeepTheCursor) {
  ConsoleScript script("yes\n");
  EXPECT_EQ(runtime::console::ask(" continue?"), "yes");
  std::string expected = " continue?" + std::string(34, ' ') + "==> ";
  EXPECT_EQ(script.transcript(), expected);
  EXPECT_EQ(expected.find("==> "), 44u);  // column 45
  // A question reaching the column is overwritten there, as a tab to that column does.
  std::string longer(50, 'q');
  std::string prompt = runtime::console::prompt_text(longer, 45);
  EXPECT_EQ(prompt.size(), 50u);
  EXPECT_EQ(prompt.substr(44, 4), "==> ");
  EXPECT_EQ(prompt.substr(48), "qq");
}

TEST(Console, EndOfInputGivesEmptyAnswersThenStops) {
  ConsoleScript script("only\r\n");
  EXPECT_EQ(runtime::console::read_line(), "only");
  EXPECT_FALSE(runtime::console::input_ended());
  EXPECT_EQ(runtime::console::read_line(), "");
  EXPECT_TRUE(runtime::console::input_ended());
  int reads = 0;
  EXPECT_NE(test_support::expect_stop([&] {
              for (;;) {
                runtime::console::pause();
                ++reads;
                ASSERT_LT(reads, 100000);
              }
            }).status,
            0);
  EXPECT_EQ(reads, runtime::console::kMaxReadsAfterEnd - 1);
}

// After the end of input the count of reads that stops a dialogue is held only against reads
// without progress: a run that completes files or asks new questions goes on past the cap, a
// dialogue that asks the same questions again and again still stops.
TEST_F(InFolder, EndOfInputStopsADialogueWithoutProgressOnly) {
  constexpr int kCap = 5;  // a small cap: the rule is the same as for the default one
  constexpr int kRounds = 4 * kCap;
  runtime::console::set_max_reads_after_end(kCap);
  struct DefaultCapAfterwards {
    ~DefaultCapAfterwards() { runtime::console::set_max_reads_after_end(0); }
  } restore;
  test_support::ScratchFolder::write("input.txt", "a record\n");
  struct Case {
    const char* what;
    std::function<void(int)> round;  // one round of the dialogue, given its number
    bool stops;
  };
  const std::vector<Case> cases = {
      {"the same question", [](int) { runtime::console::ask(" continue?"); }, true},
      {"two questions in turn",
       [](int k) { runtime::console::ask(k % 2 == 0 ? " plot?" : " save?"); }, true},
      {"a menu with its lines",
       [](int) {
         runtime::console::line(" [c]ontinue");
         runtime::console::pause(" hit return");
       },
       true},
      {"a file written on without being completed",
       [](int k) {
         if (k == 0) runtime::create_file(40, "open.txt");
         runtime::write_record(40, "record");
         runtime::console::ask(" continue?");
       },
       true},
      {"a file read again each round",
       [](int) {
         ASSERT_EQ(runtime::open_unit(40, "input.txt", FileStatus::old_file), 0);
         std::string record;
         runtime::read_record(40, record);
         runtime::close_unit(40);
         runtime::console::ask(" read it again?");
       },
       true},
      {"a file completed each round",
       [](int k) {
         runtime::create_file(40, "set" + std::to_string(k) + ".txt");
         runtime::write_record(40, "done");
         runtime::close_unit(40);
         runtime::console::ask(" continue?");
       },
       false},
      {"a data set ended each round",
       [](int k) {
         if (k == 0) runtime::create_file(40, "run.txt");
         runtime::write_record(40, "data set");
         runtime::flush_all_units();
         runtime::console::pause(" hit return");
       },
       false},
      {"a new question each round",
       [](int k) { runtime::console::ask(" series " + std::to_string(k) + " plotted; continue?"); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleScript script("");
    int rounds = 0;
    std::string reason;  // of the data set the stop ends
    const std::optional<runtime::StopRequest> stop = test_support::run_to_stop([&] {
      try {
        for (; rounds < kRounds; ++rounds) c.round(rounds);
      } catch (const runtime::DataSetEnd& end) {
        reason = end.reason;
        throw;
      }
    });
    runtime::close_all_units();
    if (c.stops) {
      ASSERT_TRUE(stop.has_value());
      EXPECT_EQ(stop->status, 1);
      EXPECT_EQ(stop->message, " *** input ended: the dialogue cannot go on ***");
      EXPECT_EQ(reason, runtime::kInputEndedReason);
      // The cap counts from the last question that was new: one read more for two questions,
      // and never fewer reads than the cap.
      EXPECT_GE(rounds, kCap);
      EXPECT_LE(rounds, kCap + 1);
    } else {
      EXPECT_FALSE(stop.has_value()) << stop->message;
      EXPECT_EQ(rounds, kRounds);
    }
  }
}

// A stream buffer that refuses every write, as standard output on a full disk does.
class RefusingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
  int sync() override { return -1; }
};

// Standard output that the system refuses stops the program with status 1; the failure and every
// message after it go to standard error, and the files already complete are kept.
TEST_F(InFolder, ARefusedConsoleOutputStopsTheProgram) {
  RefusingBuffer refusing;
  std::ostream out(&refusing);
  std::ostringstream errors;
  std::istringstream in("");
  int status = 0;
  {
    ConsoleScript script;
    runtime::console::set_streams(&in, &out, &errors);
    status = runtime::run_program([] {
      runtime::create_file(41, "complete.txt");
      runtime::write_record(41, "complete");
      runtime::close_unit(41);
      runtime::create_file(42, "open.txt");
      runtime::write_record(42, "written before the console failed");
      runtime::console::line(" a line of the transcript");
      ADD_FAILURE() << "the run went on after its output failed";
    });
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(errors.str(), " *** cannot write to standard output ***\n");
  EXPECT_EQ(contents("complete.txt"), "complete\n");
  EXPECT_EQ(contents("open.txt"), "written before the console failed\n");

  // A failure found at the message of a stop: the status is a failure, the message follows the
  // failure on standard error.
  std::ostringstream later_errors;
  {
    ConsoleScript script;
    runtime::console::set_streams(&in, &out, &later_errors);
    status = runtime::run_program([] { runtime::stop(" *** the end ***", 0); });
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(later_errors.str(), " *** cannot write to standard output ***\n *** the end ***\n");

  // A file that fails while the console fails too (a full disk under both): the file's message
  // still follows on standard error.
  std::ostringstream both_errors;
  {
    ConsoleScript script;
    runtime::console::set_streams(&in, &out, &both_errors);
    status = runtime::run_program([] {
      runtime::create_file(43, "/dev/full");
      runtime::write_record(43, "a record that cannot reach the disk");
      runtime::close_unit(43);
      ADD_FAILURE() << "the run went on after its file failed";
    });
  }
  EXPECT_EQ(status, 1);
  EXPECT_NE(both_errors.str().find(" *** cannot write to standard output ***\n"), std::string::npos)
      << both_errors.str();
  EXPECT_NE(both_errors.str().find(" *** cannot write the file /dev/full"), std::string::npos)
      << both_errors.str();
}

// Answers whose first line is `length` characters long, without its end of line when
// `ended` is false, followed by the text `rest`; the long line is made as it is read, never held
// whole.
class LongLineInput : public std::streambuf {
 public:
  LongLineInput(std::uint64_t length, bool ended, std::string rest)
      : left_(length), rest_((ended ? "\n" : "") + std::move(rest)), chunk_(1 << 16, 'x') {}

 protected:
  int_type underflow() override {
    if (left_ > 0) {
      const std::uint64_t n = std::min<std::uint64_t>(left_, chunk_.size());
      left_ -= n;
      setg(chunk_.data(), chunk_.data(), chunk_.data() + n);
    } else if (!rest_given_) {
      rest_given_ = true;
      setg(rest_.data(), rest_.data(), rest_.data() + rest_.size());
    }
    return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
  }

 private:
  std::uint64_t left_;
  std::string rest_;
  std::string chunk_;
  bool rest_given_ = false;
};

// An answer line longer than any question can use is refused with its whole length said, the rest
// of the line skipped and the question asked again; a line up to the limit is an answer as typed.
TEST(Console, AnAnswerLineBeyondTheLimitIsRefusedAndTheQuestionAskedAgain) {
  constexpr std::uint64_t kLimit = runtime::console::kMaxAnswerLength;
  const std::string prompt = runtime::console::prompt_text(" continue?");
  const auto refusal = [](std::uint64_t length) {
    return " *** the answer has " + std::to_string(length) +
           " characters; an answer can have at most " + std::to_string(kLimit) + " ***\n";
  };
  struct Case {
    std::uint64_t length;
    bool ended;        // the long line has its end of line
    const char* rest;  // what follows it
    const char* answer;
    bool refused;
  };
  const Case cases[] = {
      {30000000, true, "yes\n", "yes", true},
      {kLimit + 1, true, "yes\n", "yes", true},
      {kLimit, true, "yes\n", nullptr, false},  // the long line itself is the answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("a line of " + std::to_string(c.length) + " characters");
    LongLineInput buffer(c.length, c.ended, c.rest);
    std::istream in(&buffer);
    std::ostringstream out;
    test_support::ConsoleScript script;
    runtime::console::set_streams(&in, &out);
    const std::string answer = runtime::console::ask(" continue?");
    if (c.refused) {
      EXPECT_TRUE(answer == c.answer) << "an answer of " << answer.size() << " characters";
      EXPECT_EQ(out.str(), prompt + refusal(c.length) + prompt);
    } else {
      EXPECT_TRUE(answer == std::string(c.length, 'x')) << answer.size() << " characters";
      EXPECT_EQ(out.str(), prompt);
    }
  }
  // The last line, without its end, refused: the end of input that follows ends the work, as
  // after any refused answer, where a read outside the rule (a plot menu's) gets an empty line.
  for (const bool aside : {false, true}) {
    SCOPED_TRACE(aside ? "a plot menu" : "a question");
    LongLineInput buffer(kLimit + 5, false, "");
    std::istream in(&buffer);
    std::ostringstream out;
    test_support::ConsoleScript script;
    runtime::console::set_streams(&in, &out);
    if (aside) {
      EXPECT_EQ(runtime::console::read_aside(), "");
      EXPECT_EQ(out.str(), refusal(kLimit + 5));
    } else {
      EXPECT_THROW(runtime::console::ask(" continue?"), runtime::DataSetEnd);
      EXPECT_EQ(out.str(), prompt + refusal(kLimit + 5) + prompt + "\n");
    }
  }
  // A line that ends in a carriage return is the answer without it, up to the limit as well.
  LongLineInput buffer(kLimit, false, "\r\nnext\n");
  std::istream in(&buffer);
  std::ostringstream out;
  test_support::ConsoleScript script;
  runtime::console::set_streams(&in, &out);
  EXPECT_TRUE(runtime::console::read_line() == std::string(kLimit, 'x'));
  EXPECT_EQ(runtime::console::read_line(), "next");
  EXPECT_EQ(out.str(), "");
}

TEST(Console, AskUntilAsksAgainAndStopsAtEndOfInput) {
  {
    ConsoleScript script("x\n7\n");
    std::string answer = runtime::console::ask_until(
        " number", [](const std::string& a) { return a == "7"; }, " *** try again ***");
    EXPECT_EQ(answer, "7");
    EXPECT_NE(script.transcript().find(" *** try again ***"), std::string::npos);
  }
  {
    ConsoleScript script("x\n");
    EXPECT_THROW(
        runtime::console::ask_until(" number", [](const std::string& a) { return a == "7"; }),
        runtime::StopRequest);
  }
}

// The rule for the end of input, in the console alone. A question with a default ("y/<n>/h"):
// "h" shows help and asks again, anything but y, n or an empty answer is refused and asked again,
// after a pause or a plot menu in the rows that have one. The end of input takes the default at a
// first asking and after help, never after a refused answer, with pauses, plot menus or help
// between or not; an empty line typed is an answer. The end of the work forgets a refusal. A
// question whose empty answer goes back, or asks for more, ends the work at the end of input at any
// asking, the latter in its own words.
TEST(Console, EndOfInputAfterARefusedAnswerEndsTheWorkNeverTakingTheDefault) {
  namespace console = runtime::console;
  const std::string usual = " *** input ended without an admissible answer ***";
  enum class Between { nothing, pause, plot_menu, work_done };
  const auto question = [](Between between) {
    return [between]() -> std::string {
      for (;;) {
        const std::string answer = console::ask(" go on? y/<n>/h");
        const char c = runtime::first_char(answer);
        if (c == ' ') return "n";
        if (c == 'y' || c == 'n') return answer;
        if (c == 'h') {
          console::not_an_answer();
          console::line(" help");
          continue;
        }
        console::line(" *** answer y or n ***");
        console::answer_refused();
        if (between == Between::pause) console::pause(" hit return");
        if (between == Between::plot_menu) console::read_aside();
        if (between == Between::work_done) console::work_done();
      }
    };
  };
  const auto goes_back = [] {
    return console::ask(" window", console::kAnswerColumn, console::EmptyAnswer::goes_back);
  };
  struct Case {
    const char* what;
    const char* answers;
    std::function<std::string()> dialogue;
    const char* message;  // the stop's message; nullptr when the dialogue returns
    const char* answer;   // what it returns
  };
  const std::vector<Case> cases = {
      {"the end at the first asking", "", question(Between::nothing), nullptr, "n"},
      {"refused, then the end", "x\n", question(Between::nothing), usual.c_str(), nullptr},
      {"refused, then a typed empty line", "x\n\n", question(Between::nothing), nullptr, "n"},
      {"refused, a pause, then the end", "x\n", question(Between::pause), usual.c_str(), nullptr},
      {"refused, a pause answered, then the end", "x\n\n", question(Between::pause), usual.c_str(),
       nullptr},
      {"refused, a plot menu, then the end", "x\n", question(Between::plot_menu), usual.c_str(),
       nullptr},
      {"refused, the work done, then the end", "x\n", question(Between::work_done), nullptr, "n"},
      {"\"h\", then the end", "h\n", question(Between::nothing), nullptr, "n"},
      {"refused, \"h\", then the end", "x\nh\n", question(Between::nothing), usual.c_str(),
       nullptr},
      {"refused, \"h\", then a typed empty line", "x\nh\n\n", question(Between::nothing), nullptr,
       "n"},
      {"an empty answer that goes back, at the end", "", goes_back, usual.c_str(), nullptr},
      {"an empty answer that goes back, typed", "\n", goes_back, nullptr, ""},
      {"an empty answer that asks for more, at the end, in its own words", "",
       [] {
         console::put(console::prompt_text(" list"));
         return console::read_line(console::EmptyAnswer::asks_for_more, " *** no list ***");
       },
       " *** no list ***", nullptr},
      {"a letter refused, then the end", "x\n",
       [] { return std::string(1, console::ask_letter(" file?", "TF", 'F')); }, usual.c_str(),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleScript script(c.answers);
    std::string answer;
    try {
      answer = c.dialogue();
    } catch (const runtime::DataSetEnd& end) {
      ASSERT_NE(c.message, nullptr) << end.message;
      EXPECT_EQ(end.message, c.message);
      EXPECT_EQ(end.reason, runtime::kInputEndedReason);
      EXPECT_EQ(end.status, 1);
      // The work ends where a question's read met the end of input.
      EXPECT_EQ(script.transcript().substr(script.transcript().size() - 5), "==> \n");
      continue;
    }
    ASSERT_EQ(c.message, nullptr) << "returned \"" << answer << "\"";
    EXPECT_EQ(answer, c.answer);
  }
}

TEST(Console, FreeFormAnswers) {
  using runtime::console::FreeForm;
  // (answer, result, value after the read when it started as 42)
  struct Case {
    const char* answer;
    FreeForm result;
    int value;
  };
  const Case cases[] = {
      {"150", FreeForm::read, 150},
      {"  -7 ", FreeForm::read, -7},
      {"3, 9", FreeForm::read, 3},
      {"0", FreeForm::read, 0},
      {"/", FreeForm::kept, 42},
      {" / 5", FreeForm::kept, 42},
      {"", FreeForm::none, 42},
      {"abc", FreeForm::none, 42},
      {"1.5", FreeForm::none, 42},
      // A null value (a comma before any value) leaves the value as "/" does.
      {",", FreeForm::kept, 42},
      {" , 5", FreeForm::kept, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer \"") + c.answer + "\"");
    int value = 42;
    EXPECT_EQ(runtime::console::read_free(c.answer, value), c.result);
    EXPECT_EQ(value, c.value);
  }
  float threshold = 0.0001f;
  EXPECT_EQ(runtime::console::read_free("/", threshold), FreeForm::kept);
  EXPECT_EQ(threshold, 0.0001f);
  EXPECT_EQ(runtime::console::read_free("0.002", threshold), FreeForm::read);
  EXPECT_EQ(threshold, 0.002f);
}

TEST(Console, IntegerAnswers) {
  // (answer, whether it gives a whole number typed afresh, the value after the read when it
  // started as 42)
  struct Case {
    const char* answer;
    bool read;
    int value;
  };
  const Case cases[] = {
      {"150", true, 150},
      {"+7", true, 7},
      {"-7", true, -7},
      {"0", true, 0},
      {"   12   ", true, 12},
      {"\t12", true, 12},
      // Only the first value counts: blanks, a comma or "/" end it.
      {"20 30", true, 20},
      {"20,30", true, 20},
      {"20/", true, 20},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      // "/" or a null value keeps a current value, and a number typed afresh has none.
      {"/", false, 42},
      {" / 5", false, 42},
      {",", false, 42},
      {", 5", false, 42},
      // Free-form: the first of the values is taken.
      {"1 23", true, 1},
      // No number at all.
      {"", false, 42},
      {"    ", false, 42},
      {"abc", false, 42},
      {"12abc", false, 42},
      {"1.5", false, 42},
      {"1e3", false, 42},
      {"-", false, 42},
      {"'7'", false, 42},
      // Beyond the range of a whole number.
      {"99999999999", false, 42},
      {"2147483648", false, 42},
      {"-2147483649", false, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer \"") + c.answer + "\"");
    int value = 42;
    EXPECT_EQ(runtime::console::read_free_integer(c.answer, value), c.read);
    EXPECT_EQ(value, c.value);
  }
}

TEST(Console, AnswersAndValuesBeyondTheirLimitsAreRefusedWithTheLimitsSaid) {
  // An answer is measured up to its last non-blank; a refusal says the width or the limits.
  struct Case {
    const char* answer;
    int width;
    bool fits;
  };
  const Case answers[] = {{"1234567890", 10, true},
                          {"1234567890   ", 10, true},
                          {"12345678901", 10, false},
                          {"   12345678", 10, false},
                          {"", 7, true},
                          {"12345678", 7, false}};
  for (const Case& c : answers) {
    SCOPED_TRACE(c.answer);
    ConsoleScript script("");
    EXPECT_EQ(runtime::console::answer_fits(c.answer, c.width), c.fits);
    EXPECT_EQ(script.transcript(),
              c.fits ? std::string()
                     : "\n *** at most " + std::to_string(c.width) +
                           " characters are read here: the answer is not taken ***\n");
  }
  struct Value {
    long long value;
    bool fits;
  };
  for (const Value& v :
       {Value{-99999, true}, Value{999999, true}, Value{-100000, false}, Value{1000000, false}}) {
    SCOPED_TRACE(v.value);
    ConsoleScript script("");
    EXPECT_EQ(runtime::console::value_fits(v.value, -99999, 999999), v.fits);
    EXPECT_EQ(script.transcript(),
              v.fits ? std::string() : "\n *** enter a value from -99999 to 999999 ***\n");
  }
}

TEST(Console, AskFreeIntegerAsksUntilAnAdmissibleNumberAndStopsAtEndOfInput) {
  const auto at_least_ten = [](int v) { return v >= 10; };
  {
    // "/", an empty line, a word, an overflow and a number refused by the check are asked again.
    ConsoleScript script("/\n\nten\n99999999999\n5\n10 3\n");
    EXPECT_EQ(runtime::console::ask_free_integer(" length", at_least_ten), 10);
    std::string asked;
    for (int k = 0; k < 6; ++k) asked += runtime::console::prompt_text(" length");
    EXPECT_EQ(script.transcript(), asked);
    EXPECT_TRUE(script.every_answer_read_once());
  }
  {
    // Without a check every number is taken; the again text and the column are the caller's.
    ConsoleScript script("x\n-3\n");
    EXPECT_EQ(runtime::console::ask_free_integer(" option", nullptr, " again", 50), -3);
    const std::string prompt = runtime::console::prompt_text(" option", 50);
    EXPECT_EQ(script.transcript(), prompt + " again\n" + prompt);
  }
  // At the end of input a question still without its number stops the program with an error.
  for (const char* answers : {"", "/\n", "5\n", "\n"}) {
    SCOPED_TRACE(std::string("answers \"") + answers + "\"");
    ConsoleScript script(answers);
    EXPECT_NE(test_support::expect_stop([&] {
                runtime::console::ask_free_integer(" length", at_least_ten);
              }).status,
              0);
  }
}

TEST(Console, LetterAnswers) {
  // (answers, letters, default, letter returned, refusals)
  struct Case {
    const char* answers;
    const char* letters;
    char default_letter;
    char expected;
    int refused;
  };
  const Case cases[] = {
      {"\n", "TF", 'F', 'F', 0},      {" t\n", "TF", 'F', 'F', 0},    {"t\n", "TF", 'F', 'T', 0},
      {"False\n", "TF", 'F', 'F', 0}, {"no\nt\n", "TF", 'F', 'T', 1}, {"x\ny\n", "YN", 'N', 'Y', 1},
      {"n\n", "YN", 'Y', 'N', 0},     {"\n", "YN", 'Y', 'Y', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answers \"") + c.answers + "\"");
    ConsoleScript script(c.answers);
    EXPECT_EQ(runtime::console::ask_letter(" sure?", c.letters, c.default_letter), c.expected);
    const std::string out = script.transcript();
    int refused = 0;
    for (size_t at = out.find(" Please answer"); at != std::string::npos;
         at = out.find(" Please answer", at + 1)) {
      ++refused;
    }
    EXPECT_EQ(refused, c.refused);
  }
  // At the end of input the empty answer takes the default, but not after a refused answer.
  {
    ConsoleScript script("");
    EXPECT_EQ(runtime::console::ask_letter(" sure?", "YN", 'N'), 'N');
  }
  ConsoleScript script("q\n");
  EXPECT_THROW(runtime::console::ask_letter(" sure?", "YN", 'N'), runtime::DataSetEnd);
  EXPECT_NE(script.transcript().find(" Please answer Y or N"), std::string::npos);
}

TEST_F(InFolder, ProgramStopWritesItsMessageClosesUnitsAndReturnsTheStatus) {
  std::string transcript;
  int status = 0;
  {
    test_support::ConsoleScript script;
    status = runtime::run_program([] {
      runtime::open_unit(24, "kept.txt", FileStatus::replace);
      runtime::write_record(24, "written before the stop");
      runtime::open_unit(25, "", FileStatus::scratch);
      runtime::stop(" *** something failed ***", 3);
    });
    transcript = script.transcript();
  }
  EXPECT_EQ(status, 3);
  EXPECT_EQ(transcript, " *** something failed ***\n");
  EXPECT_FALSE(runtime::unit_is_open(24));
  EXPECT_FALSE(runtime::unit_is_open(25));
  EXPECT_EQ(contents("kept.txt"), "written before the stop\n");
  EXPECT_EQ(runtime::run_program([] {}), 0);

  // A series file's record refused where no reader's caller takes the refusal is a stop after an
  // error all the same: its words, every unit closed, a failure status.
  {
    std::ofstream("data.txt") << "SAA01A  1706   101\n";
    test_support::ConsoleScript script;
    status = runtime::run_program([] {
      runtime::open_unit(26, "refused_kept.txt", FileStatus::replace);
      runtime::write_record(26, "written before the refusal");
      runtime::open_unit(27, "data.txt", FileStatus::old_file);
      runtime::refuse_record(27, 1, "SAA01A", "SAA01A 1710", "SAA01B 1710");
    });
    transcript = script.transcript();
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(transcript,
            " *** data.txt, line 1: series SAA01A: expected SAA01A 1710, found SAA01B 1710 ***\n");
  EXPECT_FALSE(runtime::unit_is_open(26));
  EXPECT_FALSE(runtime::unit_is_open(27));
  EXPECT_EQ(contents("refused_kept.txt"), "written before the refusal\n");
}

}  // namespace
