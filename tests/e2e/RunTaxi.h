#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

// Runs the taxi executable with `args` and returns its exit status; its standard output and
// error go to `output`.
inline int RunTaxi(const std::vector<std::string>& args, std::string* output) {
  std::string command = TAXI_BINARY;
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output->append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
