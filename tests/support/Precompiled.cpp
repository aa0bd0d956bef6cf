// The translation unit that the test programs' precompiled headers are made in
// (tests/CMakeLists.txt); it has nothing of its own.
