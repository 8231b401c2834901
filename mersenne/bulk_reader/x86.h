#ifndef MERSENNE_MERSENNE_BULK_READER_X86_H_
#define MERSENNE_MERSENNE_BULK_READER_X86_H_

// The x86 intrinsics, for the vector types of every x86 level. The files
// that include this are compiled for the family's lowest level: each
// operation of a type carries its instruction set in an attribute of its
// own, and the entry of the level that runs it another, so that no code
// shared among the levels, such as a library template that two levels'
// files both emit, is encoded for more than the lowest. The header declares
// every intrinsic whatever the flags, as GCC and Clang both give it.
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#endif  // MERSENNE_MERSENNE_BULK_READER_X86_H_
