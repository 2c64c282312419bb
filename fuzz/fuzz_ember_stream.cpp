// The Ember+ stream a provider sends: framing, BER and Glow, read into a consumer's tree.
#include "FuzzInput.h"

#include "Classes/Base/Exception.h"
#include "modules/EmberPlus/TEmberPlusConsumer.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  TEmberPlusConsumer consumer;
  consumer.OnSendBytes = [](const QByteArray&) {};
  consumer.Tree().Enumerate();
  // Fed in two parts, as a stream may be cut anywhere.
  const QByteArray bytes = FuzzBytes(iData, iSize);
  for (const QByteArray& part : {bytes.left(bytes.size() / 2), bytes.mid(bytes.size() / 2)}) {
    try {
      consumer.DataReceived(part);
    } catch (const Exception&) {
    }
  }
  return 0;
}
