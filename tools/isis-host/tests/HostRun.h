#pragma once

// Runs the isis-host the tests are built against (ISIS_HOST_BIN) and reads
// back what it printed, for every test program of the tool.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

struct HostRun {
  int status;       // the exit status, -1 when the program did not exit
  std::string out;  // stdout and stderr
};

// `isis-host <args>`, stdout and stderr together.
inline HostRun RunHost(const std::string& args) {
  const std::string cmd = std::string(ISIS_HOST_BIN) + " " + args + " 2>&1";
  HostRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) {
    ADD_FAILURE() << "cannot run " << cmd;
    return r;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int rc = pclose(p);
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return r;
}

// The name of a file in the test's temporary folder that no other process
// of the tests uses.
inline std::string TempFile(const std::string& prefix, const std::string& suffix) {
  return ::testing::TempDir() + prefix + std::to_string(::getpid()) + suffix;
}

inline void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

inline std::string ReadFile(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path).rdbuf();
  return s.str();
}

// The output without the "log " lines: what the verbs print.
inline std::string WithoutLogLines(const std::string& out) {
  std::string printed;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size() - 1;
    if (out.compare(at, 4, "log ") != 0) printed += out.substr(at, end - at + 1);
    at = end + 1;
  }
  return printed;
}

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}
inline bool Has(const HostRun& r, const std::string& part) { return Has(r.out, part); }
