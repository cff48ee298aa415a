// The loop shared out among threads: every item computed once, and whatever an item says, reads
// or writes comes in the items' order, as in the loop run in order. With one thread (a machine of
// one processor, or FELLSTRAND_THREADS=1) the loop is that ordered loop and the test still holds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "sigfree/parallel.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/stop_capture.hpp"

namespace {

std::string contents(const std::string& name) {
  std::ifstream in(name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SharedOutLoop, ItemsThatUseTheConsoleOrAFileComeInTheirOrder) {
  test_support::ScratchFolder folder;
  constexpr int kItems = 400;
  {
    std::ofstream input("input.txt");
    for (int line = 1; line <= kItems; ++line) input << "line " << line << '\n';
  }
  ASSERT_EQ(runtime::open_unit(42, "input.txt", runtime::FileStatus::old_file), 0);
  runtime::create_file(41, "output.txt");
  test_support::ConsoleScript script;

  // Every item squares its number; every 5th also writes a record, every 7th reads the next line
  // of the input file, every 11th says a line on the console. Each use of the console or a unit
  // must happen in item order, on the calling thread.
  std::vector<long> squares(kItems + 1, 0);
  std::vector<std::string> read(kItems + 1);
  std::vector<int> after_order;
  std::atomic<int> computed{0};
  sigfree::for_each_item(
      kItems,
      [&](int k, int) {
        ++computed;
        squares[static_cast<size_t>(k)] = static_cast<long>(k) * k;
        if (k % 5 == 0) runtime::write_record(41, "item " + std::to_string(k));
        if (k % 7 == 0) {
          std::string record;
          ASSERT_EQ(runtime::read_record(42, record), runtime::IoStatus::ok);
          read[static_cast<size_t>(k)] = record;
        }
        if (k % 11 == 0) runtime::console::line(" item " + std::to_string(k));
      },
      [&](int k) { after_order.push_back(k); });
  runtime::close_unit(41);
  runtime::close_unit(42);

  std::string expected_file;
  std::string expected_console;
  int line = 0;
  for (int k = 1; k <= kItems; ++k) {
    ASSERT_EQ(squares[static_cast<size_t>(k)], static_cast<long>(k) * k) << k;
    ASSERT_EQ(after_order[static_cast<size_t>(k - 1)], k);
    if (k % 5 == 0) expected_file += "item " + std::to_string(k) + "\n";
    if (k % 7 == 0) {
      EXPECT_EQ(read[static_cast<size_t>(k)], "line " + std::to_string(++line)) << k;
    }
    if (k % 11 == 0) expected_console += " item " + std::to_string(k) + "\n";
  }
  EXPECT_EQ(after_order.size(), static_cast<size_t>(kItems));
  // An item is computed once, or once more on the calling thread where it needed the console
  // or a file.
  EXPECT_GE(computed.load(), kItems);
  EXPECT_EQ(contents("output.txt"), expected_file);
  EXPECT_EQ(script.transcript(), expected_console);
}

// An item that stops the program stops it as the ordered loop would: every item before it done
// (its lines said, its after called), nothing after it, and the stop reaching the loop's caller
// with its message and status. Wherever there are worker threads the stop is first made on one:
// the calling thread holds its first item until a worker has met the stopping item (a bound of
// some seconds only keeps a broken loop from hanging the test).
TEST(SharedOutLoop, AnItemThatStopsTheProgramOnAWorkerStopsItAfterTheItemsBeforeIt) {
  constexpr int kItems = 300;
  constexpr int kStopping = 218;
  test_support::ConsoleScript script;
  std::vector<int> after_order;
  std::mutex lock;
  std::condition_variable met;
  int stopping_slot = -1;  // the thread that met the stopping item first
  const runtime::StopRequest stop = test_support::expect_stop([&] {
    sigfree::for_each_item(
        kItems,
        [&](int k, int slot) {
          if (k == kStopping) {
            {
              std::lock_guard<std::mutex> guard(lock);
              if (stopping_slot < 0) stopping_slot = slot;
            }
            met.notify_all();
            runtime::stop(" *** item " + std::to_string(k) + " stops ***", 3);
          }
          if (slot == 0 && sigfree::thread_count() > 1) {
            std::unique_lock<std::mutex> wait(lock);
            met.wait_for(wait, std::chrono::seconds(20), [&] { return stopping_slot >= 0; });
          }
          if (k % 10 == 7) runtime::console::line(" item " + std::to_string(k));
        },
        [&](int k) { after_order.push_back(k); });
  });
  if (sigfree::thread_count() > 1) {
    EXPECT_NE(stopping_slot, 0);
  }
  EXPECT_EQ(stop.message, " *** item 218 stops ***");
  EXPECT_EQ(stop.status, 3);
  std::vector<int> expected_after;
  std::string expected_console;
  for (int k = 1; k < kStopping; ++k) {
    expected_after.push_back(k);
    if (k % 10 == 7) expected_console += " item " + std::to_string(k) + "\n";
  }
  EXPECT_EQ(after_order, expected_after);
  EXPECT_EQ(script.transcript(), expected_console);
}

}  // namespace
