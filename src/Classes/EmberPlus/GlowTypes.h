#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// The records of the Glow schema (Ember+) that pass between the codec and the consumer. Texts stay
// bytes: the consumer decides how they read.

enum EGlowParameterType {
  GlowParameterType_None,
  GlowParameterType_Integer,
  GlowParameterType_Real,
  GlowParameterType_String,
  GlowParameterType_Boolean,
  GlowParameterType_Trigger,
  GlowParameterType_Enum,
  GlowParameterType_Octets
};

// Which fields of a node or parameter a package carried.
enum GlowFieldFlags : int { GlowFieldFlag_Identifier = 0x01, GlowFieldFlag_Description = 0x02, GlowFieldFlag_Value = 0x04 };

// The Glow command numbers.
enum GlowCommandType : std::int32_t { GlowCommandType_Subscribe = 30, GlowCommandType_Unsubscribe = 31, GlowCommandType_GetDirectory = 32 };

// A value as the provider sent it; Flag says which member holds it (None: a null value).
struct GlowValue {
  EGlowParameterType Flag = GlowParameterType_None;
  std::int64_t Integer = 0;
  double Real = 0.0;
  QByteArray String;
  bool Boolean = false;
  QByteArray Octets;
};

struct GlowNode {
  QByteArray Identifier;
};

struct GlowParameter {
  QByteArray Identifier;
  GlowValue Value;
};

struct GlowCommand {
  std::int32_t Number = 0;
};

// The application tags of the Glow schema that the codec reads and writes.
inline constexpr std::uint32_t kGlowRoot = 0, kGlowParameter = 1, kGlowCommand = 2, kGlowNode = 3,
                               kGlowElementCollection = 4, kGlowQualifiedParameter = 9, kGlowQualifiedNode = 10,
                               kGlowRootElementCollection = 11;

// The numbers from the root down to an element (the root itself: empty).
using GlowPath = std::vector<std::int32_t>;
