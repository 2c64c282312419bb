/*
 * Lists the type descriptions of the user-interface enumerations, which FindEnumType searches
 * after the shared ones.
 */
#include "Classes/Formats/TrevalonGUITypes.h"

const std::vector<const TEnumTypeInfo*>& GUIEnumTypes() {
  // Built once, on the first call, and kept by hand in the order of the header. An enumeration
  // declared there but not entered here cannot be found by name.
  static const std::vector<const TEnumTypeInfo*> types = {
      &EnumTypeInfo<TMainFormOption>(),
      &EnumTypeInfo<TPlaylistGUIOption>(),
      &EnumTypeInfo<TControlBarOption>(),
      &EnumTypeInfo<TCartwallWindowOption>(),
      &EnumTypeInfo<TPlayerOption>(),
      &EnumTypeInfo<TPlayerButton>(),
      &EnumTypeInfo<TProgressBarOption>(),
      &EnumTypeInfo<TPlayerDisplayMode>(),
      &EnumTypeInfo<TPlayerFontCategory>(),
      &EnumTypeInfo<TPlaylistFontCategory>(),
      &EnumTypeInfo<TBrowserOption>(),
      &EnumTypeInfo<TBrowserImage>(),
      &EnumTypeInfo<TBrowserCommand>(),
      &EnumTypeInfo<TPlaylistContentCommand>(),
      &EnumTypeInfo<TInsertPosition>(),
      &EnumTypeInfo<TShowItemColors>(),
      &EnumTypeInfo<TWaveformOption>(),
      &EnumTypeInfo<TCueEditorOption>(),
      &EnumTypeInfo<TPeakmeterOption>(),
      &EnumTypeInfo<TToolWindowPosition>(),
  };
  return types;
}
