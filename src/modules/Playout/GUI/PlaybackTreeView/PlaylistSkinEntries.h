#pragma once

#include "Classes/Base/ColorText.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Formats/TrevalonGUITypes.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QRegularExpression>
#include <QString>

#include <utility>
#include <vector>

class IPlaylistItem;

// The conditions a skin entry of a playlist view may set on the rows it applies to.
#define TREVALON_TSkinCriterion(V) V(scAlternate) V(scPlayerState) V(scItemType) V(scItemCategory) V(scFontCategory) V(scLevel)
TREVALON_ENUM(TSkinCriterion, "sc", TREVALON_TSkinCriterion)
using TSkinCriteria = TEnumSet<TSkinCriterion>;

// What a row offers the conditions.
struct TSkinRow {
  bool Alternate = false;
  TPlayerState PlayerState = psEmpty;
  TPlaylistItemType ItemType = pitUnknown;
  TPlaylistItemCategory ItemCategory = picOther;
  TPlaylistFontCategory FontCategory = plfcTitle;
  int Level = 0;
};

// The conditions of one entry: the criteria of the mask must hold for a row.
struct TSkinCondition {
  TSkinCriteria Mask;
  TSkinRow Values;
};

// Reads the words of a key's prefix in their fixed order (Alternate, a player state, an item type,
// an item category, a font category; each at most once, the first word of a step that the rest
// starts with taken); false when something is left over.
bool ParseSkinCriteria(const QString& iPrefix, TSkinCondition& oCondition);
bool SkinEntryMatches(const TSkinCondition& iCondition, const TSkinRow& iRow);

// The kind of an item as skin conditions name it (picOther for none).
TPlaylistItemCategory GetItemCategory(const Ref<IPlaylistItem>& iItem);

// The name=value lines of a skin's sections, in order.
using TSkinLines = std::vector<std::pair<QString, QString>>;

// An ordered list of conditional values of one skin setting (ID such as "RowColor"): the keys
// prefix + ID + level ("AlternatePlayingRowColor", "RowColor1"), and "Default" + ID for the value
// of rows no entry matches. The last matching entry wins.
template <class T>
class TSkinEntryList {
public:
  using TParser = bool (*)(const QString& iText, T& oValue);

  TSkinEntryList(const QString& iID, T iDefaultValue, TParser iParser)
      : fID(iID), fDefaultValue(std::move(iDefaultValue)), fParser(iParser),
        fKey(QStringLiteral("^(\\S*)") + iID + QStringLiteral("(\\d*)$")) {}

  const QString& ID() const { return fID; }
  const T& DefaultValue() const { return fDefaultValue; }
  int Count() const { return static_cast<int>(fEntries.size()); }

  // Replaces the entries by those of the lines; lines whose key or value does not parse are
  // skipped, and "Default" + ID is taken from its first line.
  void LoadSkin(const TSkinLines& iLines) {
    fEntries.clear();
    const QString defaultKey = QStringLiteral("Default") + fID;
    for (const auto& [name, value] : iLines) {
      if (name != defaultKey) continue;
      T parsed;
      if (!value.isEmpty() && fParser(value, parsed)) fDefaultValue = parsed;
      break;
    }
    for (const auto& [name, value] : iLines) {
      const QRegularExpressionMatch match = fKey.match(name);
      if (!match.hasMatch()) continue;
      TSkinCondition condition;
      if (!ParseSkinCriteria(match.captured(1), condition)) continue;
      bool isLevel = false;
      const int level = match.captured(2).toInt(&isLevel);
      if (isLevel) {
        condition.Mask.Include(scLevel);
        condition.Values.Level = level;
      }
      T parsed;
      if (fParser(value, parsed)) fEntries.emplace_back(condition, parsed);
    }
  }
  // The value of the last entry that matches the row; false, leaving oValue, when none does.
  bool GetValue(const TSkinRow& iRow, T& oValue) const {
    for (auto entry = fEntries.rbegin(); entry != fEntries.rend(); ++entry)
      if (SkinEntryMatches(entry->first, iRow)) {
        oValue = entry->second;
        return true;
      }
    return false;
  }

private:
  QString fID;
  T fDefaultValue;
  TParser fParser;
  QRegularExpression fKey;
  std::vector<std::pair<TSkinCondition, T>> fEntries;
};

bool ParseSkinString(const QString& iText, QString& oValue);
// A decimal integer.
bool ParseSkinInteger(const QString& iText, int& oValue);
// "#" and two hexadecimal digits each for red, green and blue.
bool ParseSkinColor(const QString& iText, TColor& oValue);
// The style bits as a number, else the letters B, I, U and S (upper case) the text holds.
bool ParseSkinFontStyle(const QString& iText, int& oValue);

class TStringSkinEntryList : public TSkinEntryList<QString> {
public:
  TStringSkinEntryList(const QString& iID, const QString& iDefault) : TSkinEntryList(iID, iDefault, ParseSkinString) {}
};
class TIntegerSkinEntryList : public TSkinEntryList<int> {
public:
  TIntegerSkinEntryList(const QString& iID, int iDefault) : TSkinEntryList(iID, iDefault, ParseSkinInteger) {}
};
class TColorSkinEntryList : public TSkinEntryList<TColor> {
public:
  TColorSkinEntryList(const QString& iID, TColor iDefault) : TSkinEntryList(iID, iDefault, ParseSkinColor) {}
};
class TFontStylesSkinEntryList : public TSkinEntryList<int> {
public:
  TFontStylesSkinEntryList(const QString& iID, int iDefault) : TSkinEntryList(iID, iDefault, ParseSkinFontStyle) {}
};
