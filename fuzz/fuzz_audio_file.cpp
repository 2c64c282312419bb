// Opening an audio file a station receives: container and codec headers, tags, the first frames.
#include "FuzzInput.h"

#include "platform/audio/AudioLibrary.h"

#include <algorithm>
#include <cstring>

namespace {

// Holds a read cursor over the fuzzer's bytes without owning them. Position stays at or below
// Size: reads are capped and seeks past the end are refused.
struct TFuzzStream {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Position = 0;
};

const TAudioFileProcs kFuzzStreamProcs{
    [](void*) {},
    [](void* iUser) -> std::uint64_t { return static_cast<TFuzzStream*>(iUser)->Size; },
    [](void* oBuffer, std::uint32_t iLength, void* iUser) -> std::uint32_t {
      auto& stream = *static_cast<TFuzzStream*>(iUser);
      // The subtraction cannot wrap because Position never passes Size. With 10 bytes and Position
      // 8, a request for 4096 yields 2, and the next yields 0.
      const std::size_t count = std::min<std::size_t>(iLength, stream.Size - stream.Position);
      std::memcpy(oBuffer, stream.Data + stream.Position, count);
      stream.Position += count;
      return static_cast<std::uint32_t>(count);
    },
    [](std::uint64_t iOffset, void* iUser) {
      auto& stream = *static_cast<TFuzzStream*>(iUser);
      if (iOffset > stream.Size)
        return false;
      stream.Position = static_cast<std::size_t>(iOffset);
      return true;
    }};

// Runs once, before the first input. The empty log callback goes in before AudioInit so that
// messages during start-up are dropped too.
const bool kAudioStarted = [] {
  AudioSetLogProc([](TAudioLogLevel, const char*, void*) {}, nullptr);
  return AudioInit();
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  if (!kAudioStarted)
    return 0;
  TFuzzStream stream{iData, iSize};
  const TAudioHandle channel = AudioStreamCreateFileUser(afsNoBuffer, asfDecode, kFuzzStreamProcs, &stream);
  if (channel == 0)
    return 0;
  for (TAudioTagKind kind : {atkID3, atkID3v2, atkOgg, atkAPE, atkMP4, atkRiffInfo, atkRiffBext, atkRiffDisp})
    if (QByteArray tags; AudioChannelGetTags(channel, kind, tags))
      (void)tags.size();
  float frames[4096];
  // Eight blocks of at most 16384 bytes bound the decoding time per input, however long the file
  // claims to be.
  for (int block = 0; block < 8 && AudioChannelGetData(channel, frames, sizeof frames) > 0; ++block) {
  }
  AudioStreamFree(channel);
  return 0;
}
