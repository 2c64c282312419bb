/*
 * Extends the general database form with a page for the script's file name. The edit box is linked
 * to the database object's property by name, so this form needs no load or save code of its own;
 * the browse button only changes the text in the box.
 */
#include "modules/Scripting/GUI/TScriptDatabaseConfigForm.h"

#include "modules/Scripting/GUI/SelectScriptFile.h"
#include "modules/Scripting/IScriptDatabase.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"

#include "Classes/Base/Translate.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

const TConfigFormClass& TScriptDatabaseConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TScriptDatabaseConfigForm, TBaseDatabaseConfigForm>(
      QStringLiteral("TScriptDatabaseConfigForm"), {SupportsObjectAttribute<IScriptDatabase>()});
  return info;
}

TScriptDatabaseConfigForm::TScriptDatabaseConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseDatabaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  tsSettings = AddPage(Translate("Settings"));
  tsSettings->setObjectName(QStringLiteral("tsSettings"));
  // Filled in by AddPageGroup, which hands back the layout of the new group; the edit box and the
  // button are added to it further down.
  QHBoxLayout* row = nullptr;
  gbFilename = AddPageGroup(tsSettings, Translate("Script Filename"), row);
  edFilename = new QLineEdit(gbFilename);
  edFilename->setObjectName(QStringLiteral("edFilename"));
  btnSelectFile = new QPushButton(QStringLiteral("..."), gbFilename);
  btnSelectFile->setObjectName(QStringLiteral("btnSelectFile"));
  // Push buttons in a QDialog are auto-default, so without this, pressing Enter in the edit box
  // could open the file dialog.
  btnSelectFile->setAutoDefault(false);
  connect(btnSelectFile, &QPushButton::clicked, this, [this] { btnSelectFileClick(); });
  row->addWidget(edFilename);
  row->addWidget(btnSelectFile);
  // Linked by property name: renaming the property of the script database means changing this text
  // too.
  LinkTo(edFilename, QStringLiteral("Filename"));
}

void TScriptDatabaseConfigForm::btnSelectFileClick() {
  // The dialog starts from the name in the box, including one typed but not yet saved.
  const QString filename = SelectScriptFile(this, edFilename->text());
  if (!filename.isEmpty()) edFilename->setText(filename);
}
