#pragma once

#include "Classes/Objects/IMessageDispatcher.h"
#include "platform/audio/AudioTypes.h"

#include <QVariantList>

#include <atomic>
#include <cstdint>

// What the sync callbacks of a source know of it: where to post its messages and how it loops.
// The source's thread writes it; the callbacks (sync pump, decoding and mixing threads) read each
// field atomically and touch nothing else of the source. The source frees its channel, and waits
// for running callbacks, before this record goes.
struct TBassCallbackInfo {
  // Set once the channel is prepared; until then no message goes out.
  std::atomic<bool> Ready{false};
  IMessageDispatcher* Dispatcher = nullptr;
  std::atomic<TMessageHandle> MessageHandle{0};
  // The channel loops by itself, the item has a Loop Out marker, and the byte position a loop
  // restarts at.
  std::atomic<bool> AutoLoop{false};
  std::atomic<bool> HasLoopOut{false};
  std::atomic<std::int64_t> LoopStart{0};

  // Posts a message with sender 0 to the source's queue. [sync pump thread]
  void Post(const QString& iMessageType, const QVariantList& iData = {}) const noexcept;
};
