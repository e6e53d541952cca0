// Helpers the test programs share for what lies outside the code under test: reading the files
// it wrote, inflating their streams and running the outside programs that check them. It needs
// nothing of the project, so that the headless libraries' tests link it alone. Nothing here
// asserts; the tests decide what a result means.
#pragma once

#include <string>

// The whole content of a file, empty when it cannot be read.
std::string ReadFileBytes(const std::string& fileName);

// Runs command through the shell and returns what it wrote to stdout and stderr. status gets its
// exit status, -1 when it could not start or did not end normally.
std::string RunTool(const std::string& command, int& status);
std::string RunTool(const std::string& command);

// The length in pixels of the first run of dark pixels on row y of page of a PDF rendered in
// grey at 10 dpi; -1 when it cannot be rendered.
int DarkRunOnRow(const std::string& pdf, int page, int y);

// The bytes a zlib stream (a PDF stream under /FlateDecode) holds; std::runtime_error when it is
// damaged, ends early or is followed by more bytes.
std::string ZlibInflate(const std::string& data);
