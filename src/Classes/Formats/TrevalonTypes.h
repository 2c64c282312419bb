/*
 * Defines the vocabulary that players, playlists, carts, the library and the audio side have in
 * common, mostly as enumerations. A list macro names the values once, some with captions, and a
 * second macro builds the type information from it, so names, keys and captions cannot drift
 * apart. An ordinal is the place in the list counted from 0, so new values belong at the end.
 * Values are used unqualified and must differ across all lists here and in TrevalonGUITypes.h. The
 * functions at the end turn values into groups, colours, command words and type information.
 */
#pragma once

// The enumerations, set types and small types that every subsystem shares. Value names, their
// order and their ordinals are stored formats (configuration keys, XML attributes, script
// constants, remote commands): never rename or reorder a value.

#include "Classes/Base/ColorText.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TEnumSet.h"

#include <QString>

#include <vector>

// State of a player.
#define TREVALON_TPlayerState(V) \
  V(psEmpty) \
  V(psLoading) \
  V(psLoaded) \
  V(psPlaying) \
  V(psFading) \
  V(psEOF) \
  V(psError) \
  V(psPaused) \
  V(psStopped) \
  V(psPFL) \
  V(psFlashEOF) \
  V(psNext) \
  V(psPlayed) \
  V(psSkipped) \
  V(psOverflow) \
  V(psUnderrun) \
  V(psRegion) \
  V(psOffAir)
// The order is no progression: psEOF is 5 and psError is 6, but psPaused is 7 and psStopped is 8.
// Compare with single values and not with ranges. TPlaybackState has similar names at other
// places, for example psPlaying is 3 and pbsPlaying is 2, so convert by name and not by cast.
TREVALON_ENUM(TPlayerState, "ps", TREVALON_TPlayerState)

// Playback state of an audio source.
#define TREVALON_TPlaybackState(V) \
  V(pbsNone) \
  V(pbsBuffered) \
  V(pbsPlaying) \
  V(pbsPaused) \
  V(pbsFading) \
  V(pbsEOF) \
  V(pbsError)
TREVALON_ENUM(TPlaybackState, "pbs", TREVALON_TPlaybackState)

// State of an item in a playlist (stored in its metadata).
#define TREVALON_TPlaylistItemState(V) \
  V(pisNormal, "Normal") \
  V(pisPlayed, "Played") \
  V(pisSkipped, "Skipped") \
  V(pisPlaying, "Playing")
TREVALON_ENUM(TPlaylistItemState, "pis", TREVALON_TPlaylistItemState)

// Kinds of start time kept per playlist item.
#define TREVALON_TStartTimeType(V) \
  V(sttStarted) \
  V(sttCalculated) \
  V(sttReal) \
  V(sttSinceLastBreak) \
  V(sttExpected)
TREVALON_ENUM(TStartTimeType, "", TREVALON_TStartTimeType)

// Kinds of calculated duration kept per playlist item.
#define TREVALON_TCalculatedDurationType(V) \
  V(cdtTotal) \
  V(cdtRemaining) \
  V(cdtUnderrun) \
  V(cdtOffset)
TREVALON_ENUM(TCalculatedDurationType, "", TREVALON_TCalculatedDurationType)

// The type of a playlist item (music, jingle, news ...).
#define TREVALON_TPlaylistItemType(V) \
  V(pitUnknown, "(not set)") \
  V(pitMusic, "Music") \
  V(pitVoice, "Voice Track") \
  V(pitNews, "News") \
  V(pitWeather, "Weather") \
  V(pitTraffic, "Traffic") \
  V(pitAdvertising, "Advertising") \
  V(pitPackage, "Package") \
  V(pitJingle, "Jingle") \
  V(pitSound, "Sound") \
  V(pitTrailer, "Trailer") \
  V(pitPromo, "Promo") \
  V(pitSponsorship, "Sponsorship") \
  V(pitSweeper, "Sweeper") \
  V(pitDrop, "Drop") \
  V(pitStationID, "Station ID") \
  V(pitBed, "Bed") \
  V(pitInstrumental, "Instrumental") \
  V(pitShow, "Show") \
  V(pitStream, "Stream") \
  V(pitContainer, "Container") \
  V(pitPlaylist, "Playlist") \
  V(pitCommand, "Command") \
  V(pitCartwallPage, "Cartwall Page") \
  V(pitBreak, "Break") \
  V(pitDummy, "Dummy") \
  V(pitSilence, "Silence") \
  V(pitError, "Error") \
  V(pitOther, "Other") \
  V(pitCustom1, "Custom 1") \
  V(pitCustom2, "Custom 2") \
  V(pitCustom3, "Custom 3")
TREVALON_ENUM(TPlaylistItemType, "pit", TREVALON_TPlaylistItemType)
using TPlaylistItemTypes = TEnumSet<TPlaylistItemType>;

// The cue markers of an item.
#define TREVALON_TCuePositionType(V) \
  V(ptCueIn, "Cue In") \
  V(ptFadeIn, "Fade In") \
  V(ptRamp1, "Ramp 1") \
  V(ptRamp2, "Ramp 2") \
  V(ptRamp3, "Ramp 3") \
  V(ptHookIn, "Hook In") \
  V(ptHookFade, "Hook Fade") \
  V(ptHookOut, "Hook Out") \
  V(ptLoopIn, "Loop In") \
  V(ptLoopOut, "Loop Out") \
  V(ptOutro, "Outro") \
  V(ptStartNext, "Start Next") \
  V(ptFadeOut, "Fade Out") \
  V(ptFadeEnd, "Fade End") \
  V(ptCueOut, "Cue Out") \
  V(ptAnchor, "Anchor")
// List order is not group order: ptFadeIn has ordinal 1 but belongs to group 6 with the other
// fades. A new marker needs a case in GetCuePositionGroup, or it falls into group 0 with ptCueIn.
// The prefix is shared with TPlayerType, so its names must stay different too.
TREVALON_ENUM(TCuePositionType, "pt", TREVALON_TCuePositionType)
using TCuePositionTypes = TEnumSet<TCuePositionType>;

// What an item can do.
#define TREVALON_TPlaylistItemCapability(V) \
  V(picPlayable) \
  V(picCueable) \
  V(picEditDuration) \
  V(picAutoCue)
// The names begin like those of TPlaylistItemCategory, which says what kind of item it is, while
// these say what can be done with it. picCueable and picFile therefore belong to different types,
// and a new name must be free in both lists.
TREVALON_ENUM(TPlaylistItemCapability, "", TREVALON_TPlaylistItemCapability)
using TPlaylistItemCapabilities = TEnumSet<TPlaylistItemCapability>;

// Per-item playout options.
#define TREVALON_TPlaylistItemOption(V) \
  V(pioNoLogging, "Exclude from logging") \
  V(pioSkipInAutomation, "Skip in automation mode") \
  V(pioFadeOutAll, "Fade out all other players in automation mode") \
  V(pioNoFadeOut, "Don't fade out in automation") \
  V(pioNoFadeOutAfterStartNext, "Don't fade out in automation when after Start Next") \
  V(pioNoOverlap, "Avoid overlap with previous item") \
  V(pioAdjustTime, "Set internal clock to fixed time when started") \
  V(pioFadeOnStop, "Always fade out on STOP") \
  V(pioLinked, "Linked to next item") \
  V(pioDontMoveToHistory, "Don't move to history") \
  V(pioHourlyFixTime, "Hourly fixed time") \
  V(pioNoPrebuffering, "Do not prebuffer") \
  V(pioNoFileManager, "Do not use File Manager") \
  V(pioVBR, "Extra handling for VBR files") \
  V(pioExpandVariables, "Expand variables in URL/filename") \
  V(pioDontUpdateDuration, "Don't automatically update duration field") \
  V(pioErrorCheckIgnore, "Never consider as erroneous during error check") \
  V(pioErrorCheckError, "Always consider as erroneous during error check") \
  V(pioFailsafeContainerPlayback, "Failsafe container playback") \
  V(pioPreventFloat, "Prevent auto float around this item") \
  V(pioAutoAutoCue, "Automatically redo Auto Cue every time the file is opened")
// Many options are worded as exceptions, such as pioNoLogging or pioNoPrebuffering, so leaving
// them out of the set keeps the ordinary behaviour. pioNoFadeOutAfterStartNext is a narrower form
// of pioNoFadeOut. pioErrorCheckIgnore and pioErrorCheckError contradict each other, and nothing
// in this definition prevents a set from holding both.
TREVALON_ENUM(TPlaylistItemOption, "pio", TREVALON_TPlaylistItemOption)
using TPlaylistItemOptions = TEnumSet<TPlaylistItemOption>;

// Stored per-item flags (a placeholder value only).
#define TREVALON_TPlaylistItemFlag(V) \
  V(pifDummy)
// The type is listed in SharedEnumTypes() like the others, so it can be found by name. A real flag
// should follow pifDummy and not replace it, which keeps ordinal 0 and the key "Dummy" from taking
// on a new meaning.
TREVALON_ENUM(TPlaylistItemFlag, "pif", TREVALON_TPlaylistItemFlag)
using TPlaylistItemFlags = TEnumSet<TPlaylistItemFlag>;

// Run-time status flags of an item in a playlist.
#define TREVALON_TPlaylistItemStatusFlag(V) \
  V(pisfInLinkChain) \
  V(pisfLinkSlave) \
  V(pisfLinkSlavePadded) \
  V(pisfError) \
  V(pisfPrebufferError) \
  V(pisfFixedStart) \
  V(pisfFixedStartWait) \
  V(pisfOverflow) \
  V(pisfWasStarted) \
  V(pisfPrebuffering) \
  V(pisfRealtime)
// Several of these can hold at once, unlike TPlaylistItemState, where an item has one value such
// as pisPlaying. pisfPrebufferError is a flag apart from pisfError, so a test for one does not
// cover the other. pisfPrebuffering tells what is going on; the wish to avoid it is the option
// pioNoPrebuffering.
TREVALON_ENUM(TPlaylistItemStatusFlag, "", TREVALON_TPlaylistItemStatusFlag)
using TPlaylistItemStatusFlags = TEnumSet<TPlaylistItemStatusFlag>;

// What a library database can do.
#define TREVALON_TDatabaseCapability(V) \
  V(dcUpdateItem) \
  V(dcReverseLookup)
// An empty set describes a library with neither ability. The names begin like those of
// TDataCondition, whose values are comparison signs, so a new name must be free in both lists.
TREVALON_ENUM(TDatabaseCapability, "", TREVALON_TDatabaseCapability)
using TDatabaseCapabilities = TEnumSet<TDatabaseCapability>;

// Connection state of a library database.
#define TREVALON_TDatabaseState(V) \
  V(dsDisconnected) \
  V(dsConnecting) \
  V(dsConnected)
// dsConnecting is a state of its own between the two others. Code that needs a working connection
// should test for dsConnected, because "not dsDisconnected" is also true while the connection is
// still being made.
TREVALON_ENUM(TDatabaseState, "", TREVALON_TDatabaseState)

// Options of the audio engine (a placeholder value only).
#define TREVALON_TEngineOption(V) \
  V(eoDummy)
TREVALON_ENUM(TEngineOption, "eo", TREVALON_TEngineOption)
using TEngineOptions = TEnumSet<TEngineOption>;

// Commands a player accepts.
#define TREVALON_TPlayerCommand(V) \
  V(pcNone) \
  V(pcStart) \
  V(pcPause) \
  V(pcStop) \
  V(pcFadeOut) \
  V(pcStartPause) \
  V(pcPauseStop) \
  V(pcStartPauseStop) \
  V(pcStartStop) \
  V(pcStartFadeOut) \
  V(pcPFLOn) \
  V(pcPFLOff) \
  V(pcPFLOnOff) \
  V(pcReset) \
  V(pcClose)
// A combined command is one value and not a sum: pcStartPause is 5, independent of pcStart as 1
// and pcPause as 2. pcNone is 0, so a zero-initialised variable holds no command. A new command
// also needs its word at the same place in the table behind GetPlayerCommandName.
TREVALON_ENUM(TPlayerCommand, "pc", TREVALON_TPlayerCommand)

// Commands a cart accepts.
#define TREVALON_TCartwallItemCommand(V) \
  V(cicClick) \
  V(cicStart) \
  V(cicPause) \
  V(cicStop) \
  V(cicFadeOut) \
  V(cicStartPause) \
  V(cicPauseStop) \
  V(cicStartPauseStop) \
  V(cicStartStop) \
  V(cicStartFadeOut) \
  V(cicReset) \
  V(cicClose) \
  V(cicSelect) \
  V(cicDeselect) \
  V(cicSelectDeselect)
TREVALON_ENUM(TCartwallItemCommand, "cic", TREVALON_TCartwallItemCommand)

// Options of a player.
#define TREVALON_TPlayerControlOption(V) \
  V(poAutoLoad, "Auto load in assist mode") \
  V(poAutoLoadOnDemand, "Auto load on demand") \
  V(poAutoLoadSingle, "Only auto-load if all other players are empty") \
  V(poAutoUnloadSTOP, "Auto close on STOP in assist mode") \
  V(poAutoUnloadError, "Auto close on ERROR in assist mode") \
  V(poAutoUnloadEOF, "Auto close at EOF in assist mode") \
  V(poAutoStopOnEOF, "Auto rewind at EOF in assist mode") \
  V(poAutoReleasePause, "Auto release PAUSE when other player is playing or started") \
  V(poAutoPFLOff, "Auto PFL OFF on START") \
  V(poAutoStopPFL, "Auto close PFL at EOF") \
  V(poAutoFadeOut, "Auto fadeout at Fade Out marker in assist mode") \
  V(poUseInAutomation, "Use in automation mode") \
  V(poHistoryOnClose, "Move item to history when closing paused/EOF player") \
  V(poHistoryOnCloseLoaded, "Move item to history when closing loaded player") \
  V(poLogging, "Include in logging") \
  V(poIndependentPFL, "Allow simultaneous playback and PFL") \
  V(poPFLOutputPlayback, "Only use PFL audio device while player is playing") \
  V(poIndependentPFLEndMon, "PFL during playback starts End Mon") \
  V(poLoopAudio, "Loop audio") \
  V(poResetLoop, "Switch off loop mode when player is closed")
TREVALON_ENUM(TPlayerControlOption, "po", TREVALON_TPlayerControlOption)
using TPlayerControlOptions = TEnumSet<TPlayerControlOption>;

// Options of a playlist's playback control.
#define TREVALON_TPlaybackControlOption(V) \
  V(plcoAllowAutomation, "Allow automation mode") \
  V(plcoAutomationSinglePlayer, "Use only a single player in automation mode") \
  V(plcoCleanUpHistory, "Move played/skipped items to Recycle Bin") \
  V(plcoCleanUpHistoryTop, "Only move items at the top of the playlist to Recycle Bin") \
  V(plcoCleanUpNonPlayables, "Automatically mark non-playable items as played in assist mode") \
  V(plcoAutomationKeepNonPlayables, "Keep non-playable items in automation mode if playlist would run empty otherwise") \
  V(plcoLogNonPlayables, "Include non-playable items in logging") \
  V(plcoUseRecycleBin, "Move deleted items into Recycle Bin") \
  V(plcoAutoUnpackEmbeddedPlaylists, "Automatically unpack embedded playlists") \
  V(plcoUnpackEmbeddedPlaylistsDummy, "Keep Embedded Playlist as Dummy after unpacking") \
  V(plcoHandleFixedTime, "Automatically jump to fixed time items in automation mode") \
  V(plcoFixedTimeWaitHard, "Wait for hard fixed time items") \
  V(plcoFixedTimeWaitSoft, "Wait for soft fixed time items") \
  V(plcoLiveBacktiming, "Update backtiming with current time when idle") \
  V(plcoAutoFloat, "Auto float") \
  V(plcoRepeatMode, "Repeat mode")
// plcoCleanUpHistoryTop limits what plcoCleanUpHistory moves, and plcoUnpackEmbeddedPlaylistsDummy
// concerns what remains after unpacking. Waiting is chosen separately for hard and soft fixed
// times, which correspond to timHard and timSoft in TTiming, so one kind can wait while the other
// does not.
TREVALON_ENUM(TPlaybackControlOption, "plco", TREVALON_TPlaybackControlOption)
using TPlaybackControlOptions = TEnumSet<TPlaybackControlOption>;

// Options of the cartwall.
#define TREVALON_TCartwallOption(V) \
  V(coLogging, "Include in logging") \
  V(coAlwaysShowGrid, "Always show grid") \
  V(coAlwaysShowGridNumbers, "Always show cart numbers in grid") \
  V(coOnAirButton, "Show ON button in toolbar") \
  V(coPFLButton, "Show PFL button in toolbar") \
  V(coShowArtist, "Show artist") \
  V(coShowRamp, "Show ramp") \
  V(coShowRampWhenIdle, "Show ramp when idle") \
  V(coNearestRamp, "Show only nearest ramp") \
  V(coShowIcons, "Show icon instead of title when available") \
  V(coVolumeSlider, "Show volume slider") \
  V(coFlashEOFWarning, "Flash during EOF warning") \
  V(coSaveConfirmation, "Show save confirmation") \
  V(coPageCloseConfirmation, "Ask for confirmation when closing pages") \
  V(coLockOnAir, "Prevent leaving ON mode when players are active") \
  V(coLockPFL, "Prevent leaving PFL mode when players are active") \
  V(coAutoOnAir, "Automatically switch to ON mode when player is started in OFF mode") \
  V(coIgnoreMouseClicks, "Ignore mouse clicks") \
  V(coDragItems, "Allow dragging of items to playlist") \
  V(coSelectionInterlockColumn, "Only one cart per column can be selected") \
  V(coSelectionInterlockColumnPlaying, "Selection per column is locked while cart is playing") \
  V(coAutoReloadFavorites, "Auto-reload Favorites")
// These apply to the cartwall as a whole; a single cart has its own options in
// TCartwallItemOption. coSelectionInterlockColumnPlaying tightens the rule of one selected cart
// per column. The two locks are independent, one for ON mode and one for PFL mode, so setting one
// leaves the other mode free to be left.
TREVALON_ENUM(TCartwallOption, "co", TREVALON_TCartwallOption)
using TCartwallOptions = TEnumSet<TCartwallOption>;

// Categories of the system log.
#define TREVALON_TLogCategory(V) \
  V(lcInfo, "Information") \
  V(lcError, "Error") \
  V(lcWarning, "Warning") \
  V(lcStatus, "Status") \
  V(lcPlaylist, "Playlist") \
  V(lcDebug, "Debug") \
  V(lcUnknown, "Unknown")
// The order does not express severity: lcInfo is 0, lcError 1 and lcWarning 2. Choose what to show
// with a TLogCategories set, since a comparison such as "at least lcWarning" would leave out
// errors.
TREVALON_ENUM(TLogCategory, "lc", TREVALON_TLogCategory)
using TLogCategories = TEnumSet<TLogCategory>;

// Optional features of the user interface.
#define TREVALON_TTrevalonFeature(V) \
  V(mfExtraPFL, "Extra PFL Player") \
  V(mfProperties, "Item Properties dialog") \
  V(mfSaveToTag, "Save to Tag in Item Properties and PFL dialogs") \
  V(mfSaveToTMD, "Save to TMD in Item Properties and PFL dialogs") \
  V(mfSaveToDatabase, "Save to Database in Item Properties and PFL dialogs") \
  V(mfMixdown, "Mixdown") \
  V(mfAttributeEditing, "Attributes tab in Item Properties dialog") \
  V(mfDirectoryContextMenu, "Popup menus in folder browsers") \
  V(mfRuntimePlaylistOptions, "Option menus in playlist context menu") \
  V(mfRuntimePlayerOptions, "Option menus in player context menu")
// The three save targets are separate features, so saving to a TMD file can be offered without
// saving to the file's tag or to the database. The prefix is one letter shorter than that of
// TMainFormOption, whose values are window options and not features.
TREVALON_ENUM(TTrevalonFeature, "mf", TREVALON_TTrevalonFeature)
using TTrevalonFeatures = TEnumSet<TTrevalonFeature>;

// Options for importing audio files.
#define TREVALON_TFileImportOption(V) \
  V(fioImportComment, "Import description from file tags") \
  V(fioImportTags, "Import file tags as attributes") \
  V(fioImportArtwork, "Import album artwork from file tags") \
  V(fioVorbisDateAsYear, "Import Date field in Vorbis Comments as Year") \
  V(fioMP2OutroAsFadeOut, "Import MusiFile Outro markers as Fade Out") \
  V(fioTildeAsStartNext, "Import ~ in filename as Start Next") \
  V(fioTildeAsOutro, "Import ~ in filename as Outro") \
  V(fioTildeAsFadeOut, "Import ~ in filename as Fade Out") \
  V(fioStripWhitespace, "Strip leading and trailing whitespace from tag data") \
  V(fioImportReplayGain, "Import ReplayGain as Amplification") \
  V(fioReplayGainAlbum, "Use Album ReplayGain values if available") \
  V(fioReplayGainPreventClipping, "Prevent clipping when using ReplayGain amplification") \
  V(fioArtistTitleFromFilename, "Import artist/title from filename if no tags exist") \
  V(fioFilenameAsExternalID, "Import filename (without path or extension) as External ID") \
  V(fioExtractExternalID, "Import ## in filename as External ID") \
  V(fioNormalize, "Normalize files during import") \
  V(fioLoudness, "Determine R128 loudness during import") \
  V(fioAutoSaveTMD, "Automatically create TMD files for new files")
// fioReplayGainAlbum and fioReplayGainPreventClipping refine the use of ReplayGain values. The
// three tilde options name different markers for the same character in a filename, and nothing
// here keeps them from being set together, so the code that reads the name has to settle what
// happens then.
TREVALON_ENUM(TFileImportOption, "fio", TREVALON_TFileImportOption)
using TFileImportOptions = TEnumSet<TFileImportOption>;

// Steps performed when an audio file is imported.
#define TREVALON_TFileImportTask(V) \
  V(fitTMD, "Read TMD file") \
  V(fitTags, "Read XML file tag") \
  V(fitNativeTags, "Read native file tag") \
  V(fitDuration, "Determine playback duration") \
  V(fitTilde, "Process tilde information") \
  V(fitAutoCue, "Perform Auto Cue") \
  V(fitLoudness, "Perform R128 loudness analysis") \
  V(fitNormalize, "Perform normalization") \
  V(fitDatabaseLookup, "Look up file in databases") \
  V(fitUnpackPlaylists, "Unpack embedded playlists") \
  V(fitAutoSaveTMD, "Save metadata in TMD")
// Some steps have a namesake among the import options, but at another place: fitLoudness is 6 and
// fitNormalize 7, while fioNormalize is 15 and fioLoudness 16. Match them by name. The set tells
// which steps are included; this definition does not fix the order in which they run.
TREVALON_ENUM(TFileImportTask, "fit", TREVALON_TFileImportTask)
using TFileImportTasks = TEnumSet<TFileImportTask>;

// Global options of the running instance.
#define TREVALON_TGlobalOption(V) \
  V(goStartNextEffectiveEnd, "Regard Start Next marker as EOF") \
  V(goFadeOutEffectiveEnd, "Regard Fade Out marker as EOF") \
  V(goFadeOutToCueOut, "Use Cue Out marker for end of fade") \
  V(goOutroEOFWarning, "Use Outro marker for EOF warning") \
  V(goStartOnAir, "Start in ON AIR mode") \
  V(goRemotesForTagging, "Enable remote controls in file tagger and database applications") \
  V(goDebugMode, "Debug mode") \
  V(goCompat3x, "Version 3.x compatibility mode") \
  V(goFailsafeContainers, "Container playback ignores erroneous items") \
  V(goReverseHookContainers, "Use reverse order in Hook Containers") \
  V(goControlPanelAutoSave, "Auto-save changes made in Control Panel") \
  V(goSinglePropertiesDialog, "Only a single Item Properties dialog may be open at a time") \
  V(goNoEventsDuringTimeSwitch, "Do not execute any events during switch to standard time") \
  V(goHandleGrowingFiles, "Enable detection of growing files") \
  V(goRTLText, "Enable optimizations for right-to-left languages")
// goStartNextEffectiveEnd and goFadeOutEffectiveEnd each name a marker to be taken as the end, and
// a set can hold both, so code that works out the end must handle two candidates.
// goFailsafeContainers is the instance-wide relative of the item option
// pioFailsafeContainerPlayback.
TREVALON_ENUM(TGlobalOption, "go", TREVALON_TGlobalOption)
using TGlobalOptions = TEnumSet<TGlobalOption>;

// Items of the instance's repository.
#define TREVALON_TRepositoryItem(V) \
  V(riHookOpener, "Hook Opener") \
  V(riHookSweeper, "Hook Sweeper") \
  V(riHookCloser, "Hook Closer")
// Key and caption differ by a space: riHookOpener has the key "HookOpener" and the caption "Hook
// Opener". Stored data must use the key. There is no value for "none", and a zero-initialised
// variable means riHookOpener.
TREVALON_ENUM(TRepositoryItem, "ri", TREVALON_TRepositoryItem)

// Broad categories of item classes.
#define TREVALON_TPlaylistItemCategory(V) \
  V(picFile) \
  V(picStream) \
  V(picBreak) \
  V(picCommand) \
  V(picContainer) \
  V(picDummy) \
  V(picOther)
TREVALON_ENUM(TPlaylistItemCategory, "pic", TREVALON_TPlaylistItemCategory)

// The standard action lists of the instance.
#define TREVALON_TStandardActionList(V) \
  V(salMenu, "Action Menu") \
  V(salStartup, "After Startup") \
  V(salShutdown, "Before Shutdown") \
  V(salPlaylistEmpty, "When playlist runs empty during automation") \
  V(salOnAir, "When entering ON AIR mode") \
  V(salOffAir, "When entering OFF AIR mode") \
  V(salPFLOn, "When PFL output is started") \
  V(salPFLOff, "When PFL output is stopped") \
  V(salExtPFLOn, "When non-player PFL output is started") \
  V(salExtPFLOff, "When non-player PFL output is stopped")
TREVALON_ENUM(TStandardActionList, "sal", TREVALON_TStandardActionList)

// Kinds of player.
#define TREVALON_TPlayerType(V) \
  V(ptOrdinaryPlayer) \
  V(ptPFLPlayer) \
  V(ptErrorCheck)
TREVALON_ENUM(TPlayerType, "pt", TREVALON_TPlayerType)

// Options of the file manager.
#define TREVALON_TFileManagementOption(V) \
  V(fmoCacheNetworkFiles, "Cache network files") \
  V(fmoCacheAllFiles, "Cache all files") \
  V(fmoLockFiles, "Write-protect files during playback")
TREVALON_ENUM(TFileManagementOption, "fmo", TREVALON_TFileManagementOption)
using TFileManagementOptions = TEnumSet<TFileManagementOption>;

// Options of an audio source.
#define TREVALON_TAudioSourceOption(V) \
  V(asoLogging) \
  V(asoWorkActionLists) \
  V(asoLoop) \
  V(asoWarning)
// Says what is wanted of a source, whereas TAudioSourceCapability says what the source can do.
// TSourceControlOption repeats some names at other places, for example asoLogging is 0 and
// scoLogging is 4, so translate between the two sets value by value.
TREVALON_ENUM(TAudioSourceOption, "", TREVALON_TAudioSourceOption)
using TAudioSourceOptions = TEnumSet<TAudioSourceOption>;

// What an audio source can do.
#define TREVALON_TAudioSourceCapability(V) \
  V(ascCueable) \
  V(ascDynamicTitle) \
  V(ascCueMode) \
  V(ascLoop)
// ascLoop is the ability to loop and asoLoop the request for it; having one in a set says nothing
// about the other. ascCueable likewise describes the audio source, while picCueable describes the
// playlist item.
TREVALON_ENUM(TAudioSourceCapability, "", TREVALON_TAudioSourceCapability)
using TAudioSourceCapabilities = TEnumSet<TAudioSourceCapability>;

// What a playback device can do.
#define TREVALON_TPlaybackDeviceCapability(V) \
  V(pdcMultiRegion)
// With one value the set answers a single question; an empty set means a device without
// multi-region support. Asking for the named value keeps such code right when further abilities
// are added.
TREVALON_ENUM(TPlaybackDeviceCapability, "", TREVALON_TPlaybackDeviceCapability)
using TPlaybackDeviceCapabilities = TEnumSet<TPlaybackDeviceCapability>;

// State of a source control.
#define TREVALON_TSourceControlState(V) \
  V(scsStopped) \
  V(scsPlaying) \
  V(scsPaused) \
  V(scsFading) \
  V(scsEOF)
// Has no value for an error, unlike TPlaybackState, so a conversion from pbsError must decide what
// to report. The ordinals differ as well: scsPlaying is 1 and pbsPlaying is 2.
TREVALON_ENUM(TSourceControlState, "", TREVALON_TSourceControlState)

// Options of a source control.
#define TREVALON_TSourceControlOption(V) \
  V(scoAutoFadeOut) \
  V(scoAutoCueOut) \
  V(scoAutoRewind) \
  V(scoLoop) \
  V(scoLogging) \
  V(scoWorkActionLists)
TREVALON_ENUM(TSourceControlOption, "", TREVALON_TSourceControlOption)
using TSourceControlOptions = TEnumSet<TSourceControlOption>;

// Timing of a playlist item (fixed times, backtiming).
#define TREVALON_TTiming(V) \
  V(timNormal, "Normal") \
  V(timHard, "Hard fixed time") \
  V(timSoft, "Soft fixed time") \
  V(timBacktimed, "Backtimed") \
  V(timFixed, "Fixed") \
  V(timExcluded, "Excluded from backtiming")
// timHard and timSoft are the two fixed times that playback may wait for, and timFixed is a
// further value, not a term for both. To ask for either kind, test against a TTimings set that
// holds timHard and timSoft.
TREVALON_ENUM(TTiming, "tim", TREVALON_TTiming)
using TTimings = TEnumSet<TTiming>;

// Auto-fill method.
#define TREVALON_TAutoFillMethod(V) \
  V(afmNone, "None") \
  V(afmSilence, "Silence") \
  V(afmFillerFadeOut, "Use filler (fade out at end)") \
  V(afmFillerFadeIn, "Use filler (fade in and play until end)")
// The two filler methods differ in which end is faded: one stops the filler with a fade-out, the
// other fades it in and lets it play to its end. afmNone is a value that can be chosen and is not
// the same as an empty TAutoFillMethods set.
TREVALON_ENUM(TAutoFillMethod, "afm", TREVALON_TAutoFillMethod)
using TAutoFillMethods = TEnumSet<TAutoFillMethod>;

// Default folders, one per purpose.
#define TREVALON_TDefaultDirectory(V) \
  V(ddAddDirectoryBrowser) \
  V(ddAddPlaylistBrowser) \
  V(ddExportDatabase) \
  V(ddImportDatabase) \
  V(ddCartwallPages) \
  V(ddCartwallPresets) \
  V(ddInsertFiles) \
  V(ddLoadHourTemplate) \
  V(ddOpenPlaylist) \
  V(ddRunScript) \
  V(ddSaveHourTemplate) \
  V(ddSavePlaylist) \
  V(ddSelectIcon) \
  V(ddSchedulerLoadList) \
  V(ddSchedulerSaveList) \
  V(ddArchiveDBFiles) \
  V(ddExportAudio) \
  V(ddImportCueSheet) \
  V(ddFileRecorder)
// Opening and saving have separate entries, such as ddOpenPlaylist and ddSavePlaylist, so each can
// remember its own folder. The ordinals run from 0 to 18. A new purpose goes after ddFileRecorder,
// not beside a related entry, which would renumber those that follow.
TREVALON_ENUM(TDefaultDirectory, "dd", TREVALON_TDefaultDirectory)

// Answer of an abort/retry/ignore question.
#define TREVALON_TAbortRetryIgnore(V) \
  V(ariAbort) \
  V(ariRetry) \
  V(ariIgnore)
TREVALON_ENUM_INFO(TAbortRetryIgnore, "", TREVALON_TAbortRetryIgnore)

// How a progress indicator shows its rate.
#define TREVALON_TProgressRateMode(V) \
  V(rmNone) \
  V(rmNormal) \
  V(rmPercent) \
  V(rmNumber) \
  V(rmBytes)
TREVALON_ENUM_INFO(TProgressRateMode, "", TREVALON_TProgressRateMode)

// Sample format of audio processing.
#define TREVALON_TSampleFormat(V) \
  V(sfFloat) \
  V(sf16bit)
TREVALON_ENUM(TSampleFormat, "", TREVALON_TSampleFormat)

// Playback or recording device.
#define TREVALON_TAudioDeviceType(V) \
  V(adtPlayback) \
  V(adtRecording)
TREVALON_ENUM(TAudioDeviceType, "adt", TREVALON_TAudioDeviceType)

// Fields a library search looks in.
#define TREVALON_TDatabaseSearchField(V) \
  V(dbsfArtist, "Artist") \
  V(dbsfTitle, "Title") \
  V(dbsfComment, "Comment") \
  V(dbsfDuration, "Duration") \
  V(dbsfID, "ID") \
  V(dbsfExternalID, "External ID") \
  V(dbsfStandardAttributes, "Standard Attributes") \
  V(dbsfAllAttributes, "All Attributes") \
  V(dbsfFullText, "Full Text Search") \
  V(dbsfAdvanced, "Advanced Search")
TREVALON_ENUM(TDatabaseSearchField, "dbsf", TREVALON_TDatabaseSearchField)
using TDatabaseSearchFields = TEnumSet<TDatabaseSearchField>;

// Editor kind of a standard attribute.
#define TREVALON_TAttributeKind(V) \
  V(akSingleLine, "Single-line text field") \
  V(akDropDown, "Text field with drop-down option list") \
  V(akDropDownList, "Option list") \
  V(akMultiLine, "Multi-line text field") \
  V(akCheck, "Checkbox") \
  V(akDate, "Date") \
  V(akTime, "Time") \
  V(akDateTime, "Date and time") \
  V(akITunesTrackID, "iTunes Track ID")
// akDropDown is a text field that also offers a list, while akDropDownList offers just the list.
// akDateTime, with ordinal 7, is a kind of its own and not akDate combined with akTime, so an
// editor needs a branch for each of the three.
TREVALON_ENUM(TAttributeKind, "ak", TREVALON_TAttributeKind)

// How an imported playlist is split.
#define TREVALON_TPlaylistSplitMode(V) \
  V(smAutomatic, "Automatic") \
  V(smNone, "Don't split") \
  V(smFixedTime, "Fixed time") \
  V(smDuration, "Duration") \
  V(smTitle, "Title") \
  V(smExactTitle, "Exact title")
TREVALON_ENUM(TPlaylistSplitMode, "sm", TREVALON_TPlaylistSplitMode)
using TPlaylistSplitModes = TEnumSet<TPlaylistSplitMode>;

// Style of playlist import.
#define TREVALON_TPlaylistImportStyle(V) \
  V(isDay, "One file per day") \
  V(isHour, "One file per hour") \
  V(isBlock, "One file per block")
// isDay, isHour and isBlock read like tests but are values; compare a variable with them and do
// not use them as conditions. They differ in the stretch of programme that one file covers, so an
// import by hour expects up to 24 files for a day.
TREVALON_ENUM(TPlaylistImportStyle, "is", TREVALON_TPlaylistImportStyle)
using TPlaylistImportStyles = TEnumSet<TPlaylistImportStyle>;

// Numbering of cartwall buttons.
#define TREVALON_TCartwallNumbering(V) \
  V(cnNone, "None") \
  V(cnLeftToRight, "Left to right") \
  V(cnLeftToRightOccupied, "Left to right (occupied positions only)") \
  V(cnTopToBottom, "Top to bottom") \
  V(cnTopToBottomOccupied, "Top to bottom (occupied positions only)")
// The "occupied" variants skip empty places. With carts in the first and third place of a row,
// cnLeftToRight numbers them 1 and 3 and cnLeftToRightOccupied numbers them 1 and 2, so in the
// latter case filling a gap changes the numbers behind it.
TREVALON_ENUM(TCartwallNumbering, "cn", TREVALON_TCartwallNumbering)
using TCartwallNumberings = TEnumSet<TCartwallNumbering>;

// On-air mode of the cartwall.
#define TREVALON_TCartwallOnAirMode(V) \
  V(oamOnAir, "ON") \
  V(oamOffAir, "OFF") \
  V(oamPFL, "PFL") \
  V(oamVT, "VT")
// oamOnAir has ordinal 0, so a zero-initialised variable means ON and not OFF; give it a value on
// purpose. The captions are shorter than the keys: the value shown as "ON" has the key "OnAir".
TREVALON_ENUM(TCartwallOnAirMode, "oam", TREVALON_TCartwallOnAirMode)
using TCartwallOnAirModes = TEnumSet<TCartwallOnAirMode>;

// Options of a cart.
#define TREVALON_TCartwallItemOption(V) \
  V(cioLoop, "Enable loop") \
  V(cioExitLoop, "Exit loop on click") \
  V(cioFadeOnStopCommand, "Fade out when stopped") \
  V(cioNoIcon, "Don't use icon")
// Belongs to one cart, in contrast to TCartwallOption. cioExitLoop matters for a cart that loops,
// which cioLoop turns on. cioNoIcon is worded as an exception, so an empty set leaves the icon in
// use.
TREVALON_ENUM(TCartwallItemOption, "cio", TREVALON_TCartwallItemOption)
using TCartwallItemOptions = TEnumSet<TCartwallItemOption>;

// When a cartwall trigger fires.
#define TREVALON_TCartwallTriggerCondition(V) \
  V(tcOnStart, "When item is started") \
  V(tcOnStop, "When item is stopped") \
  V(tcOnStartNext, "When reaching START NEXT marker")
// Says when a trigger fires; TCartwallTriggerAction says what happens then. The prefix is shared
// with TTranscodeCondition, so a name such as tcAlways is already taken and cannot be added here.
TREVALON_ENUM(TCartwallTriggerCondition, "tc", TREVALON_TCartwallTriggerCondition)
using TCartwallTriggerConditions = TEnumSet<TCartwallTriggerCondition>;

// What a cartwall trigger does.
#define TREVALON_TCartwallTriggerAction(V) \
  V(taStartItem, "Start another item") \
  V(taStopItem, "Stop another item") \
  V(taFadeOutItem, "Fade out another item") \
  V(taStopAllOnThisPage, "Stop all other items on this page") \
  V(taFadeOutAllOnThisPage, "Fade out all other items on this page") \
  V(taNothing, "Do nothing (only perform additional actions)")
// The first three actions need another item as their target, while the two page actions find their
// targets by the page. taNothing is last, with ordinal 5, so a zero-initialised variable means
// taStartItem; code that wants no action has to say so.
TREVALON_ENUM(TCartwallTriggerAction, "ta", TREVALON_TCartwallTriggerAction)
using TCartwallTriggerActions = TEnumSet<TCartwallTriggerAction>;

// Status flags of stored playlist content.
#define TREVALON_TPlaylistContentStatusFlag(V) \
  V(pcsfModifiedLocally)
// An empty set means no local change is recorded. The flag describes the state of the content and
// is not one of the file commands in TPlaylistContentCommand, despite the similar name.
TREVALON_ENUM(TPlaylistContentStatusFlag, "", TREVALON_TPlaylistContentStatusFlag)
using TPlaylistContentStatusFlags = TEnumSet<TPlaylistContentStatusFlag>;

// Comparison of a data condition.
#define TREVALON_TDataCondition(V) \
  V(dcEquals, "=") \
  V(dcNotEquals, "!=") \
  V(dcLess, "<") \
  V(dcLessOrEqual, "<=") \
  V(dcGreaterOrEqual, ">=") \
  V(dcGreater, ">") \
  V(dcAny, "*")
// The caption is the comparison sign and the key is a word, so dcLessOrEqual is shown as "<=" and
// has the key "LessOrEqual". When negating a condition, note that the opposite of dcLess is
// dcGreaterOrEqual and not dcGreater; dcAny has no opposite here.
TREVALON_ENUM(TDataCondition, "dc", TREVALON_TDataCondition)
using TDataConditions = TEnumSet<TDataCondition>;

// Options of a log interface.
#define TREVALON_TLogInterfaceOption(V) \
  V(lioDisableOffAir, "Disable when off air")
// The option is worded as a restriction, so an empty set leaves the interface enabled whether or
// not the station is on air.
TREVALON_ENUM(TLogInterfaceOption, "lio", TREVALON_TLogInterfaceOption)
using TLogInterfaceOptions = TEnumSet<TLogInterfaceOption>;

// When a file is transcoded.
#define TREVALON_TTranscodeCondition(V) \
  V(tcNever, "Never transcode (keep original format)") \
  V(tcOtherFormat, "Transcode if file has a different format") \
  V(tcAlways, "Always transcode or reencode")
// For a file that already has the target format, tcOtherFormat keeps it as it is and tcAlways
// encodes it again, which costs quality with a lossy format. tcNever is 0 and so what a
// zero-initialised variable holds.
TREVALON_ENUM(TTranscodeCondition, "tc", TREVALON_TTranscodeCondition)
using TTranscodeConditions = TEnumSet<TTranscodeCondition>;

// Options of an action.
#define TREVALON_TActionOption(V) \
  V(aoUseVariables, "Enable substitution of variables") \
  V(aoConfirmationDialog, "Show confirmation dialog when run manually")
// aoConfirmationDialog is about runs started by hand. An action that is run automatically should
// not wait for an answer because of it.
TREVALON_ENUM(TActionOption, "ao", TREVALON_TActionOption)
using TActionOptions = TEnumSet<TActionOption>;

// When an item is logged.
#define TREVALON_TLoggingScopeOption(V) \
  V(lsoOnStart, "Execute when starting an item") \
  V(lsoOnStop, "Execute when stopping an item")
// The two values do not exclude each other. A set with both asks for two executions per item, one
// at its start and one at its stop, and an empty set asks for none.
TREVALON_ENUM(TLoggingScopeOption, "lso", TREVALON_TLoggingScopeOption)
using TLoggingScopeOptions = TEnumSet<TLoggingScopeOption>;

// Protocols of the REST server.
#define TREVALON_TRESTServerMode(V) \
  V(smHTTP, "HTTP only") \
  V(smHTTPS, "HTTPS only") \
  V(smBoth, "HTTP and HTTPS")
// smBoth is a value of its own, so code that asks whether HTTPS is served must accept smHTTPS and
// smBoth. There is no value for a server that is off; smNone belongs to TPlaylistSplitMode, which
// shares the prefix, and means that a playlist is not split.
TREVALON_ENUM(TRESTServerMode, "sm", TREVALON_TRESTServerMode)
using TRESTServerModes = TEnumSet<TRESTServerMode>;

// Stereo mode of an encoder.
#define TREVALON_TEncoderStereoMode(V) \
  V(esmMono, "mono") \
  V(esmStereo, "joint stereo") \
  V(esmLRStereo, "LR stereo") \
  V(esmMSStereo, "MS stereo") \
  V(esmDualMono, "dual mono")
// esmStereo stands for joint stereo, as its caption says; separate left and right channels are
// esmLRStereo. Its key is still "Stereo", so configuration text alone does not show the
// difference.
TREVALON_ENUM(TEncoderStereoMode, "esm", TREVALON_TEncoderStereoMode)
using TEncoderStereoModes = TEnumSet<TEncoderStereoMode>;

// File format of an encoder.
#define TREVALON_TEncoderFileFormat(V) \
  V(effMP3, "MP3 (requires lame.exe)") \
  V(effMP2, "MP2 (requires twolame.exe)") \
  V(effOgg, "Ogg Vorbis (requires oggenc.exe)") \
  V(effOpus, "Opus (requires opusenc.exe)") \
  V(effFLAC, "FLAC (requires flac.exe)") \
  V(effWAV16, "WAV (linear PCM, 16-bit)") \
  V(effWAV32, "WAV (linear PCM, 32-bit)") \
  V(effCustom, "Custom")
// According to the captions, the formats from effMP3 to effFLAC rely on an external encoder
// program and the two WAV formats do not. Test for the formats by name and not with a range of
// ordinals, because a later format goes after effCustom whatever it needs.
TREVALON_ENUM(TEncoderFileFormat, "eff", TREVALON_TEncoderFileFormat)
using TEncoderFileFormats = TEnumSet<TEncoderFileFormat>;

// Kind of level measurement.
#define TREVALON_TLevelType(V) \
  V(ltPeak, "Peak (dBFS)") \
  V(ltTruePeak, "True Peak (dBTP)") \
  V(ltLoudness, "R128 (LUFS)")
// The kinds have different units, dBFS, dBTP and LUFS, so numbers of two kinds must not be
// compared directly. A TLevelArray holds bare floats without a kind; whoever passes one on has to
// keep track of the kind separately.
TREVALON_ENUM(TLevelType, "lt", TREVALON_TLevelType)

// Encryption of the mail client.
#define TREVALON_TSMTPEncryption(V) \
  V(encNone, "none") \
  V(encSTARTTLS, "STARTTLS") \
  V(encSSL, "SSL")
TREVALON_ENUM(TSMTPEncryption, "enc", TREVALON_TSMTPEncryption)
using TSMTPEncryptions = TEnumSet<TSMTPEncryption>;

// Role of an item in a news container.
#define TREVALON_TNewsContainerItemRole(V) \
  V(ncirOpener, "Opener") \
  V(ncirMusicBed, "Music Bed") \
  V(ncirBumper, "Bumper") \
  V(ncirCloser, "Closer")
// An item has one role at a time, so there is no set alias. No value stands for "no role", and
// ordinal 0 is ncirOpener, which is what a zero-initialised variable would claim.
TREVALON_ENUM(TNewsContainerItemRole, "ncir", TREVALON_TNewsContainerItemRole)

// Parts of an item's metadata.
#define TREVALON_TMetadataPart(V) \
  V(mpGeneral) \
  V(mpComment) \
  V(mpAttributes) \
  V(mpDuration) \
  V(mpCueData) \
  V(mpPeaks) \
  V(mpNormalization) \
  V(mpArtwork)
TREVALON_ENUM(TMetadataPart, "", TREVALON_TMetadataPart)
using TMetadataParts = TEnumSet<TMetadataPart>;

// Parts of the instance configuration (`GetConfigParts` of the running instance).
#define TREVALON_TInstanceConfigPart(V) \
  V(icpAudio) \
  V(icpEncoder) \
  V(icpRemotes)
// The values have no captions. A set can name any mix of the three parts, and an empty one names
// none, so a caller tests for the part it needs instead of comparing whole sets.
TREVALON_ENUM(TInstanceConfigPart, "", TREVALON_TInstanceConfigPart)
using TInstanceConfigParts = TEnumSet<TInstanceConfigPart>;
// An operation needed an item of a container that has none.
class EContainerIsEmpty : public Exception {
public:
  using Exception::Exception;
};

using TSingleArray = std::vector<float>;
using TTimeValueArray = std::vector<TTimeValue>;
using TLevelArray = std::vector<float>;
using TPlayerStateArray = std::vector<TPlayerState>;

// The group of a cue marker, 0 to 8, which decides its colour in waveform and cue views.
int GetCuePositionGroup(TCuePositionType iType);
// Black for a group outside 0 to 8.
TColor GetCuePositionGroupColor(int iGroup);
// The marker's key in upper case, as cue-point commands name it ("CUEIN").
QString GetCuePositionCommandName(TCuePositionType iType);
// The command words of players and carts ("START/PAUSE"); pcNone gives the translated "(none)".
QString GetPlayerCommandName(TPlayerCommand iCommand);
// Carts have no "none" command: ordinal 0 is cicClick and gives "CLICK". As with players, a number
// outside the enumeration that is cast to it ends in std::out_of_range.
QString GetCartwallItemCommandName(TCartwallItemCommand iCommand);

// Every enumeration above, in declaration order (for scripts, run-time lookup and checks).
const std::vector<const TEnumTypeInfo*>& SharedEnumTypes();
// The enumeration of that name among SharedEnumTypes() and GUIEnumTypes(); null when none.
const TEnumTypeInfo* FindEnumType(const QString& iName);
