// The main of a fuzz target in the test build: instead of searching for new inputs it replays
// the seed corpus it is given, under the test build's sanitizers, so that every change is checked
// against the inputs that once found a fault without a fuzzing engine in the build. Searching
// stays with scripts/fuzz, which links the same targets with the engine's own main.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional, as for the engine: a target that must set itself up once defines it.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// The files named, and the files inside the folders named, each folder's in name order so that
// a failure names the same input on every run.
std::vector<fs::path> InputsOf(int argc, char** argv, std::string& error) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path named = argv[i];
    std::error_code failure;
    if (fs::is_directory(named, failure)) {
      std::vector<fs::path> files;
      for (const fs::directory_entry& entry : fs::directory_iterator(named, failure))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else if (fs::is_regular_file(named, failure)) {
      inputs.push_back(named);
    }
    if (failure || !fs::exists(named)) error = "cannot read " + named.string();
  }
  return inputs;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::vector<fs::path> inputs = InputsOf(argc, argv, error);
  if (!error.empty() || inputs.empty()) {
    std::fprintf(stderr, "%s: %s\n", argv[0],
                 error.empty() ? "no input to replay: name seed files or folders" : error.c_str());
    return 2;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (const fs::path& input : inputs) {
    // Named before it runs: a sanitizer ends the process on a finding, and the log must say
    // which input it was.
    std::fprintf(stderr, "replaying %s\n", input.c_str());
    const std::string bytes = Contents(input);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
  return 0;
}
