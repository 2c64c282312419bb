/*
 * Builds the frames a provider would send, for tests to feed to a consumer or to compare with what
 * it wrote. Each frame function packs one qualified element into a package of its own, so results
 * can be joined with + into a longer stream.
 */
#include "EmberPlusProviderFrames.h"

#include "Classes/EmberPlus/TGlowOutput.h"

QByteArray ProviderNode(const GlowPath& iPath, const QByteArray& iIdentifier) {
  TGlowOutput output;
  output.BeginPackage(true);
  output.WriteQualifiedNode(GlowNode{iIdentifier}, GlowFieldFlag_Identifier, iPath);
  return output.FinishPackage();
}

QByteArray ProviderParameter(const GlowPath& iPath, const QByteArray& iIdentifier, const GlowValue& iValue) {
  TGlowOutput output;
  output.BeginPackage(true);
  // A value without a type leaves the value field out altogether, which gives a parameter that is
  // known but has no value yet.
  const int fields = GlowFieldFlag_Identifier | (iValue.Flag == GlowParameterType_None ? 0 : GlowFieldFlag_Value);
  output.WriteQualifiedParameter(GlowParameter{iIdentifier, iValue}, fields, iPath);
  return output.FinishPackage();
}

// Also matches the frame a consumer sends to write a parameter, so tests use it as the expected
// bytes.
QByteArray ProviderValue(const GlowPath& iPath, const GlowValue& iValue) {
  TGlowOutput output;
  output.BeginPackage(true);
  output.WriteQualifiedParameter(GlowParameter{{}, iValue}, GlowFieldFlag_Value, iPath);
  return output.FinishPackage();
}

// Flag names the member that holds the value, so the two must be set together.
GlowValue IntegerValue(std::int64_t iValue) {
  GlowValue value;
  value.Flag = GlowParameterType_Integer;
  value.Integer = iValue;
  return value;
}

GlowValue RealValue(double iValue) {
  GlowValue value;
  value.Flag = GlowParameterType_Real;
  value.Real = iValue;
  return value;
}

GlowValue StringValue(const QByteArray& iValue) {
  GlowValue value;
  value.Flag = GlowParameterType_String;
  value.String = iValue;
  return value;
}

GlowValue BooleanValue(bool iValue) {
  GlowValue value;
  value.Flag = GlowParameterType_Boolean;
  value.Boolean = iValue;
  return value;
}
