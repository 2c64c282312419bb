#pragma once

#include "platform/audio/AudioTypes.h"
#include "platform/audio/mixer/TMixSourceChannel.h"

#include "Classes/Base/Ref.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class TAudioChannel;
class TChannelMixSource;
class TSplitter;

// Which channel plays in which mixer, the mixer syncs set on it, and the splitter of each channel
// that split streams read. Control side only; the render thread never looks here. Taking a freed
// channel out of its mixer happens through the registry's free hook, installed by Instance().
class TMixerLinks {
public:
  struct TPlug {
    Ref<TMixSourceChannel> Mixer;
    std::shared_ptr<TChannelMixSource> Source;
    bool AutoFree = false;  // freed with its removal from the mixer
  };

  static TMixerLinks& Instance();

  // False when the channel already plays in a mixer.
  bool Add(TAudioHandle iChannel, TPlug iPlug);
  std::optional<TPlug> Find(TAudioHandle iChannel);
  // Forgets the channel's plug and its syncs; the caller takes it out of the mixer.
  std::optional<TPlug> Remove(TAudioHandle iChannel);
  // The channels playing in a mixer.
  std::vector<TAudioHandle> InputsOf(const TMixSourceChannel& iMixer);

  void AddSync(TAudioHandle iChannel, TAudioHandle iSync, std::uint32_t iMixSync);
  // The mixer's id of a sync of a channel, forgotten from now on; 0 when unknown.
  std::uint32_t TakeSync(TAudioHandle iChannel, TAudioHandle iSync);

  // The splitter that the split streams of a channel share, created on first use.
  std::shared_ptr<TSplitter> SplitterOf(const Ref<TAudioChannel>& iSource, int iBufferFrames);

private:
  TMixerLinks();

  struct TEntry {
    TPlug Plug;
    std::vector<std::pair<TAudioHandle, std::uint32_t>> Syncs;
  };
  std::mutex fLock;
  std::unordered_map<TAudioHandle, TEntry> fPlugs;
  std::unordered_map<TAudioHandle, std::weak_ptr<TSplitter>> fSplitters;
};
