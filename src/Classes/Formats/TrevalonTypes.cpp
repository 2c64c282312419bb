/*
 * Supplies the command words, marker colours and type lookups behind the shared enumerations. A
 * cue marker is mapped to a group number and that number to a colour, while player and cart
 * commands index word tables by their ordinal, so tables and enumerations must keep the same
 * order. FindEnumType searches the shared list and then the user-interface list by type name. The
 * tables are constants and the lists build themselves on first use, so no call has to precede
 * another.
 */
#include "Classes/Formats/TrevalonTypes.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/TrevalonGUITypes.h"

#include <array>

namespace {

// The position is the group number that GetCuePositionGroup returns: ptRamp2 gives group 1 and so
// yellow, ptAnchor gives 8, the last entry. A tenth group without an entry here would come out
// black.
constexpr std::array<TColor, 9> kCuePositionGroupColors = {
    RGBToColor(0, 255, 0),      // lime
    RGBToColor(255, 255, 0),    // yellow
    RGBToColor(255, 0, 255),    // fuchsia
    RGBToColor(255, 165, 0),    // orange
    RGBToColor(128, 128, 0),    // olive
    RGBToColor(192, 220, 192),  // money green
    RGBToColor(166, 202, 240),  // sky blue
    RGBToColor(255, 0, 0),      // red
    RGBToColor(255, 128, 64),   // orange-red
};

// Indexed by ordinal: pcStartPause is 5 and gives START/PAUSE. The first entry just keeps the
// places aligned, because GetPlayerCommandName answers pcNone before it reads the table.
constexpr std::array<const char*, 15> kPlayerCommandNames = {
    "",           "START",       "PAUSE",      "STOP",         "FADEOUT",
    "START/PAUSE", "PAUSE/STOP", "START/PAUSE/STOP", "START/STOP", "START/FADEOUT",
    "PFL ON",     "PFL OFF",     "PFL ON/OFF", "RESET",        "CLOSE"};

// Agrees with the player table for ordinals 1 to 9 and then parts from it: 10 is PFL ON for a
// player but RESET for a cart.
constexpr std::array<const char*, 15> kCartwallItemCommandNames = {
    "CLICK",   "START",   "PAUSE", "STOP",   "FADEOUT",  "START/PAUSE", "PAUSE/STOP",
    "START/PAUSE/STOP", "START/STOP", "START/FADEOUT", "RESET", "CLOSE", "SELECT",
    "DESELECT", "SELECT/DESELECT"};

// Stops the build when a command and its word are not added together. Only the counts are
// compared, so two swapped words would still compile.
static_assert(kPlayerCommandNames.size() == std::size(TEnumTraits<TPlayerCommand>::kNames));
static_assert(kCartwallItemCommandNames.size() ==
              std::size(TEnumTraits<TCartwallItemCommand>::kNames));

}  // namespace

int GetCuePositionGroup(TCuePositionType iType) {
  // Without a default label, a compiler that warns about unhandled enumerators can point out a
  // marker type that has no group yet.
  switch (iType) {
    case ptCueIn:
      return 0;
    case ptRamp1:
    case ptRamp2:
    case ptRamp3:
      return 1;
    case ptHookIn:
    case ptHookFade:
    case ptHookOut:
      return 2;
    case ptLoopIn:
    case ptLoopOut:
      return 3;
    case ptOutro:
      return 4;
    case ptStartNext:
      return 5;
    case ptFadeIn:
    case ptFadeOut:
    case ptFadeEnd:
      return 6;
    case ptCueOut:
      return 7;
    case ptAnchor:
      return 8;
  }
  // Reached by a value that has no case above; it then shares group 0 with ptCueIn.
  return 0;
}

TColor GetCuePositionGroupColor(int iGroup) {
  // The range is tested before the cast, because a negative number would turn into a huge index.
  if (iGroup < 0 || iGroup >= static_cast<int>(kCuePositionGroupColors.size())) return clBlack;
  return kCuePositionGroupColors[static_cast<std::size_t>(iGroup)];
}

QString GetCuePositionCommandName(TCuePositionType iType) {
  // The key lacks the prefix, so ptStartNext gives "StartNext" and then "STARTNEXT". Renaming a
  // marker would therefore change its command too.
  return TEnum<TCuePositionType>::ToKey(iType).toUpper();
}

QString GetPlayerCommandName(TPlayerCommand iCommand) {
  if (iCommand == pcNone) return Translate("(none)");
  // at() throws std::out_of_range for a number beyond the table that was cast to the enumeration.
  return QString::fromLatin1(kPlayerCommandNames.at(static_cast<std::size_t>(iCommand)));
}

QString GetCartwallItemCommandName(TCartwallItemCommand iCommand) {
  return QString::fromLatin1(kCartwallItemCommandNames.at(static_cast<std::size_t>(iCommand)));
}

const std::vector<const TEnumTypeInfo*>& SharedEnumTypes() {
  // Must be extended by hand, in header order, whenever an enumeration is added there.
  static const std::vector<const TEnumTypeInfo*> types = {
      &EnumTypeInfo<TPlayerState>(),
      &EnumTypeInfo<TPlaybackState>(),
      &EnumTypeInfo<TPlaylistItemState>(),
      &EnumTypeInfo<TStartTimeType>(),
      &EnumTypeInfo<TCalculatedDurationType>(),
      &EnumTypeInfo<TPlaylistItemType>(),
      &EnumTypeInfo<TCuePositionType>(),
      &EnumTypeInfo<TPlaylistItemCapability>(),
      &EnumTypeInfo<TPlaylistItemOption>(),
      &EnumTypeInfo<TPlaylistItemFlag>(),
      &EnumTypeInfo<TPlaylistItemStatusFlag>(),
      &EnumTypeInfo<TDatabaseCapability>(),
      &EnumTypeInfo<TDatabaseState>(),
      &EnumTypeInfo<TEngineOption>(),
      &EnumTypeInfo<TPlayerCommand>(),
      &EnumTypeInfo<TCartwallItemCommand>(),
      &EnumTypeInfo<TPlayerControlOption>(),
      &EnumTypeInfo<TPlaybackControlOption>(),
      &EnumTypeInfo<TCartwallOption>(),
      &EnumTypeInfo<TLogCategory>(),
      &EnumTypeInfo<TTrevalonFeature>(),
      &EnumTypeInfo<TFileImportOption>(),
      &EnumTypeInfo<TFileImportTask>(),
      &EnumTypeInfo<TGlobalOption>(),
      &EnumTypeInfo<TRepositoryItem>(),
      &EnumTypeInfo<TPlaylistItemCategory>(),
      &EnumTypeInfo<TStandardActionList>(),
      &EnumTypeInfo<TPlayerType>(),
      &EnumTypeInfo<TFileManagementOption>(),
      &EnumTypeInfo<TAudioSourceOption>(),
      &EnumTypeInfo<TAudioSourceCapability>(),
      &EnumTypeInfo<TPlaybackDeviceCapability>(),
      &EnumTypeInfo<TSourceControlState>(),
      &EnumTypeInfo<TSourceControlOption>(),
      &EnumTypeInfo<TTiming>(),
      &EnumTypeInfo<TAutoFillMethod>(),
      &EnumTypeInfo<TDefaultDirectory>(),
      &EnumTypeInfo<TAbortRetryIgnore>(),
      &EnumTypeInfo<TProgressRateMode>(),
      &EnumTypeInfo<TSampleFormat>(),
      &EnumTypeInfo<TAudioDeviceType>(),
      &EnumTypeInfo<TDatabaseSearchField>(),
      &EnumTypeInfo<TAttributeKind>(),
      &EnumTypeInfo<TPlaylistSplitMode>(),
      &EnumTypeInfo<TPlaylistImportStyle>(),
      &EnumTypeInfo<TCartwallNumbering>(),
      &EnumTypeInfo<TCartwallOnAirMode>(),
      &EnumTypeInfo<TCartwallItemOption>(),
      &EnumTypeInfo<TCartwallTriggerCondition>(),
      &EnumTypeInfo<TCartwallTriggerAction>(),
      &EnumTypeInfo<TPlaylistContentStatusFlag>(),
      &EnumTypeInfo<TDataCondition>(),
      &EnumTypeInfo<TLogInterfaceOption>(),
      &EnumTypeInfo<TTranscodeCondition>(),
      &EnumTypeInfo<TActionOption>(),
      &EnumTypeInfo<TLoggingScopeOption>(),
      &EnumTypeInfo<TRESTServerMode>(),
      &EnumTypeInfo<TEncoderStereoMode>(),
      &EnumTypeInfo<TEncoderFileFormat>(),
      &EnumTypeInfo<TLevelType>(),
      &EnumTypeInfo<TSMTPEncryption>(),
      &EnumTypeInfo<TNewsContainerItemRole>(),
      &EnumTypeInfo<TMetadataPart>(),
      &EnumTypeInfo<TInstanceConfigPart>(),
  };
  return types;
}

const TEnumTypeInfo* FindEnumType(const QString& iName) {
  // Shared types are searched first. The comparison is case-sensitive and covers the whole name,
  // and the result points into the type information, so the caller must not delete it.
  for (const auto* list : {&SharedEnumTypes(), &GUIEnumTypes()})
    for (const TEnumTypeInfo* type : *list)
      if (iName == QLatin1String(type->Name)) return type;
  return nullptr;
}
