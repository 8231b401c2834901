// The mutex functions that the C++ library of MinGW's GCC 13 on calls for
// the lock on its emergency pool of exceptions, which every program that
// throws links in. Defined here, they keep libgcc's thread support
// (gthr-win32.o) out of the program: that object imports GetThreadId,
// which Windows XP lacks, for functions of threads that the program never
// starts. Each does what libgcc's own does, on the CRITICAL_SECTION that
// GCC 13 made __gthread_mutex_t.

#include <bits/gthr.h>
#include <windows.h>

static_assert(sizeof(__gthread_mutex_t) == sizeof(CRITICAL_SECTION),
              "the C++ library's mutex is a CRITICAL_SECTION");

namespace {

LPCRITICAL_SECTION AsCriticalSection(__gthread_mutex_t* mutex) {
  return reinterpret_cast<LPCRITICAL_SECTION>(mutex);
}

}  // namespace

extern "C" {

void __gthr_win32_mutex_init_function(__gthread_mutex_t* mutex) {
  InitializeCriticalSection(AsCriticalSection(mutex));
}

void __gthr_win32_mutex_destroy(__gthread_mutex_t* mutex) {
  DeleteCriticalSection(AsCriticalSection(mutex));
}

int __gthr_win32_mutex_lock(__gthread_mutex_t* mutex) {
  EnterCriticalSection(AsCriticalSection(mutex));
  return 0;
}

int __gthr_win32_mutex_unlock(__gthread_mutex_t* mutex) {
  LeaveCriticalSection(AsCriticalSection(mutex));
  return 0;
}

}  // extern "C"
