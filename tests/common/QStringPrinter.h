#pragma once
// How a failed assertion shows a QString: as its text, not as the bytes of
// its characters. Every test source is compiled with this header included
// first (tests/CMakeLists.txt), so gtest finds the one printer everywhere:
// a source that missed it would instantiate gtest's byte printer for QString,
// and the linker may then pick either for the whole binary.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
