// The loop shared out among threads: every item computed once, and whatever an item says, reads
// or writes comes in the items' order, as in the loop run in order. With one thread (a machine of
// one processor, or FELLSTRAND_THREADS=1) the loop is that ordered loop and the test still holds.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "sigfree/parallel.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/scratch_folder.hpp"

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

}  // namespace
