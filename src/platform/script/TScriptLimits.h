#pragma once

#include <cstddef>

// What a script may ask of the compiler and the run time. A text beyond these is refused with a
// compile or run-time error; none of them ends the program or leaves it waiting.
namespace ScriptLimits {
inline constexpr int kMaxStringLiteral = 1 << 20;         // characters of one string constant
inline constexpr int kMaxIdentifier = 255;                // characters of one name
inline constexpr int kMaxIncludeDepth = 16;               // files open inside each other
inline constexpr int kMaxIncludes = 256;                  // include directives read in one compilation
inline constexpr qsizetype kMaxSourceSize = 16 << 20;     // characters of all texts of one compilation
inline constexpr int kMaxNesting = 400;                   // nested parentheses, statements, types
inline constexpr int kMaxExpressionDepth = 2000;          // height of one expression's tree
inline constexpr int kMaxMessages = 100;                  // compile messages before giving up
inline constexpr int kMaxCallDepth = 2000;                // script routines active inside each other
inline constexpr qsizetype kMaxStringLength = 256 << 20;  // characters of a string at run time
inline constexpr qsizetype kMaxArrayLength = 64 << 20;    // elements of a dynamic array
inline constexpr int kMaxSetMembers = 256;                // ordinals 0..255
}  // namespace ScriptLimits
