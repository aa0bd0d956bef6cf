#pragma once
// Called once at the first paint of the window a start-up benchmark watches, so that
// callgrind can count the instructions up to that moment:
//   valgrind --tool=callgrind --dump-before=CorvaneBenchFirstPaint PROGRAM
// (the first dump holds everything before the paint). It does nothing else.

extern "C" [[gnu::noinline]] inline void CorvaneBenchFirstPaint() {
    asm volatile("");
}
