/*
 * Keeps the list of sources playing into a mixer channel and reports when it stops or starts being
 * empty. TBassMixer sends both changes as messages; a mixer with a parent also enters its own
 * channel in the parent's list or takes it out, so activity climbs from mixer to mixer. Each
 * SourceAdded needs one SourceRemoved with the same handle.
 */
#include "modules/Audio/TBassMixer.h"

#include "Classes/Base/Translate.h"
#include "platform/audio/AudioLibrary.h"

#include <algorithm>

const TInstanceObjectClass& TBassMixer::ClassInfo() {
  static const auto info =
      TInstanceObjectClass::Declare<TBassMixer, TUpdateObject>(QStringLiteral("TBassMixer"), {});
  return info;
}

TBassMixer::TBassMixer(const Ref<IInstanceData>& iInstance, TAudioHandle iChannel, int iRegionCount)
    : TUpdateObject(iInstance), fChannel(iChannel), fRegionCount(iRegionCount) {
  AudioChannelGetInfo(iChannel, fInfo);
}

TBassMixer::~TBassMixer() {
  MarkDeleting();
}

void TBassMixer::SourceAdded(TAudioHandle iHandle) {
  TUpdateGuard guard(*this);
  // A handle may be listed more than once. Two active slave mixers of one parent both enter the
  // parent's channel, say {7, 7}; when one goes idle {7} is left, and the parent turns inactive
  // only after the second.
  fActiveSources.push_back(iHandle);
  if (fActiveSources.size() == 1) DoMixerActive();
}

void TBassMixer::SourceRemoved(TAudioHandle iHandle) {
  TUpdateGuard guard(*this);
  const auto found = std::find(fActiveSources.begin(), fActiveSources.end(), iHandle);
  if (found == fActiveSources.end())
    throw Exception(Translate("Assertion failure") +
                    QStringLiteral(" (modules\\BassAudio\\BassMixer, line 116)"));
  fActiveSources.erase(found);
  if (fActiveSources.empty()) DoMixerInactive();
}

void TBassMixer::DoMixerActive() {
  SendMessage(kMixerActive);
}

void TBassMixer::DoMixerInactive() {
  SendMessage(kMixerInactive);
}

const TInstanceObjectClass& TBassMixerWithParent::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassMixerWithParent, TBassMixer>(
      QStringLiteral("TBassMixerWithParent"), {});
  return info;
}

TBassMixerWithParent::TBassMixerWithParent(const Ref<IInstanceData>& iInstance,
                                           const Ref<IBassMixer>& iParentMixer, TAudioHandle iChannel,
                                           int iRegionCount)
    : TBassMixer(iInstance, iChannel, iRegionCount), fParentMixer(iParentMixer) {}

TBassMixerWithParent::~TBassMixerWithParent() {
  // Destruction does not run the inactive hook, so a mixer that goes with sources still listed
  // takes its entry out of the parent here. Without this the parent would stay active.
  if (HasActiveSources()) fParentMixer->SourceRemoved(fChannel);
}

void TBassMixerWithParent::DoMixerActive() {
  TBassMixer::DoMixerActive();
  fParentMixer->SourceAdded(fChannel);
}

void TBassMixerWithParent::DoMixerInactive() {
  TBassMixer::DoMixerInactive();
  fParentMixer->SourceRemoved(fChannel);
}

const TInstanceObjectClass& TBassSlaveMixer::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TBassSlaveMixer, TBassMixerWithParent>(
      QStringLiteral("TBassSlaveMixer"), {});
  return info;
}

// Hands on the parent's channel as its own, so sources plug straight into that channel and no
// further mixing stage is added.
TBassSlaveMixer::TBassSlaveMixer(const Ref<IInstanceData>& iInstance, const Ref<IBassMixer>& iParentMixer,
                                 Ref<IInterface> iLocker)
    : TBassMixerWithParent(iInstance, iParentMixer, iParentMixer->GetChannel(),
                           iParentMixer->GetRegionCount()),
      fLocker(std::move(iLocker)) {}

TBassSlaveMixer::~TBassSlaveMixer() = default;
