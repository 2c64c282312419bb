#pragma once

#include <QString>

// The names of the objects of a designed layout, which are its section names in category
// "layout" (compared exactly, letter case included).
inline const QString kLayoutCategory = QStringLiteral("layout");
inline const QString kLayoutProgressBar = QStringLiteral("ProgressBar");
inline const QString kLayoutBrowser = QStringLiteral("Browser");
inline const QString kLayoutToolbar = QStringLiteral("Toolbar");
inline const QString kLayoutCartwall = QStringLiteral("Cartwall");

// "ScreenObject%d": the tool window's section number in "screenobjects".
inline QString LayoutScreenObjectName(int iSection) {
  return QStringLiteral("ScreenObject%1").arg(iSection);
}
// "Playlist" and the playlist's number, from 0.
inline QString LayoutPlaylistName(int iPlaylist) {
  return QStringLiteral("Playlist%1").arg(iPlaylist);
}
// "Player%d_%d": player j of playlist i, both from 0.
inline QString LayoutPlayerName(int iPlaylist, int iPlayer) {
  return QStringLiteral("Player%1_%2").arg(iPlaylist).arg(iPlayer);
}

// The keys of an object's section.
inline const QString kLayoutLeft = QStringLiteral("Left");
inline const QString kLayoutTop = QStringLiteral("Top");
inline const QString kLayoutWidth = QStringLiteral("Width");
inline const QString kLayoutHeight = QStringLiteral("Height");
inline const QString kLayoutZOrder = QStringLiteral("ZOrder");
inline const QString kLayoutDetached = QStringLiteral("Detached");

// Bounds of an object without a section: n objects placed before it cascade it by this much.
inline constexpr int kLayoutCascadeStep = 20;
inline constexpr int kLayoutDefaultWidth = 200;
inline constexpr int kLayoutDefaultHeight = 100;
