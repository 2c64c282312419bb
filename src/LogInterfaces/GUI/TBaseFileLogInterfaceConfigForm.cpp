/*
 * Builds the "General" page for outputs that write to a file, on top of the tabs the base dialog
 * creates. Each widget is linked to a property key of the output through LinkTo, so this class has
 * no load or save code of its own.
 */
#include "LogInterfaces/GUI/TBaseFileLogInterfaceConfigForm.h"

#include "LogInterfaces/GUI/LogFileNameField.h"
#include "LogInterfaces/ILogInterfaceKinds.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/GroupPages.h"

#include "Classes/Base/Translate.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Built once, on the first call, and shared afterwards. It names the parent form class and ties
// the form to objects that support IBaseFileLogInterface.
const TConfigFormClass& TBaseFileLogInterfaceConfigForm::FormClassInfo() {
  static const auto info =
      TConfigFormClass::Declare<TBaseFileLogInterfaceConfigForm, TBaseLogInterfaceConfigForm>(
          QStringLiteral("TBaseFileLogInterfaceConfigForm"),
          {SupportsObjectAttribute<IBaseFileLogInterface>()});
  return info;
}

// For creating this form itself; it passes its own class info to the constructor below.
TBaseFileLogInterfaceConfigForm::TBaseFileLogInterfaceConfigForm(QWidget* iOwner, void* iData,
                                                                 const Ref<IInterface>& iObject,
                                                                 const Ref<IInstanceData>& iInstance)
    : TBaseFileLogInterfaceConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// Derived forms call this one with their own class info. The base constructor has already created
// the tab control when the body runs, which AddPage needs.
TBaseFileLogInterfaceConfigForm::TBaseFileLogInterfaceConfigForm(const TConfigFormClass& iClass,
                                                                 QWidget* iOwner, void* iData,
                                                                 const Ref<IInterface>& iObject,
                                                                 const Ref<IInstanceData>& iInstance)
    : TBaseLogInterfaceConfigForm(iClass, iOwner, iData, iObject, iInstance) {
  tsGeneral = AddPage(Translate("General"));
  QVBoxLayout* filename = nullptr;
  gbFilename = AddPageGroup(tsGeneral, Translate("Filename"), filename);
  const TLogFileNameRow row = AddLogFileNameRow(*gbFilename, *filename);
  edFilename = row.Field;
  btnFilename = row.Browse;
  // The key must match the property's name in the output, since it is plain text the compiler
  // cannot check.
  LinkTo(edFilename, QStringLiteral("Filename"));
  cbOverwrite = new QCheckBox(Translate("Overwrite this file each time a log entry is written"), gbFilename);
  cbOverwrite->setObjectName(QStringLiteral("cbOverwrite"));
  filename->addWidget(cbOverwrite);
  LinkTo(cbOverwrite, QStringLiteral("Overwrite"));
  cbUTF8Encoding = new QCheckBox(Translate("Use UTF-8 encoding"), gbFilename);
  cbUTF8Encoding->setObjectName(QStringLiteral("cbUTF8Encoding"));
  filename->addWidget(cbUTF8Encoding);
  LinkTo(cbUTF8Encoding, QStringLiteral("UTF8Encoding"));
  // With this as the context object, the connection ends when the form is destroyed.
  connect(btnFilename, &QPushButton::clicked, this, [this] { btnFilenameClick(); });
}

void TBaseFileLogInterfaceConfigForm::btnFilenameClick() {
  // Uses the defaults of BrowseLogFile: an open dialog without a suffix, which still accepts the
  // name of a file that does not exist yet.
  BrowseLogFile(*edFilename, Translate("Select File"), QStringLiteral("All Files|*.*"));
}
