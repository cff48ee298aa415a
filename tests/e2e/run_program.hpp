// Runs a whole program in a fresh scratch folder with its answers on standard input and
// collects its transcript, its exit status and the files it wrote.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scratch_folder.hpp"

namespace e2e {

class Run {
 public:
  // The folder is the scratch folder "dendro_e2e_<name>" (the working folder while it lives).
  explicit Run(const std::string& name) : folder_("dendro_e2e_" + name) {}

  void write(const std::string& name, const std::string& text) const {
    test_support::ScratchFolder::write(path() / name, text);
  }
  void copy_in(const std::filesystem::path& from, const std::string& name) const {
    std::filesystem::copy_file(from, path() / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::string read(const std::string& name) const {
    return test_support::ScratchFolder::read(path() / name);
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path() / name); }
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Runs the program with the answers as standard input, no display, and the given environment
  // entries (name, value) added to its environment; returns the exit status.
  int run(const std::string& program, const std::string& answers,
          const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    return launch(program, answers, environment, ".transcript");
  }
  // Runs as run() does with standard output sent to `output` (such as /dev/full) in place of the
  // transcript, which stays empty.
  int run_with_output(const std::string& program, const std::string& answers,
                      const std::string& output) {
    return launch(program, answers, {}, output);
  }
  // Runs the program with standard output a pipe whose reader goes away part-way, as a pager
  // quit early or "| head" does. The answers come on a pipe that stays open after them, so the
  // program waits at its next question; once its output has shown `marker` (text written after
  // the last answer was taken), the reading end of its output is closed and only then does its
  // input end. The transcript is the output read up to then. Returns the exit status, or -1 when
  // a signal ended the program.
  int run_until_output_closes(const std::string& program, const std::string& answers,
                              const std::string& marker) {
    // The test's own writes to a program that has gone must fail, not end the test.
    void (*test_disposition)(int) = std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> settings = {"DISPLAY="};
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "DISPLAY=", 8) != 0) settings.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (std::string& entry : settings) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string folder = path().string();
    const std::string errors = (path() / ".errors").string();
    int input[2];
    int output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) return -2;
    const pid_t child = ::fork();
    if (child == 0) {
      // The program starts as a shell starts it: the broken-pipe signal at its default.
      std::signal(SIGPIPE, SIG_DFL);
      const int error_file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (error_file < 0 || ::dup2(input[0], 0) < 0 || ::dup2(output[1], 1) < 0 ||
          ::dup2(error_file, 2) < 0 || ::chdir(folder.c_str()) != 0) {
        ::_exit(127);
      }
      for (int fd : {input[0], input[1], output[0], output[1], error_file}) ::close(fd);
      ::execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), envp.data());
      ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    for (size_t at = 0; at < answers.size();) {
      const ssize_t n = ::write(input[1], answers.data() + at, answers.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    // Read until the marker has come, the program has ended, or (so that a program waiting
    // elsewhere cannot hang the test) two minutes pass without output.
    transcript_.clear();
    char buffer[4096];
    pollfd readable{output[0], POLLIN, 0};
    while (transcript_.find(marker) == std::string::npos && ::poll(&readable, 1, 120000) > 0) {
      const ssize_t n = ::read(output[0], buffer, sizeof buffer);
      if (n <= 0) break;
      transcript_.append(buffer, static_cast<size_t>(n));
    }
    ::close(output[0]);
    ::close(input[1]);
    int raw = 0;
    ::waitpid(child, &raw, 0);
    std::signal(SIGPIPE, test_disposition);
    errors_ = read(".errors");
    std::filesystem::remove(path() / ".errors");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  const std::string& transcript() const { return transcript_; }
  // What the last run wrote on standard error.
  const std::string& errors() const { return errors_; }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  int launch(const std::string& program, const std::string& answers,
             const std::vector<std::pair<std::string, std::string>>& environment,
             const std::string& output) {
    write(".answers", answers);
    std::string settings = "DISPLAY=";
    for (const auto& [name, value] : environment) settings += " " + name + "='" + value + "'";
    std::string command = "cd '" + path().string() + "' && " + settings + " '" + program +
                          "' < .answers > '" + output + "' 2>.errors";
    int raw = std::system(command.c_str());
    transcript_ = read(".transcript");
    errors_ = read(".errors");
    std::filesystem::remove(path() / ".answers");
    std::filesystem::remove(path() / ".transcript");
    std::filesystem::remove(path() / ".errors");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  test_support::ScratchFolder folder_;
  std::string transcript_;
  std::string errors_;
};

}  // namespace e2e
