/*
 * Adds two groups to the database page that the base dialog builds: a checklist of playlist
 * options and the path of a postprocessing script. DoLoad and DoSave let the base handle its own
 * fields first, then look up IDatabasePlaylistAction on the edited object. Browsing changes just
 * the edit's text, so a chosen script reaches the action only with DoSave.
 */
#include "GUI/ActionEditors/TDatabasePlaylistActionConfigForm.h"

#include "GUI/ActionEditors/ActionFormSheets.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Actions/IActionKinds.h"
#include "Classes/Base/Translate.h"
#include "Classes/Tools/FileFilters.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

const TConfigFormClass& TDatabasePlaylistActionConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TDatabasePlaylistActionConfigForm, TDatabaseActionConfigForm>(
          QStringLiteral("TDatabasePlaylistActionConfigForm"),
          {SupportsObjectAttribute<IDatabasePlaylistAction>()});
  return info;
}

TDatabasePlaylistActionConfigForm::TDatabasePlaylistActionConfigForm(QWidget* iOwner, void* iData,
                                                                     const Ref<IInterface>& iObject,
                                                                     const Ref<IInstanceData>& iInstance)
    : TDatabaseActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  gbPlaylistOptions = new QGroupBox(Translate("Playlist Options"), tsDatabase);
  clbPlaylistOptions = new QListWidget(gbPlaylistOptions);
  clbPlaylistOptions->setObjectName(QStringLiteral("clbPlaylistOptions"));
  (new QVBoxLayout(gbPlaylistOptions))->addWidget(clbPlaylistOptions);
  gbPostprocessing = new QGroupBox(Translate("Postprocessing Script"), tsDatabase);
  (new QVBoxLayout(gbPostprocessing))
      ->addWidget(NewBrowseRow(gbPostprocessing, edPostprocessingScript, btnPostprocessingScript,
                               QStringLiteral("edPostprocessingScript")));
  // The cast is unchecked: it relies on the base having given tsDatabase a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(tsDatabase->layout());
  // Inserting at count() - 1 keeps the base's last layout item last. With three items the options
  // go to index 2; the count is then 4, so the script group goes to index 3, below the options.
  // The stretch of 1 lets the checklist grow.
  layout->insertWidget(layout->count() - 1, gbPlaylistOptions, 1);
  layout->insertWidget(layout->count() - 1, gbPostprocessing);
  odPostprocessingScript = NewFileDialog(this, QStringLiteral("odPostprocessingScript"),
                                         Translate("Postprocessing Script"), false);
  connect(btnPostprocessingScript, &QPushButton::clicked, this, [this] { btnPostprocessingScriptClick(); });
}

void TDatabasePlaylistActionConfigForm::btnPostprocessingScriptClick() {
  BrowseForFile(*odPostprocessingScript, *edPostprocessingScript, GetScriptFileFilter());
}

void TDatabasePlaylistActionConfigForm::DoLoad() {
  TDatabaseActionConfigForm::DoLoad();
  const Ref<IDatabasePlaylistAction> action = Supports<IDatabasePlaylistAction>(Object());
  // An object without this interface leaves the added controls as they are.
  if (!action) return;
  // Emptied first, so a repeated load starts from a list without old entries.
  clbPlaylistOptions->clear();
  TGUIEnumSet<TDatabasePlaylistActionOptions>::ToCheckListBox(*clbPlaylistOptions,
                                                              action->GetPlaylistOptions());
  edPostprocessingScript->setText(action->GetPostprocessingScript());
}

void TDatabasePlaylistActionConfigForm::DoSave() {
  TDatabaseActionConfigForm::DoSave();
  const Ref<IDatabasePlaylistAction> action = Supports<IDatabasePlaylistAction>(Object());
  if (!action) return;
  // The whole set is rebuilt from the check marks and replaces the action's previous options.
  action->SetPlaylistOptions(
      TGUIEnumSet<TDatabasePlaylistActionOptions>::FromCheckListBox(*clbPlaylistOptions));
  action->SetPostprocessingScript(edPostprocessingScript->text());
}
