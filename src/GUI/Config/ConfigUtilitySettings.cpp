/*
 * Carries the settings of one playlist or one player between plain structs and configuration keys,
 * in the instance category and in "gui". Each Read function builds a struct from a numbered
 * section, with a default passed along for the keys read, and the matching Write function puts the
 * struct back under the same keys. Option sets go through two shared templates, where a filter
 * picks the members and a prefix or postfix keeps sets apart that share a section. A key name,
 * category, filter or prefix changed on one side must be changed on the other too, or saved values
 * are no longer found.
 */
#include "GUI/Config/ConfigUtilitySettings.h"

#include "Classes/Base/StandardColors.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QRegularExpression>

namespace {

// The look of playlists and players is kept in this category, while playback behaviour goes to
// kInstanceCategory. Both categories use the same section names, so a setting is found only by
// category and section together.
const QString kConfigGUICategory = QStringLiteral("gui");
// Progress bar options share a section with the GUI options, so their keys carry this prefix.
// Reading and writing both use this constant.
const QString kProgressBarPrefix = QStringLiteral("ProgressBar");

// The number goes in as it is, counted from 0: the first playlist has section "Playlist0".
QString PlaylistSection(int iPlaylist) {
  return QStringLiteral("Playlist%1").arg(iPlaylist);
}

// Playlist first, then player: player 2 of playlist 1 has section "Player1_2". The underscore
// keeps the pairs distinct, since 1 and 11 would otherwise run together like 11 and 1.
QString PlayerSection(int iPlaylist, int iPlayer) {
  return QStringLiteral("Player%1_%2").arg(iPlaylist).arg(iPlayer);
}

// ReadPlayerConfig indexes this table with the player number modulo 4, so the two sizes must stay
// equal when a colour is added or removed.
const TColor kDefaultPlayerColors[] = {clRed, clSkyBlue, clYellow, clLime};

// One on/off key per member of the filter, under iPrefix + key + iPostfix, in the section.
template <class TSet>
TSet ReadOptionSet(IConfiguration& iConfig, const QString& iCategory, const QString& iSection, TSet iDefault,
                   TSet iFilter, const QString& iPrefix = {}, const QString& iPostfix = {}) {
  // The whole section is read at once and the set picks its own keys from it. Keys of other sets
  // in the section are told apart just by the prefix and postfix, which must equal those used for
  // writing.
  return TSet::FromConfigValues(*iConfig.ReadSectionValues(iCategory, iSection), iDefault, iFilter, iPrefix,
                                iPostfix);
}

// Counterpart of ReadOptionSet. iFilter, not iSet, decides which members are handed over, so a
// member that is off but inside the filter is still covered by the write.
template <class TSet>
void WriteOptionSet(IConfiguration& iConfig, const QString& iCategory, const QString& iSection, TSet iSet,
                    TSet iFilter, const QString& iPrefix = {}, const QString& iPostfix = {}) {
  // A fresh list holds the keys of this one set. It is appended to the section rather than put in
  // its place, because other sets and single values are stored in the same section.
  const Ref<IConfigValues> values = CreateConfigValues();
  TSet::ToConfigValues(*values, iSet, iFilter, iPrefix, iPostfix);
  iConfig.AppendSectionValues(iCategory, iSection, values);
}

}  // namespace

// The members are listed by name, so one newly added to the enumeration stays out of the utility
// until it is added here. The two filters below work the other way round and take in new members
// by themselves.
TProgressBarOptions ConfigProgressBarFilter() {
  return {pboEnabled, pboRamp, pboSplit, pboNearestRamp};
}

// All player options but poDragging. ReadPlayerConfig and WritePlayerConfig both use this filter,
// which keeps the loaded and the saved members the same.
TPlayerOptions ConfigPlayerOptionsFilter() {
  return TPlayerOptions::AllValues() - TPlayerOptions{poDragging};
}

// All waveform options except woCueDataTest and woTitles, again for both reading and writing.
TWaveformOptions ConfigWaveformFilter() {
  return TWaveformOptions::AllValues() - TWaveformOptions{woCueDataTest, woTitles};
}

// A configuration without the key counts as one playlist. Valid playlist numbers for the functions
// below then run from 0 to the count minus 1.
int ReadConfigPlaylistCount(IConfiguration& iConfig) {
  return iConfig.ReadInteger(kInstanceCategory, QStringLiteral("General"), QStringLiteral("PlaylistCount"),
                             1);
}

// Only the count is written. Lowering it leaves the sections of the higher playlists in place, so
// their settings are found again when the count is raised.
void WriteConfigPlaylistCount(IConfiguration& iConfig, int iCount) {
  iConfig.WriteInteger(kInstanceCategory, QStringLiteral("General"), QStringLiteral("PlaylistCount"), iCount);
}

// Fills every field of the struct from three kinds of sections: "Playlist0" in both categories,
// "ControlBar0" and "PlaylistColumns0" in "gui", here for playlist 0. The order matters for the
// time formats, because two of them serve as defaults for later ones.
TPlaylistConfig ReadPlaylistConfig(IConfiguration& iConfig, int iPlaylist) {
  const QString section = PlaylistSection(iPlaylist);
  TPlaylistConfig settings;
  settings.PlayerCount = iConfig.ReadInteger(kInstanceCategory, section, QStringLiteral("PlayerCount"), 2);
  // The listed members are the defaults and AllValues is the filter, so every control option is
  // read, also those that are off by default.
  settings.ControlOptions =
      ReadOptionSet(iConfig, kInstanceCategory, section,
                    TPlaybackControlOptions{plcoAllowAutomation, plcoAutomationSinglePlayer,
                                            plcoCleanUpHistory, plcoCleanUpHistoryTop, plcoUseRecycleBin,
                                            plcoHandleFixedTime, plcoFixedTimeWaitHard},
                    TPlaybackControlOptions::AllValues());
  settings.MaxHistoryCount =
      iConfig.ReadInteger(kInstanceCategory, section, QStringLiteral("MaxHistoryCount"), 0);
  settings.PrebufferCount =
      iConfig.ReadInteger(kInstanceCategory, section, QStringLiteral("PrebufferCount"), 5);
  settings.GUIOptions = ReadOptionSet(
      iConfig, kConfigGUICategory, section,
      TPlaylistGUIOptions{plgoSaveConfirmation, plgoColumnHeaders, plgoExtended, plgoBacktiming,
                          plgoShowPosition, plgoRampOverlay, plgoCommentButtons, plgoIcons, plgoPlayerColors,
                          plgoPlayerName, plgoTruncateTime, plgoScrollIntoView, plgoColorRibbon,
                          plgoItemColorsRibbon, plgoBreakDuration, plgoUnderruns, plgoExpandContainers,
                          plgoAutoRecycle},
      TPlaylistGUIOptions::AllValues());
  // The control bar has a section of its own for each playlist, so its keys need no prefix.
  settings.ControlBarOptions = ReadOptionSet(
      iConfig, kConfigGUICategory, QStringLiteral("ControlBar%1").arg(iPlaylist),
      TControlBarOptions{cboVisible, cboSeparateAutomationButtons, cboAssistNextButton, cboAutomationFlash,
                         cboShowEvents, cboShowDuration, cboShowPlayedItemsButton, cboShowEditButton},
      TControlBarOptions::AllValues());
  // These come from the same section as GUIOptions above. pboNearestRamp is in the filter but not
  // among the defaults, so it is read yet off unless the configuration turns it on.
  settings.ProgressBarOptions =
      ReadOptionSet(iConfig, kConfigGUICategory, section, TProgressBarOptions{pboEnabled, pboRamp, pboSplit},
                    ConfigProgressBarFilter(), kProgressBarPrefix);
  settings.TimeFormatDuration = iConfig.ReadStringSafe(
      kConfigGUICategory, section, QStringLiteral("TimeFormatDuration"), QStringLiteral("hh:n!n:ss"));
  settings.TimeFormatRamp = iConfig.ReadStringSafe(
      kConfigGUICategory, section, QStringLiteral("TimeFormatRamp"), QStringLiteral("hh:nn:s!s"));
  // The default is the ramp format just read, so TimeFormatRamp must be read first. If the section
  // holds just TimeFormatRamp with "nn:ss", the overlay gets "nn:ss" too.
  settings.TimeFormatRampOverlay = iConfig.ReadStringSafe(
      kConfigGUICategory, section, QStringLiteral("TimeFormatRampOverlay"), settings.TimeFormatRamp);
  // Falls back to the duration format in the same way, which therefore has to be read before this.
  settings.TimeFormatEOFWarningOverlay =
      iConfig.ReadStringSafe(kConfigGUICategory, section, QStringLiteral("TimeFormatEOFWarningOverlay"),
                             settings.TimeFormatDuration);
  // The text is stored on one line and gets its line breaks back here. WritePlaylistConfig does
  // the reverse with EncodeAutoCommentFormat.
  settings.AutoCommentFormat = DecodeAutoCommentFormat(
      iConfig.ReadStringSafe(kConfigGUICategory, section, QStringLiteral("AutoCommentFormat"), {}));
  // The columns are read as a list of items and not as keys with values, which is why they have a
  // section to themselves.
  settings.AttributeColumns =
      iConfig.ReadSectionItems(kConfigGUICategory, QStringLiteral("PlaylistColumns%1").arg(iPlaylist));
  return settings;
}

// Mirrors ReadPlaylistConfig key by key. Every field is written, also one that still has its
// default, so after a save the configuration no longer depends on the defaults in the reading
// code.
void WritePlaylistConfig(IConfiguration& iConfig, int iPlaylist, const TPlaylistConfig& iSettings) {
  const QString section = PlaylistSection(iPlaylist);
  iConfig.WriteInteger(kInstanceCategory, section, QStringLiteral("PlayerCount"), iSettings.PlayerCount);
  WriteOptionSet(iConfig, kInstanceCategory, section, iSettings.ControlOptions,
                 TPlaybackControlOptions::AllValues());
  iConfig.WriteInteger(kInstanceCategory, section, QStringLiteral("MaxHistoryCount"),
                       iSettings.MaxHistoryCount);
  iConfig.WriteInteger(kInstanceCategory, section, QStringLiteral("PrebufferCount"),
                       iSettings.PrebufferCount);
  WriteOptionSet(iConfig, kConfigGUICategory, section, iSettings.GUIOptions,
                 TPlaylistGUIOptions::AllValues());
  WriteOptionSet(iConfig, kConfigGUICategory, QStringLiteral("ControlBar%1").arg(iPlaylist),
                 iSettings.ControlBarOptions, TControlBarOptions::AllValues());
  // Filter and prefix must match the read, and the prefix keeps these keys from meeting those of
  // GUIOptions, written to the same section above.
  WriteOptionSet(iConfig, kConfigGUICategory, section, iSettings.ProgressBarOptions,
                 ConfigProgressBarFilter(), kProgressBarPrefix);
  iConfig.WriteString(kConfigGUICategory, section, QStringLiteral("TimeFormatDuration"),
                      iSettings.TimeFormatDuration);
  iConfig.WriteString(kConfigGUICategory, section, QStringLiteral("TimeFormatRamp"),
                      iSettings.TimeFormatRamp);
  // Written even when it equals TimeFormatRamp. From then on the overlay has a value of its own
  // and no longer follows a later change of the ramp format.
  iConfig.WriteString(kConfigGUICategory, section, QStringLiteral("TimeFormatRampOverlay"),
                      iSettings.TimeFormatRampOverlay);
  iConfig.WriteString(kConfigGUICategory, section, QStringLiteral("TimeFormatEOFWarningOverlay"),
                      iSettings.TimeFormatEOFWarningOverlay);
  iConfig.WriteString(kConfigGUICategory, section, QStringLiteral("AutoCommentFormat"),
                      EncodeAutoCommentFormat(iSettings.AutoCommentFormat));
  iConfig.WriteSectionItems(kConfigGUICategory, QStringLiteral("PlaylistColumns%1").arg(iPlaylist),
                            iSettings.AttributeColumns);
}

// Works like ReadPlaylistConfig for the section of one player. iPlayer must not be negative, since
// it also selects the default name and indexes the colour table.
TPlayerConfig ReadPlayerConfig(IConfiguration& iConfig, int iPlaylist, int iPlayer) {
  const QString section = PlayerSection(iPlaylist, iPlayer);
  TPlayerConfig settings;
  // Default names are letters counted from 'A': player 0 is "A", player 2 is "C", and player 9,
  // the last below kMaxConfigPlayers, is "J".
  settings.Name = iConfig.ReadString(kInstanceCategory, section, QStringLiteral("Name"),
                                     QString(QChar(u'A' + static_cast<char16_t>(iPlayer))));
  // The default colours repeat after four players: player 5 gives 5 % 4 = 1, clSkyBlue, and player
  // 4 starts again with clRed.
  settings.Color = iConfig.ReadInteger(kInstanceCategory, section, QStringLiteral("Color"),
                                       kDefaultPlayerColors[iPlayer % 4]);
  settings.EOFWarning = iConfig.ReadInteger(kInstanceCategory, section, QStringLiteral("EOFWarning"), 10);
  settings.FadeDuration = iConfig.ReadInteger(kInstanceCategory, section, QStringLiteral("FadeDuration"), 0);
  settings.ControlOptions =
      ReadOptionSet(iConfig, kInstanceCategory, section,
                    TPlayerControlOptions{poAutoLoad, poAutoUnloadSTOP, poAutoUnloadEOF, poAutoStopOnEOF,
                                          poAutoReleasePause, poUseInAutomation, poHistoryOnClose, poLogging,
                                          poIndependentPFLEndMon},
                    TPlayerControlOptions::AllValues());
  settings.GUIOptions = ReadOptionSet(
      iConfig, kConfigGUICategory, section,
      TPlayerOptions{poTruncateTime, poCueEditor, poFlashEOFWarning, poShowRamp, poCueMode, poVolumeSlider},
      ConfigPlayerOptionsFilter());
  // All buttons are on by default. Each key is the member's key between "Show" and "Button", which
  // sets it apart from the other four sets read from this section.
  settings.Buttons =
      ReadOptionSet(iConfig, kConfigGUICategory, section, TPlayerButtons::AllValues(),
                    TPlayerButtons::AllValues(), QStringLiteral("Show"), QStringLiteral("Button"));
  settings.ProgressBarOptions =
      ReadOptionSet(iConfig, kConfigGUICategory, section, TProgressBarOptions{pboEnabled, pboRamp, pboSplit},
                    ConfigProgressBarFilter(), kProgressBarPrefix);
  settings.WaveformOptions =
      ReadOptionSet(iConfig, kConfigGUICategory, section,
                    TWaveformOptions{woVisible, woCurrentPositionLine, woCurrentPositionColor, woCueData,
                                     woMouseNavigation},
                    ConfigWaveformFilter(), QStringLiteral("Waveform"));
  settings.PeakmeterOptions =
      ReadOptionSet(iConfig, kConfigGUICategory, section, TPeakmeterOptions::AllValues(),
                    TPeakmeterOptions::AllValues(), QStringLiteral("Peakmeter"));
  // Enumerations are stored by key text. A missing entry gives an empty text, for which pcNone is
  // passed as the fallback.
  settings.ClickCommand = TEnum<TPlayerCommand>::FromKey(
      iConfig.ReadString(kConfigGUICategory, section, QStringLiteral("ClickCommand"), {}), pcNone);
  settings.DisplayMode = TEnum<TPlayerDisplayMode>::FromKey(
      iConfig.ReadString(kConfigGUICategory, section, QStringLiteral("DisplayMode"), {}), dmRemain);
  settings.TimeFormatRemain = iConfig.ReadString(
      kConfigGUICategory, section, QStringLiteral("TimeFormatRemain"), QStringLiteral("hh:n!n:ss"));
  settings.TimeFormatElapsed = iConfig.ReadString(
      kConfigGUICategory, section, QStringLiteral("TimeFormatElapsed"), QStringLiteral("hh:n!n:ss"));
  settings.TimeFormatRamp = iConfig.ReadString(kConfigGUICategory, section, QStringLiteral("TimeFormatRamp"),
                                               QStringLiteral("hh:nn:s!s"));
  // The default is the text form of all item types, so stored and default values both pass through
  // FromText and a player without this entry accepts every type.
  settings.AutoLoadItemTypes = TPlaylistItemTypes::FromText(
      iConfig.ReadString(kInstanceCategory, section, QStringLiteral("AutoLoadItemTypes"),
                         TPlaylistItemTypes::ToText(TPlaylistItemTypes::AllValues())));
  return settings;
}

// Mirrors ReadPlayerConfig. Five option sets and several single values go to one "gui" section,
// one after the other, so each write has to leave the keys of the others alone.
void WritePlayerConfig(IConfiguration& iConfig, int iPlaylist, int iPlayer, const TPlayerConfig& iSettings) {
  const QString section = PlayerSection(iPlaylist, iPlayer);
  iConfig.WriteString(kInstanceCategory, section, QStringLiteral("Name"), iSettings.Name);
  iConfig.WriteInteger(kInstanceCategory, section, QStringLiteral("Color"), iSettings.Color);
  iConfig.WriteInteger(kInstanceCategory, section, QStringLiteral("EOFWarning"), iSettings.EOFWarning);
  iConfig.WriteInteger(kInstanceCategory, section, QStringLiteral("FadeDuration"), iSettings.FadeDuration);
  WriteOptionSet(iConfig, kInstanceCategory, section, iSettings.ControlOptions,
                 TPlayerControlOptions::AllValues());
  WriteOptionSet(iConfig, kConfigGUICategory, section, iSettings.GUIOptions, ConfigPlayerOptionsFilter());
  WriteOptionSet(iConfig, kConfigGUICategory, section, iSettings.ProgressBarOptions,
                 ConfigProgressBarFilter(), kProgressBarPrefix);
  WriteOptionSet(iConfig, kConfigGUICategory, section, iSettings.WaveformOptions, ConfigWaveformFilter(),
                 QStringLiteral("Waveform"));
  WriteOptionSet(iConfig, kConfigGUICategory, section, iSettings.PeakmeterOptions,
                 TPeakmeterOptions::AllValues(), QStringLiteral("Peakmeter"));
  WriteOptionSet(iConfig, kConfigGUICategory, section, iSettings.Buttons, TPlayerButtons::AllValues(),
                 QStringLiteral("Show"), QStringLiteral("Button"));
  // Saved as key text instead of a number, so reordering the enumeration does not change the
  // meaning of stored configurations.
  iConfig.WriteString(kConfigGUICategory, section, QStringLiteral("ClickCommand"),
                      TEnum<TPlayerCommand>::ToKey(iSettings.ClickCommand));
  iConfig.WriteString(kConfigGUICategory, section, QStringLiteral("DisplayMode"),
                      TEnum<TPlayerDisplayMode>::ToKey(iSettings.DisplayMode));
  iConfig.WriteString(kConfigGUICategory, section, QStringLiteral("TimeFormatRemain"),
                      iSettings.TimeFormatRemain);
  iConfig.WriteString(kConfigGUICategory, section, QStringLiteral("TimeFormatElapsed"),
                      iSettings.TimeFormatElapsed);
  iConfig.WriteString(kConfigGUICategory, section, QStringLiteral("TimeFormatRamp"),
                      iSettings.TimeFormatRamp);
  // Unlike the texts above, this one belongs to the instance category, where ReadPlayerConfig
  // looks for it.
  iConfig.WriteString(kInstanceCategory, section, QStringLiteral("AutoLoadItemTypes"),
                      TPlaylistItemTypes::ToText(iSettings.AutoLoadItemTypes));
}

QString EncodeAutoCommentFormat(const QString& iText) {
  // "\r\n" has to come first among the alternatives; otherwise one Windows line break would match
  // as two and give an extra empty line. The expression is built once and reused.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  // The replacement is a backslash and the letter n, which is not a back reference, as those need
  // a digit. "a", CR, LF, "b" thus becomes the four characters a\nb.
  return QString(iText).replace(lineBreak, QStringLiteral("\\n"));
}

// Every kind of line break comes back as a single '\n', so a text entered with "\r\n" is not
// restored byte for byte.
QString DecodeAutoCommentFormat(const QString& iStored) {
  return QString(iStored).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}
