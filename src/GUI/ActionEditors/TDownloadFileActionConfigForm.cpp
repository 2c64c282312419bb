/*
 * Builds the General page of the download action's dialog and moves its values between the
 * controls and the action. DoLoad copies the action's fields into the controls and DoSave copies
 * them back, each after the base's own step and only if the object supports IDownloadFileAction.
 * The browse button changes just the filename edit, so its choice is stored no earlier than
 * DoSave.
 */
#include "GUI/ActionEditors/TDownloadFileActionConfigForm.h"

#include "GUI/ActionEditors/ActionFormSheets.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TabSheets.h"
#include "GUI/FileDialogFilters.h"

#include "Actions/IActionKinds.h"
#include "Classes/Base/Translate.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

const TConfigFormClass& TDownloadFileActionConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TDownloadFileActionConfigForm, TBaseActionConfigForm>(
      QStringLiteral("TDownloadFileActionConfigForm"), {SupportsObjectAttribute<IDownloadFileAction>()});
  return info;
}

TDownloadFileActionConfigForm::TDownloadFileActionConfigForm(QWidget* iOwner, void* iData,
                                                             const Ref<IInterface>& iObject,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseActionConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  // Index 0 puts this page in front of the pages already in pcMain.
  tsGeneral = InsertSheet(*pcMain, 0, QStringLiteral("tsGeneral"), Translate("General"));
  auto* source = new QGroupBox(Translate("Source URL"), tsGeneral);
  edURL = new QLineEdit(source);
  edURL->setObjectName(QStringLiteral("edURL"));
  (new QVBoxLayout(source))->addWidget(edURL);
  auto* authentication = new QGroupBox(Translate("Authentication (if required)"), tsGeneral);
  edUser = new QLineEdit(authentication);
  edUser->setObjectName(QStringLiteral("edUser"));
  edPassword = new QLineEdit(authentication);
  edPassword->setObjectName(QStringLiteral("edPassword"));
  // This masks only the display; text() still returns the typed password, which DoSave stores.
  edPassword->setEchoMode(QLineEdit::Password);
  auto* credentials = new QFormLayout(authentication);
  credentials->addRow(Translate("User:"), edUser);
  credentials->addRow(Translate("Password:"), edPassword);
  auto* destination = new QGroupBox(Translate("Destination Filename"), tsGeneral);
  (new QVBoxLayout(destination))
      ->addWidget(
          NewBrowseRow(destination, edLocalFilename, btnLocalFilename, QStringLiteral("edLocalFilename")));
  auto* type = new QGroupBox(Translate("Type"), tsGeneral);
  cbType = new QComboBox(type);
  cbType->setObjectName(QStringLiteral("cbType"));
  // Entries are added in ordinal order, so an entry's index equals its TDownloadType value. DoLoad
  // and DoSave cast between the two directly, so sorting or skipping entries here would store the
  // wrong type.
  for (int value = 0; value < TEnum<TDownloadType>::Count(); ++value)
    cbType->addItem(TEnum<TDownloadType>::ToCaption(TDownloadType(value)));
  (new QVBoxLayout(type))->addWidget(cbType);
  auto* layout = new QVBoxLayout(tsGeneral);
  for (QWidget* group : {static_cast<QWidget*>(source), static_cast<QWidget*>(authentication),
                         static_cast<QWidget*>(destination), static_cast<QWidget*>(type)})
    layout->addWidget(group);
  // The stretch takes the spare height and keeps the groups together at the top.
  layout->addStretch();
  sdLocalFilename =
      NewFileDialog(this, QStringLiteral("sdLocalFilename"), Translate("Destination Filename"), true);
  // The filter is built as caption, bar and mask, then converted to the form Qt's dialog takes.
  sdLocalFilename->setNameFilters(DialogFilterToNameFilters(Translate("Any file") + QStringLiteral("|*.*")));
  connect(btnLocalFilename, &QPushButton::clicked, this, [this] { btnLocalFilenameClick(); });
}

void TDownloadFileActionConfigForm::btnLocalFilenameClick() {
  // The dialog starts at the current file; with an empty edit it keeps its own last state.
  if (!edLocalFilename->text().isEmpty()) sdLocalFilename->selectFile(edLocalFilename->text());
  // Cancelling, or accepting without a file, leaves the edit unchanged.
  if (sdLocalFilename->exec() != QDialog::Accepted || sdLocalFilename->selectedFiles().isEmpty()) return;
  edLocalFilename->setText(sdLocalFilename->selectedFiles().first());
}

void TDownloadFileActionConfigForm::DoLoad() {
  TBaseActionConfigForm::DoLoad();
  const Ref<IDownloadFileAction> action = Supports<IDownloadFileAction>(Object());
  if (!action) return;
  edURL->setText(action->GetURL());
  edUser->setText(action->GetUser());
  edPassword->setText(action->GetPassword());
  edLocalFilename->setText(action->GetLocalFilename());
  cbType->setCurrentIndex(int(action->GetDownloadType()));
}

void TDownloadFileActionConfigForm::DoSave() {
  TBaseActionConfigForm::DoSave();
  const Ref<IDownloadFileAction> action = Supports<IDownloadFileAction>(Object());
  if (!action) return;
  action->SetURL(edURL->text());
  action->SetUser(edUser->text());
  action->SetPassword(edPassword->text());
  action->SetLocalFilename(edLocalFilename->text());
  // A combo box without a selection reports -1, which is raised to 0, the first type; an index of
  // 2 stays 2.
  action->SetDownloadType(TDownloadType(std::max(0, cbType->currentIndex())));
}
