#pragma once

#include "modules/EmberPlus/TGlowTree.h"

#include "Classes/EmberPlus/TGlowReader.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// The consumer side of Ember+: reads a provider's stream, keeps its tree, asks for the contents of
// every node it learns about, answers keep-alive requests and writes parameter values. It knows
// nothing of the connection: what it sends goes out through OnSendBytes. Not thread-safe: the owner
// serialises every call (received data, writes, reading the tree); the events fire inside them.
class TEmberPlusConsumer {
public:
  TEmberPlusConsumer();
  TEmberPlusConsumer(const TEmberPlusConsumer&) = delete;
  TEmberPlusConsumer& operator=(const TEmberPlusConsumer&) = delete;

  std::function<void(const QByteArray&)> OnSendBytes;
  std::function<void()> OnTreeChanged;
  std::function<void(TGlowTreeParameter*)> OnParameterChanged;
  std::function<void(TBaseGlowTreeElement*)> OnElementReceived;

  TGlowTree& Tree() { return *fTree; }
  TDecodeOptions DecodeOptions() const { return fDecodeOptions; }
  void SetDecodeOptions(TDecodeOptions iOptions) { fDecodeOptions = iOptions; }

  // A block of received bytes; errors in it are raised after the whole block was read.
  void DataReceived(const QByteArray& iData);
  // Writes the value to the parameter at "/node/.../parameter" by the type its reported value
  // had. Raises "Unknown parameter: %s", "Unsupported parameter type" (no value arrived yet, or
  // one of another type), or the conversion error of the text; nothing is sent then. Reals are read
  // with a point or a comma.
  void SetParameterValue(const QString& iIDPath, const QString& iValue);

private:
  void RequestDirectory(const GlowPath& iPath);
  void OtherPackageReceived(const QByteArray& iPackage);

  std::unique_ptr<TGlowTree> fTree;
  std::unique_ptr<TGlowReader> fGlowReader;
  TDecodeOptions fDecodeOptions = 0;
};
