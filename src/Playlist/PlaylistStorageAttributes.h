#pragma once

#include "Classes/Objects/TAttribute.h"
#include "Classes/Objects/TInstanceObjectClass.h"

#include <QMetaType>

// The class attributes of playlist file formats. Only those a class declares itself count, except
// the exporter, which a class also finds on its ancestors.
inline constexpr std::string_view kSupportsExtensionAttribute = "SupportsExtension";
inline constexpr std::string_view kSupportsHourFilterAttribute = "SupportsHourFilter";
inline constexpr std::string_view kSupportsBlockFilterAttribute = "SupportsBlockFilter";
inline constexpr std::string_view kHasExporterAttribute = "HasExporter";

struct TExporterClass {
  const TInstanceObjectClass* Class = nullptr;
};
Q_DECLARE_METATYPE(TExporterClass)

// One file extension without the point; may be given several times, the first is the default.
inline TAttribute SupportsExtensionAttribute(const QString& iExtension) {
  return {kSupportsExtensionAttribute, iExtension, {}};
}
// The importer picks one hour (or one block of an hour) out of a file itself.
inline TAttribute SupportsHourFilterAttribute() {
  return {kSupportsHourFilterAttribute, {}, {}};
}
inline TAttribute SupportsBlockFilterAttribute() {
  return {kSupportsBlockFilterAttribute, {}, {}};
}
// The exporter that writes the importer's own format.
inline TAttribute HasExporterAttribute(const TInstanceObjectClass& iExporter) {
  return {kHasExporterAttribute, QVariant::fromValue(TExporterClass{&iExporter}), {}};
}
