// How much of this thread's stack is left, the one test every recursive step of the engine makes:
// a script's call, a step of the compiler's grammar walk and building, and an evaluation step
// that goes down into an operand or a nested statement. None of them runs off the stack's end;
// each raises its own clean error instead. It does not measure how deep anything is nested.
#pragma once

#include <cstdint>

// Whether a step made here would leave less than the reserve of this thread's stack: the step
// then raises an error instead of exhausting the stack, so that recursion and nesting go as deep
// as the thread's stack allows. The reserve is what the work between two tests (host functions,
// raising and passing the error) may need, larger under the sanitizers, whose frames are larger;
// a small stack keeps three quarters of itself for the steps.
class TqsStack {
public:
  static bool Exhausted() {
    const uintptr_t here = Here();
    return here < Limit && NearEnd(here);
  }
  // Raises EStackOverflow "Stack overflow" when Exhausted: for a running script's steps.
  static void CheckRun() {
    if (Exhausted()) RaiseOverflow();
  }
  [[noreturn]] static void RaiseOverflow();
  // Raises Exception "Nesting too deep" when Exhausted: for the compiler's steps, whose caller
  // records the error with the source position it had reached.
  static void CheckNesting() {
    if (Exhausted()) RaiseTooDeep();
  }
  [[noreturn]] static void RaiseTooDeep();

private:
  // Where the stack stands now. Read from the stack pointer where the processor allows, so that
  // a step that tests, an if statement's run or an operator's, needs no frame pointer of its own.
  static uintptr_t Here() {
#if defined(__x86_64__)
    uintptr_t pointer;
    asm("mov %%rsp, %0" : "=r"(pointer));
    return pointer;
#else
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#endif
  }
  // The lowest address of this thread's stack at which a step still starts without a closer
  // look: its low end plus the reserve, measured on the thread's first test. Until then every
  // address is below it, so that the first test measures.
  static inline thread_local uintptr_t Limit = UINTPTR_MAX;
  static inline thread_local uintptr_t Low = 0;
  static inline thread_local bool Measured = false;
  // Whether here lies in the reserve, measuring the stack first when it is not yet. A frame
  // below the stack's low end runs on another stack, whose bounds are unknown.
  static bool NearEnd(uintptr_t here);
};
