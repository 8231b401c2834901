/*
 * Replays terminal output on a grid of cells and reads the resulting text back. ScreenText cuts
 * the bytes into escape sequences, control characters and UTF-8 characters, and hands them to a
 * Screen, which moves its cursor or changes cells. Rows and cells come into being when a write or
 * an erase reaches them, not when the cursor moves.
 */
#include "tests/screen_text.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace end_to_end {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kBell = '\x07';

// One character a cell, as its UTF-8 bytes; empty where nothing is written.
using Row = std::vector<std::string>;

// The cursor counts from 0 and may stand beyond the rows and cells held. The grid has no width or
// height, so nothing wraps or scrolls.
class Screen {
 public:
  void Put(std::string character) {
    Row& row = RowAt(row_);
    // Pads the gap the cursor jumped: writing at column 5 of a row with 2 cells makes it 6 long,
    // with cells 2 to 4 empty.
    if (row.size() <= column_) row.resize(column_ + 1);
    row[column_++] = std::move(character);
  }

  void Control(char c) {
    if (c == '\r') column_ = 0;
    if (c == '\n') ++row_;
    if (c == '\b' && column_ > 0) --column_;
  }

  // A control sequence: its parameters and its final byte.
  void Sequence(std::string_view parameters, char final_byte) {
    const std::size_t first = Parameter(parameters, 0, 1);
    switch (final_byte) {
      case 'A':
        // Stops at the top row, as the unsigned index would wrap below 0: 3 up from row 2 gives 0.
        row_ -= std::min(row_, first);
        break;
      case 'B':
        row_ += first;
        break;
      case 'C':
        column_ += first;
        break;
      case 'D':
        column_ -= std::min(column_, first);
        break;
      case 'G':
        column_ = first - 1;
        break;
      case 'H':
      case 'f':
        // Positions count from 1 in the sequence, so "5;10" becomes row 4, column 9. The fallback
        // of 1 keeps the subtraction from wrapping.
        row_ = first - 1;
        column_ = Parameter(parameters, 1, 1) - 1;
        break;
      case 'K':
        EraseInLine(Parameter(parameters, 0, 0));
        break;
      case 'J':
        if (Parameter(parameters, 0, 0) == 2) rows_.clear();
        break;
      default:  // colours, modes, cursor visibility: nothing on the screen
        break;
    }
  }

  std::string Text() const {
    std::vector<std::string> lines;
    for (const Row& row : rows_) {
      std::string line;
      for (const std::string& cell : row) line += cell.empty() ? " " : cell;
      // For a line of blanks alone the search gives npos, and npos + 1 is 0, so the whole line
      // goes.
      line.erase(line.find_last_not_of(' ') + 1);
      lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) text += '\n';
      text += lines[i];
    }
    return text;
  }

 private:
  // The index-th parameter, or fallback where it is missing or 0.
  static std::size_t Parameter(std::string_view parameters, std::size_t index,
                               std::size_t fallback) {
    if (!parameters.empty() && parameters.front() == '?') return fallback;
    // Drops one leading field per step: index 1 of "5;10" leaves "10".
    for (; index > 0; --index) {
      const std::size_t separator = parameters.find(';');
      if (separator == std::string_view::npos) return fallback;
      parameters.remove_prefix(separator + 1);
    }
    std::size_t value = 0;
    for (const char c : parameters.substr(0, parameters.find(';'))) {
      value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value == 0 ? fallback : value;
  }

  void EraseInLine(std::size_t mode) {
    Row& row = RowAt(row_);
    if (mode == 0 && row.size() > column_) row.resize(column_);
    // The cursor keeps its column, so a later Put pads the emptied row up to it.
    if (mode == 2) row.clear();
  }

  // Growing rows_ can move the rows, so a reference from here holds only until the next call.
  Row& RowAt(std::size_t index) {
    if (rows_.size() <= index) rows_.resize(index + 1);
    return rows_[index];
  }

  std::vector<Row> rows_;
  std::size_t row_ = 0;
  std::size_t column_ = 0;
};

std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string ScreenText(std::string_view bytes) {
  Screen screen;
  while (!bytes.empty()) {
    const char c = bytes.front();
    if (c == kEscape && bytes.size() > 1 && bytes[1] == '[') {
      const std::size_t end = bytes.find_first_of(
          "@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz`{|}~", 2);
      // The input ends inside a sequence: what was drawn so far is the result.
      if (end == std::string_view::npos) break;
      // For ESC "[12;5H" the final byte is at 6, which leaves the 4 characters "12;5" as
      // parameters.
      screen.Sequence(bytes.substr(2, end - 2), bytes[end]);
      bytes.remove_prefix(end + 1);
    } else if (c == kEscape && bytes.size() > 1 && bytes[1] == ']') {
      // An operating system command, such as the window's title.
      const std::size_t end = bytes.find(kBell);
      bytes.remove_prefix(end == std::string_view::npos ? bytes.size()
                                                        : end + 1);
    } else if (static_cast<unsigned char>(c) < ' ') {
      screen.Control(c);
      bytes.remove_prefix(1);
    } else {
      // A character cut off at the end of the input is shorter than its lead byte says, and
      // remove_prefix must not go past the end.
      const std::size_t length =
          std::min(Utf8Length(static_cast<unsigned char>(c)), bytes.size());
      screen.Put(std::string(bytes.substr(0, length)));
      bytes.remove_prefix(length);
    }
  }
  return screen.Text();
}

}  // namespace end_to_end
