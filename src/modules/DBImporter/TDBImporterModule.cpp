/*
 * Makes the importer known to the program through class attributes alone. One offers
 * TDBImporterFolder wherever an IDBImporterFolder is wanted, the other offers the main window
 * under the mode name "dbimporter".
 */
#include "modules/DBImporter/TDBImporterModule.h"

#include "modules/DBImporter/TDBImporterFolder.h"
#include "modules/DBImporter/TDBImporterMainWindow.h"
#include "Classes/Instance/ModuleAttributes.h"

const TInstanceObjectClass& TDBImporterModule::ClassInfo() {
  static const auto info = TInstanceObjectClass::Declare<TDBImporterModule, TModule>(
      QStringLiteral("TDBImporterModule"),
      {ClassIDAttribute(QStringLiteral("DBImporter")),
       ClassDescriptionAttribute(QStringLiteral("TrevalonDB Auto Importer")),
       ProvidesClassAttribute(IDBImporterFolder::IID, TDBImporterFolder::ClassInfo(), 0),
       ProvidesMainWindowAttribute(QStringLiteral("dbimporter"), &TDBImporterMainWindow::WindowClassInfo(), 0)});
  return info;
}
