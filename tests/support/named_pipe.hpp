// A writer for named pipes that stand in for input files in tests.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace test_support {

// Writes the text into the named pipe once a reader opens it; gives up after a minute without
// one, so a program that never reads it cannot hang the test. Join the thread returned.
inline std::thread feed_pipe(const std::filesystem::path& pipe, const std::string& text) {
  return std::thread([pipe, text] {
    int fd = -1;
    for (int k = 0; k < 6000 && fd < 0; ++k) {
      fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);  // blocking writes from here on
    for (size_t at = 0; at < text.size();) {
      const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    ::close(fd);
  });
}

}  // namespace test_support
