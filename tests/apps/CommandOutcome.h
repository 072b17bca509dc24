#pragma once

// A shell command run to its end, for the tests of the client program.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace zelvaro {

struct Outcome {
  int exitCode = -1;   // -1: it did not start, or did not exit normally
  std::string output;  // what it wrote (with "2>&1", its errors too)
};

inline Outcome RunCommand(const std::string& command) {
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  std::array<char, 512> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) outcome.output += buffer.data();
  const int status = pclose(pipe);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace zelvaro
