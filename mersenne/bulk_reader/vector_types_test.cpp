// Each operation of each vector type held to a scalar model of it, which
// works a lane of 16 bytes at a time as the kernel takes every type to do:
// the types of the processor families give the same bytes where each gives
// what its model gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mersenne/bulk_reader/avx2.h"
#include "mersenne/bulk_reader/avx512.h"
#include "mersenne/bulk_reader/neon.h"
#include "mersenne/bulk_reader/ssse3.h"
#include "mersenne/bulk_reader/vector_widths.h"
#include "mersenne/bulk_reader/walk.h"
#include "mersenne/reader_levels.h"

namespace mersenne::bulk {
namespace {

#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__)

// The bytes of the widest type; a narrower one leaves the rest 0.
constexpr std::size_t kMostBytes = kWidestVector;
using Bytes = std::array<std::uint8_t, kMostBytes>;
using Lower32s = std::array<std::int32_t, kMostBytes / 4>;

// The operands of one case: two registers, the indexes of a lookup in the
// first (the second's lower halves, 0 to 15, as its contract asks), the
// values that the broadcasts and the shift take, and a mask of a bit a byte
// for the operations that take one.
struct Inputs {
  std::string name;
  Bytes a{};
  Bytes b{};
  Bytes indexes{};
  char splat8 = 0;
  std::int16_t splat16 = 0;
  std::int32_t splat32 = 0;
  std::int64_t splat64 = 0;
  int shift = 0;
  std::uint64_t bits = 0;
};

// What each operation gives on a case.
struct Outputs {
  Bytes loaded{}, zero{}, splat8{}, splat16{}, splat32{}, splat64{};
  Bytes or_bits{}, and_bits{}, and_not_bits{}, xor_bits{};
  Bytes equal{}, min{}, less_signed{}, upper_nibbles{}, lookup{};
  Bytes sub_saturated{}, multiply_add8{}, multiply_add16{};
  Bytes narrow{}, multiply_low{}, shift_right64{}, add64{};
  Bytes sub64{}, sum_bytes{}, lower64{}, upper64{};
  std::uint64_t mask = 0;
  Lower32s lower32{};
  // Those of the types that permute the bytes of the whole register.
  // LessSignedMask's mask in the first 8 bytes.
  Bytes compress{}, permute{}, permute_two_kept{}, add8{}, last_lane{};
  Bytes stored{}, less_signed_mask{};
};

// The register's bytes, as they lie in memory.
template <class V>
[[gnu::always_inline]] inline Bytes BytesOf(const V& x) {
  Bytes out{};
  std::memcpy(out.data(), &x.v, V::kSize);
  return out;
}

// Every operation of V on the case, inlined into a function of V's
// instruction set as the kernel is.
template <class V>
[[gnu::always_inline]] inline Outputs Apply(const Inputs& in) {
  const V a = V::Load(in.a.data());
  const V b = V::Load(in.b.data());
  Outputs out;
  out.loaded = BytesOf(a);
  out.zero = BytesOf(V::Zero());
  out.splat8 = BytesOf(V::Splat8(in.splat8));
  out.splat16 = BytesOf(V::Splat16(in.splat16));
  out.splat32 = BytesOf(V::Splat32(in.splat32));
  out.splat64 = BytesOf(V::Splat64(in.splat64));
  out.mask = V::Mask(a);
  out.or_bits = BytesOf(V::Or(a, b));
  out.and_bits = BytesOf(V::And(a, b));
  out.and_not_bits = BytesOf(V::AndNot(a, b));
  out.xor_bits = BytesOf(V::Xor(a, b));
  out.equal = BytesOf(V::Equal(a, b));
  out.min = BytesOf(V::Min(a, b));
  out.less_signed = BytesOf(V::LessSigned(a, b));
  out.upper_nibbles = BytesOf(V::UpperNibbles(a));
  out.lookup = BytesOf(V::Lookup(a, V::Load(in.indexes.data())));
  out.sub_saturated = BytesOf(V::SubSaturated(a, b));
  out.multiply_add8 = BytesOf(V::MultiplyAdd8(a, b));
  out.multiply_add16 = BytesOf(V::MultiplyAdd16(a, b));
  out.narrow = BytesOf(V::Narrow(a, b));
  out.multiply_low = BytesOf(V::MultiplyLow(a, b));
  out.shift_right64 = BytesOf(V::ShiftRight64(a, in.shift));
  out.add64 = BytesOf(V::Add64(a, b));
  out.sub64 = BytesOf(V::Sub64(a, b));
  out.sum_bytes = BytesOf(V::SumBytes(a));
  out.lower64 = BytesOf(V::Lower64(a, b));
  out.upper64 = BytesOf(V::Upper64(a, b));
  V::StoreLower32(out.lower32.data(), a, b);
  if constexpr (PermutesBytes<V>()) {
    const V indexes = V::Load(in.indexes.data());
    out.compress = BytesOf(V::Compress(in.bits, a));
    out.permute = BytesOf(V::Permute(a, b));
    out.permute_two_kept = BytesOf(V::PermuteTwoKept(in.bits, a, b, indexes));
    out.add8 = BytesOf(V::Add8(a, b));
    out.last_lane = BytesOf(V::LoadLastLane(in.a.data()));
    V::Store(out.stored.data(), a);
    const std::uint64_t less = V::LessSignedMask(a, b);
    std::memcpy(out.less_signed_mask.data(), &less, sizeof(less));
  }
  return out;
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("ssse3")]] Outputs ApplySsse3(const Inputs& in) {
  return Apply<Ssse3>(in);
}
[[gnu::target("avx2")]] Outputs ApplyAvx2(const Inputs& in) {
  return Apply<Avx2>(in);
}
[[gnu::target("avx512f,avx512bw")]] Outputs ApplyAvx512(const Inputs& in) {
  return Apply<Avx512>(in);
}
[[gnu::target("avx512f,avx512bw,avx512vbmi,avx512vbmi2")]] Outputs
ApplyAvx512Vbmi2(const Inputs& in) {
  return Apply<Avx512Vbmi2>(in);
}
#elif defined(__aarch64__)
Outputs ApplyNeon(const Inputs& in) { return Apply<Neon>(in); }
#endif

// The model's elements of a register: the `index`th number of type T.
template <class T>
T Get(const Bytes& bytes, std::size_t index) {
  T value;
  std::memcpy(&value, bytes.data() + index * sizeof(T), sizeof(T));
  return value;
}

template <class T>
void Set(Bytes& bytes, std::size_t index, T value) {
  std::memcpy(bytes.data() + index * sizeof(T), &value, sizeof(T));
}

template <class T>
T Saturated(std::int64_t value) {
  return static_cast<T>(std::clamp<std::int64_t>(
      value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Each of the first `size` bytes of the output from those of the inputs.
template <class F>
Bytes EachByte(std::size_t size, F f) {
  Bytes out{};
  for (std::size_t i = 0; i < size; ++i) out[i] = f(i);
  return out;
}

// Each of the `size` / sizeof(T) numbers of type T of the output.
template <class T, class F>
Bytes EachNumber(std::size_t size, F f) {
  Bytes out{};
  for (std::size_t i = 0; i < size / sizeof(T); ++i) Set<T>(out, i, f(i));
  return out;
}

std::uint8_t AllOnesIf(bool condition) { return condition ? 0xFF : 0x00; }

// What a type of `size` bytes must give, a lane of 16 bytes at a time where
// an operation works within lanes.
Outputs Model(const Inputs& in, std::size_t size) {
  const Bytes& a = in.a;
  const Bytes& b = in.b;
  const auto s8 = [](std::uint8_t byte) {
    return static_cast<std::int8_t>(byte);
  };
  Outputs out;
  out.loaded = EachByte(size, [&](std::size_t i) { return a[i]; });
  out.splat8 = EachByte(
      size, [&](std::size_t) { return static_cast<std::uint8_t>(in.splat8); });
  out.splat16 =
      EachNumber<std::int16_t>(size, [&](std::size_t) { return in.splat16; });
  out.splat32 =
      EachNumber<std::int32_t>(size, [&](std::size_t) { return in.splat32; });
  out.splat64 =
      EachNumber<std::int64_t>(size, [&](std::size_t) { return in.splat64; });
  for (std::size_t i = 0; i < size; ++i) {
    out.mask |= static_cast<std::uint64_t>(a[i] >> 7) << i;
  }
  out.or_bits = EachByte(size, [&](std::size_t i) { return a[i] | b[i]; });
  out.and_bits = EachByte(size, [&](std::size_t i) { return a[i] & b[i]; });
  out.and_not_bits =
      EachByte(size, [&](std::size_t i) { return a[i] & ~b[i]; });
  out.xor_bits = EachByte(size, [&](std::size_t i) { return a[i] ^ b[i]; });
  out.equal =
      EachByte(size, [&](std::size_t i) { return AllOnesIf(a[i] == b[i]); });
  out.min = EachByte(size, [&](std::size_t i) { return std::min(a[i], b[i]); });
  out.less_signed = EachByte(
      size, [&](std::size_t i) { return AllOnesIf(s8(a[i]) < s8(b[i])); });
  out.upper_nibbles = EachByte(size, [&](std::size_t i) { return a[i] >> 4; });
  out.lookup = EachByte(size, [&](std::size_t i) {
    return a[i / kLaneBytes * kLaneBytes + in.indexes[i]];
  });
  out.sub_saturated = EachByte(
      size, [&](std::size_t i) { return a[i] > b[i] ? a[i] - b[i] : 0; });
  out.multiply_add8 = EachNumber<std::int16_t>(size, [&](std::size_t i) {
    return Saturated<std::int16_t>(a[2 * i] * s8(b[2 * i]) +
                                   a[2 * i + 1] * s8(b[2 * i + 1]));
  });
  out.multiply_add16 = EachNumber<std::int32_t>(size, [&](std::size_t i) {
    const std::int64_t sum = std::int64_t{Get<std::int16_t>(a, 2 * i)} *
                                 Get<std::int16_t>(b, 2 * i) +
                             std::int64_t{Get<std::int16_t>(a, 2 * i + 1)} *
                                 Get<std::int16_t>(b, 2 * i + 1);
    // Only -32768 * -32768 twice over passes 2^31 - 1, and wraps.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(sum));
  });
  // A lane's four 32-bit numbers of a, then the same lane's of b.
  out.narrow = EachNumber<std::int16_t>(size, [&](std::size_t i) {
    const std::size_t lane = i / 8;
    const std::size_t place = i % 8;
    const Bytes& from = place < 4 ? a : b;
    return Saturated<std::int16_t>(
        Get<std::int32_t>(from, lane * 4 + place % 4));
  });
  const auto u64 = [](const Bytes& bytes, std::size_t i) {
    return Get<std::uint64_t>(bytes, i);
  };
  out.multiply_low = EachNumber<std::uint64_t>(size, [&](std::size_t i) {
    return (u64(a, i) & 0xFFFFFFFF) * (u64(b, i) & 0xFFFFFFFF);
  });
  out.shift_right64 = EachNumber<std::uint64_t>(
      size, [&](std::size_t i) { return u64(a, i) >> in.shift; });
  out.add64 = EachNumber<std::uint64_t>(
      size, [&](std::size_t i) { return u64(a, i) + u64(b, i); });
  out.sub64 = EachNumber<std::uint64_t>(
      size, [&](std::size_t i) { return u64(a, i) - u64(b, i); });
  out.sum_bytes = EachNumber<std::uint64_t>(size, [&](std::size_t i) {
    std::uint64_t sum = 0;
    for (std::size_t byte = 8 * i; byte != 8 * i + 8; ++byte) sum += a[byte];
    return sum;
  });
  // In each lane, a's and then b's lower (upper) 64 bits there.
  out.lower64 = EachNumber<std::uint64_t>(
      size, [&](std::size_t i) { return u64(i % 2 == 0 ? a : b, i / 2 * 2); });
  out.upper64 = EachNumber<std::uint64_t>(size, [&](std::size_t i) {
    return u64(i % 2 == 0 ? a : b, i / 2 * 2 + 1);
  });
  // The conversion's slots lie a lane apart in a register: its 64-bit
  // number in place `place` of lane `lane` is slot place * lanes + lane,
  // and the slots of b follow those of a.
  const std::size_t lanes = size / kLaneBytes;
  const std::size_t longs = size / sizeof(std::uint64_t);
  for (std::size_t i = 0; i < longs; ++i) {
    const std::size_t slot = i % 2 * lanes + i / 2;
    out.lower32[slot] = static_cast<std::int32_t>(u64(a, i));
    out.lower32[longs + slot] = static_cast<std::int32_t>(u64(b, i));
  }
  // The whole register's operations, for a type of 64 bytes: an index
  // counts its bytes, and only its lower 6 bits do, or its lower 7 bits in
  // the 128 bytes of two registers.
  const auto bit = [&](std::size_t i) { return (in.bits >> i & 1) != 0; };
  std::size_t packed = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (bit(i)) out.compress[packed++] = a[i];
  }
  out.permute = EachByte(size, [&](std::size_t i) { return a[b[i] & 63]; });
  out.permute_two_kept = EachByte(size, [&](std::size_t i) -> std::uint8_t {
    if (!bit(i)) return 0;
    return ((b[i] & 64) != 0 ? in.indexes : a)[b[i] & 63];
  });
  out.add8 = EachByte(size, [&](std::size_t i) { return a[i] + b[i]; });
  for (std::size_t i = 0; i < kLaneBytes; ++i) {
    out.last_lane[size - kLaneBytes + i] = a[i];
  }
  out.stored = out.loaded;
  std::uint64_t less = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (s8(a[i]) < s8(b[i])) less |= std::uint64_t{1} << i;
  }
  Set<std::uint64_t>(out.less_signed_mask, 0, less);
  return out;
}

// The operands' bytes: every edge of a byte's values, of 16-, 32- and
// 64-bit numbers, signed and not, the digits, signs and blank that the
// kernel meets, and random bytes; each different in every lane.
std::vector<std::pair<std::string, Bytes>> Operands() {
  std::vector<std::pair<std::string, Bytes>> operands;
  constexpr std::array<std::uint8_t, 16> kByteEdges = {
      0x00, 0x7F, 0x80, 0xFF, 0x01, 0xFE, 0x81, 0x7E,
      0x0F, 0xF0, 0x10, '0',  '9',  '-',  '+',  ' '};
  for (std::size_t turn = 0; turn < 3; ++turn) {
    Bytes bytes{};
    for (std::size_t i = 0; i < kMostBytes; ++i) {
      bytes[i] = kByteEdges[(i * (2 * turn + 1) + i / kLaneBytes) % 16];
    }
    operands.emplace_back("byte edges " + std::to_string(turn), bytes);
  }
  constexpr std::array<std::int16_t, 8> kEdges16 = {32767,  -32768,  -1, 0, 1,
                                                    0x7F80, -0x7F01, 255};
  constexpr std::array<std::int32_t, 8> kEdges32 = {
      std::numeric_limits<std::int32_t>::max(),
      std::numeric_limits<std::int32_t>::min(),
      -1,
      0,
      32767,
      -32768,
      32768,
      -32769};
  constexpr std::array<std::int64_t, 4> kEdges64 = {
      std::numeric_limits<std::int64_t>::max(),
      std::numeric_limits<std::int64_t>::min(), -1, 0};
  for (std::size_t turn = 0; turn < 2; ++turn) {
    Bytes numbers16{};
    Bytes numbers32{};
    Bytes numbers64{};
    for (std::size_t i = 0; i < kMostBytes / 2; ++i) {
      Set(numbers16, i, kEdges16[(i + turn * (1 + i / 8)) % kEdges16.size()]);
    }
    for (std::size_t i = 0; i < kMostBytes / 4; ++i) {
      Set(numbers32, i, kEdges32[(i + turn * (1 + i / 4)) % kEdges32.size()]);
    }
    for (std::size_t i = 0; i < kMostBytes / 8; ++i) {
      Set(numbers64, i, kEdges64[(i + turn * 3) % kEdges64.size()]);
    }
    operands.emplace_back("16-bit edges " + std::to_string(turn), numbers16);
    operands.emplace_back("32-bit edges " + std::to_string(turn), numbers32);
    operands.emplace_back("64-bit edges " + std::to_string(turn), numbers64);
  }
  std::mt19937 random(20261219);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int turn = 0; turn < 8; ++turn) {
    Bytes bytes{};
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(byte(random));
    operands.emplace_back("random " + std::to_string(turn), bytes);
  }
  return operands;
}

// Every pair of operands, with the broadcasts' values and the shift taken
// in turn from their edges.
std::vector<Inputs> Cases() {
  constexpr std::array<char, 5> kSplats8 = {0, 0x7F, static_cast<char>(0x80),
                                            static_cast<char>(0xFF), '0'};
  constexpr std::array<std::int16_t, 4> kSplats16 = {-32768, 32767, -1, 0x010A};
  constexpr std::array<std::int32_t, 4> kSplats32 = {
      std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max(), -1, 0x00012710};
  constexpr std::array<std::int64_t, 4> kSplats64 = {
      std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::int64_t>::max(), std::int64_t{1} << 31,
      ~std::int64_t{0xFFFFFFFF}};
  constexpr std::array<int, 6> kShifts = {0, 1, 7, 32, 33, 63};
  const auto operands = Operands();
  std::vector<Inputs> cases;
  for (const auto& [a_name, a] : operands) {
    for (const auto& [b_name, b] : operands) {
      const std::size_t n = cases.size();
      Inputs in{a_name + " with " + b_name,
                a,
                b,
                {},
                kSplats8[n % kSplats8.size()],
                kSplats16[n % kSplats16.size()],
                kSplats32[n % kSplats32.size()],
                kSplats64[n % kSplats64.size()],
                kShifts[n % kShifts.size()]};
      for (std::size_t i = 0; i < kMostBytes; ++i) {
        in.indexes[i] = b[i] & 0x0F;
      }
      in.bits = Get<std::uint64_t>(a, 0) ^ Get<std::uint64_t>(b, 1);
      cases.push_back(in);
    }
  }
  return cases;
}

// A vector type: its level, its size, every operation of it on a case, and
// whether it has those on the bytes of its whole register.
struct TypeUnderTest {
  ReaderLevel level;
  std::size_t size;
  Outputs (*apply)(const Inputs& in);
  bool permutes_bytes = false;
};
#if defined(__x86_64__) || defined(__i386__)
constexpr std::array kTypes = {
    TypeUnderTest{ReaderLevel::kSsse3, Ssse3::kSize, ApplySsse3},
    TypeUnderTest{ReaderLevel::kAvx2, Avx2::kSize, ApplyAvx2},
    TypeUnderTest{ReaderLevel::kAvx512, Avx512::kSize, ApplyAvx512},
    TypeUnderTest{ReaderLevel::kAvx512Vbmi2, Avx512Vbmi2::kSize,
                  ApplyAvx512Vbmi2, PermutesBytes<Avx512Vbmi2>()}};
#elif defined(__aarch64__)
constexpr std::array kTypes = {
    TypeUnderTest{ReaderLevel::kNeon, Neon::kSize, ApplyNeon}};
#endif

static_assert(std::all_of(kTypes.begin(), kTypes.end(), [](const auto& type) {
  return type.size % kLaneBytes == 0 && type.size <= kMostBytes;
}));

// A vector level is one above the scalar level; each of this family's must
// have its type here.
TEST(VectorTypes, EveryVectorLevelHasItsTypeTested) {
  for (const ReaderLevel level : FamilyLevels()) {
    if (level <= ReaderLevel::kScalar) continue;
    EXPECT_TRUE(std::any_of(
        kTypes.begin(), kTypes.end(),
        [level](const TypeUnderTest& type) { return type.level == level; }))
        << LevelName(level) << " has no type in kTypes";
  }
}

class VectorType : public testing::TestWithParam<TypeUnderTest> {};

bool Supported(ReaderLevel level) {
  const std::vector<ReaderLevel> levels = SupportedLevels();
  return std::find(levels.begin(), levels.end(), level) != levels.end();
}

// The bytes in hexadecimal, two digits a byte in memory's order.
template <std::size_t kCount, class T>
std::string Hex(const std::array<T, kCount>& numbers) {
  std::array<std::uint8_t, sizeof(numbers)> bytes{};
  std::memcpy(bytes.data(), numbers.data(), sizeof(numbers));
  std::string text;
  for (const std::uint8_t byte : bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

using OutputField = Bytes Outputs::*;
struct Operation {
  const char* name;
  OutputField bytes;
};
constexpr std::array kOperations = {
    Operation{"Load", &Outputs::loaded},
    Operation{"Zero", &Outputs::zero},
    Operation{"Splat8", &Outputs::splat8},
    Operation{"Splat16", &Outputs::splat16},
    Operation{"Splat32", &Outputs::splat32},
    Operation{"Splat64", &Outputs::splat64},
    Operation{"Or", &Outputs::or_bits},
    Operation{"And", &Outputs::and_bits},
    Operation{"AndNot", &Outputs::and_not_bits},
    Operation{"Xor", &Outputs::xor_bits},
    Operation{"Equal", &Outputs::equal},
    Operation{"Min", &Outputs::min},
    Operation{"LessSigned", &Outputs::less_signed},
    Operation{"UpperNibbles", &Outputs::upper_nibbles},
    Operation{"Lookup", &Outputs::lookup},
    Operation{"SubSaturated", &Outputs::sub_saturated},
    Operation{"MultiplyAdd8", &Outputs::multiply_add8},
    Operation{"MultiplyAdd16", &Outputs::multiply_add16},
    Operation{"Narrow", &Outputs::narrow},
    Operation{"MultiplyLow", &Outputs::multiply_low},
    Operation{"ShiftRight64", &Outputs::shift_right64},
    Operation{"Add64", &Outputs::add64},
    Operation{"Sub64", &Outputs::sub64},
    Operation{"SumBytes", &Outputs::sum_bytes},
    Operation{"Lower64", &Outputs::lower64},
    Operation{"Upper64", &Outputs::upper64},
};
constexpr std::array kPermutingOperations = {
    Operation{"Compress", &Outputs::compress},
    Operation{"Permute", &Outputs::permute},
    Operation{"PermuteTwoKept", &Outputs::permute_two_kept},
    Operation{"Add8", &Outputs::add8},
    Operation{"LoadLastLane", &Outputs::last_lane},
    Operation{"Store", &Outputs::stored},
    Operation{"LessSignedMask", &Outputs::less_signed_mask},
};

// Each operation is reported once, on the first case where it differs.
TEST_P(VectorType, EachOperationGivesWhatItsModelGives) {
  const TypeUnderTest& type = GetParam();
  if (!Supported(type.level)) {
    GTEST_SKIP() << "the processor has no " << LevelName(type.level);
  }
  const std::vector<Inputs> cases = Cases();
  std::vector<Outputs> type_outputs;
  std::vector<Outputs> model_outputs;
  for (const Inputs& in : cases) {
    type_outputs.push_back(type.apply(in));
    model_outputs.push_back(Model(in, type.size));
  }
  const auto first_difference = [&](const auto& differs) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (differs(type_outputs[i], model_outputs[i])) return i;
    }
    return cases.size();
  };
  const auto check = [&](const Operation& operation) {
    const std::size_t i =
        first_difference([&](const Outputs& type, const Outputs& model) {
          return type.*operation.bytes != model.*operation.bytes;
        });
    if (i != cases.size()) {
      ADD_FAILURE() << operation.name << " on " << cases[i].name << ": "
                    << Hex(type_outputs[i].*operation.bytes) << ", the model's "
                    << Hex(model_outputs[i].*operation.bytes);
    }
  };
  for (const Operation& operation : kOperations) check(operation);
  if (type.permutes_bytes) {
    for (const Operation& operation : kPermutingOperations) check(operation);
  }
  const std::size_t mask =
      first_difference([](const Outputs& type, const Outputs& model) {
        return type.mask != model.mask;
      });
  if (mask != cases.size()) {
    ADD_FAILURE() << "Mask on " << cases[mask].name << ": "
                  << type_outputs[mask].mask << ", the model's "
                  << model_outputs[mask].mask;
  }
  const std::size_t halves =
      first_difference([](const Outputs& type, const Outputs& model) {
        return type.lower32 != model.lower32;
      });
  if (halves != cases.size()) {
    ADD_FAILURE() << "StoreLower32 on " << cases[halves].name << ": "
                  << Hex(type_outputs[halves].lower32) << ", the model's "
                  << Hex(model_outputs[halves].lower32);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, VectorType, testing::ValuesIn(kTypes),
                         [](const auto& info) {
                           return std::string(LevelName(info.param.level));
                         });

#endif  // the vector levels

}  // namespace
}  // namespace mersenne::bulk
