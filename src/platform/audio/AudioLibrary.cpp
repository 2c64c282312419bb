/*
 * Opens decoding channels from files or caller-supplied streams, registers them under handles, and
 * reads, positions and queries them by handle. A call normally looks its handle up in the registry
 * and keeps the resulting Ref while it works on the channel. Channels count in frames while
 * callers count in bytes, so the conversion happens here in both directions. aeOK is set only once
 * a call can no longer fail, so an error set by a lower layer stays readable after a failure
 * result.
 */
#include "platform/audio/AudioLibrary.h"

#include "platform/audio/TAudioByteSource.h"
#include "platform/audio/TAudioCallbackScope.h"
#include "platform/audio/TAudioDecodingChannel.h"
#include "platform/audio/TAudioRegistry.h"
#include "platform/audio/TAudioSyncPump.h"
#include "platform/audio/TAudioTagReader.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Takes over the source and hands it on to the decoding channel. The channel reports a failed open
// through the local error; a failed registration shows as handle 0, and aeOK is then left unset so
// that it cannot pass for a success.
TAudioHandle AudioLibraryAddDecoder(std::unique_ptr<TAudioByteSource> iSource, std::uint32_t iFlags,
                                    bool iReadAhead, const QHash<std::uint32_t, QByteArray>* iKnownTags = nullptr) {
  TAudioError error = aeOK;
  Ref<TAudioDecodingChannel> channel =
      TAudioDecodingChannel::Open(std::move(iSource), iFlags, iReadAhead, error, iKnownTags);
  if (!channel) {
    SetAudioError(error);
    return 0;
  }
  const TAudioHandle handle = TAudioRegistry::Instance().AddChannel(channel);
  if (handle) SetAudioError(aeOK);
  return handle;
}

// Stereo gives 2 × 4 = 8 bytes. The 64-bit result keeps byte positions of long files from
// overflowing: two hours of stereo at 48000 Hz are 345,600,000 frames, or 2,764,800,000 bytes,
// more than a 32-bit int holds.
std::int64_t AudioLibraryBytesPerFrame(const Ref<TAudioChannel>& iChannel) {
  return static_cast<std::int64_t>(iChannel->ChannelCount()) * static_cast<std::int64_t>(sizeof(float));
}

} // namespace

bool AudioInit() {
  TAudioSyncPump::Instance().Start();
  SetAudioError(aeOK);
  return true;
}

bool AudioFree() {
  TAudioSyncPump::Instance().Stop();
  SetAudioError(aeOK);
  return true;
}

int AudioSyncPumpDrain() { return TAudioSyncPump::Instance().Drain(); }

TAudioHandle AudioStreamCreateFile(const QString& iPath, std::uint32_t iFlags) {
  auto source = std::make_unique<TAudioFileByteSource>();
  // Opening the path before any decoder exists keeps the source's own error code for a file that
  // cannot be opened.
  if (const TAudioError error = source->Open(iPath); error != aeOK) {
    SetAudioError(error);
    return 0;
  }
  return AudioLibraryAddDecoder(std::move(source), iFlags, false);
}

TAudioHandle AudioStreamCreateFileUser(TAudioFileSystem iSystem, std::uint32_t iFlags,
                                       const TAudioFileProcs& iProcs, void* iUser) {
  return AudioStreamCreateFileUserNamed(iSystem, iFlags, iProcs, iUser, {});
}

TAudioHandle AudioStreamCreateFileUserNamed(TAudioFileSystem iSystem, std::uint32_t iFlags,
                                            const TAudioFileProcs& iProcs, void* iUser,
                                            const QString& iName, const QHash<std::uint32_t, QByteArray>* iKnownTags) {
  if (!iProcs.Read) {
    SetAudioError(aeIllParam);
    return 0;
  }
  // A buffered stream may wait for its data (a download): it is read ahead on a thread of its own
  // from the start, so that no reader ever waits for it.
  return AudioLibraryAddDecoder(std::make_unique<TAudioUserByteSource>(iProcs, iUser, iName), iFlags,
                                iSystem == afsBuffer, iKnownTags);
}

bool AudioFileProbeUserNamed(const TAudioFileProcs& iProcs, void* iUser, const QString& iName,
                             TAudioFileSummary& oSummary) {
  if (!iProcs.Read) {
    // The probe is done with the caller's stream when it returns, so Close runs even when a
    // missing Read makes it refuse. Close itself is optional.
    if (iProcs.Close) iProcs.Close(iUser);
    SetAudioError(aeIllParam);
    return false;
  }
  TAudioUserByteSource file(iProcs, iUser, iName);
  // This wraps the file source by reference, so it must be declared after it to be destroyed
  // before it.
  TAudioHeadCachedByteSource source(file);
  // The decoder reads through the source: it goes first.
  TAudioFileSummary summary;
  {
    TAudioDecoder decoder;
    if (const TAudioError error = decoder.Probe(source); error != aeOK) return FailAudio(error);
    // Info is filled before the tags because the tag reader needs its codec type.
    summary.Info = TAudioDecodingChannel::InfoOf(decoder, asfDecode);
    summary.Length = decoder.Length();
    summary.Tags = TAudioTagReader::TagBlocks(source, decoder.Metadata(), summary.Info.CodecType);
  }
  // The result is built in a local and moved out only here, so a failed probe leaves oSummary
  // untouched.
  oSummary = std::move(summary);
  SetAudioError(aeOK);
  return true;
}

bool AudioStreamFree(TAudioHandle iChannel) {
  if (!TAudioRegistry::Instance().FreeChannel(iChannel)) return false;
  SetAudioError(aeOK);
  return true;
}

bool AudioChannelGetInfo(TAudioHandle iChannel, TAudioChannelInfo& oInfo) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return false;
  oInfo = channel->Info();
  SetAudioError(aeOK);
  return true;
}

std::int64_t AudioChannelGetLength(TAudioHandle iChannel, TAudioPosMode iMode) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return -1;
  // The comma discards FailAudio's bool once the error is set and makes the result -1. The same
  // form serves the other calls that return a number.
  if (iMode != apmByte) return FailAudio(aeNotAvail), -1;
  // An unknown length is negative and must be caught before the multiplication, or -1 frame of
  // stereo would come back as -8 bytes.
  const std::int64_t frames = TAudioCallbackScope::Active() ? channel->Length() : channel->LengthNow();
  if (frames < 0) return FailAudio(aeNotAvail), -1;
  SetAudioError(aeOK);
  return frames * AudioLibraryBytesPerFrame(channel);
}

std::int64_t AudioChannelGetPosition(TAudioHandle iChannel, TAudioPosMode iMode) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return -1;
  if (iMode != apmByte) return FailAudio(aeNotAvail), -1;
  SetAudioError(aeOK);
  return channel->Position() * AudioLibraryBytesPerFrame(channel);
}

bool AudioChannelSetPosition(TAudioHandle iChannel, std::int64_t iPosition, TAudioPosMode iMode) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return false;
  if (iMode != apmByte) return FailAudio(aeNotAvail);
  // The division drops a partial frame: byte 20 of a stereo stream seeks to frame 2. When the seek
  // fails, its error is kept.
  if (!channel->SetPosition(iPosition / AudioLibraryBytesPerFrame(channel))) return false;
  SetAudioError(aeOK);
  return true;
}

// Counts whole frames first, so the result ends on a frame boundary: 0.5 s of stereo at 44100 Hz
// is 22050 frames, or 176400 bytes.
std::int64_t AudioChannelSeconds2Bytes(TAudioHandle iChannel, double iSeconds) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return -1;
  SetAudioError(aeOK);
  // A hair of tolerance keeps decimal seconds (0.1 × 44100) on their whole frame.
  const auto frames = static_cast<std::int64_t>(std::floor(iSeconds * channel->Rate() + 1e-6));
  return frames * AudioLibraryBytesPerFrame(channel);
}

double AudioChannelBytes2Seconds(TAudioHandle iChannel, std::int64_t iBytes) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return -1;
  if (iBytes < 0) return FailAudio(aeIllParam), -1;
  SetAudioError(aeOK);
  // The integer division comes before the cast on purpose: 20 bytes of stereo count as 2 frames,
  // not 2.5.
  return static_cast<double>(iBytes / AudioLibraryBytesPerFrame(channel)) / channel->Rate();
}

int AudioChannelGetData(TAudioHandle iChannel, void* oBuffer, std::uint32_t iLength) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return -1;
  const auto frames = static_cast<int>(iLength / AudioLibraryBytesPerFrame(channel));
  const int read = channel->Read(static_cast<float*>(oBuffer), frames);
  // An empty read means the end only if the channel says so; otherwise 0 bytes are returned as
  // "nothing yet". The test on frames keeps a request smaller than one frame from being reported
  // as the end.
  if (read == 0 && frames > 0 && channel->HasEnded()) return FailAudio(aeEnded), -1;
  SetAudioError(aeOK);
  return static_cast<int>(read * AudioLibraryBytesPerFrame(channel));
}

// [audio thread]
int AudioChannelGetDataNow(TAudioHandle iChannel, void* oBuffer, std::uint32_t iLength) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return -1;
  const auto frames = static_cast<int>(iLength / AudioLibraryBytesPerFrame(channel));
  // A negative result from TryRead is turned into 0, so the caller sees "nothing now" instead of a
  // failure and simply tries again later.
  const int read = std::max(channel->TryRead(static_cast<float*>(oBuffer), frames, false), 0);
  if (read == 0 && frames > 0 && channel->HasEnded()) return FailAudio(aeEnded), -1;
  SetAudioError(aeOK);
  return static_cast<int>(read * AudioLibraryBytesPerFrame(channel));
}

TAudioActiveState AudioChannelIsActive(TAudioHandle iChannel) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel) return aasStopped;
  SetAudioError(aeOK);
  // The end is tested before the stall, so an ended channel reads as stopped even if it also
  // counts as stalled. An unknown handle reads as stopped too, but without aeOK being set here.
  if (channel->HasEnded()) return aasStopped;
  return channel->IsStalled() ? aasStalled : aasPlaying;
}

bool AudioChannelPlay(TAudioHandle iChannel, bool) {
  // Both branches return false; they differ only in the error, since aeDecode is set only for a
  // handle that exists.
  return TAudioRegistry::Instance().Channel(iChannel) ? FailAudio(aeDecode) : false;
}

bool AudioChannelPause(TAudioHandle iChannel) {
  return TAudioRegistry::Instance().Channel(iChannel) ? FailAudio(aeDecode) : false;
}

bool AudioChannelStop(TAudioHandle iChannel) {
  TAudioRegistry& registry = TAudioRegistry::Instance();
  if (!registry.Channel(iChannel)) return false;
  // The hook is fetched once into a local, so the test and the call use the same value. Without a
  // hook the call still succeeds.
  if (const TAudioRegistry::TStopHook hook = registry.StopHook()) hook(iChannel);
  SetAudioError(aeOK);
  return true;
}

bool AudioChannelUpdate(TAudioHandle iChannel, std::uint32_t) {
  if (!TAudioRegistry::Instance().Channel(iChannel)) return false;
  SetAudioError(aeOK);
  return true;
}

bool AudioChannelGetTags(TAudioHandle iChannel, TAudioTagKind iKind, QByteArray& oTags) {
  Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  if (!channel || !channel->GetTags(iKind, oTags)) return false;
  SetAudioError(aeOK);
  return true;
}

bool AudioChannelGetTagBlocks(TAudioHandle iChannel, QHash<std::uint32_t, QByteArray>& oTags) {
  const Ref<TAudioChannel> channel = TAudioRegistry::Instance().Channel(iChannel);
  const auto* decoding = dynamic_cast<const TAudioDecodingChannel*>(channel.Get());
  // A single test covers an unknown handle and a channel of another kind, so both end with
  // aeHandle.
  if (!decoding) return FailAudio(aeHandle);
  oTags = decoding->TagBlocks();
  SetAudioError(aeOK);
  return true;
}
