#pragma once
// ThreadSanitizer runs a case for its threads. A case whose subject is how much
// one thread's work may come to (a hostile page's units, a huge table, a
// program's memory or processor time against its bound) runs the threads of
// the ordinary cases beside it again, at ten to twenty times their cost in that
// build: such cases are compiled where HS_SIZE_BOUND_CASES is 1, the sanitized
// and the optimised builds, which hold each to its bound.
#if defined(__SANITIZE_THREAD__)
#define HS_SIZE_BOUND_CASES 0
#else
#define HS_SIZE_BOUND_CASES 1
#endif
