/*
 * Turns a code offset into a function, file and line by running addr2line, and finds a check's
 * line by searching the source text, so that a test can compare the two. A tool that cannot be
 * started or read gives an empty location, while a step not found exactly once gives 0 and records
 * the test failure here.
 */
#include "tests/support/code_location.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace test_support {
namespace {

// A function's own name, without its namespaces and parameters, from what
// addr2line gives: a plain name, or a mangled one, which on Windows has lost
// its leading underscore.
std::string BareFunctionName(std::string name) {
  name = name.substr(0, name.find('\n'));
  // "ZN1a3RunEv" becomes "_ZN1a3RunEv", which demangles to "a::Run()" and ends as "Run".
  if (name.rfind("ZN", 0) == 0) name = "_" + name;
  int status = -1;
  char* demangled =
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  // A name that is not mangled, such as main, fails here and stays as it is; the pointer is then
  // null, which free accepts.
  if (status == 0) name = demangled;
  std::free(demangled);
  // Has to go before the cut at '(', which would otherwise fall on the marker's own parenthesis.
  const std::string anonymous = "(anonymous namespace)::";
  for (std::size_t at; (at = name.find(anonymous)) != std::string::npos;) {
    name.erase(at, anonymous.size());
  }
  // The parameters go before the search for "::", as their types may be qualified too.
  name = name.substr(0, name.find('('));
  const std::size_t qualifier = name.rfind("::");
  return qualifier == std::string::npos ? name : name.substr(qualifier + 2);
}

struct NumberedLine {
  int number;
  std::string text;
};

std::vector<NumberedLine> StatementLines(const std::string& file) {
  std::ifstream source(MERSENNE_SOURCE_DIR "/mersenne/" + file);
  std::vector<NumberedLine> lines;
  int number = 0;
  for (std::string text; std::getline(source, text);) {
    // Skipped lines are counted as well, so the number is the line's place in the file.
    ++number;
    const std::size_t start = text.find_first_not_of(' ');
    if (start != std::string::npos && text.compare(start, 2, "//") != 0) {
      lines.push_back({number, text});
    }
  }
  return lines;
}

}  // namespace

CodeLocation CodeLocationOf(const std::string& addr2line,
                            const std::string& program, std::uint32_t offset) {
  char address[sizeof "0x12345678"] = {};
  std::snprintf(address, sizeof address, "0x%08X",
                static_cast<unsigned>(offset));
  const std::string command = addr2line + " -f -e '" + program + "' " + address;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  char function[4096] = {};
  char location[4096] = {};
  // With -f the function comes on the first line and the location on the second.
  const bool read = std::fgets(function, sizeof function, pipe) != nullptr &&
                    std::fgets(location, sizeof location, pipe) != nullptr;
  pclose(pipe);
  if (!read) return {};
  // "/path/to/dialogue.cpp:123", perhaps with " (discriminator 1)" after it
  const std::string path(location);
  // Without a folder, npos + 1 wraps to 0, the start of the path. The colon is looked for only
  // from here, so that of a drive letter is passed over.
  const std::size_t file_start = path.find_last_of("/\\") + 1;
  const std::size_t colon = path.find(':', file_start);
  return {BareFunctionName(function),
          path.substr(file_start, colon - file_start),
          std::atoi(path.c_str() + colon + 1)};
}

int LineOfTheCheck(const std::string& file, const Step& step) {
  const std::vector<NumberedLine> lines = StatementLines(file);
  int found = 0;
  for (std::size_t first = 0; first + step.size() <= lines.size(); ++first) {
    bool matches = true;
    for (std::size_t i = 0; i < step.size() && matches; ++i) {
      matches = lines[first + i].text.find(step[i]) != std::string::npos;
    }
    if (!matches) continue;
    // The search goes on after a match so that a second one is noticed.
    if (found != 0) {
      ADD_FAILURE() << "the step is in " << file << " more than once";
      return 0;
    }
    found = lines[first + step.size() - 1].number;
  }
  if (found == 0) ADD_FAILURE() << "the step is not in " << file;
  return found;
}

}  // namespace test_support
