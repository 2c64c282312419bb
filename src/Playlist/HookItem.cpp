/*
 * Builds a playable excerpt of an item. The defaults are read from the configuration and combined
 * with the item's hook points into three positions, then a clone is stripped of its links, cue
 * data and old positions and given the new ones. The changes are made to the clone, not to the
 * item passed in.
 */
#include "Playlist/HookItem.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Objects/TUpdateGuard.h"
#include "Playlist/CuePositions.h"
#include "Playlist/ICueData.h"
#include "Playlist/IEnvelope.h"
#include "Playlist/IPlaylistItem.h"

namespace {

struct THookDefaults {
  TTimeValue Start, Duration, FadeIn, FadeOut;  // seconds
};

THookDefaults ReadHookDefaults(const Ref<IInstanceData>& iInstance) {
  const Ref<IConfiguration> config = iInstance->GetConfig();
  const QString category = QStringLiteral("Trevalon"), section = QStringLiteral("Options");
  // Start and duration are configured in whole seconds, the two fades in milliseconds: 500 becomes
  // 0.5.
  return {TTimeValue(config->ReadInteger(category, section, QStringLiteral("DefaultHookStart"), 60)),
          TTimeValue(config->ReadInteger(category, section, QStringLiteral("DefaultHookDuration"), 10)),
          config->ReadInteger(category, section, QStringLiteral("DefaultFadeIn"), 500) / 1000.0,
          config->ReadInteger(category, section, QStringLiteral("DefaultFadeOut"), 1000) / 1000.0};
}

struct THookCues {
  TTimeValue CueIn, FadeOut, CueOut;
};

THookCues HookCues(const Ref<IPlaylistItem>& iItem, const THookDefaults& iDefaults) {
  const TTimeValue in = iItem->GetCuePosition(ptHookIn), fade = iItem->GetCuePosition(ptHookFade),
                   out = iItem->GetCuePosition(ptHookOut);
  // Without a hook-in the other two hook points are ignored. The built-in defaults then give
  // cue-in 60, fade-out 70 and cue-out 71.
  if (!IsCuePositionSet(in)) {
    const TTimeValue fadeOut = iDefaults.Start + iDefaults.Duration;
    return {iDefaults.Start, fadeOut, fadeOut + iDefaults.FadeOut};
  }
  if (IsCuePositionSet(fade)) return {in, fade, IsCuePositionSet(out) ? out : fade + iDefaults.FadeOut};
  // With only hook-in and hook-out, the fade is counted back from the end: an out at 45 and a fade
  // of 1 second start it at 44.
  if (IsCuePositionSet(out)) return {in, out - iDefaults.FadeOut, out};
  const TTimeValue fadeOut = in + iDefaults.Duration;
  return {in, fadeOut, fadeOut + iDefaults.FadeOut};
}

}  // namespace

Ref<IPlaylistItem> CreateHookItem(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem) {
  if (!iItem->IsCueable())
    throw EMessage(
        FormatText(Translate("The item %s is not cueable for this operation."), {iItem->GetTitle()}));
  const THookDefaults defaults = ReadHookDefaults(iInstance);
  const THookCues cues = HookCues(iItem, defaults);
  const Ref<IPlaylistItem> hook = Supports<IPlaylistItem>(iItem->Clone());
  TUpdateGuard update(*hook);
  hook->SetDatabase({});
  hook->SetDatabaseID({});
  hook->GetCueData()->Clear();
  hook->GetVolumeEnvelope()->Clear();
  hook->SetItemType(pitUnknown);
  // Clears every position, the hook points included, before the new ones are set below; a leftover
  // cue would otherwise still apply to the copy.
  for (int type = 0; type < TEnum<TCuePositionType>::Info().Count; ++type)
    hook->SetCuePosition(static_cast<TCuePositionType>(type), 0);
  hook->SetPadding(0);
  hook->SetTitle(FormatText(QStringLiteral("[HOOK] %s"), {iItem->GetTitle()}));
  hook->SetCuePosition(ptCueIn, cues.CueIn);
  hook->SetCuePosition(ptFadeOut, cues.FadeOut);
  hook->SetCuePosition(ptCueOut, cues.CueOut);
  // The fade-in point lies the fade length before cue-in, for example 59.5 for a cue-in at 60.
  hook->SetCuePosition(ptFadeIn, cues.CueIn - defaults.FadeIn);
  return hook;
}
