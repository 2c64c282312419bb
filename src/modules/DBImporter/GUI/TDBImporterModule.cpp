/*
 * Registers what the importer adds to the program: the class behind IDBImporterFolder, its
 * configuration form and the main window "dbimporter". The record is built once, on the first
 * ClassInfo call. The main window is given as a function's address, so its own record is not built
 * here.
 */
#include "modules/DBImporter/GUI/TDBImporterModule.h"

#include "modules/DBImporter/GUI/TDBImporterFolderConfigForm.h"
#include "modules/DBImporter/GUI/TDBImporterMainWindow.h"
#include "modules/DBImporter/TDBImporterFolder.h"

#include "GUI/Config/IConfigForm.h"
#include "GUI/FormAttributes.h"

#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TDBImporterModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBImporterModule, TModule>(
      QStringLiteral("TDBImporterModule"),
      {ClassIDAttribute(QStringLiteral("DBImporter")),
       ClassDescriptionAttribute(QStringLiteral("TrevalonDB Auto Importer")),
       ProvidesClassAttribute(IDBImporterFolder::IID, TDBImporterFolder::ClassInfo(), 0),
       ProvidesFormAttribute(IConfigFormAdapter::IID, TDBImporterFolderConfigForm::FormClassInfo(), 0),
       ProvidesMainWindowAttribute(QStringLiteral("dbimporter"), &TDBImporterMainWindow::WindowClassInfo(), 0)});
  return info;
}
