/*
 * Sets up one player of a playlist: its identifiers, its device nodes and its stored settings. The
 * text from BuildDeviceConfigID ties them together, as it names the playback node, the PFL node
 * (with a suffix) and the configuration section. It is made from the playlist index and the player
 * index, so both must be set before anything asks for it.
 */
#include "modules/Playout/TOrdinaryPlayerControl.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Devices/IAudioDeviceConfig.h"

#include <array>

namespace {

const QString kPlayerSettingsCategory = QStringLiteral("Trevalon");

// Red, sky blue, yellow, lime, by player index.
constexpr std::array<TColor, 4> kPlayerColors{0x0000FF, 0xF0CAA6, 0x00FFFF, 0x00FF00};

QString DefaultPlayerCaption(int iIndex) {
  // Index 0 gives A and 25 gives Z; 26 is past the alphabet and gives the text 26.
  return iIndex >= 0 && iIndex < 26 ? QString(QChar(static_cast<char16_t>(u'A' + iIndex)))
                                    : QString::number(iIndex);
}

}  // namespace

const TInstanceObjectClass& TOrdinaryPlayerControl::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TOrdinaryPlayerControl, TPlayerControl>(
      QStringLiteral("TOrdinaryPlayerControl"), {});
  return info;
}

TOrdinaryPlayerControl::TOrdinaryPlayerControl(const Ref<IInstanceData>& iInstance, int iPlaybackControlIndex,
                                               int iIndex, const Ref<IMutex>& iMutex)
    : TPlayerControl(iInstance, ptOrdinaryPlayer, iPlaybackControlIndex, iIndex),
      fPlaybackControlIndex(iPlaybackControlIndex) {
  // Comes before InitializePlayer and LoadSettings, so that the settings are already written under
  // the playlist's mutex.
  if (iMutex) SetSharedLock(iMutex);
  fRuntimeOptions = TPlayerControlOptions::AllValues();
  // Counts from 1, unlike the device ID: player 1 of playlist 0 is PLAYER 1-2 here and Player0_1
  // there.
  fCommandID = FormatText(QStringLiteral("PLAYER %d-%d"), {iPlaybackControlIndex + 1, iIndex + 1});
  InitializePlayer();
  LoadSettings();
}

QString TOrdinaryPlayerControl::BuildDeviceConfigID() {
  return FormatText(QStringLiteral("Player%d_%d"), {fPlaybackControlIndex, GetIndex()});
}

void TOrdinaryPlayerControl::RegisterDeviceNodes() {
  const Ref<IAudioDeviceConfig> config = Instance()->GetDeviceConfig();
  if (!config) return;
  const QString id = BuildDeviceConfigID();
  const QString path = FormatText(Translate("Playlist %d"), {fPlaybackControlIndex + 1}) + QLatin1Char('\\') +
                       FormatText(QStringLiteral("Player %d"), {GetIndex() + 1}) + QLatin1Char('\\');
  config->AddNode(adtPlayback, 1, id, QStringLiteral("Default"), path + Translate("Playback"),
                  IPlaybackDevice::IID, true, false);
  config->AddNode(adtPlayback, 1, id + QStringLiteral("_PFL"), id, path + Translate("PFL"),
                  IPlaybackDevice::IID, true, true);
}

void TOrdinaryPlayerControl::LoadSettings() {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  if (!config) return;
  const QString section = BuildDeviceConfigID();
  const auto readInteger = [&](const char* iKey, int iDefault) {
    return config->ReadInteger(kPlayerSettingsCategory, section, QString::fromLatin1(iKey), iDefault);
  };
  // Held to the end of the method, so that the settings change as one update.
  TUpdateGuard guard(*this);
  fEOFWarning = readInteger("EOFWarning", 0);
  fCaption = config->ReadString(kPlayerSettingsCategory, section, QStringLiteral("Name"),
                                DefaultPlayerCaption(GetIndex()));
  // The default colors repeat after four players: index 5 gives 5 % 4 = 1, sky blue.
  fColor = readInteger("Color", kPlayerColors[static_cast<std::size_t>(GetIndex() % 4)]);
  fOptions = TPlayerControlOptions::FromConfig(*config, kPlayerSettingsCategory, section,
                                               kDefaultPlayerControlOptions);
  // The stored whole number is divided by 1000.0, which keeps the fraction: 1500 becomes 1.5.
  fFadeDuration = readInteger("FadeDuration", 0) / 1000.0;
  fAutoLoadItemTypes = TPlaylistItemTypes::FromString(
      config->ReadString(kPlayerSettingsCategory, section, QStringLiteral("AutoLoadItemTypes"), QString()),
      TPlaylistItemTypes::AllValues());
}
