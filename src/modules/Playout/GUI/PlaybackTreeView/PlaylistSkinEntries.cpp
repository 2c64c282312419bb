/*
 * Decides which rows a playlist skin's entries apply to and converts the entries' texts into
 * values. A key's prefix is cut word by word into a condition, a mask of criteria plus the wanted
 * values, which is later compared with what a row offers. The value parsers share one signature so
 * that the entry list template can take any of them.
 */
#include "modules/Playout/GUI/PlaybackTreeView/PlaylistSkinEntries.h"

#include "Playlist/IContainerLikePlaylistItem.h"
#include "Playlist/IFilePlaylistItem.h"
#include "Playlist/IMultiTrackContainerPlaylistItem.h"
#include "Playlist/IPlaylistItemKinds.h"
#include "Playlist/IStreamPlaylistItems.h"

namespace {

// Takes the first value of the enumeration whose key the rest of the prefix starts with.
template <class E>
bool TakeWord(QString& ioRest, E& oValue) {
  const TEnumTypeInfo& type = EnumTypeInfo<E>();
  for (int i = 0; i < type.Count; ++i) {
    const QString key = EnumValueToKey(&type, i);
    // Keys are tried in the order of the enumeration, so where one key begins another, the one
    // declared earlier is taken.
    if (!ioRest.startsWith(key)) continue;
    ioRest.remove(0, key.size());
    oValue = static_cast<E>(i);
    return true;
  }
  return false;
}

}  // namespace

bool ParseSkinCriteria(const QString& iPrefix, TSkinCondition& oCondition) {
  QString rest = iPrefix;
  // Built in a local and handed over only once the whole prefix is used up; on false the caller's
  // condition is unchanged. An empty prefix succeeds with an empty mask.
  TSkinCondition condition;
  if (rest.startsWith(QLatin1String("Alternate"))) {
    rest.remove(0, 9);
    condition.Mask.Include(scAlternate);
    condition.Values.Alternate = true;
  }
  if (TakeWord(rest, condition.Values.PlayerState)) condition.Mask.Include(scPlayerState);
  if (TakeWord(rest, condition.Values.ItemType)) condition.Mask.Include(scItemType);
  if (TakeWord(rest, condition.Values.ItemCategory)) condition.Mask.Include(scItemCategory);
  if (TakeWord(rest, condition.Values.FontCategory)) condition.Mask.Include(scFontCategory);
  if (!rest.isEmpty()) return false;
  oCondition = condition;
  return true;
}

bool SkinEntryMatches(const TSkinCondition& iCondition, const TSkinRow& iRow) {
  const TSkinCriteria mask = iCondition.Mask;
  const TSkinRow& wanted = iCondition.Values;
  // A criterion outside the mask is ignored, so an empty mask matches every row. Alternate can
  // only be demanded, never excluded: an entry without it applies to alternate and other rows
  // alike.
  return (!mask.Contains(scAlternate) || iRow.Alternate) &&
         (!mask.Contains(scPlayerState) || iRow.PlayerState == wanted.PlayerState) &&
         (!mask.Contains(scItemType) || iRow.ItemType == wanted.ItemType) &&
         (!mask.Contains(scItemCategory) || iRow.ItemCategory == wanted.ItemCategory) &&
         (!mask.Contains(scFontCategory) || iRow.FontCategory == wanted.FontCategory) &&
         (!mask.Contains(scLevel) || iRow.Level == wanted.Level);
}

bool ParseSkinString(const QString& iText, QString& oValue) {
  oValue = iText;
  return true;
}

bool ParseSkinInteger(const QString& iText, int& oValue) {
  bool ok = false;
  const int value = iText.trimmed().toInt(&ok);
  // A text that is no number leaves oValue as it was.
  if (ok) oValue = value;
  return ok;
}

bool ParseSkinColor(const QString& iText, TColor& oValue) {
  return iText.startsWith(u'#') && TryHTMLColorToColor(iText, oValue);
}

bool ParseSkinFontStyle(const QString& iText, int& oValue) {
  bool isNumber = false;
  // A number is tried first, so "3" and "BI" both give 3 (1 for B plus 2 for I). This parser never
  // fails: a text with none of the letters gives 0, the plain style.
  const int bits = iText.trimmed().toInt(&isNumber);
  if (isNumber) {
    oValue = bits;
    return true;
  }
  oValue = (iText.contains(u'B') ? 1 : 0) | (iText.contains(u'I') ? 2 : 0) | (iText.contains(u'U') ? 4 : 0) |
           (iText.contains(u'S') ? 8 : 0);
  return true;
}
// The first interface an item supports decides, so the order of the tests matters for an item that
// supports several.
TPlaylistItemCategory GetItemCategory(const Ref<IPlaylistItem>& iItem) {
  if (!iItem) return picOther;
  if (Supports<IFilePlaylistItem>(iItem)) return picFile;
  if (Supports<IStreamPlaylistItem>(iItem)) return picStream;
  if (Supports<IBreakPlaylistItem>(iItem)) return picBreak;
  if (Supports<ICommandPlaylistItem>(iItem)) return picCommand;
  if (Supports<IContainerLikePlaylistItem>(iItem) || Supports<IMultiTrackContainerPlaylistItem>(iItem))
    return picContainer;
  if (Supports<IDummyPlaylistItem>(iItem)) return picDummy;
  return picOther;
}

