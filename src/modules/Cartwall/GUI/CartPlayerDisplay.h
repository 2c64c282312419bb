#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QImage>
#include <QString>

class ICartPlayerControl;
class IInstanceData;
class IPlaylistItem;

// How a cart window divides its height among its number, title and time areas and the progress
// bar: every text area is as high as its font plus 8 pixels, the number and time areas at least a
// quarter of what the bar leaves.
struct TCartPlayerLayout {
  static constexpr int kProgressBarHeight = 12;
  bool ProgressBarVisible = false;
  // 0 without numbering.
  int IndexHeight = 0;
  int TimeHeight = 0;
};
// Pixel heights of the index, title and time fonts.
TCartPlayerLayout CartPlayerLayout(int iFormHeight, int iIndexFontHeight, int iTitleFontHeight, int iTimeFontHeight,
                                   bool iProgressBarEnabled, bool iNumbered);

// The formats of a cart's time text, read at the window's creation.
struct TCartTimeFormats {
  QString Remain;
  QString Ramp;
  QString RampPrefix;
  QString RampSeparator;
};

// What a cart's time area shows: "LOADING", "ERROR" or "FADE" by the player's state; nothing for an
// item that is not cueable or while the player has no source control; else the ramp countdown
// (with coShowRamp, while playing or with coShowRampWhenIdle) or the remaining time, preceded by
// "TRIGGER " (the cart has triggers), "NEXT " (it is the page's next in sequence) and "LOOP " (it
// loops).
QString CartTimeText(ICartPlayerControl& iPlayer, TCartwallOptions iOptions, bool iNextInSequence,
                     const TCartTimeFormats& iFormats);

// The cart's icon at iHeight pixels, or a null image: the item's inline icon data, else its icon file
// (relative names in the instance's icon folder). PNG data, named so in any letter case, keeps its
// transparency; other pictures are read by their extension onto an opaque image. Anything that
// cannot be read gives no icon. Takes the item's read lock.
QImage LoadCartIcon(const Ref<IInstanceData>& iInstance, const Ref<IPlaylistItem>& iItem, int iHeight);
