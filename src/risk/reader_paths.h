// The ways parse_field_integer can skip a run of ASCII white space. The
// portable loop takes a byte at a time; the others test whole blocks with
// the processor's vector instructions and give the same answers. The
// program takes the widest path its build and processor have, chosen when
// it starts, as the C library chooses its own string functions.
#pragma once

#include <span>
#include <string_view>

namespace risk::reader_paths {

enum class Path { portable, sse2, avx2, neon };

// The paths this build has and this processor runs, narrowest first: the
// last is the one chosen at start.
std::span<const Path> available();

std::string_view name(Path path);

// The path readings take: the one chosen at start, unless forced.
Path current();

// Makes every later reading take `path`, if it is available (false, and
// nothing changes, if not). For the tests, which try each path in turn:
// the program never calls it, and reads no setting that would.
bool force(Path path);

}  // namespace risk::reader_paths
