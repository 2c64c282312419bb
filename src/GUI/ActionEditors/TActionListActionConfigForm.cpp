/*
 * Connects a nested action list to an embedded editor through one working list that lives as long
 * as the dialog. The constructor hands that list to the editor once; DoLoad later copies the
 * action's list into it and DoSave copies it back, so contents move while the list objects stay in
 * place.
 */
#include "GUI/ActionEditors/TActionListActionConfigForm.h"

#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TabSheets.h"

#include "Actions/IActionKinds.h"
#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Translate.h"

#include <QTabWidget>

const TConfigFormClass& TActionListActionConfigForm::FormClassInfo() {
  // Built on the first call and shared by later ones.
  static const auto info = TConfigFormClass::Declare<TActionListActionConfigForm, TBaseActionConfigForm>(
      QStringLiteral("TActionListActionConfigForm"), {SupportsObjectAttribute<IActionListAction>()});
  return info;
}

TActionListActionConfigForm::TActionListActionConfigForm(QWidget* iOwner, void* iData,
                                                         const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      fWorkingList(CreateActionList(iInstance)) {
  // Position 0 asks for the place ahead of the base class's sheets.
  tsActionList = InsertSheet(*pcMain, 0, QStringLiteral("tsActionList"), Translate("Action List"));
  fActionListForm = TEditActionListForm::Create(tsActionList, iInstance);
  fActionListForm->EmbedInto(*tsActionList);
  fActionListForm->SetActionList(fWorkingList);
}

void TActionListActionConfigForm::DoLoad() {
  TBaseActionConfigForm::DoLoad();
  if (const Ref<IActionListAction> action = Supports<IActionListAction>(Object()))
    fWorkingList->Copy(action->GetActionList());
}

void TActionListActionConfigForm::DoSave() {
  TBaseActionConfigForm::DoSave();
  // An object of another kind gets only what the base class saves.
  if (const Ref<IActionListAction> action = Supports<IActionListAction>(Object()))
    action->GetActionList()->Copy(fWorkingList);
}
