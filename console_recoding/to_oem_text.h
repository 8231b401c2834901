#ifndef MERSENNE_CONSOLE_RECODING_TO_OEM_TEXT_H_
#define MERSENNE_CONSOLE_RECODING_TO_OEM_TEXT_H_

#include <string>
#include <string_view>

namespace console_recoding {

// Recodes a Windows-1251 text into the OEM 866 bytes that show the same
// Cyrillic letters on the console. Only the 64 basic Cyrillic letters change;
// every other byte, Ё and ё included, is copied as it is. The result is a new
// string of the same length.
std::string ToOemText(std::string_view text);

// The OEM 866 byte of one Windows-1251 byte, for a text recoded in place.
char ToOemByte(char ansi);

}  // namespace console_recoding

#endif  // MERSENNE_CONSOLE_RECODING_TO_OEM_TEXT_H_
