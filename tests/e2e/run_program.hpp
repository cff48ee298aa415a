// Runs a whole program in a fresh temporary folder with its answers on standard input and
// collects its transcript, its exit status and the files it wrote.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace e2e {

class Run {
 public:
  explicit Run(const std::string& name) {
    dir_ = std::filesystem::temp_directory_path() /
           ("dendro_e2e_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~Run() { std::filesystem::remove_all(dir_); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name) << text;
  }
  void copy_in(const std::filesystem::path& from, const std::string& name) const {
    std::filesystem::copy_file(from, dir_ / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Runs the program with the answers as standard input, no display; returns the exit status.
  int run(const std::string& program, const std::string& answers) {
    write(".answers", answers);
    std::string command = "cd '" + dir_.string() + "' && DISPLAY= '" + program +
                          "' < .answers > .transcript 2>.errors";
    int raw = std::system(command.c_str());
    transcript_ = read(".transcript");
    std::filesystem::remove(dir_ / ".answers");
    std::filesystem::remove(dir_ / ".transcript");
    std::filesystem::remove(dir_ / ".errors");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  const std::string& transcript() const { return transcript_; }
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::string transcript_;
};

}  // namespace e2e
