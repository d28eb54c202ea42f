#pragma once

// Asks the caches for the line that holds address, without waiting for it and without faulting
// wherever it points. An instruction the compiler must keep: GCC 12 takes a helper whose only
// effects are __builtin_prefetch calls for one without effects and drops every call of it.
inline void prefetch(const void* address) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
  __builtin_prefetch(address);
#endif
}
