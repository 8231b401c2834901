/*
 * Reads text by taking it from the front: the helpers shorten a string_view that their caller
 * holds and return what they took, or whether it was there. The report parser chains them in the
 * order of the report's parts and gives up at the first that does not fit. The filter goes line by
 * line and drops the lines that match the allocator's warning from end to end.
 */
#include "tests/failure_report.h"

#include <algorithm>
#include <cstddef>

namespace end_to_end {
namespace {

constexpr std::size_t kAddressDigits = 8;

// Takes `prefix` off the front of `text`, if it is there.
bool Consume(std::string_view& text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Takes the longest run of characters that `belongs` accepts off the front of
// `text`.
template <typename Predicate>
std::string_view ConsumeWhile(std::string_view& text, Predicate belongs) {
  const auto end = std::find_if_not(text.begin(), text.end(), belongs);
  const std::string_view run = text.substr(0, end - text.begin());
  text.remove_prefix(run.size());
  return run;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// A letter, digit or underscore of ASCII, whatever the test's locale.
bool IsWordCharacter(char c) {
  return IsDecimalDigit(c) || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z') || c == '_';
}

bool IsUpperHexDigit(char c) {
  return IsDecimalDigit(c) || (c >= 'A' && c <= 'F');
}

bool IsLowerHexDigit(char c) {
  return IsDecimalDigit(c) || (c >= 'a' && c <= 'f');
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// `line` is a copy of the caller's view, so shortening it here leaves the caller's whole.
bool IsAllocationRefusal(std::string_view line) {
  return Consume(line, "==") && !ConsumeWhile(line, IsDecimalDigit).empty() &&
         Consume(line, "==WARNING: AddressSanitizer failed to allocate 0x") &&
         !ConsumeWhile(line, IsLowerHexDigit).empty() && line == " bytes";
}

}  // namespace

std::optional<FailureReport> ParseFailureReport(std::string_view text,
                                                std::string_view module_name,
                                                std::string_view line_end) {
  FailureReport report;
  if (!Consume(text, "Exception ")) return std::nullopt;
  report.failure_class = ConsumeWhile(text, IsWordCharacter);
  if (report.failure_class.empty()) return std::nullopt;
  if (!Consume(text, " in module ") || !Consume(text, module_name) ||
      !Consume(text, " at ")) {
    return std::nullopt;
  }
  report.address = ConsumeWhile(text, IsUpperHexDigit);
  // The run is taken whole before it is counted, so a ninth digit fails here, and 0040a1ff gives
  // only 0040.
  if (report.address.size() != kAddressDigits) return std::nullopt;
  if (!Consume(text, ".") || !Consume(text, line_end)) return std::nullopt;
  report.message = ConsumeWhile(text, [](char c) { return !IsLineBreak(c); });
  if (!Consume(text, line_end) || !Consume(text, line_end) || !text.empty()) {
    return std::nullopt;
  }
  return report;
}

std::string WithoutAllocationRefusals(std::string_view text) {
  std::string kept;
  while (!text.empty()) {
    // Without a line feed, find gives npos, and npos + 1 would wrap to 0: an empty piece, and a
    // loop without end. With the size instead, substr cuts end + 1 back to what is left.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    const std::string_view line_and_end = text.substr(0, end + 1);
    if (!IsAllocationRefusal(line)) kept += line_and_end;
    text.remove_prefix(line_and_end.size());
  }
  return kept;
}

}  // namespace end_to_end
