/*
 * Adds a second, external count to pre-listening: a start raises the PFL count and then the
 * external one, a stop lowers them in the same order, and each change sends its own message.
 */
#include "modules/Playout/TExtPFLSourceControl.h"

#include "Playlist/IPlaylistItem.h"
#include "Classes/Base/IInstanceData.h"

const TInstanceObjectClass& TExtPFLSourceControl::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TExtPFLSourceControl, TPFLSourceControl>(
      QStringLiteral("TExtPFLSourceControl"), {});
  return info;
}

TExtPFLSourceControl::~TExtPFLSourceControl() {
  // After this destructor DoStopped means the base version, and the external count would stay
  // raised.
  EndPlaybackOnRelease();
}

void TExtPFLSourceControl::DoStarted() {
  TPFLSourceControl::DoStarted();
  const int count = Instance()->IncExtPFLCount();
  SendMessageWithData(kExtPFLSourceControlStart, {QVariant::fromValue(Ref<IBasePlaylistItem>(fItem)), count});
}

void TExtPFLSourceControl::DoStopped() {
  TPFLSourceControl::DoStopped();
  const int count = Instance()->DecExtPFLCount();
  SendMessageWithData(kExtPFLSourceControlStop, {QVariant::fromValue(Ref<IBasePlaylistItem>(fItem)), count});
}
