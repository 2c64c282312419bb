/*
 * Builds a one-page settings form for objects that support IXMLLogInterface. The constructor
 * creates the groups for file name, scope and template and links each editor to a setting by name,
 * so no code here copies values in or out. The only handler serves the browse button and works on
 * the same file name field that is linked.
 */
#include "LogInterfaces/GUI/TXMLLogInterfaceConfigForm.h"

#include "LogInterfaces/GUI/LogFileNameField.h"
#include "LogInterfaces/ILogInterfaceKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"

#include "Classes/Base/Translate.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Formats/TrevalonTypes.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

const TConfigFormClass& TXMLLogInterfaceConfigForm::FormClassInfo() {
  // Initialised on the first call and shared afterwards, so each caller gets a reference to the
  // same object, which stays valid until the program ends.
  static const auto info = TConfigFormClass::Declare<TXMLLogInterfaceConfigForm, TBaseLogInterfaceConfigForm>(
      QStringLiteral("TXMLLogInterfaceConfigForm"), {SupportsObjectAttribute<IXMLLogInterface>()});
  return info;
}

TXMLLogInterfaceConfigForm::TXMLLogInterfaceConfigForm(QWidget* iOwner, void* iData,
                                                       const Ref<IInterface>& iObject,
                                                       const Ref<IInstanceData>& iInstance)
    : TBaseLogInterfaceConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {
  setWindowTitle(QString());
  tsGeneral = AddPage(Translate("General"));
  QVBoxLayout* filename = nullptr;
  gbFilename = AddPageGroup(tsGeneral, Translate("Filename"), filename);
  const TLogFileNameRow row = AddLogFileNameRow(*gbFilename, *filename);
  edFilename = row.Field;
  btnFilename = row.Browse;
  // The link goes by text, so the compiler can't catch a name that no longer matches its setting.
  LinkTo(edFilename, QStringLiteral("Filename"));
  // Passing this as the context ends the connection with the form, so the lambda can't run on a
  // destroyed object.
  connect(btnFilename, &QPushButton::clicked, this, [this] { btnFilenameClick(); });

  QVBoxLayout* scope = nullptr;
  gbScope = AddPageGroup(tsGeneral, Translate("Scope"), scope);
  clbScope = new QListWidget(gbScope);
  clbScope->setObjectName(QStringLiteral("clbScope"));
  clbScope->setMaximumHeight(60);
  scope->addWidget(clbScope);
  LinkEnumSet(clbScope, &EnumTypeInfo<TLoggingScopeOption>(), QStringLiteral("Scope"));

  QVBoxLayout* xmlTemplate = nullptr;
  gbXMLTemplate = AddPageGroup(tsGeneral, Translate("XML Template"), xmlTemplate);
  meXMLTemplate = new QPlainTextEdit(gbXMLTemplate);
  meXMLTemplate->setObjectName(QStringLiteral("meXMLTemplate"));
  // Without wrapping, the template shows the line breaks it really contains.
  meXMLTemplate->setLineWrapMode(QPlainTextEdit::NoWrap);
  xmlTemplate->addWidget(meXMLTemplate);
  LinkTo(meXMLTemplate, QStringLiteral("XMLTemplate"));
  // The template takes the room the page has left.
  static_cast<QVBoxLayout*>(tsGeneral->layout())->setStretchFactor(gbXMLTemplate, 1);
}

void TXMLLogInterfaceConfigForm::btnFilenameClick() {
  BrowseLogFile(*edFilename, Translate("Select File"), QStringLiteral("XML File (*.xml)|*.xml"), true,
                QStringLiteral("xml"));
}
