/*
 * Edits the import settings of the instance's factory in two stages. FormCreate shows the
 * factory's present values, Save puts the controls' values into the factory, and SavePermanently
 * writes what the factory holds to the configuration. SavePermanently does not look at the
 * controls, so a change reaches the configuration only after Save has run. The factory is the
 * shared state between the stages and must exist, as it is used without a null check.
 */
#include "modules/CoreGUI/ConfigPages/TFileImportConfigPageForm.h"

#include "modules/CoreGUI/ConfigPages/ConfigPageFields.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

const QString kFileImportSection = QStringLiteral("FileImport");

}  // namespace

const TConfigPageFormClass& TFileImportConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TFileImportConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TFileImportConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("FileImportConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TFileImportConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("File Import");
}

TFileImportConfigPageForm::TFileImportConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                     const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  clbOptions = new QListWidget(pnlMain);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  // Returns the widget for the layout and sets edTMDFolder to the edit inside it, so both are
  // needed below and in FormCreate.
  QWidget* folder = NewFolderField(pnlMain, "edTMDFolder", Translate("Central TMD folder"), edTMDFolder);
  cbDefaultItemType = new QComboBox(pnlMain);
  cbDefaultItemType->setObjectName(QStringLiteral("cbDefaultItemType"));
  // The captions must be in the order of the enumeration, because the position in the box is used
  // as the ordinal in both directions.
  cbDefaultItemType->addItems(TEnumSet<TPlaylistItemType>::Captions());
  auto* layout = new QVBoxLayout(pnlMain);
  // Only the options group has a stretch factor, so it takes the extra height while the two groups
  // below keep theirs.
  layout->addWidget(NewControlGroup(Translate("File Import Options"), clbOptions, pnlMain), 1);
  layout->addWidget(NewControlGroup(Translate("Central Folder for TMD Files"), folder, pnlMain));
  layout->addWidget(
      NewControlGroup(Translate("Default Item Type for Imported Files"), cbDefaultItemType, pnlMain));
}

void TFileImportConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IFactory& factory = *Instance()->GetFactory();
  TGUIEnumSet<TFileImportOptions>::ToCheckListBox(*clbOptions, factory.GetFileImportOptions());
  edTMDFolder->setText(factory.GetTMDFolder());
  // An ordinal of 2 selects the third caption, as both count from 0.
  cbDefaultItemType->setCurrentIndex(TEnum<TPlaylistItemType>::ToOrd(factory.GetDefaultItemType()));
}

void TFileImportConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  IFactory& factory = *Instance()->GetFactory();
  // From here on the settings apply to the factory of the running instance, whether or not they
  // are stored later.
  factory.SetFileImportOptions(TGUIEnumSet<TFileImportOptions>::FromCheckListBox(*clbOptions));
  // Turns the position back into the item type, the reverse of the step in FormCreate.
  factory.SetDefaultItemType(TEnum<TPlaylistItemType>::FromOrd(cbDefaultItemType->currentIndex()));
  factory.SetTMDFolder(edTMDFolder->text());
}

void TFileImportConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IFactory& factory = *Instance()->GetFactory();
  IConfiguration& config = *Instance()->GetConfig();
  // Reads the options back from the factory, so what is stored is what the factory reports after
  // Save.
  TFileImportOptions::ToConfig(config, kInstanceCategory, kFileImportSection, factory.GetFileImportOptions());
  // Stored as the key text of the type, not as its number, so the entry does not depend on the
  // order of the enumeration.
  config.WriteString(kInstanceCategory, kFileImportSection, QStringLiteral("DefaultItemType"),
                     TEnum<TPlaylistItemType>::ToKey(factory.GetDefaultItemType()));
  // The folder goes to the general instance options section, not to "FileImport" with the other
  // two values; a reader of the configuration has to look for it there.
  config.WriteString(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("TMDFolder"), factory.GetTMDFolder());
}
