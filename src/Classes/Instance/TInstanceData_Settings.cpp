/*
 * Fills the instance's fields from its configuration and works out how many playout controls and
 * players it has. ReadSettings and ReadRegions read through fConfig without a null check, so the
 * configuration must be in place before they run. GetPlayoutConfig fetches the configuration
 * itself, copes with none, and returns a separate value without storing anything in the instance.
 */
#include "Classes/Instance/TInstanceData.h"

#include "Classes/Base/Encodings.h"
#include "Classes/Base/FileSystem.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"

#include <algorithm>

namespace {

const QString kRegionsSection = QStringLiteral("Regions");

}  // namespace

void TInstanceData::ReadSettings() {
  IConfiguration& config = *fConfig;
  fName = config.ReadString(kInstanceCategory, QStringLiteral("General"), QStringLiteral("InstanceName"),
                            GetLocalComputerName());
  fDescription =
      config.ReadString(kInstanceCategory, QStringLiteral("General"), QStringLiteral("Description"), {});
  const TGlobalOptions defaultOptions{goFadeOutEffectiveEnd, goOutroEOFWarning, goStartOnAir,
                                      goControlPanelAutoSave};
  fOptions = TGlobalOptions::FromConfig(config, kInstanceCategory, kInstanceOptionsSection, defaultOptions);
  fIconFolder =
      config.ReadString(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("IconFolder"), {});
  // Stored in milliseconds and kept in seconds; the floating-point divisor keeps fractions, so
  // 1500 becomes 1.5 and the default 2000 becomes 2.0.
  fDefaultFadeDuration = config.ReadInteger(kInstanceCategory, kInstanceOptionsSection,
                                            QStringLiteral("FadeOutDuration"), 2000) /
                         1000.0;
  fTempDir = config.ReadString(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("TempDir"),
                               GetTempDirectory());
  // Stored in seconds and kept as a fraction of a day, the unit FakeNow adds to the clock: 43200
  // becomes 0.5, half a day.
  fTimeCorrection =
      config.ReadInteger(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("TimeOffset"), 0) /
      86400.0;
  // Older configurations store milliseconds here.
  const int endMon =
      config.ReadInteger(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("EndMonDuration"), 10);
  // Values from 1000 up are taken as milliseconds and cut to whole seconds, so 2500 gives 2; 999
  // and below stay as they are.
  fEndMonDuration = endMon >= 1000 ? endMon / 1000 : endMon;
  // The on-air state is not read from the configuration. Setting the field directly, not through
  // SetOnAirEx, sends no message and starts no action list.
  fOnAir = false;
  TMainThreadMessageQueue::SetPolling(config.ReadOnOff(kInstanceCategory, kInstanceOptionsSection,
                                                       QStringLiteral("MessageQueuePolling"), false));
}

void TInstanceData::ReadRegions() {
  IConfiguration& config = *fConfig;
  // Out-of-range counts are pulled to the nearest limit: -1 becomes 0 and 300 becomes 255.
  fActiveRegionCount = std::clamp(
      config.ReadInteger(kInstanceCategory, kRegionsSection, QStringLiteral("ActiveCount"), 0), 0, 255);
  fRegionMapping =
      ParseByteMapping(config.ReadString(kInstanceCategory, kRegionsSection, QStringLiteral("Mapping"), {}));
  // Names are numbered from 1 without a stored count, so the first empty one ends the list: with
  // Item1 and Item3 but no Item2, only Item1 is added.
  for (int i = 1;; ++i) {
    const QString name =
        config.ReadString(kInstanceCategory, kRegionsSection, QStringLiteral("Item%1").arg(i), {});
    if (name.isEmpty()) break;
    fRegionNames->Add(name);
  }
}

TPlayoutConfig TInstanceData::GetPlayoutConfig() {
  const Ref<IConfiguration> config = GetConfig();
  TPlayoutConfig result;
  // Without a configuration the caller gets the struct's own defaults, not the fallback values
  // used below.
  if (!config) return result;
  result.PlaybackControlCount = std::max(0, config->ReadInteger(kInstanceCategory, QStringLiteral("General"),
                                                                QStringLiteral("PlaylistCount"), 1));
  // Playlist sections count from 0, unlike the region items: a PlaylistCount of 2 reads Playlist0
  // and Playlist1, and PlayerCount gets one entry for each.
  for (int i = 0; i < result.PlaybackControlCount; ++i)
    result.PlayerCount.push_back(config->ReadInteger(kInstanceCategory, QStringLiteral("Playlist%1").arg(i),
                                                     QStringLiteral("PlayerCount"), 2));
  const QString cartwall = QStringLiteral("Cartwall");
  // The cart players form a grid, so the count is columns times rows, 3 * 1 = 3 by default. A
  // disabled cartwall leaves the struct's default.
  if (config->ReadOnOff(kInstanceCategory, cartwall, QStringLiteral("Enabled"), true))
    result.CartPlayerCount =
        config->ReadInteger(kInstanceCategory, cartwall, QStringLiteral("PlayerCountX"), 3) *
        config->ReadInteger(kInstanceCategory, cartwall, QStringLiteral("PlayerCountY"), 1);
  return result;
}
