#pragma once

#include <QKeySequence>
#include <QString>

// The actions of the station's window (the action list alMain): what its toolbar buttons, menus and
// shortcuts trigger. The order is the order of the table below; never stored.
enum TMainAction : int {
  acDeleteItem,
  acProperties,
  acCartWall,
  acInsertFiles,
  acRunScript,
  acInsertPlaylist,
  acInsertContainer,
  acControlPanel,
  acEvents,
  acAbout,
  acLockControlPanel,
  acDatabase,
  acMixEditor,
  acBugReport,
  acVoiceTracking,
  acBrowser,
  acSystemLog,
  acInsertRemoteFile,
  acTools,
  acUpdateCheck,
};
inline constexpr int kMainActionCount = acUpdateCheck + 1;

struct TMainActionInfo {
  // The action's object name ("acDeleteItem").
  const char* Name;
  // Untranslated; acAbout's has the product name formatted in.
  const char* Caption;
  QKeySequence Shortcut;
  // Shows a state (the browser, the mix editor, the embedded cartwall).
  bool Checkable;
};
const TMainActionInfo& MainActionInfo(TMainAction iAction);
// The translated caption; "About %s..." with the product name, its ampersands doubled.
QString MainActionCaption(TMainAction iAction, const QString& iProductName);
