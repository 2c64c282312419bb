/*
 * Builds the page on which a folder database gets its folder and its two switches. The constructor
 * creates the controls and then links each input to a setting by name, so there is no loading or
 * saving code here. The folder button writes into the linked text box and not into the database,
 * so a picked folder travels the same way as a typed one.
 */
#include "modules/MiscDatabases/GUI/TOnTheFlyDatabaseConfigForm.h"

#include "modules/MiscDatabases/IOnTheFlyDatabase.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"

#include "Classes/Base/Translate.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const TConfigFormClass& TOnTheFlyDatabaseConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TOnTheFlyDatabaseConfigForm, TBaseDatabaseConfigForm>(
      QStringLiteral("TOnTheFlyDatabaseConfigForm"), {SupportsObjectAttribute<IOnTheFlyDatabase>()});
  return info;
}

TOnTheFlyDatabaseConfigForm::TOnTheFlyDatabaseConfigForm(QWidget* iOwner, void* iData,
                                                         const Ref<IInterface>& iObject,
                                                         const Ref<IInstanceData>& iInstance)
    : TBaseDatabaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsSettings = AddPage(Translate("Settings"));
  tsSettings->setObjectName(QStringLiteral("tsSettings"));
  QHBoxLayout* row = nullptr;
  gbDirectory = AddPageGroup(tsSettings, Translate("Folder"), row);
  edDirectory = new QLineEdit(gbDirectory);
  edDirectory->setObjectName(QStringLiteral("edDirectory"));
  btnSelectDirectory = new QPushButton(QStringLiteral("..."), gbDirectory);
  btnSelectDirectory->setObjectName(QStringLiteral("btnSelectDirectory"));
  // A push button in a Qt dialog is auto-default unless told otherwise, so Enter in the text box
  // could open the folder picker.
  btnSelectDirectory->setAutoDefault(false);
  connect(btnSelectDirectory, &QPushButton::clicked, this, [this] { btnSelectDirectoryClick(); });
  row->addWidget(edDirectory);
  row->addWidget(btnSelectDirectory);
  QVBoxLayout* options = nullptr;
  gbOptions = AddPageGroup(tsSettings, Translate("Options"), options);
  cbCached = new QCheckBox(Translate("Use cache file"), gbOptions);
  cbCached->setObjectName(QStringLiteral("cbCached"));
  cbAutoRescan = new QCheckBox(Translate("Automatically re-scan at startup"), gbOptions);
  cbAutoRescan->setObjectName(QStringLiteral("cbAutoRescan"));
  options->addWidget(cbCached);
  options->addWidget(cbAutoRescan);
  // These are the names under which TOnTheFlyDatabase::ClassInfo() declares its persistent fields;
  // a rename there has to be made here too.
  LinkTo(edDirectory, QStringLiteral("Directory"));
  LinkTo(cbCached, QStringLiteral("Cached"));
  LinkTo(cbAutoRescan, QStringLiteral("AutoRescan"));
}

void TOnTheFlyDatabaseConfigForm::btnSelectDirectoryClick() {
  // The dialog starts at the folder now in the text box and returns an empty string when it is
  // cancelled.
  const QString folder = QFileDialog::getExistingDirectory(
      this, Translate("Select folder"), edDirectory->text(), QFileDialog::DontUseNativeDialog);
  if (!folder.isEmpty()) edDirectory->setText(folder);
}
