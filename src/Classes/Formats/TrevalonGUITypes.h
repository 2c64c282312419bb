/*
 * Defines the options, commands and display choices of the user interface as enumerations. Each
 * list macro names its values once, some with a caption, and TREVALON_ENUM turns the list into the
 * type and the information that GUIEnumTypes() passes on to FindEnumType(). Many types also get a
 * TEnumSet alias for holding several values together. Values are used without qualification, so a
 * new name must not occur in another list here or in TrevalonTypes.h, since some code includes
 * both headers.
 */
#pragma once

// The enumerations the user-interface subsystems share. Their keys are stored in the
// configuration files of the user interface: never rename or reorder a value.

#include "Classes/Formats/TEnumSet.h"

#include <vector>

// Options of the main window.
#define TREVALON_TMainFormOption(V) \
  V(mfoRememberPosition, "Remember window size and position") \
  V(mfoStatusBar, "Show status bar") \
  V(mfoCloseConfirmation, "Show close confirmation if there are active players") \
  V(mfoMinimizeToTray, "Minimize to tray") \
  V(mfoSmallIcons, "Use small icons") \
  V(mfoPlaylistsSideBySide, "Side-by-side alignment of playlists")
// The second argument is the prefix that the key leaves out, so mfoStatusBar has the key
// "StatusBar". The caption is separate text for display; changing it leaves the stored key alone,
// while renaming the value does not.
TREVALON_ENUM(TMainFormOption, "mfo", TREVALON_TMainFormOption)
using TMainFormOptions = TEnumSet<TMainFormOption>;

// Options of a playlist view.
#define TREVALON_TPlaylistGUIOption(V) \
  V(plgoSaveConfirmation, "Show save confirmation") \
  V(plgoColumnHeaders, "Show column headers") \
  V(plgoExtended, "Extended display mode") \
  V(plgoSwapArtistTitle, "Swap artist and title in extended display mode") \
  V(plgoBacktiming, "Backtiming display") \
  V(plgoShowPosition, "Display remaining time and ramp for playing items") \
  V(plgoRampOverlay, "Show ramp countdown overlay") \
  V(plgoNearestRamp, "Show only nearest ramp") \
  V(plgoEOFWarningOverlay, "Show EOF warning countdown overlay") \
  V(plgoCommentButtons, "Show comment expand/collapse buttons") \
  V(plgoExpandComments, "Always expand comments") \
  V(plgoIcons, "Use playlist icons") \
  V(plgoIconClickPFL, "Click on playlist icon toggles Extra PFL") \
  V(plgoPlayerColors, "Use player colors") \
  V(plgoPlayerName, "Show player name in any state") \
  V(plgoAlwaysShowDuration, "Always show duration") \
  V(plgoAlwaysShowRamp, "Always show ramp") \
  V(plgoTruncateTime, "Auto-truncate time") \
  V(plgoScrollIntoView, "Automatically scroll to playing item") \
  V(plgoSpacebarAutomationNext, "Spacebar triggers AUTOMATION NEXT") \
  V(plgoEscapeAutomationBreak, "Escape triggers AUTOMATION BREAK") \
  V(plgoEscapeAutomationStop, "Escape triggers AUTOMATION STOP") \
  V(plgoColorRibbon, "Show color ribbon") \
  V(plgoItemColorsRibbon, "Use item colors for color ribbon") \
  V(plgoItemColorsRow, "Use item colors for row color") \
  V(plgoFixedItemColors, "Item-specific colors have priority over skin.ini") \
  V(plgoBreakDuration, "Show break duration") \
  V(plgoUnderruns, "Show underruns as separate rows") \
  V(plgoExpandContainers, "Expandable containers") \
  V(plgoAlwaysExpandContainers, "Expand containers by default") \
  V(plgoAlbumArt, "Show album art") \
  V(plgoAutoRecycle, "Auto recycle items on move/drop")
// Some options refine others: plgoSwapArtistTitle speaks of the extended mode that plgoExtended
// turns on, and plgoAlwaysExpandContainers needs expandable containers. Nothing here keeps
// contradictory choices apart: both Escape options can be in one set, so the code that handles the
// key has to decide between them.
TREVALON_ENUM(TPlaylistGUIOption, "plgo", TREVALON_TPlaylistGUIOption)
using TPlaylistGUIOptions = TEnumSet<TPlaylistGUIOption>;

// Options of a playlist's control bar.
#define TREVALON_TControlBarOption(V) \
  V(cboVisible, "Show control bar") \
  V(cboBottom, "Position at bottom (default is at top)") \
  V(cboSeparateAutomationButtons, "Separate ASSIST/AUTO buttons") \
  V(cboAssistNextButton, "Show NEXT button in assist mode") \
  V(cboAssistNextButtonAutomation, "Alwayse use automation for NEXT button") \
  V(cboAutomationFlash, "AUTO button flashes while playing") \
  V(cboShowEvents, "Show next event time box") \
  V(cboShowDuration, "Show item count and duration boxes") \
  V(cboShowPlayedItemsButton, "Show Hide/Show Played Items button") \
  V(cboShowEditButton, "Show Edit button") \
  V(cboUpDownButtons, "Always show move up/down buttons")
// cboBottom has no counterpart for the top; its absence means the bar is at the top.
// cboAssistNextButtonAutomation concerns the button that cboAssistNextButton shows, so it has an
// effect in assist mode only together with that option.
TREVALON_ENUM(TControlBarOption, "cbo", TREVALON_TControlBarOption)
using TControlBarOptions = TEnumSet<TControlBarOption>;

// Options of the cartwall window.
#define TREVALON_TCartwallWindowOption(V) \
  V(cwwoOpenAtStartup, "Visible at startup") \
  V(cwwoAlwaysOnTop, "Always on top") \
  V(cwwoRememberPosition, "Remember window position and size") \
  V(cwwoAlwaysShowButton, "Show Cartwall button in toolbar")
// These concern the window; the behaviour of the carts is set by TCartwallOption in
// TrevalonTypes.h. Keys are unique only within a type: cwwoRememberPosition and
// mfoRememberPosition both have the key "RememberPosition", so a stored key must be read with the
// type it was written for.
TREVALON_ENUM(TCartwallWindowOption, "cwwo", TREVALON_TCartwallWindowOption)
using TCartwallWindowOptions = TEnumSet<TCartwallWindowOption>;

// Display options of a player panel.
#define TREVALON_TPlayerOption(V) \
  V(poTruncateTime, "Auto-truncate time") \
  V(poCueEditor, "Show cue editor during PFL") \
  V(poPFLSaveButtons, "Show save buttons in PFL cue dialog") \
  V(poFlashEOFWarning, "Flash during EOF warning") \
  V(poShowRamp, "Show ramp") \
  V(poShowRampWhenIdle, "Show ramp when idle") \
  V(poNearestRamp, "Show only nearest ramp") \
  V(poSwapArtistTitle, "Swap artist and title") \
  V(poItemColor, "Use item color when idle") \
  V(poCueMode, "Use \"stutter\" mode while cueing") \
  V(poDragging, "Allow dragging") \
  V(poVolumeSlider, "Show volume slider") \
  V(poTransparentButtons, "Transparent buttons")
// The prefix is shared with TPlayerControlOption in TrevalonTypes.h, which holds what a player
// does rather than what its panel shows. Check both lists before adding a name, because a
// duplicate would break the build of code that includes both headers.
TREVALON_ENUM(TPlayerOption, "po", TREVALON_TPlayerOption)
using TPlayerOptions = TEnumSet<TPlayerOption>;

// Buttons shown on a player panel.
#define TREVALON_TPlayerButton(V) \
  V(btnStart, "Show Start button") \
  V(btnStop, "Show Stop button") \
  V(btnPause, "Show Pause button") \
  V(btnClose, "Show Close button") \
  V(btnPFL, "Show PFL button") \
  V(btnLoop, "Show Loop button") \
  V(btnFadeOut, "Show Fade Out button") \
  V(btnReset, "Show Reset button")
// A value says that a button is visible and is not a command. The order differs from
// TPlayerCommand, where pcNone comes first: btnStop has ordinal 1 and pcStop has 3, so one must
// not be cast to the other.
TREVALON_ENUM(TPlayerButton, "btn", TREVALON_TPlayerButton)
using TPlayerButtons = TEnumSet<TPlayerButton>;

// Options of a player's progress bar.
#define TREVALON_TProgressBarOption(V) \
  V(pboEnabled, "Enable progress bar") \
  V(pboRamp, "Show ramp in progress bar") \
  V(pboSplit, "Split progress bar during ramp") \
  V(pboNearestRamp, "Show only nearest ramp") \
  V(pboAutoHide, "Auto-hide when inactive")
// pboRamp, pboSplit and pboNearestRamp describe details of a bar that pboEnabled turns on.
// pboNearestRamp is independent of plgoNearestRamp and poNearestRamp, so the playlist, the panel
// and its bar can each be set differently.
TREVALON_ENUM(TProgressBarOption, "pbo", TREVALON_TProgressBarOption)
using TProgressBarOptions = TEnumSet<TProgressBarOption>;

// Time display of a player panel.
#define TREVALON_TPlayerDisplayMode(V) \
  V(dmElapsed, "Elapsed time") \
  V(dmRemain, "Remaining time") \
  V(dmBoth, "Elapsed and remaining time") \
  V(dmBacktime, "Backtiming mode")
// Holds one mode at a time and therefore has no set alias. dmBoth, with ordinal 2, is a value of
// its own and not a combination of dmElapsed and dmRemain, so code that asks whether elapsed time
// is shown must test for dmElapsed and dmBoth.
TREVALON_ENUM(TPlayerDisplayMode, "dm", TREVALON_TPlayerDisplayMode)

// Font categories of a player panel.
#define TREVALON_TPlayerFontCategory(V) \
  V(pfcName) \
  V(pfcTime) \
  V(pfcTitle) \
  V(pfcArtist) \
  V(pfcState)
TREVALON_ENUM(TPlayerFontCategory, "pfc", TREVALON_TPlayerFontCategory)

// Font categories of a playlist view.
#define TREVALON_TPlaylistFontCategory(V) \
  V(plfcPlayerName) \
  V(plfcBacktiming) \
  V(plfcTitle) \
  V(plfcArtist) \
  V(plfcDuration) \
  V(plfcRamp) \
  V(plfcEnding) \
  V(plfcAttribute) \
  V(plfcComment) \
  V(plfcWarning)
TREVALON_ENUM(TPlaylistFontCategory, "plfc", TREVALON_TPlaylistFontCategory)

// Options of the browser.
#define TREVALON_TBrowserOption(V) \
  V(boFullHeight, "Use full height for the browser") \
  V(boSeparateWindow, "Use a separate window for the browser") \
  V(boVisibleAtStartup, "Visible at startup") \
  V(boAlwaysOnTop, "Separate browser window is always on top") \
  V(boToolbarButton, "Show Browser button in toolbar") \
  V(boOldStyle, "Show panes as tabs") \
  V(boResizablePanes, "Allow stack of panes to be minimized") \
  V(boFileDuration, "Show file durations (may be slow)") \
  V(boDirectoryAutoUpdate, "Auto update folder contents") \
  V(boDirectoryReadOnly, "Folder browsers are read only") \
  V(boDisableExplorerColors, "Disable Windows Explorer colors") \
  V(boSearchHistory, "Keep search history") \
  V(boSearchAutoComplete, "Enable autocompletion for search history")
TREVALON_ENUM(TBrowserOption, "bo", TREVALON_TBrowserOption)
using TBrowserOptions = TEnumSet<TBrowserOption>;

// Images of browser panes.
#define TREVALON_TBrowserImage(V) \
  V(biRecycleBin) \
  V(biDirectory) \
  V(biFile) \
  V(biClock) \
  V(biDatabase) \
  V(biSearch)
// The values have no captions, just names, and run from biRecycleBin as 0 to biSearch as 5. A new
// image goes after biSearch, since inserting it earlier would shift the ordinals of those behind
// it.
TREVALON_ENUM(TBrowserImage, "bi", TREVALON_TBrowserImage)

// Commands of the browser.
#define TREVALON_TBrowserCommand(V) \
  V(bcFocus) \
  V(bcPrevious) \
  V(bcNext) \
  V(bcCursorUp) \
  V(bcCursorDown) \
  V(bcCursorLeft) \
  V(bcCursorRight) \
  V(bcSelect) \
  V(bcDeselect) \
  V(bcToggleSelect) \
  V(bcShow) \
  V(bcHide) \
  V(bcShowHide) \
  V(bcReload) \
  V(bcInsert) \
  V(bcInsertCursor) \
  V(bcInsertNext) \
  V(bcInsertTop) \
  V(bcInsertBottom)
TREVALON_ENUM(TBrowserCommand, "", TREVALON_TBrowserCommand)

// Playlist file commands.
#define TREVALON_TPlaylistContentCommand(V) \
  V(pccNew, "New") \
  V(pccOpen, "Open...") \
  V(pccOpenDefault, "Open Default") \
  V(pccSave, "Save") \
  V(pccSaveAs, "Save As...") \
  V(pccSaveDefault, "Save Default") \
  V(pccInsert, "Insert...") \
  V(pccAppend, "Append...")
TREVALON_ENUM(TPlaylistContentCommand, "pcc", TREVALON_TPlaylistContentCommand)

// Where inserted items go.
#define TREVALON_TInsertPosition(V) \
  V(ipAuto) \
  V(ipCursor) \
  V(ipNext) \
  V(ipTop) \
  V(ipBottom)
TREVALON_ENUM(TInsertPosition, "", TREVALON_TInsertPosition)

// Where item colours are shown.
#define TREVALON_TShowItemColors(V) \
  V(sicRow) \
  V(sicFirstColumn) \
  V(sicOff)
TREVALON_ENUM(TShowItemColors, "sic", TREVALON_TShowItemColors)

// Options of the waveform display.
#define TREVALON_TWaveformOption(V) \
  V(woVisible, "Enable waveform display") \
  V(woLiveUpdate, "Live update") \
  V(woCurrentPositionLine, "Show current position as line") \
  V(woCurrentPositionColor, "Show segment before current position using a different color") \
  V(woCueData, "Show cue markers") \
  V(woCueDataLabel, "Show cue marker labels") \
  V(woCueDataPosition, "Show cue marker position") \
  V(woCueDataTest, "Immediately test cue markers after modification") \
  V(woFadeEnvelope, "Show fade envelope") \
  V(woVolumeEnvelope, "Show volume envelope") \
  V(woTimeline, "Show timeline") \
  V(woTitles, "Show item titles") \
  V(woScrollbar, "Show scrollbar") \
  V(woMouseNavigation, "Mouse navigation") \
  V(woSeeking, "Allow seek on mouse click") \
  V(woReadOnly, "Read only")
TREVALON_ENUM(TWaveformOption, "wo", TREVALON_TWaveformOption)
using TWaveformOptions = TEnumSet<TWaveformOption>;

// Options of the cue editor.
#define TREVALON_TCueEditorOption(V) \
  V(ceoStutter, "Use \"stutter\" mode while cueing")
// With a single value the set works as a yes/no switch that can grow later. The caption equals
// that of poCueMode in TPlayerOption, but the two are separate settings, one for the cue editor
// and one for the player panel.
TREVALON_ENUM(TCueEditorOption, "ceo", TREVALON_TCueEditorOption)
using TCueEditorOptions = TEnumSet<TCueEditorOption>;

// Options of the peak meter.
#define TREVALON_TPeakmeterOption(V) \
  V(pmoVisible, "Enable peakmeter") \
  V(pmoOverloadIndicator, "Show clipping indicator")
// An empty set means no meter. pmoOverloadIndicator adds to the meter that pmoVisible enables, so
// it is a refinement and not a second display.
TREVALON_ENUM(TPeakmeterOption, "pmo", TREVALON_TPeakmeterOption)
using TPeakmeterOptions = TEnumSet<TPeakmeterOption>;

// Where a tool window is docked.
#define TREVALON_TToolWindowPosition(V) \
  V(twcBrowserTop, "Above Browser") \
  V(twcBrowserBottom, "Below Browser") \
  V(twcToolsWindowTop, "Tools window - top") \
  V(twcToolsWindowBottom, "Tools window - bottom") \
  V(twcToolsWindowLeft, "Tools window - left") \
  V(twcToolsWindowRight, "Tools window - right") \
  V(twcToolsWindowFill, "Tools window - middle")
// The first two values place a window next to the browser; the other five lie within the tools
// window. twcToolsWindowFill is shown as "middle", yet its key follows the name and not the
// caption, so look it up as "ToolsWindowFill".
TREVALON_ENUM(TToolWindowPosition, "twc", TREVALON_TToolWindowPosition)
using TToolWindowPositions = TEnumSet<TToolWindowPosition>;
// Every enumeration above, in declaration order.
const std::vector<const TEnumTypeInfo*>& GUIEnumTypes();
