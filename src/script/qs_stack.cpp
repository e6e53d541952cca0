// Measuring this thread's stack once, on its first test; the test itself is inline.
#include "script/qs_stack.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>

#include "platform/rtl/Exceptions.h"
#include "script/qs_ilparser.h"

bool TqsStack::NearEnd(uintptr_t here) {
  if (!Measured) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr size_t reserve = 512 * 1024;
#else
    constexpr size_t reserve = 256 * 1024;
#endif
    void* low = nullptr;
    size_t size = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstack(&attributes, &low, &size);
      pthread_attr_destroy(&attributes);
    }
    Low = reinterpret_cast<uintptr_t>(low);
    Limit = Low + std::max<uintptr_t>(std::min<uintptr_t>(reserve, size / 4), 1);
    Measured = true;
  }
  return here >= Low && here < Limit;
}

void TqsStack::RaiseOverflow() { throw EStackOverflow("Stack overflow"); }

void TqsStack::RaiseTooDeep() { throw Exception(qsNestingTooDeep); }
