/*
 * Supplies the commands page with its own tree view and leaves the rest to the object list page it
 * derives from. The page has no path of its own, so asking for one raises.
 */
#include "modules/MIDI/GUI/TEditMidiCommandsForm.h"

#include "modules/MIDI/GUI/TMidiCommandListTreeView.h"

#include "Classes/Base/Exception.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfigObjectList.h"

const TConfigPageFormClass& TEditMidiCommandsForm::FormClassInfo() {
  static const auto info =
      TConfigPageFormClass::Declare<TEditMidiCommandsForm, TConfigObjectListConfigPageForm>(
          QStringLiteral("TEditMidiCommandsForm"), {});
  return info;
}

QString TEditMidiCommandsForm::GetPath() {
  throw Exception(Translate("Invalid call"));
}

TEditMidiCommandsForm::TEditMidiCommandsForm(QWidget* iOwner, bool iRuntime,
                                             const Ref<IInstanceData>& iInstance)
    : TConfigObjectListConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}

// fTreeView belongs to the base class; storing the MIDI view there is what gives the page its MIDI
// columns.
void TEditMidiCommandsForm::CreateTreeView() {
  fTreeView = new TMidiCommandListTreeView(this, Runtime(), Instance());
}
