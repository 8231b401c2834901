#ifndef MERSENNE_TESTS_SCREEN_TEXT_H_
#define MERSENNE_TESTS_SCREEN_TEXT_H_

#include <string>
#include <string_view>

namespace end_to_end {

// The text that a terminal shows for UTF-8 output with the escape sequences
// a console drawn on it uses (cursor moves, erasing, cursor visibility): its
// lines, each without trailing blanks, joined by line feeds, up to the last
// one that holds anything. A cell the cursor moved over without writing
// shows as a blank.
std::string ScreenText(std::string_view bytes);

}  // namespace end_to_end

#endif  // MERSENNE_TESTS_SCREEN_TEXT_H_
