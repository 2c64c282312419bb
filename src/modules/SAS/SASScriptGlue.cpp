/*
 * Converts between the remote's QStringList and the IStrings that scripts work with, building a
 * new list at each read, so that edits to the other sources reach the remote only when the list is
 * assigned back.
 */
#include "modules/SAS/SASScriptGlue.h"

#include "modules/SAS/ISASRemote.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QStringList>

namespace {

Ref<IStrings> StringsOf(const QStringList& iLines) {
  const Ref<TStringsAdapter> strings = MakeRef<TStringsAdapter>();
  for (const QString& line : iLines) strings->Add(line);
  return strings;
}

}  // namespace

Ref<IStrings> ScriptSASGetOtherSources(ISASRemote& iSelf) {
  return StringsOf(iSelf.GetOtherSources());
}

void ScriptSASSetOtherSources(ISASRemote& iSelf, const Ref<IStrings>& iValue) {
  QStringList lines;
  // A null list counts as an empty one and clears the other sources.
  if (iValue)
    for (int i = 0; i < iValue->GetCount(); ++i) lines.append(iValue->GetItem(i));
  iSelf.SetOtherSources(lines);
}

Ref<IStrings> ScriptSASGetAllSources(ISASRemote& iSelf) {
  return StringsOf(iSelf.GetAllSources());
}
