#pragma once

#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TEnumSet.h"

#include <QString>

#include <array>
#include <cstddef>
#include <vector>

// The two station types of a configured scheduling server. The Default station schedules and is
// queried and reconciled; the Master station, when its identifier is set, receives song creations
// and updates.
#define TREVALON_TNexusStationType(V) \
  V(nstDefault, "Default/Child")      \
  V(nstMaster, "Master/Parent")
TREVALON_ENUM(TNexusStationType, "nst", TREVALON_TNexusStationType)
inline constexpr std::size_t kNexusStationTypeCount = 2;

// The item properties that have a fixed place in the field mapping (keys are the names without
// "nff"; the keys name the configuration values and must not change).
#define TREVALON_TNexusFixedField(V)    \
  V(nffArtist, "Artist")                \
  V(nffArtistKeywords, "Artist Keywords") \
  V(nffTitle, "Title")                  \
  V(nffTitleKeywords, "Title Keywords") \
  V(nffDuration, "Duration")            \
  V(nffFilename, "Filename")            \
  V(nffComment, "Comment")              \
  V(nffEndType, "End Type")             \
  V(nffItemType, "Item Type")           \
  V(nffMetadata, "XML Metadata")        \
  V(nffIconFilename, "Icon Filename")   \
  V(nffID, "ID")                        \
  V(nffCategory, "Category")            \
  V(nffNonMusic, "NonMusic")            \
  V(nffRegionalized, "Regionalized")    \
  V(nffRamp1Seconds, "Ramp 1 (seconds)") \
  V(nffRamp2Seconds, "Ramp 2 (seconds)") \
  V(nffRamp3Seconds, "Ramp 3 (seconds)") \
  V(nffRamp1MMSS, "Ramp 1 (mm:ss)")     \
  V(nffRamp2MMSS, "Ramp 2 (mm:ss)")     \
  V(nffRamp3MMSS, "Ramp 3 (mm:ss)")     \
  V(nffColorKey, "Color Key")
TREVALON_ENUM(TNexusFixedField, "nff", TREVALON_TNexusFixedField)
inline constexpr std::size_t kNexusFixedFieldCount = 22;

using TNexusFixedFields = TEnumSet<TNexusFixedField>;

// A server field identifier per fixed field; 0 means not mapped (neither requested nor written,
// read as empty).
using TNexusFixedFieldIDs = std::array<int, kNexusFixedFieldCount>;
// The field identifiers of a fresh station configuration, the same for both station types.
inline constexpr TNexusFixedFieldIDs kNexusDefaultFixedFieldIDs = {
    102, 104, 103, 105, 12, 0, 144, 111, 0, 0, 0, 101, 3, 10, 0, 0, 0, 0, 0, 0, 0, 3};

// An item attribute of the system and the server field that holds it.
struct TNexusAttributeField {
  QString Name;
  int Field = 0;
  bool operator==(const TNexusAttributeField&) const = default;
};

// What one station type addresses: the server's station (database) identifier, empty when not
// configured, and the field mapping.
struct TNexusStationConfig {
  QString ID;
  TNexusFixedFieldIDs FixedFields = kNexusDefaultFixedFieldIDs;
  std::vector<TNexusAttributeField> AttributeFields;
  bool operator==(const TNexusStationConfig&) const = default;

  int FieldID(TNexusFixedField iField) const { return FixedFields[static_cast<std::size_t>(iField)]; }
};
