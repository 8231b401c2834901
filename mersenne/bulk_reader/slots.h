#ifndef MERSENNE_MERSENNE_BULK_READER_SLOTS_H_
#define MERSENNE_MERSENNE_BULK_READER_SLOTS_H_

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "mersenne/bulk_reader.h"
#include "mersenne/bulk_reader/classify.h"
#include "mersenne/bulk_reader/words.h"
#include "mersenne/input_bytes.h"

namespace mersenne::bulk {

// Stage 1 of the kernel, what its walk takes: each word that ends in a
// window copied into a slot of its own, which stage 2 converts.
//
// A slot holds the bytes before a word's separator: the word at its end,
// and before it only separators and bytes cleared to 0, which the
// conversion takes as 0. The bytes from the separator of the word before
// back are cleared.
using Slot = std::array<unsigned char, kSlot>;

// A word's slot keeps the bytes after the separator of the word before it,
// `distance` bytes back from its own: a distance of more than a slot and a
// byte is a longer word or more separators, and keeps the whole slot. The
// mask of a distance is the 16 bytes from that offset on: 0xFF on the last
// `distance` - 1 of them. There is one for every distance up to two
// windows': the walk takes a separator before the window farther back than
// that for one a window back.
inline constexpr std::size_t kFarthest = kSlot + 1;
using GapMasks = std::array<unsigned char, 2 * kWindow + kSlot>;
constexpr GapMasks MakeGapMasks() {
  GapMasks masks{};
  std::fill(masks.begin() + kFarthest, masks.end(), 0xFF);
  return masks;
}
inline constexpr GapMasks kGapMasks = MakeGapMasks();
// A gap of more than kFarthest bytes, taken kGapBias higher, has a bit of
// kLongGap or above, where no shorter gap has one: an OR of biased gaps
// tells whether any is so long.
inline constexpr auto kLongGap =
    static_cast<std::ptrdiff_t>(std::bit_ceil(kFarthest + 1));
inline constexpr std::ptrdiff_t kGapBias = kLongGap - (kFarthest + 1);

// The slot of the word whose separator is at `end`, `distance` bytes after
// the separator of the word before it.
template <class V>
[[gnu::always_inline]] inline void TakeSlot(const char* end,
                                            std::size_t distance, Slot& slot) {
  using Lane = typename V::Lane;
  Lane::Store(slot.data(), Lane::And(Lane::Load(end - kSlot),
                                     Lane::Load(&kGapMasks[distance])));
}

// Takes a word of more than a slot's bytes, whose separator is at `end`
// and the separator before it at `separator_before`, into `slot`, as a
// shorter word is taken: its last 16 bytes, their first a '-' when the word
// is negative. False when the word is longer than kLongestBulkWord, or has
// a digit other than 0 before its last 15: its value is then out of the
// range (10^15 or more), which ReadInteger reports. The word has only its
// first byte a sign, the others digits: the walk stops at any other byte.
// Its '-' lies in a window that the batch started in or classified, whose
// signs make the batch's conversion signed.
template <class V>
[[gnu::always_inline]] inline bool TakeLongWord(const char* end,
                                                const char* separator_before,
                                                Slot& slot) {
  using Lane = typename V::Lane;
  const auto distance = static_cast<std::size_t>(end - separator_before);
  // The bytes from the separator before the longest word to its own.
  constexpr std::size_t kWordRoom = kLongestBulkWord + 1;
  constexpr auto kSlotBytes = static_cast<std::ptrdiff_t>(kSlot);
  if (distance > kWordRoom &&
      !IsSeparatorOrCtrlZ(static_cast<unsigned char>(
          end[-static_cast<std::ptrdiff_t>(kWordRoom)]))) {
    return false;
  }
  // The 16 bytes before the slot, a bit each; those up to the separator of
  // the word before count as separators, whatever they are.
  const Lane head = Lane::Load(end - 2 * kSlotBytes);
  const std::uint64_t up_to_separator_before =
      distance < kWordRoom
          ? (std::uint64_t{2} << (kWordRoom - 1 - distance)) - 1
          : 0;
  const std::uint64_t separators =
      Lane::Mask(Separators(head)) | up_to_separator_before;
  const std::uint64_t zeros_and_signs =
      Lane::Mask(Lane::Or(Lane::Equal(head, Lane::Splat8('0')),
                          Lane::Or(Lane::Equal(head, Lane::Splat8('+')),
                                   Lane::Equal(head, Lane::Splat8('-')))));
  constexpr std::uint64_t kHeadBits = (std::uint64_t{1} << kSlot) - 1;
  const int first = std::bit_width(separators);
  if (((~zeros_and_signs & kHeadBits) >> first) != 0 ||
      end[-kSlotBytes] != '0') {
    return false;
  }
  TakeSlot<V>(end, kFarthest, slot);
  if (end[first - 2 * kSlotBytes] == '-') slot[0] = '-';
  return true;
}

// Whether the word whose separator is at `end`, `distance` bytes after the
// separator before it, is longer than a slot: its gap is more than
// kFarthest bytes, and the byte before its slot is one of it, not one of
// the separators between the separator before and the word.
inline bool IsLongerThanASlot(const char* end, std::size_t distance) {
  return distance > kFarthest &&
         !IsSeparatorOrCtrlZ(static_cast<unsigned char>(
             end[-static_cast<std::ptrdiff_t>(kFarthest)]));
}

}  // namespace mersenne::bulk

#endif  // MERSENNE_MERSENNE_BULK_READER_SLOTS_H_
