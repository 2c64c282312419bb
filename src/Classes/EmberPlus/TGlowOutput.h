#pragma once

#include "Classes/EmberPlus/GlowTypes.h"

#include <QByteArray>
#include <QList>

// Writes one Ember packet of Glow elements, framed for the wire: begin a package, write the
// elements of its root collection, take the frame.
class TGlowOutput {
public:
  explicit TGlowOutput(std::uint8_t iSlot = 0) : fSlot(iSlot) {}

  // Starts a package (the last of its message, or one more follows).
  void BeginPackage(bool iLastPackage);
  // A command addressed to the node at iPath (the root for an empty path).
  void WriteQualifiedCommand(const GlowCommand& iCommand, const GlowPath& iPath);
  // The fields of iFields (GlowFieldFlag_Identifier, GlowFieldFlag_Value) of the element at iPath.
  void WriteQualifiedParameter(const GlowParameter& iParameter, int iFields, const GlowPath& iPath);
  void WriteQualifiedNode(const GlowNode& iNode, int iFields, const GlowPath& iPath);
  // The framed package; empty when nothing was written.
  QByteArray FinishPackage();

private:
  std::uint8_t fSlot;
  bool fLastPackage = true;
  QList<QByteArray> fElements;
};

// The value as it is written inside a parameter's contents (the untagged choice of the schema).
QByteArray GlowEncodeValue(const GlowValue& iValue);
