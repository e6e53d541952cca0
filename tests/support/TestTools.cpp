// The shared test helpers for files and outside programs. Commands run through popen, so a test
// writes them as it would type them, quotes and redirections included.
#include "support/TestTools.h"

#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string ReadFileBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string RunTool(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    status = -1;
    return output;
  }
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

std::string RunTool(const std::string& command) {
  int status = 0;
  return RunTool(command, status);
}

int DarkRunOnRow(const std::string& pdf, int page, int y) {
  const std::string image =
      (std::filesystem::temp_directory_path() / ("dark-run-" + std::to_string(getpid()))).string();
  RunTool("pdftoppm -r 10 -gray -singlefile -f " + std::to_string(page) + " -l " +
          std::to_string(page) + " '" + pdf + "' '" + image + "'");
  const std::string pgm = ReadFileBytes(image + ".pgm");
  std::remove((image + ".pgm").c_str());
  int width = 0, height = 0, maxValue = 0, consumed = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &maxValue, &consumed) != 3 ||
      y >= height || pgm.size() < size_t(consumed + 1 + width * height))
    return -1;
  const auto* row =
      reinterpret_cast<const unsigned char*>(pgm.data()) + consumed + 1 + size_t(y) * size_t(width);
  int run = 0;
  for (int x = 0; x < width; x++)
    if (row[x] < 128)
      run++;
    else if (run > 0)
      break;
  return run;
}

std::string ZlibInflate(const std::string& data) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit failed");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  std::string out;
  char chunk[4096];
  int result = Z_OK;
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    result = inflate(&z, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - z.avail_out);
  }
  const uInt left = z.avail_in;
  inflateEnd(&z);
  if (result != Z_STREAM_END || left != 0)
    throw std::runtime_error("not one whole zlib stream (zlib says " + std::to_string(result) +
                             ", " + std::to_string(left) + " bytes left)");
  return out;
}
