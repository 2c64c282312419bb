#pragma once

#include "Classes/Formats/TrevalonGUITypes.h"

#include <QString>

// Where the operator's cartwall display settings live, and what they are when nothing is stored:
// the cartwall windows read them, the configuration pages show and write them.

inline const QString kCartwallGUICategory = QStringLiteral("gui");
inline const QString kCartwallGUISection = QStringLiteral("Cartwall");
// "Item0", "Item1", … : the paths of favourite page files and folders.
inline const QString kCartwallFavoritesSection = QStringLiteral("Cartwall Favorites");

// The key prefixes of the carts' display options, one on/off key per member.
inline const QString kCartwallProgressBarPrefix = QStringLiteral("ProgressBar");
inline const QString kCartwallPeakmeterPrefix = QStringLiteral("Peakmeter");
inline const QString kCartwallWaveformPrefix = QStringLiteral("Waveform");

inline TCartwallWindowOptions DefaultCartwallWindowOptions() {
  return {cwwoOpenAtStartup, cwwoRememberPosition, cwwoAlwaysShowButton};
}
inline TProgressBarOptions DefaultCartwallProgressBarOptions() {
  return {pboEnabled, pboRamp, pboSplit};
}
inline TPeakmeterOptions DefaultCartwallPeakmeterOptions() {
  return {pmoOverloadIndicator};
}
inline TWaveformOptions DefaultCartwallWaveformOptions() {
  return {woVisible, woCurrentPositionLine, woCurrentPositionColor, woCueData, woMouseNavigation};
}
