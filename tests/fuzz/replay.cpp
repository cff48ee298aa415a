// The plain entry of a fuzzing harness, for compilers without libFuzzer: every file named on the
// command line, and every file of every folder named there, is handed to the harness's entry in
// turn (folders in the order of their file names). The test suite runs each harness this way on
// its corpus, so the harnesses stay compiled and every input that once failed a reader is read
// again. A crash, a sanitizer report or an exception other than a program stop ends the replay
// with a non-zero status; so does a replay that finds nothing to read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// The absolute names of the inputs: the harness changes the working folder on its first call.
bool collect(const std::string& argument, std::vector<fs::path>& inputs) {
  std::error_code ec;
  const fs::path path = fs::absolute(argument, ec);
  if (ec) return false;
  if (fs::is_regular_file(path, ec)) {
    inputs.push_back(path);
    return true;
  }
  if (!fs::is_directory(path, ec)) return false;
  std::vector<fs::path> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(path, ec)) {
    if (entry.is_regular_file()) found.push_back(entry.path());
  }
  if (ec) return false;
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int k = 1; k < argc; ++k) {
    if (!collect(argv[k], inputs)) {
      std::cerr << "replay: " << argv[k] << " is neither a file nor a folder that can be read\n";
      return 2;
    }
  }
  if (inputs.empty()) {
    std::cerr << "replay: no input to replay\n";
    return 2;
  }
  for (const fs::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
      std::cerr << "replay: cannot read " << input.string() << "\n";
      return 2;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // Named before the run, so that the input of a crash or a hang is the last one listed.
    std::cerr << "replay: " << input.string() << " (" << bytes.size() << " bytes)\n";
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::cerr << "replay: " << inputs.size() << " inputs read without a fault\n";
  return 0;
}
