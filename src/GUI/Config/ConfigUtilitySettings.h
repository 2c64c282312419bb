#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QString>

class IConfiguration;
class IStrings;

// The playlist and player settings that the configuration utility edits itself: category
// "Trevalon" (playlist counts, playback and player options) and "gui" (their looks). Playlists and
// players are numbered from 0.

inline constexpr int kMaxConfigPlaylists = 10;
inline constexpr int kMaxConfigPlayers = 10;

// The members the utility shows and writes; members outside a filter keep what the file holds.
TProgressBarOptions ConfigProgressBarFilter();
TPlayerOptions ConfigPlayerOptionsFilter();
TWaveformOptions ConfigWaveformFilter();

// One playlist.
struct TPlaylistConfig {
  int PlayerCount = 2;
  TPlaybackControlOptions ControlOptions;
  TPlaylistGUIOptions GUIOptions;
  TControlBarOptions ControlBarOptions;
  TProgressBarOptions ProgressBarOptions;
  int MaxHistoryCount = 0;
  int PrebufferCount = 5;
  QString TimeFormatDuration;
  QString TimeFormatRamp;
  QString TimeFormatRampOverlay;
  QString TimeFormatEOFWarningOverlay;
  // Line breaks as '\n'.
  QString AutoCommentFormat;
  // One attribute name per line.
  Ref<IStrings> AttributeColumns;
};

// One player.
struct TPlayerConfig {
  QString Name;
  TColor Color = clRed;
  // Seconds.
  int EOFWarning = 10;
  // Milliseconds; 0: the default fade.
  int FadeDuration = 0;
  TPlayerOptions GUIOptions;
  TPlayerControlOptions ControlOptions;
  TPlayerButtons Buttons;
  TProgressBarOptions ProgressBarOptions;
  TWaveformOptions WaveformOptions;
  TPeakmeterOptions PeakmeterOptions;
  TPlayerCommand ClickCommand = pcNone;
  TPlayerDisplayMode DisplayMode = dmRemain;
  QString TimeFormatRemain;
  QString TimeFormatElapsed;
  QString TimeFormatRamp;
  TPlaylistItemTypes AutoLoadItemTypes;
};

int ReadConfigPlaylistCount(IConfiguration& iConfig);
void WriteConfigPlaylistCount(IConfiguration& iConfig, int iCount);
// Missing keys give the defaults of the configuration utility.
TPlaylistConfig ReadPlaylistConfig(IConfiguration& iConfig, int iPlaylist);
void WritePlaylistConfig(IConfiguration& iConfig, int iPlaylist, const TPlaylistConfig& iSettings);
TPlayerConfig ReadPlayerConfig(IConfiguration& iConfig, int iPlaylist, int iPlayer);
void WritePlayerConfig(IConfiguration& iConfig, int iPlaylist, int iPlayer, const TPlayerConfig& iSettings);

// The stored form of the auto-comment text: each line break as the two characters "\n".
QString EncodeAutoCommentFormat(const QString& iText);
QString DecodeAutoCommentFormat(const QString& iStored);
