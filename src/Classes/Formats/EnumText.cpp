/*
 * Converts enumeration values to and from keys, captions and descriptions, and sets of them to and
 * from text, configuration values and JSON arrays. A set is a 32-bit mask in which bit i stands
 * for ordinal i, so members from ordinal 32 up have keys and captions but cannot be in a set. The
 * public functions check the type pointer before using it, then share two helpers that turn keys
 * into bits and bits into keys. Reading ignores unknown names instead of raising.
 */
#include "Classes/Base/FormatText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/StringsText.h"
#include "Classes/Formats/TEnumSet.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace {

const TEnumTypeInfo& CheckedEnumType(const TEnumTypeInfo* iType) {
  if (!iType) throw EEnumError(Translate("Is not an enumeration"));
  return *iType;
}

// The prefix is cut by its length without being compared, so "ptArray" with the prefix "pt" gives
// "Array". The ordinal is not checked here; callers must keep it within 0 to Count - 1.
QString EnumKeyAt(const TEnumTypeInfo& iType, int iOrdinal) {
  return QString::fromLatin1(iType.Names[iOrdinal]).mid(static_cast<qsizetype>(std::strlen(iType.Prefix)));
}

// The ordinal must be 0 to 31, since shifting a 32-bit value by 32 or more is undefined.
std::uint32_t EnumBit(int iOrdinal) { return std::uint32_t{1} << iOrdinal; }

int EnumSetWidth(const TEnumTypeInfo& iType) { return std::min(iType.Count, 32); }

// The members named by iKeys (ignoring case); names of no value are ignored.
std::uint32_t EnumBitsOfKeys(const TEnumTypeInfo& iType, const QStringList& iKeys) {
  std::uint32_t result = 0;
  for (const QString& key : iKeys) {
    int ordinal = 0;
    // A member past ordinal 31 can be found by name but has no bit, so it is dropped before the
    // shift.
    if (TryEnumKeyToValue(&iType, key, ordinal) && ordinal < 32) result |= EnumBit(ordinal);
  }
  return result;
}

QStringList EnumMemberKeys(const TEnumTypeInfo& iType, std::uint32_t iSet) {
  QStringList keys;
  for (int i = 0; i < EnumSetWidth(iType); ++i)
    if (iSet & EnumBit(i)) keys << EnumKeyAt(iType, i);
  return keys;
}

}  // namespace

QString EnumValueToKey(const TEnumTypeInfo* iType, int iOrdinal) {
  const auto& type = CheckedEnumType(iType);
  // Must come before the lookup, which indexes the name table directly.
  if (iOrdinal < 0 || iOrdinal >= type.Count)
    throw ERangeError(FormatText(Translate("Value %d is out of range of %s"), {iOrdinal, type.Name}));
  return EnumKeyAt(type, iOrdinal);
}

// Writes oOrdinal only on a match, so the caller's value survives a failed lookup. The first
// matching name wins.
bool TryEnumKeyToValue(const TEnumTypeInfo* iType, const QString& iKey, int& oOrdinal) {
  const auto& type = CheckedEnumType(iType);
  if (iKey.isEmpty()) return false;
  // The name is compared in its two parts, the prefix and the key, where they stand: loaders look
  // a key up for every row they read, and a lookup allocates nothing.
  const QLatin1StringView prefix(type.Prefix);
  for (int i = 0; i < type.Count; ++i) {
    const QLatin1StringView name(type.Names[i]);
    // The length test comes first because first() and sliced() need a name at least as long as the
    // prefix. With the prefix "pt", the key "null" is compared only with names of six characters,
    // such as "ptNull".
    if (name.size() == prefix.size() + iKey.size() &&
        name.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0 &&
        QStringView(iKey).compare(name.sliced(prefix.size()), Qt::CaseInsensitive) == 0) {
      oOrdinal = i;
      return true;
    }
  }
  return false;
}

QString EnumValueToCaption(const TEnumTypeInfo* iType, int iOrdinal) {
  // This call also checks the pointer and the range, so the caption table may be indexed
  // afterwards.
  const QString key = EnumValueToKey(iType, iOrdinal);
  const char* caption = iType->Captions[iOrdinal];
  // An empty caption falls back to the key, which is not translated.
  return *caption ? Translate(caption) : key;
}

QString EnumValueToDescription(const TEnumTypeInfo* iType, int iOrdinal) {
  const QString caption = EnumValueToCaption(iType, iOrdinal);
  // A type may have no description table at all; that reads as an empty description and gives the
  // caption.
  const char* description = iType->Descriptions ? iType->Descriptions[iOrdinal] : "";
  return *description ? Translate(description) : caption;
}

Ref<IStrings> EnumKeysToIStrings(const TEnumTypeInfo* iType) {
  const auto& type = CheckedEnumType(iType);
  Ref<IStrings> result = MakeRef<TStringsAdapter>();
  for (int i = 0; i < type.Count; ++i) result->Add(EnumKeyAt(type, i));
  return result;
}

std::uint32_t EnumAllBits(const TEnumTypeInfo* iType) {
  const int width = EnumSetWidth(CheckedEnumType(iType));
  // A full 32-bit set is handled apart because the shift would be undefined. Three members give 8
  // - 1 = 7.
  return width == 32 ? ~std::uint32_t{0} : EnumBit(width) - 1;
}

QString EnumSetToText(const TEnumTypeInfo* iType, std::uint32_t iSet) {
  const std::uint32_t all = EnumAllBits(iType);
  // Bits that belong to no member are removed first, otherwise a full set with stray bits would
  // not compare equal to all.
  iSet &= all;
  if (iSet == all) return QStringLiteral("All");
  if (iSet == 0) return QStringLiteral("-");
  return ToCommaText(EnumMemberKeys(*iType, iSet));
}

std::uint32_t TextToEnumSet(const TEnumTypeInfo* iType, const QString& iText) {
  const std::uint32_t all = EnumAllBits(iType);
  if (iText == QLatin1String("-")) return 0;
  // Both markers are matched exactly; "all" in lower case is looked up as a member name.
  if (iText == QLatin1String("All")) return all;
  return EnumBitsOfKeys(*iType, FromCommaText(iText));
}

QString EnumSetToString(const TEnumTypeInfo* iType, std::uint32_t iSet) {
  const std::uint32_t all = EnumAllBits(iType);
  iSet &= all;
  // Empty is tested before full here, the reverse of EnumSetToText. For a type without members
  // both masks are 0, so this gives "-" and the other "All".
  if (iSet == 0) return QStringLiteral("-");
  if (iSet == all) return QStringLiteral("All");
  return EnumMemberKeys(*iType, iSet).join(u',');
}

std::uint32_t EnumSetFromString(const TEnumTypeInfo* iType, const QString& iText,
                                std::uint32_t iDefault) {
  // White space after a comma belongs to the separator, so "A, B" and "A,B" read alike; a blank
  // before a comma stays in the key and prevents a match.
  static const QRegularExpression separator(QStringLiteral(",\\s*"));
  const std::uint32_t all = EnumAllBits(iType);
  // Only empty text gives the default; text made up of unknown names gives the empty set.
  if (iText.isEmpty()) return iDefault;
  if (iText == QLatin1String("All")) return all;
  if (iText == QLatin1String("-")) return 0;
  return EnumBitsOfKeys(*iType, iText.split(separator));
}

void WriteEnumSetValues(const TEnumTypeInfo* iType, IConfigValues& iValues, std::uint32_t iSet,
                        std::uint32_t iFilter, const QString& iPrefix, const QString& iPostfix) {
  const auto& type = CheckedEnumType(iType);
  // Members outside iFilter are not written, so whatever is stored under their keys stays.
  for (int i = 0; i < EnumSetWidth(type); ++i)
    if (iFilter & EnumBit(i))
      iValues.WriteOnOff(iPrefix + EnumKeyAt(type, i) + iPostfix, (iSet & EnumBit(i)) != 0);
}

std::uint32_t ReadEnumSetValues(const TEnumTypeInfo* iType, IConfigValues& iValues,
                                std::uint32_t iDefault, std::uint32_t iFilter,
                                const QString& iPrefix, const QString& iPostfix) {
  const auto& type = CheckedEnumType(iType);
  std::uint32_t result = 0;
  // Each member takes its own bit of iDefault when its key is absent. Members outside iFilter come
  // back cleared, even if iDefault has them.
  for (int i = 0; i < EnumSetWidth(type); ++i)
    if ((iFilter & EnumBit(i)) &&
        iValues.ReadOnOff(iPrefix + EnumKeyAt(type, i) + iPostfix, (iDefault & EnumBit(i)) != 0))
      result |= EnumBit(i);
  return result;
}

Ref<IPersistentArray> EnumSetToPersistentArray(const TEnumTypeInfo* iType, std::uint32_t iSet,
                                               std::uint32_t iFilter) {
  auto result = CreatePersistentArray();
  // A full set is written as all its keys and an empty one as an empty array, without the "All"
  // and "-" of the text forms.
  for (const QString& key : EnumMemberKeys(CheckedEnumType(iType), iSet & iFilter))
    result->AddString(key);
  return result;
}

std::uint32_t EnumSetFromPersistentArray(const TEnumTypeInfo* iType,
                                         const Ref<IPersistentArray>& iArray,
                                         std::uint32_t iFilter) {
  const auto& type = CheckedEnumType(iType);
  QStringList keys;
  for (int i = 0; i < iArray->GetCount(); ++i) {
    auto item = iArray->GetItem(i);
    // The kind is tested first because AsString raises for other kinds; items that are not strings
    // are skipped.
    if (item->GetType() == ptString) keys << item->AsString()->GetValue();
  }
  return EnumBitsOfKeys(type, keys) & iFilter;
}

QStringList EnumCaptions(const TEnumTypeInfo* iType, std::uint32_t iFilter) {
  const auto& type = CheckedEnumType(iType);
  QStringList captions;
  // Captions follow the order of the ordinals, so their positions match the bits only when iFilter
  // leaves no gaps.
  for (int i = 0; i < EnumSetWidth(type); ++i)
    if (iFilter & EnumBit(i)) captions << EnumValueToCaption(iType, i);
  return captions;
}
