/*
 * Adds the playlist settings to the file action dialog and moves them between widgets and action.
 * The constructor puts three group boxes on the sheet that the base form has already made; DoLoad
 * fills them from the object and DoSave writes them back. Both run the base form's part first and
 * then reach the action through Supports on Object(). The importer list is fetched once, at
 * construction, and offered again at each load.
 */
#include "GUI/ActionEditors/TPlaylistActionConfigForm.h"

#include "GUI/Config/ClassChoiceList.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Actions/IActionKinds.h"
#include "Playlist/IPlaylistStorage.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

// Built on the first call and shared by later ones. The attribute ties the form to objects that
// support IPlaylistAction.
const TConfigFormClass& TPlaylistActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TPlaylistActionConfigForm, TBaseFileActionConfigForm>(
      QStringLiteral("TPlaylistActionConfigForm"), {SupportsObjectAttribute<IPlaylistAction>()});
  return info;
}

TPlaylistActionConfigForm::TPlaylistActionConfigForm(QWidget* iOwner, void* iData,
                                                     const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseFileActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      fPlaylistImporters(iInstance->GetFactory()->GetClasses(IPlaylistImporter::IID)) {
  gbFileFormat = new QGroupBox(Translate("File Format"), tsGeneral);
  cbFileFormat = new QComboBox(gbFileFormat);
  cbFileFormat->setObjectName(QStringLiteral("cbFileFormat"));
  (new QVBoxLayout(gbFileFormat))->addWidget(cbFileFormat);
  gbFileImportTasks = new QGroupBox(Translate("Import Tasks for Unknown Files"), tsGeneral);
  clbFileImportTasks = new QListWidget(gbFileImportTasks);
  clbFileImportTasks->setObjectName(QStringLiteral("clbFileImportTasks"));
  (new QVBoxLayout(gbFileImportTasks))->addWidget(clbFileImportTasks);
  gbPlaylistOptions = new QGroupBox(Translate("Options"), tsGeneral);
  clbPlaylistOptions = new QListWidget(gbPlaylistOptions);
  clbPlaylistOptions->setObjectName(QStringLiteral("clbPlaylistOptions"));
  (new QVBoxLayout(gbPlaylistOptions))->addWidget(clbPlaylistOptions);
  // The cast and the count() - 1 below need tsGeneral to have a QVBoxLayout with at least one
  // item. With 3 items the boxes go in at 2, 3 and 4, and the former last item stays last.
  auto* layout = static_cast<QVBoxLayout*>(tsGeneral->layout());
  // In front of the stretch that closes the sheet.
  layout->insertWidget(layout->count() - 1, gbFileFormat);
  // Stretch factor 1 gives this list a share of the spare height; the other two boxes go in with
  // factor 0.
  layout->insertWidget(layout->count() - 1, gbFileImportTasks, 1);
  layout->insertWidget(layout->count() - 1, gbPlaylistOptions);
}

void TPlaylistActionConfigForm::DoLoad() {
  TBaseFileActionConfigForm::DoLoad();
  const Ref<IPlaylistAction> action = Supports<IPlaylistAction>(Object());
  // Without the interface the widgets keep what they show.
  if (!action) return;
  FillClassChoices(*cbFileFormat, {Translate("(automatic)")}, fPlaylistImporters, action->GetFileFormat());
  // Emptied first, so that a repeated load starts from a bare list.
  clbFileImportTasks->clear();
  TGUIEnumSet<TFileImportTasks>::ToCheckListBox(*clbFileImportTasks, action->GetFileImportTasks());
  clbPlaylistOptions->clear();
  TGUIEnumSet<TPlaylistActionOptions>::ToCheckListBox(*clbPlaylistOptions, action->GetPlaylistOptions());
}

void TPlaylistActionConfigForm::DoSave() {
  TBaseFileActionConfigForm::DoSave();
  const Ref<IPlaylistAction> action = Supports<IPlaylistAction>(Object());
  if (!action) return;
  action->SetFileFormat(SelectedClass(*cbFileFormat));
  action->SetFileImportTasks(TGUIEnumSet<TFileImportTasks>::FromCheckListBox(*clbFileImportTasks));
  action->SetPlaylistOptions(TGUIEnumSet<TPlaylistActionOptions>::FromCheckListBox(*clbPlaylistOptions));
}
