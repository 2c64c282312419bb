#include "platform/audio/TAudioDecodingChannel.h"

#include "platform/audio/TAudioByteSource.h"
#include "platform/audio/TAudioCallbackScope.h"
#include "platform/audio/TAudioLastError.h"
#include "platform/audio/TAudioStallScope.h"
#include "platform/audio/TAudioTagReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
std::atomic<int> gAudioDecoderThreads{0};
}

Ref<TAudioDecodingChannel> TAudioDecodingChannel::Open(std::unique_ptr<TAudioByteSource> iSource,
                                                       std::uint32_t iFlags, bool iReadAhead,
                                                       TAudioError& oError,
                                                       const QHash<std::uint32_t, QByteArray>* iKnownTags) {
  auto decoder = std::make_unique<TAudioDecoder>();
  oError = decoder->Open(*iSource);
  if (oError == aeOK && (iFlags & asfPrescan)) oError = decoder->Prescan();
  if (oError != aeOK) return {};
  if (!(iFlags & asfPrescan)) decoder->RequestFrameIndex();
  const TAudioChannelInfo info = InfoOf(*decoder, iFlags);
  Ref<TAudioDecodingChannel> channel(new TAudioDecodingChannel(std::move(iSource), std::move(decoder), info));
  if (iKnownTags)
    channel->fTags = *iKnownTags;
  else
    channel->ReadTags();
  if (iReadAhead) channel->StartReadAhead();
  return channel;
}

TAudioChannelInfo TAudioDecodingChannel::InfoOf(const TAudioDecoder& iDecoder, std::uint32_t iFlags) {
  TAudioChannelInfo info;
  info.Frequency = static_cast<std::uint32_t>(iDecoder.SampleRate());
  info.Channels = static_cast<std::uint32_t>(iDecoder.Channels());
  info.Flags = (iFlags & (asfDecode | asfPrescan)) | asfFloat;
  info.CodecType = iDecoder.CodecType();
  info.OriginalResolution = static_cast<std::uint32_t>(std::max(0, iDecoder.SourceBits()));
  return info;
}

TAudioDecodingChannel::TAudioDecodingChannel(std::unique_ptr<TAudioByteSource> iSource,
                                             std::unique_ptr<TAudioDecoder> iDecoder,
                                             const TAudioChannelInfo& iInfo)
    : TAudioChannel(iInfo),
      fSource(std::move(iSource)),
      fDecoder(std::move(iDecoder)),
      fSizeScale(fDecoder->SizeScale()) {
  fLength.store(fDecoder->Length(), std::memory_order_release);
}

// The decoder thread goes first, then the decoder, which reads through the source.
TAudioDecodingChannel::~TAudioDecodingChannel() {
  fReadAhead.reset();
  fDecoder.reset();
}

void TAudioDecodingChannel::ReadTags() {
  fTags = TAudioTagReader::TagBlocks(*fSource, fDecoder->Metadata(), fInfo.CodecType);
}

bool TAudioDecodingChannel::GetTags(TAudioTagKind iKind, QByteArray& oTags) {
  auto it = fTags.constFind(iKind);
  if (it == fTags.constEnd()) return FailAudio(aeNotAvail);
  oTags = *it;
  return true;
}

void TAudioDecodingChannel::StartReadAhead() {
  fReadAhead =
      std::make_unique<TAudioReadAhead>(static_cast<TAudioReadAhead::ISource&>(*this), ChannelCount(),
                                        QString::number(gAudioDecoderThreads.fetch_add(1) + 1));
  fAhead.store(true, std::memory_order_seq_cst);
  // After the flag: a value set meanwhile is seen here or by its setter, which sees the flag.
  if (const int runs = fExtraRuns.load(std::memory_order_seq_cst); runs > 0) fReadAhead->SetExtraRuns(runs);
}

void TAudioDecodingChannel::SetExtraReadAhead(std::int64_t iFrames) {
  const auto runs = static_cast<int>(std::clamp<std::int64_t>(
      (iFrames + TAudioReadAhead::kChunkFrames - 1) / TAudioReadAhead::kChunkFrames, 0, std::numeric_limits<int>::max()));
  fExtraRuns.store(runs, std::memory_order_seq_cst);
  if (fAhead.load(std::memory_order_seq_cst)) fReadAhead->SetExtraRuns(runs);
}

void TAudioDecodingChannel::AttachRealtimeReader() {
  if (!fAhead.load(std::memory_order_acquire)) {
    // The source changes hands: nobody may read it meanwhile.
    std::lock_guard guard(fReadLock);
    if (!fAhead.load(std::memory_order_relaxed)) StartReadAhead();
  }
  TAudioChannel::AttachRealtimeReader();
}

int TAudioDecodingChannel::ReadSource(float* oFrames, int iFrames) {
  int read = fDecoder->Read(oFrames, iFrames);
  if (read < iFrames && fDecoder->Grew()) {
    // The end of a file still being written: a decoder opened anew sees the new size (and a
    // header the writer updated) and goes on where this one stopped.
    if (std::unique_ptr<TAudioDecoder> reopened = fDecoder->Reopened(fDecoder->NextFrame())) {
      fDecoder = std::move(reopened);
      read += fDecoder->Read(oFrames + static_cast<std::size_t>(read) * ChannelCount(), iFrames - read);
    }
  }
  // At the end: reading on is worth a try once the file is larger than now.
  if (read < iFrames) fEndedAtSize = fDecoder->Source().Size();
  PublishLength();
  return read;
}

void TAudioDecodingChannel::PublishLength() {
  std::int64_t length = fDecoder->Length();
  // Whether the file grows is looked at every 64 reads; while it does, the length follows its size.
  if (++fReadsSinceSizeCheck >= 64) {
    fReadsSinceSizeCheck = 0;
    fGrowing = fDecoder->Grew();
  }
  if (fGrowing)
    length = std::max({length, fLength.load(std::memory_order_relaxed),
                       fDecoder->LengthForSize(fDecoder->Source().Size())});
  fLength.store(length, std::memory_order_release);
}

// A recording read to its end, or read ahead only as far as its reader plays, shows its new length
// as soon as it is asked, not when its decoder thread reads on.
std::int64_t TAudioDecodingChannel::LengthNow() {
  const std::int64_t length = Length();
  const std::int64_t size = fSource->SizeFromAnyThread();
  if (size <= fSizeScale.OpenedSize || length < 0) return length;
  return std::max(length, fSizeScale.LengthForSize(size));
}

bool TAudioDecodingChannel::SourceMayGrow() {
  return fDecoder->Source().Size() > fEndedAtSize;
}

bool TAudioDecodingChannel::SeekSource(std::int64_t iFrame) {
  bool moved;
  if (fDecoder->IsAt(iFrame)) {
    // Opening a decoder anew costs as much as the first open: a prebuffered item is reset to its
    // start right after it was opened.
    moved = true;
  } else if (fDecoder->SeeksByReopening(iFrame)) {
    // Never on a mixing thread: a decoder thread of its own reads a channel that a mixer plays.
    std::unique_ptr<TAudioDecoder> reopened = fDecoder->Reopened(iFrame);
    moved = reopened != nullptr;
    if (moved) fDecoder = std::move(reopened);
  } else {
    moved = fDecoder->Seek(iFrame);
  }
  PublishLength();
  return moved;
}

void TAudioDecodingChannel::StartSourceThread() {
  EnterSourceThread();
}

TAudioRun TAudioDecodingChannel::ProduceAheadRun(float* oFrames, int iFrames) {
  return ProduceRun(oFrames, iFrames, 0, 0, false);
}

bool TAudioDecodingChannel::SeekAhead(std::int64_t iFrame) {
  return SeekSourceNow(iFrame);
}

bool TAudioDecodingChannel::MayContinue() {
  return SourceMayGrow();
}

// [audio thread]
TAudioRun TAudioDecodingChannel::NextRun(float* oFrames, int iFrames, bool iStopAtJump, bool iMaySettle,
                                         bool iWait) {
  if (!fAhead.load(std::memory_order_acquire))
    return TAudioChannel::NextRun(oFrames, iFrames, iStopAtJump, iMaySettle, iWait);
  for (int turns = 0;; ++turns) {
    TAudioRun run =
        fReadAhead->Take(oFrames, iFrames, ReaderPosition(), ReaderSeeks(), iStopAtJump, iMaySettle, iWait);
    if (run.Landing && turns < 3) {
      Settle();
      continue;
    }
    if (run.Landing) run = {.Start = ReaderPosition(), .Seeks = ReaderSeeks()};
    if (run.Frames > 0) {
      fReaderStarted = true;
    } else if (!run.Ended && !run.Jump && !iWait && fReaderStarted) {
      // The ring ran dry in the middle of the stream: this source is silent on air for the rest of
      // the block. Before its first frames it is a start that comes a block late, not a gap.
      TAudioStallScope::Count();
    }
    return run;
  }
}

// [audio thread]
void TAudioDecodingChannel::Settle() {
  if (!fAhead.load(std::memory_order_acquire)) return TAudioChannel::Settle();
  const TAudioReadAhead::TLanding landing = fReadAhead->TakeLanding();
  if (!landing.Taken) return;
  if (landing.Moved) {
    RestartReader(landing.Start, landing.Seeks);
    ResetLastStage();
  }
  ClearRequestedPosition(landing.Target);
}

bool TAudioDecodingChannel::SettleWaits() const {
  // A seek's landing waits for Settle too: the reader takes no run before it.
  return TAudioChannel::SettleWaits() || (fAhead.load(std::memory_order_acquire) && fReadAhead->LandingWaits());
}

bool TAudioDecodingChannel::RequestSeek(std::int64_t iFrame) {
  if (!fAhead.load(std::memory_order_acquire)) return TAudioChannel::RequestSeek(iFrame);
  const std::uint32_t request = fReadAhead->RequestSeek(iFrame);
  // Audio threads never wait: the reader switches when the landing is there.
  if (TAudioCallbackScope::Active()) return true;
  if (fReadAhead->WaitForSeek(request)) return true;
  ClearRequestedPosition(iFrame);
  return FailAudio(aePosition);
}

bool TAudioDecodingChannel::SeekNow(std::int64_t iFrame) {
  if (!fAhead.load(std::memory_order_acquire)) return TAudioChannel::SeekNow(iFrame);
  const bool moved = fReadAhead->WaitForSeek(fReadAhead->RequestSeek(iFrame));
  Settle();
  return moved || FailAudio(aePosition);
}

bool TAudioDecodingChannel::AddTempoStage() {
  if (fTempoOwner) return FailAudio(aeAlready);
  // Made and primed here, then handed to the reader in one store.
  fTempoOwner = std::make_unique<TAudioTempoStage>(Rate(), ChannelCount());
  fTempo.store(fTempoOwner.get(), std::memory_order_release);
  return true;
}

bool TAudioDecodingChannel::SetAttribute(TAudioAttribute iAttribute, float iValue) {
  if (iAttribute != aaTempo && iAttribute != aaTempoPitch) return TAudioChannel::SetAttribute(iAttribute, iValue);
  TAudioTempoStage* tempo = fTempo.load(std::memory_order_acquire);
  return tempo ? tempo->Set(iAttribute, iValue) : FailAudio(aeIllType);
}

bool TAudioDecodingChannel::GetAttribute(TAudioAttribute iAttribute, float& oValue) {
  if (iAttribute != aaTempo && iAttribute != aaTempoPitch) return TAudioChannel::GetAttribute(iAttribute, oValue);
  TAudioTempoStage* tempo = fTempo.load(std::memory_order_acquire);
  if (!tempo) return FailAudio(aeIllType);
  oValue = tempo->Get(iAttribute);
  return true;
}

std::int64_t TAudioDecodingChannel::OutputFramesTo(std::int64_t iFrame) const {
  const std::int64_t frames = iFrame - ReaderPosition();
  const TAudioTempoStage* tempo = fTempo.load(std::memory_order_acquire);
  if (!tempo || frames <= 0) return frames;
  return std::max<std::int64_t>(
      1, static_cast<std::int64_t>(std::ceil(static_cast<double>(frames) / tempo->Speed())));
}

// [audio thread]
void TAudioDecodingChannel::ResetLastStage() {
  if (TAudioTempoStage* tempo = fTempo.load(std::memory_order_acquire)) tempo->Reset();
}

// [audio thread]
int TAudioDecodingChannel::ReadOutput(float* oFrames, int iFrames, bool iStopAtJump, bool iWait) {
  TAudioTempoStage* tempo = fTempo.load(std::memory_order_acquire);
  if (!tempo || !tempo->Engage()) return ReadRuns(oFrames, iFrames, iStopAtJump, iWait);
  // The stretcher smears a jump over its window: it reads on through loops.
  struct TPull {
    TAudioDecodingChannel* Channel;
    bool Wait;
  } pull{this, iWait};
  return tempo->Read(
      oFrames, iFrames,
      [](float* oPulled, int iPulled, void* iContext) {
        auto* context = static_cast<TPull*>(iContext);
        const int got = context->Channel->ReadRuns(oPulled, iPulled, false, context->Wait);
        return got == 0 && context->Channel->IsStalled() ? -1 : got;
      },
      &pull);
}
