/*
 * Passes the action's file name, with its template codes expanded for the time offset, to
 * RunScriptFile.
 */
#include "modules/Scripting/TRunScriptAction.h"

#include "Classes/Instance/InstanceTools.h"
#include "Classes/Tools/FileFilters.h"

const TInstanceObjectClass& TRunScriptAction::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TRunScriptAction, TBaseFileAction>(
      QStringLiteral("TRunScriptAction"),
      {ClassIDAttribute(QStringLiteral("RunScript")), ClassCategoryAttribute(QStringLiteral("Miscellaneous")),
       ClassDescriptionAttribute(QStringLiteral("Run script"))});
  return info;
}

QString TRunScriptAction::GetFilter() {
  return GetScriptFileFilter();
}

void TRunScriptAction::DoExecute(int, int iTimeOffset) {
  // Expanded at each execution, so one action can run different files at different time offsets.
  // The first parameter plays no part.
  RunScriptFile(Instance(), ExpandTemplate(fFilename, iTimeOffset, false), {});
}
