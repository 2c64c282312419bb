#pragma once

#include "platform/audio/TAudioChannel.h"
#include "platform/audio/mixer/IMixSource.h"

#include <memory>

class TMixer;

// A mixer, a split stream or a push stream as a channel of the library, so that it has a handle,
// syncs, attributes and a DSP/FX chain like a decoding channel. A short read of the source is an
// end only when the source says it ended; otherwise the channel stalls (a mixer without inputs and
// without mxfNonStop, a push stream waiting for data).
class TMixSourceChannel final : public TAudioChannel {
public:
  TMixSourceChannel(std::shared_ptr<IMixSource> iSource, std::uint32_t iFlags);

  IMixSource& Source() const { return *fSource; }
  // The source as a weak reference (for what must not keep it alive).
  std::weak_ptr<IMixSource> WeakSource() const { return fSource; }
  // The source as one of its kinds (TMixer, TSplitStream, TPushStream); null when it is another.
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(fSource.get());
  }

  // Mixers, splitters and push streams have no length.
  std::int64_t Length() override { return -1; }

protected:
  int ReadSource(float* oFrames, int iFrames) override { return fSource->Read(oFrames, iFrames); }
  bool SourceEnded() const override { return fSource->Ended(); }
  // Only a mixer moves: to a new mixer position, which also revives an ended mixer. On the thread
  // that reads the channel, like the mixing itself.
  bool SeekSource(std::int64_t iFrame) override;

private:
  std::shared_ptr<IMixSource> fSource;
};
