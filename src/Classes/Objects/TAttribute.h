#pragma once

#include "Classes/Base/ColorText.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <string_view>
#include <vector>


// A metadata record declared with a class (or an enumeration or field): a kind and one or two
// values. The class metadata below is read through TInstanceObjectClass; other kinds (persistence,
// modules, forms) are declared with the code that reads them, on the same shape.
struct TAttribute {
  std::string_view Kind;
  QVariant Value1;
  QVariant Value2;
};
using TAttributeList = std::vector<TAttribute>;

inline constexpr std::string_view kClassIDAttribute = "ClassID";
inline constexpr std::string_view kOtherClassIDAttribute = "OtherClassID";
inline constexpr std::string_view kClassDescriptionAttribute = "ClassDescription";
inline constexpr std::string_view kClassCategoryAttribute = "ClassCategory";
inline constexpr std::string_view kClassPriorityAttribute = "ClassPriority";
inline constexpr std::string_view kClassColorAttribute = "ClassColor";
inline constexpr std::string_view kClassTypeDescriptionAttribute = "ClassTypeDescription";

// The name under which the class is stored in files and created by the factory.
inline TAttribute ClassIDAttribute(const QString& iID) { return {kClassIDAttribute, iID, {}}; }
// A further class ID the class answers to; may be given several times.
inline TAttribute OtherClassIDAttribute(const QString& iID) { return {kOtherClassIDAttribute, iID, {}}; }
// User-visible name of the class (English; translated when read).
inline TAttribute ClassDescriptionAttribute(const QString& iText) { return {kClassDescriptionAttribute, iText, {}}; }
// User-visible category (English; translated when read).
inline TAttribute ClassCategoryAttribute(const QString& iText) { return {kClassCategoryAttribute, iText, {}}; }
inline TAttribute ClassPriorityAttribute(int iPriority) { return {kClassPriorityAttribute, iPriority, {}}; }
inline TAttribute ClassColorAttribute(TColor iColor) { return {kClassColorAttribute, iColor, {}}; }
// The kind of object ("Playlist item"); inherited by subclasses that declare none.
inline TAttribute ClassTypeDescriptionAttribute(const QString& iText) {
  return {kClassTypeDescriptionAttribute, iText, {}};
}
