/*
 * Fades endless silence out by means of a delayed message to the source's own queue. DoFadeOut
 * draws a new identifier and posts the message with it. When the message comes back,
 * DoProcessMessage ends the source if it is still playing and the identifier is the current one; a
 * message from an earlier fade falls through without effect.
 */
#include "Playlist/TInfiniteSilenceAudioSource.h"

#include "Classes/Base/ERangeError.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace {

const QString kEndOfFade = QStringLiteral("ENDOFFADE");

}  // namespace

const TInstanceObjectClass& TInfiniteSilenceAudioSource::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TInfiniteSilenceAudioSource, TBaseAudioSource>(
      QStringLiteral("TInfiniteSilenceAudioSource"), {});
  return info;
}

void TInfiniteSilenceAudioSource::DoFadeOut(TTimeValue iDuration) {
  const double milliseconds = std::round(iDuration * 1000);
  // The comparison is negated so that NaN, which compares false with everything, is refused as
  // well. A fade of 1.5 s passes as 1500 ms.
  if (!(std::fabs(milliseconds) <= std::numeric_limits<std::int32_t>::max()))
    throw ERangeError(Translate("Range check error"));
  fFadeID = static_cast<int>(QRandomGenerator::global()->bounded(std::numeric_limits<std::int32_t>::max()));
  // A fade of no time (or less) ends at the next pass of the delay line.
  Instance()->GetMessageDispatcher()->PostMessageDelayed(
      GetMessageHandle(), static_cast<std::uint32_t>(std::max(milliseconds, 0.0)),
      MakeRef<TBaseMessage>(kEndOfFade, QVariantList{fFadeID}, GetObjectID()));
}

void TInfiniteSilenceAudioSource::DoProcessMessage(const Ref<IBaseMessage>& iMessage) {
  TBaseAudioSource::DoProcessMessage(iMessage);
  if (iMessage->GetMessageType() == kEndOfFade && fIsPlaying && iMessage->GetData(0).toInt() == fFadeID)
    DoEndOfFade();
}
