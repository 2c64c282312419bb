/*
 * Builds the tab control shared by the database dialogs, with an "Advanced" page whose text field
 * is linked to the CustomCaption property. Derived constructors then call AddPage, which relies on
 * pcMain and tsAdvanced having been made here.
 */
#include "DB/GUI/Config/TBaseDatabaseConfigForm.h"

#include "GUI/Config/GroupPages.h"

#include "Classes/Base/Translate.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

const TConfigFormClass& TBaseDatabaseConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseDatabaseConfigForm, TBaseConfigForm>(
      QStringLiteral("TBaseDatabaseConfigForm"), {});
  return info;
}

TBaseDatabaseConfigForm::TBaseDatabaseConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                                 const Ref<IInterface>& iObject,
                                                 const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  resize(560, 600);
  pcMain = new QTabWidget(pnlMain);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  (new QVBoxLayout(pnlMain))->addWidget(pcMain);
  tsAdvanced = InsertGroupPage(*pcMain, 0, Translate("Advanced"));
  tsAdvanced->setObjectName(QStringLiteral("tsAdvanced"));
  QVBoxLayout* caption = nullptr;
  gbCustomCaption = AddPageGroup(tsAdvanced, Translate("Custom Caption"), caption);
  edCustomCaption = new QLineEdit(gbCustomCaption);
  edCustomCaption->setObjectName(QStringLiteral("edCustomCaption"));
  caption->addWidget(edCustomCaption);
  LinkTo(edCustomCaption, QStringLiteral("CustomCaption"));
}

QWidget* TBaseDatabaseConfigForm::AddPage(const QString& iCaption) {
  // Looked up anew on each call because every added page moves "Advanced" on by one: with only
  // "Advanced" present, the first new page takes index 0 and the second index 1, so pages stand in
  // the order of the calls.
  const int advanced = pcMain->indexOf(tsAdvanced);
  QWidget* page = InsertGroupPage(*pcMain, advanced, iCaption);
  // QTabWidget keeps the same page selected when a tab is inserted before it, so the first page is
  // selected explicitly.
  pcMain->setCurrentIndex(0);
  return page;
}
