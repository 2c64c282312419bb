#pragma once

#include "Classes/Formats/IConfigValues.h"
#include "Classes/Formats/TEnum.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>

class IPersistentArray;

// Run-time set routines on an enumeration given by its metadata; sets are bit masks of ordinals
// 0..31. A null iType raises EEnumError "Is not an enumeration".
std::uint32_t EnumAllBits(const TEnumTypeInfo* iType);
// The list form: "All", "-" or the comma text of the members' keys; reading takes "All" and "-"
// exactly as written and ignores keys that name no value.
QString EnumSetToText(const TEnumTypeInfo* iType, std::uint32_t iSet);
std::uint32_t TextToEnumSet(const TEnumTypeInfo* iType, const QString& iText);
// The plain form: "All", "-" or the keys joined by ","; empty text reads as the default.
QString EnumSetToString(const TEnumTypeInfo* iType, std::uint32_t iSet);
std::uint32_t EnumSetFromString(const TEnumTypeInfo* iType, const QString& iText,
                                std::uint32_t iDefault);
// One on/off value per member of iFilter under iPrefix + key + iPostfix.
void WriteEnumSetValues(const TEnumTypeInfo* iType, IConfigValues& iValues, std::uint32_t iSet,
                        std::uint32_t iFilter, const QString& iPrefix = {},
                        const QString& iPostfix = {});
// Members of iFilter whose on/off value is on (absent keys: whether they are in iDefault).
std::uint32_t ReadEnumSetValues(const TEnumTypeInfo* iType, IConfigValues& iValues,
                                std::uint32_t iDefault, std::uint32_t iFilter,
                                const QString& iPrefix = {}, const QString& iPostfix = {});
// The keys of the members of iSet and iFilter, as JSON strings in ordinal order.
Ref<IPersistentArray> EnumSetToPersistentArray(const TEnumTypeInfo* iType, std::uint32_t iSet,
                                               std::uint32_t iFilter);
// Every string naming a value of iFilter (ignoring case) is a member; all else is ignored.
std::uint32_t EnumSetFromPersistentArray(const TEnumTypeInfo* iType,
                                         const Ref<IPersistentArray>& iArray,
                                         std::uint32_t iFilter);
// The captions of the values of iFilter in ordinal order.
QStringList EnumCaptions(const TEnumTypeInfo* iType, std::uint32_t iFilter);

// A set of values of the enumeration E (at most 32 values), with the stored forms of sets.
template <class E>
class TEnumSet {
public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> iValues) {
    for (E value : iValues) fBits |= Bit(value);
  }
  static constexpr TEnumSet FromBits(std::uint32_t iBits) {
    TEnumSet result;
    result.fBits = iBits;
    return result;
  }
  constexpr std::uint32_t Bits() const { return fBits; }

  constexpr bool Contains(E iValue) const { return (fBits & Bit(iValue)) != 0; }
  constexpr bool IsEmpty() const { return fBits == 0; }
  constexpr void Include(E iValue) { fBits |= Bit(iValue); }
  constexpr void Exclude(E iValue) { fBits &= ~Bit(iValue); }
  constexpr bool operator==(const TEnumSet&) const = default;
  // Union, difference and intersection, as the model writes them.
  constexpr TEnumSet operator+(TEnumSet iOther) const { return FromBits(fBits | iOther.fBits); }
  constexpr TEnumSet operator-(TEnumSet iOther) const { return FromBits(fBits & ~iOther.fBits); }
  constexpr TEnumSet operator*(TEnumSet iOther) const { return FromBits(fBits & iOther.fBits); }
  TEnumSet& operator+=(TEnumSet iOther) { return *this = *this + iOther; }
  TEnumSet& operator-=(TEnumSet iOther) { return *this = *this - iOther; }

  static TEnumSet AllValues() { return FromBits(EnumAllBits(Type())); }
  static constexpr TEnumSet NoValues() { return {}; }

  static Ref<IStrings> KeysToIStrings() { return EnumKeysToIStrings(Type()); }
  static QStringList Captions(TEnumSet iFilter = AllValues()) {
    return EnumCaptions(Type(), iFilter.fBits);
  }
  // The list form of persistent fields ("All", "-", comma text).
  static QString ToText(TEnumSet iSet) { return EnumSetToText(Type(), iSet.fBits); }
  static TEnumSet FromText(const QString& iText) { return FromBits(TextToEnumSet(Type(), iText)); }
  static QString ToString(TEnumSet iSet) { return EnumSetToString(Type(), iSet.fBits); }
  static TEnumSet FromString(const QString& iText, TEnumSet iDefault) {
    return FromBits(EnumSetFromString(Type(), iText, iDefault.fBits));
  }
  static void ToConfigValues(IConfigValues& iValues, TEnumSet iSet, TEnumSet iFilter = AllValues(),
                             const QString& iPrefix = {}, const QString& iPostfix = {}) {
    WriteEnumSetValues(Type(), iValues, iSet.fBits, iFilter.fBits, iPrefix, iPostfix);
  }
  static TEnumSet FromConfigValues(IConfigValues& iValues, TEnumSet iDefault,
                                   TEnumSet iFilter = AllValues(), const QString& iPrefix = {},
                                   const QString& iPostfix = {}) {
    return FromBits(
        ReadEnumSetValues(Type(), iValues, iDefault.fBits, iFilter.fBits, iPrefix, iPostfix));
  }
  // The same on/off values through one section of a configuration (an IConfiguration, which lives
  // above this library): writing appends them to the section, reading takes its values.
  template <class TConfiguration>
  static void ToConfig(TConfiguration& iConfig, const QString& iCategory, const QString& iSection,
                       TEnumSet iSet, const QString& iPrefix = {}, const QString& iPostfix = {},
                       TEnumSet iFilter = AllValues()) {
    const Ref<IConfigValues> values = CreateConfigValues();
    ToConfigValues(*values, iSet, iFilter, iPrefix, iPostfix);
    iConfig.AppendSectionValues(iCategory, iSection, values->AsStrings());
  }
  template <class TConfiguration>
  static TEnumSet FromConfig(TConfiguration& iConfig, const QString& iCategory, const QString& iSection,
                             TEnumSet iDefault, const QString& iPrefix = {}, const QString& iPostfix = {},
                             TEnumSet iFilter = AllValues()) {
    return FromConfigValues(*iConfig.ReadSectionValues(iCategory, iSection), iDefault, iFilter, iPrefix,
                            iPostfix);
  }
  static Ref<IPersistentArray> ToPersistentArray(TEnumSet iSet, TEnumSet iFilter = AllValues()) {
    return EnumSetToPersistentArray(Type(), iSet.fBits, iFilter.fBits);
  }
  static TEnumSet FromPersistentArray(const Ref<IPersistentArray>& iArray,
                                      TEnumSet iFilter = AllValues()) {
    return FromBits(EnumSetFromPersistentArray(Type(), iArray, iFilter.fBits));
  }

private:
  static constexpr std::uint32_t Bit(E iValue) {
    return std::uint32_t{1} << static_cast<unsigned>(iValue);
  }
  static const TEnumTypeInfo* Type() {
    static_assert(std::size(TEnumTraits<E>::kNames) <= 32, "A set holds at most 32 values");
    return &EnumTypeInfo<E>();
  }

  std::uint32_t fBits = 0;
};
