#ifndef MERSENNE_MERSENNE_BULK_READER_X86_H_
#define MERSENNE_MERSENNE_BULK_READER_X86_H_

// The x86 intrinsics, for the vector types of every x86 level. The files
// that include this are compiled for the family's lowest level: each
// operation of a type carries its instruction set in an attribute of its
// own, and the entry of the level that runs it another, so that no code
// shared among the levels, such as a library template that two levels'
// files both emit, is encoded for more than the lowest. The header declares
// every intrinsic whatever the flags, as GCC and Clang both give it.
//
// GCC 12's AVX-512 intrinsics leave the lanes that no mask keeps to
// _mm512_undefined_epi32(), which -Wuninitialized and
// -Wmaybe-uninitialized take for a read
// of an uninitialized value wherever they are inlined (GCC bug 105593,
// fixed in GCC 13); the warning is off for the header's own lines alone.
#if defined(__x86_64__) || defined(__i386__)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

#endif  // MERSENNE_MERSENNE_BULK_READER_X86_H_
