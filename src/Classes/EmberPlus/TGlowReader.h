#pragma once

#include "Classes/EmberPlus/GlowTypes.h"
#include "Classes/EmberPlus/S101Framing.h"

#include <QByteArray>
#include <QByteArrayView>

#include <exception>
#include <functional>

// Reads the Ember+ stream of a provider: frames, multi-packet messages and the Glow elements in
// them. Nodes and parameters, plain or qualified, reach the callbacks with the fields they carried
// and their full number path, a node before what it contains; any other package (a keep-alive
// request) reaches the other-package callback as it stands (slot, message type, command...).
class TGlowReader {
public:
  using TNodeCallback = std::function<void(const GlowNode&, int iFields, const GlowPath&)>;
  using TParameterCallback = std::function<void(const GlowParameter&, int iFields, const GlowPath&)>;
  using TPackageCallback = std::function<void(const QByteArray&)>;

  TGlowReader(TNodeCallback iOnNode, TParameterCallback iOnParameter);

  TPackageCallback onOtherPackageReceived;

  // Decodes what is complete and keeps the rest for the next call. Everything in the block is read
  // even when a part of it is bad or a callback raises; the first such error is raised afterwards
  // (EEmberPlusError for the data, else the callback's exception).
  void ReadBytes(QByteArrayView iBytes);

private:
  void HandlePackage(const QByteArray& iPackage);
  void DecodeMessage(QByteArrayView iMessage);
  void ReadElementCollection(QByteArrayView iContents, const GlowPath& iParent, int iDepth);
  void ReadElement(QByteArrayView iElement, const GlowPath& iParent, int iDepth);
  void ReadNode(QByteArrayView iContents, const GlowPath* iParent, int iDepth);
  void ReadParameter(QByteArrayView iContents, const GlowPath* iParent);
  void Report(const std::function<void()>& iCallback);

  TNodeCallback fOnNode;
  TParameterCallback fOnParameter;
  TS101Decoder fFrames;
  // The payload of a message that came in several packages so far.
  QByteArray fMessage;
  bool fInMessage = false;
  std::exception_ptr fFirstError;
};
