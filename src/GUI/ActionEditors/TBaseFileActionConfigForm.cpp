/*
 * Edits the file name of an action with a browse row on a General sheet. The constructor builds
 * the row and one file dialog, a click runs that dialog with the action's filter, and the result
 * lands in the edit. The action gets the new name only in DoSave.
 */
#include "GUI/ActionEditors/TBaseFileActionConfigForm.h"

#include "GUI/ActionEditors/ActionFormSheets.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TabSheets.h"

#include "Actions/IActionKinds.h"
#include "Classes/Base/Translate.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TBaseFileActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseFileActionConfigForm, TBaseActionConfigForm>(
      QStringLiteral("TBaseFileActionConfigForm"), {SupportsObjectAttribute<IBaseFileAction>()});
  return info;
}

TBaseFileActionConfigForm::TBaseFileActionConfigForm(QWidget* iOwner, void* iData,
                                                     const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseFileActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Derived dialogs come through this constructor, so the base class gets their description and not
// this one's.
TBaseFileActionConfigForm::TBaseFileActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                     void* iData, const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  tsGeneral = InsertSheet(*pcMain, 0, QStringLiteral("tsGeneral"), Translate("General"));
  // NewBrowseRow assigns edFilename and btnFilename through its reference parameters, so it has to
  // run before the button is connected below.
  gbFilename = new QGroupBox(Translate("Filename"), tsGeneral);
  (new QVBoxLayout(gbFilename))
      ->addWidget(NewBrowseRow(gbFilename, edFilename, btnFilename, QStringLiteral("edFilename")));
  auto* layout = new QVBoxLayout(tsGeneral);
  layout->addWidget(gbFilename);
  layout->addStretch();
  // Parented to this form, which deletes it, and reused on each click.
  odFilename = NewFileDialog(this, QStringLiteral("odFilename"), Translate("Filename"), false);
  connect(btnFilename, &QPushButton::clicked, this, [this] { btnFilenameClick(); });
}

void TBaseFileActionConfigForm::btnFilenameClick() {
  // The filter is asked for on each click; an object that is not a file action gets the all-files
  // filter.
  const Ref<IBaseFileAction> action = Supports<IBaseFileAction>(Object());
  BrowseForFile(*odFilename, *edFilename,
                action ? action->GetFilter() : Translate("All files") + QStringLiteral("|*.*"));
}

void TBaseFileActionConfigForm::DoLoad() {
  TBaseActionConfigForm::DoLoad();
  if (const Ref<IBaseFileAction> action = Supports<IBaseFileAction>(Object()))
    edFilename->setText(action->GetFilename());
}

void TBaseFileActionConfigForm::DoSave() {
  TBaseActionConfigForm::DoSave();
  // A typed name is stored as it stands; only the browse dialog insists on an existing file.
  if (const Ref<IBaseFileAction> action = Supports<IBaseFileAction>(Object()))
    action->SetFilename(edFilename->text());
}
