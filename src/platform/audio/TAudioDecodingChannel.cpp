#include "platform/audio/TAudioDecodingChannel.h"

#include "platform/audio/TAudioByteSource.h"
#include "platform/audio/TAudioLastError.h"
#include "platform/audio/TAudioTagReader.h"

Ref<TAudioDecodingChannel> TAudioDecodingChannel::Open(std::unique_ptr<TAudioByteSource> iSource, std::uint32_t iFlags,
                                                       TAudioError& oError) {
  auto decoder = std::make_unique<TAudioDecoder>();
  oError = decoder->Open(*iSource);
  if (oError == aeOK && (iFlags & asfPrescan)) oError = decoder->Prescan();
  if (oError != aeOK) return {};
  TAudioChannelInfo info;
  info.Frequency = static_cast<std::uint32_t>(decoder->SampleRate());
  info.Channels = static_cast<std::uint32_t>(decoder->Channels());
  info.Flags = (iFlags & (asfDecode | asfPrescan)) | asfFloat;
  info.CodecType = decoder->CodecType();
  info.OriginalResolution = static_cast<std::uint32_t>(std::max(0, decoder->SourceBits()));
  Ref<TAudioDecodingChannel> channel(new TAudioDecodingChannel(std::move(iSource), std::move(decoder), info));
  channel->ReadTags();
  return channel;
}

TAudioDecodingChannel::TAudioDecodingChannel(std::unique_ptr<TAudioByteSource> iSource,
                                             std::unique_ptr<TAudioDecoder> iDecoder, const TAudioChannelInfo& iInfo)
    : TAudioChannel(iInfo), fSource(std::move(iSource)), fDecoder(std::move(iDecoder)) {}

// The decoder reads through the source: it goes first.
TAudioDecodingChannel::~TAudioDecodingChannel() { fDecoder.reset(); }

void TAudioDecodingChannel::ReadTags() {
  TAudioTagReader reader(*fSource);
  auto keep = [this](TAudioTagKind iKind, const QByteArray& iBlock) {
    if (!iBlock.isEmpty()) fTags.insert(iKind, iBlock);
  };
  keep(atkID3, reader.ID3v1());
  keep(atkID3v2, reader.ID3v2());
  keep(atkAPE, reader.APE());
  const auto metadata = fDecoder->Metadata();
  switch (fInfo.CodecType) {
  case actOgg:
  case actOpus:
  case actFlac:
  case actOggFlac: keep(atkOgg, TAudioTagReader::VorbisComments(metadata)); break;
  case actMP4:
  case actALAC: keep(atkMP4, TAudioTagReader::MP4Tags(metadata)); break;
  default: break;
  }
  if (fInfo.CodecType & actWave) {
    QByteArray info, bext, disp;
    reader.ReadRiff(info, bext, disp);
    keep(atkRiffInfo, info);
    keep(atkRiffBext, bext);
    keep(atkRiffDisp, disp);
  }
  for (const auto& [name, value] : metadata)
    if (name == "StreamTitle") keep(atkMeta, "StreamTitle='" + value + "';");
}

std::int64_t TAudioDecodingChannel::Length() {
  std::lock_guard guard(fDecodeLock);
  return fDecoder->Length();
}

bool TAudioDecodingChannel::GetTags(TAudioTagKind iKind, QByteArray& oTags) {
  auto it = fTags.constFind(iKind);
  if (it == fTags.constEnd()) return FailAudio(aeNotAvail);
  oTags = *it;
  return true;
}

int TAudioDecodingChannel::ReadSource(float* oFrames, int iFrames) { return fDecoder->Read(oFrames, iFrames); }

bool TAudioDecodingChannel::SeekSource(std::int64_t iFrame) {
  if (!fDecoder->Seek(iFrame)) return false;
  if (TAudioTempoStage* tempo = fTempo.load(std::memory_order_acquire)) tempo->Reset();
  return true;
}

bool TAudioDecodingChannel::AddTempoStage() {
  std::lock_guard guard(fDecodeLock);
  if (fTempoOwner) return FailAudio(aeAlready);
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

// [audio thread]
int TAudioDecodingChannel::ReadOutput(float* oFrames, int iFrames) {
  TAudioTempoStage* tempo = fTempo.load(std::memory_order_acquire);
  if (!tempo) return ReadLocked(oFrames, iFrames);
  return tempo->Read(
      oFrames, iFrames,
      [](float* oPulled, int iPulled, void* iContext) {
        return static_cast<TAudioDecodingChannel*>(iContext)->ReadLocked(oPulled, iPulled);
      },
      this);
}
