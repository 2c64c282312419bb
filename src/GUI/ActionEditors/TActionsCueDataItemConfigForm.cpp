/*
 * Adds an actions tab to the marker dialog and edits the marker's list through a working list
 * shared with the embedded editor. The list is created before the constructor's body runs, given
 * to the editor there, filled in DoLoad and copied back in DoSave; in both, the base class handles
 * the position first.
 */
#include "GUI/ActionEditors/TActionsCueDataItemConfigForm.h"

#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/Config/ConfigFormAttributes.h"

#include "Playlist/IActionList.h"
#include "Playlist/ICueData.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Translate.h"

#include <QTabWidget>

const TConfigFormClass& TActionsCueDataItemConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TActionsCueDataItemConfigForm, TBaseCueDataItemConfigForm>(
          QStringLiteral("TActionsCueDataItemConfigForm"), {SupportsObjectAttribute<IActionsCueDataItem>()});
  return info;
}

TActionsCueDataItemConfigForm::TActionsCueDataItemConfigForm(QWidget* iOwner, void* iData,
                                                             const Ref<IInterface>& iObject,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseCueDataItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      fWorkingList(CreateActionList(iInstance)) {
  // No caption of its own: the dialog base names the marker's class.
  setWindowTitle(QString());
  // Added at the end, so the base class's General tab stays first.
  tsActions = new QWidget(pcMain);
  tsActions->setObjectName(QStringLiteral("tsActions"));
  pcMain->addTab(tsActions, Translate("Actions"));
  fActionListForm = TEditActionListForm::Create(tsActions, iInstance);
  fActionListForm->EmbedInto(*tsActions);
  fActionListForm->SetActionList(fWorkingList);
}

void TActionsCueDataItemConfigForm::DoLoad() {
  TBaseCueDataItemConfigForm::DoLoad();
  // Copies into the existing list, because the editor already holds that one and would not see a
  // replacement.
  if (const Ref<IActionsCueDataItem> marker = Supports<IActionsCueDataItem>(Object()))
    fWorkingList->Copy(marker->GetActions());
}

void TActionsCueDataItemConfigForm::DoSave() {
  TBaseCueDataItemConfigForm::DoSave();
  // The marker keeps its own list object and receives only the contents.
  if (const Ref<IActionsCueDataItem> marker = Supports<IActionsCueDataItem>(Object()))
    marker->GetActions()->Copy(fWorkingList);
}
