/*
 * Builds the marker's class record on first use, with an empty attribute list.
 */
#include "Playlist/TEOFWarningCueDataItem.h"

const TInstanceObjectClass& TEOFWarningCueDataItem::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TEOFWarningCueDataItem, TBaseCueDataItem>(
      QStringLiteral("TEOFWarningCueDataItem"), {});
  return info;
}
