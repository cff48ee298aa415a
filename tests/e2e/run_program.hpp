// Runs a whole program in a fresh scratch folder with its answers on standard input and
// collects its transcript, its exit status and the files it wrote.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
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
