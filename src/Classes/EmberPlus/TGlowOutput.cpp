/*
 * Turns Glow commands, nodes and parameters into BER bytes and packs them into one S101 frame.
 * Each write call appends one finished element to fElements, and nothing is framed until
 * FinishPackage wraps that list in the root collection and puts the package header before it.
 * BeginPackage has to come before the writes, because it empties the list.
 */
#include "Classes/EmberPlus/TGlowOutput.h"

#include "Classes/EmberPlus/BerCoding.h"
#include "Classes/EmberPlus/S101Framing.h"

#include <utility>

namespace {

// The Glow schema version the packages announce: 2.31 (minor first).
constexpr char kApplicationBytes[] = {0x1F, 0x02};

QByteArray Field(std::uint32_t iNumber, const QByteArray& iInner) {
  return BerEncode(BerContext(iNumber), iInner);
}

}  // namespace

QByteArray GlowEncodeValue(const GlowValue& iValue) {
  switch (iValue.Flag) {
    case GlowParameterType_Integer:
    // Both types share one encoding, so the difference is lost on the wire: ReadValue in the
    // reader reports either as GlowParameterType_Integer.
    case GlowParameterType_Enum:
      return BerEncodeInteger(iValue.Integer);
    case GlowParameterType_Real:
      return BerEncodeReal(iValue.Real);
    case GlowParameterType_String:
      return BerEncodeUTF8String(iValue.String);
    case GlowParameterType_Boolean:
      return BerEncodeBoolean(iValue.Boolean);
    case GlowParameterType_Octets:
      return BerEncode(BerUniversal(kBerOctetString), iValue.Octets);
    default:
      return BerEncode(BerUniversal(kBerNull), {});
  }
}

void TGlowOutput::BeginPackage(bool iLastPackage) {
  fLastPackage = iLastPackage;
  fElements.clear();
}

void TGlowOutput::WriteQualifiedCommand(const GlowCommand& iCommand, const GlowPath& iPath) {
  const QByteArray command = BerEncode(BerApplication(kGlowCommand), Field(0, BerEncodeInteger(iCommand.Number)));
  // Without a path there is no node to wrap the command in, so it becomes a root element itself;
  // otherwise it goes into field 2, the children, of a qualified node.
  if (iPath.empty()) {
    fElements.append(command);
    return;
  }
  const QByteArray children = BerEncode(BerApplication(kGlowElementCollection), Field(0, command));
  fElements.append(BerEncode(BerApplication(kGlowQualifiedNode),
                             Field(0, BerEncodeRelativeOID(iPath)) + Field(2, children)));
}

void TGlowOutput::WriteQualifiedParameter(const GlowParameter& iParameter, int iFields, const GlowPath& iPath) {
  QByteArray contents;
  if (iFields & GlowFieldFlag_Identifier) contents += Field(0, BerEncodeUTF8String(iParameter.Identifier));
  if (iFields & GlowFieldFlag_Value) contents += Field(2, GlowEncodeValue(iParameter.Value));
  QByteArray parameter = Field(0, BerEncodeRelativeOID(iPath));
  // With neither flag set the parameter carries its path alone, without an empty set.
  if (!contents.isEmpty()) parameter += Field(1, BerEncode(BerUniversal(kBerSet, true), contents));
  fElements.append(BerEncode(BerApplication(kGlowQualifiedParameter), parameter));
}

void TGlowOutput::WriteQualifiedNode(const GlowNode& iNode, int iFields, const GlowPath& iPath) {
  QByteArray node = Field(0, BerEncodeRelativeOID(iPath));
  if (iFields & GlowFieldFlag_Identifier)
    node += Field(1, BerEncode(BerUniversal(kBerSet, true), Field(0, BerEncodeUTF8String(iNode.Identifier))));
  fElements.append(BerEncode(BerApplication(kGlowQualifiedNode), node));
}

QByteArray TGlowOutput::FinishPackage() {
  if (fElements.isEmpty()) return {};
  QByteArray collection;
  // The exchange empties fElements, so a second call without new writes returns an empty array,
  // not the same frame again.
  for (const QByteArray& element : std::exchange(fElements, {})) collection += Field(0, element);
  const QByteArray root =
      BerEncode(BerApplication(kGlowRoot), BerEncode(BerApplication(kGlowRootElementCollection), collection));
  // For slot 0 and a last package the header is 00 0E 00 01 C0 01 02 1F 02, so the root starts at
  // offset 9, where HandlePackage looks for it.
  QByteArray package;
  package.append(char(fSlot));
  package.append(char(kS101MessageEmber));
  package.append(char(kS101CommandEmber));
  package.append(char(kS101Version));
  package.append(char(kS101FlagFirst | (fLastPackage ? kS101FlagLast : 0)));
  package.append(char(kS101DTDGlow));
  package.append(char(sizeof kApplicationBytes));
  package.append(kApplicationBytes, sizeof kApplicationBytes);
  package.append(root);
  return S101Frame(package);
}
