#pragma once

#include "modules/Nexus/NexusTypes.h"
#include "Classes/Base/Ref.h"
#include "Classes/Formats/IStrings.h"

#include <QString>

#include <array>

// One song as the scheduling server describes it: its identifier there, a value per fixed field
// and the configured attributes as name=value pairs (keyed by the attribute name).
struct TSong {
  QString SongID;
  std::array<QString, kNexusFixedFieldCount> FixedFieldValues;
  Ref<IStrings> AttributeValues;

  const QString& Value(TNexusFixedField iField) const { return FixedFieldValues[static_cast<std::size_t>(iField)]; }
  QString& Value(TNexusFixedField iField) { return FixedFieldValues[static_cast<std::size_t>(iField)]; }
};
