#pragma once

#include "Classes/Base/Ref.h"

#include <QString>

#include <cstddef>
#include <iterator>

class IStrings;

// What the program knows of an enumeration at run time: its name, the lower-case prefix of its
// value names (empty when it has none) and per value, in ordinal order, the value's name and its
// English caption and description (empty when the type has none; translated when read).
struct TEnumTypeInfo {
  const char* Name;
  const char* Prefix;
  int Count;
  const char* const* Names;
  const char* const* Captions;
  const char* const* Descriptions;
};

// Specialised for every enumeration of the model by TREVALON_ENUM or TREVALON_ENUM_INFO.
template <class E>
struct TEnumTraits;

// Declares an enumeration with its values, captions and prefix in one place. VALUES is a macro
// taking a macro V and applying it to every value in ordinal order: V(name) or V(name, "Caption").
//   #define TREVALON_TLogCategory(V) V(lcInfo, "Information") V(lcError, "Error")
//   TREVALON_ENUM(TLogCategory, "lc", TREVALON_TLogCategory)
#define TREVALON_ENUM(Type, Prefix, VALUES)    \
  enum Type : int { VALUES(TREVALON_ENUM_VALUE_) }; \
  TREVALON_ENUM_INFO(Type, Prefix, VALUES)

// The metadata of an enumeration declared elsewhere; the values must be its ordinals in order.
#define TREVALON_ENUM_INFO(Type, Prefix, VALUES)                                               \
  template <>                                                                                  \
  struct TEnumTraits<Type> {                                                                   \
    static constexpr Type kValues[] = {VALUES(TREVALON_ENUM_VALUE_)};                          \
    static constexpr const char* kNames[] = {VALUES(TREVALON_ENUM_NAME_)};                     \
    static constexpr const char* kCaptions[] = {VALUES(TREVALON_ENUM_CAPTION_)};               \
    static_assert(EnumValuesAreOrdinals(kValues), #Type " must list its values in order");    \
    static constexpr TEnumTypeInfo Info{#Type, Prefix, static_cast<int>(std::size(kNames)),   \
                                        kNames, kCaptions, TEnumDescriptions<Type>::kTexts};   \
  };

// Longer texts per value, in ordinal order, for the types that have them; declare before the
// type's TREVALON_ENUM_INFO:  TREVALON_ENUM_DESCRIPTIONS(TMyType, "First text", "Second text")
template <class E>
struct TEnumDescriptions {
  static constexpr const char* const* kTexts = nullptr;
};
#define TREVALON_ENUM_DESCRIPTIONS(Type, ...)                           \
  template <>                                                           \
  struct TEnumDescriptions<Type> {                                      \
    static constexpr const char* kTextArray[] = {__VA_ARGS__};          \
    static constexpr const char* const* kTexts = kTextArray;            \
  };

#define TREVALON_ENUM_VALUE_(name, ...) name,
#define TREVALON_ENUM_NAME_(name, ...) #name,
// A value without caption gets "" (string-literal concatenation with the caption when given).
#define TREVALON_ENUM_CAPTION_(name, ...) "" __VA_ARGS__,

template <class E, std::size_t N>
constexpr bool EnumValuesAreOrdinals(const E (&iValues)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (static_cast<std::size_t>(iValues[i]) != i) return false;
  return true;
}

template <class E>
const TEnumTypeInfo& EnumTypeInfo() {
  return TEnumTraits<E>::Info;
}

// Run-time routines on an enumeration given by its metadata; a null iType raises EEnumError
// "Is not an enumeration". Keys are the value names without the prefix.
QString EnumValueToKey(const TEnumTypeInfo* iType, int iOrdinal);
// False for an empty key; otherwise the prefix and key are looked up ignoring letter case.
bool TryEnumKeyToValue(const TEnumTypeInfo* iType, const QString& iKey, int& oOrdinal);
// The translated caption; the key when the value has none.
QString EnumValueToCaption(const TEnumTypeInfo* iType, int iOrdinal);
// The translated description; the caption when the value has none.
QString EnumValueToDescription(const TEnumTypeInfo* iType, int iOrdinal);
Ref<IStrings> EnumKeysToIStrings(const TEnumTypeInfo* iType);

// The generic enumeration routines for one enumeration type.
template <class E>
struct TEnum {
  static const TEnumTypeInfo& Info() { return EnumTypeInfo<E>(); }
  static QString GetPrefix() { return QString::fromLatin1(Info().Prefix); }
  static int Count() { return Info().Count; }
  static QString ToKey(E iValue) { return EnumValueToKey(&Info(), ToOrd(iValue)); }
  static int ToOrd(E iValue) { return static_cast<int>(iValue); }
  static E FromOrd(int iOrdinal) { return static_cast<E>(iOrdinal); }
  static QString ToCaption(E iValue) { return EnumValueToCaption(&Info(), ToOrd(iValue)); }
  static QString ToDescription(E iValue) { return EnumValueToDescription(&Info(), ToOrd(iValue)); }
  static bool TryFromKey(const QString& iKey, E& oValue) {
    int ordinal = 0;
    if (!TryEnumKeyToValue(&Info(), iKey, ordinal)) return false;
    oValue = FromOrd(ordinal);
    return true;
  }
  static E FromKey(const QString& iKey, E iDefault) {
    E value = iDefault;
    return TryFromKey(iKey, value) ? value : iDefault;
  }
  static Ref<IStrings> KeysToIStrings() { return EnumKeysToIStrings(&Info()); }
};
