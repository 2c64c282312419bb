/*
 * Lets the user edit one playlist import settings object. Simple fields are linked to properties
 * by name, while the class choices, the task list and the external importer's configuration are
 * copied by hand in DoLoad and DoSave. That configuration is kept in fExtConfig in between, so
 * changes made through the Configure button reach the settings only on saving.
 */
#include "modules/CoreGUI/TPlaylistImportSettingsConfigForm.h"

#include "modules/CoreGUI/ConfigPages/ConfigPageFields.h"

#include "GUI/Config/ClassChoiceList.h"
#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Playlist/IExtPlaylistImporter.h"
#include "Playlist/IPlaylistImportSettings.h"
#include "Playlist/IPlaylistStorage.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IFactory.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kListRows = 24;

QComboBox* NewChoiceList(const char* iName, QWidget* iParent) {
  auto* list = new QComboBox(iParent);
  list->setObjectName(QString::fromLatin1(iName));
  list->setMaxVisibleItems(kListRows);
  return list;
}

// Adds the values in ordinal order without gaps, so row n stands for the value with ordinal n.
// Sorting the list or leaving a value out would break that.
template <class E>
QComboBox* NewEnumList(const char* iName, QWidget* iParent) {
  QComboBox* list = NewChoiceList(iName, iParent);
  for (int value = 0; value < TEnum<E>::Count(); ++value) list->addItem(TEnum<E>::ToCaption(TEnum<E>::FromOrd(value)));
  return list;
}

QLineEdit* NewTextField(const char* iName, QWidget* iParent) {
  auto* edit = new QLineEdit(iParent);
  edit->setObjectName(QString::fromLatin1(iName));
  return edit;
}

// A split mode and its parameter side by side.
QWidget* SplitRow(QComboBox* iMode, QLineEdit* iParameter, QWidget* iParent) {
  auto* row = new QWidget(iParent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(iMode);
  // Only the parameter has a stretch factor, so it takes the spare width and the mode list keeps
  // its natural size.
  layout->addWidget(iParameter, 1);
  return row;
}

}  // namespace

const TConfigFormClass& TPlaylistImportSettingsConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TPlaylistImportSettingsConfigForm, TBaseConfigForm>(
      QStringLiteral("TPlaylistImportSettingsConfigForm"), {SupportsObjectAttribute<IPlaylistImportSettings>()});
  return info;
}

// Builds the controls, links them and connects the button. The two class lists are fetched once
// here and serve the form for its whole life. Each widget gets a Qt parent, which deletes it, so
// the members are plain pointers that own nothing.
TPlaylistImportSettingsConfigForm::TPlaylistImportSettingsConfigForm(QWidget* iOwner, void* iData,
                                                                     const Ref<IInterface>& iObject,
                                                                     const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance),
      fExtImporters(iInstance->GetFactory()->GetClasses(IExtPlaylistImporter::IID)),
      fFileFormats(iInstance->GetFactory()->GetClasses(IPlaylistImporter::IID)) {
  setWindowTitle(Translate("Configure Playlist Import"));

  auto* source = new QGroupBox(Translate("Source"), pnlMain);
  cbImportSource = NewChoiceList("cbImportSource", source);
  btnConfigure = new QPushButton(Translate("Configure..."), source);
  btnConfigure->setObjectName(QStringLiteral("btnConfigure"));
  auto* sourceLayout = new QFormLayout(source);
  sourceLayout->addRow(Translate("Import source:"), cbImportSource);
  sourceLayout->addRow(QString(), btnConfigure);

  auto* style = new QGroupBox(Translate("File Style and Format"), pnlMain);
  cbFileFormat = NewChoiceList("cbFileFormat", style);
  cbImportStyle = NewEnumList<TPlaylistImportStyle>("cbImportStyle", style);
  cbHourSplitMode = NewEnumList<TPlaylistSplitMode>("cbHourSplitMode", style);
  edHourSplitParameter = NewTextField("edHourSplitParameter", style);
  cbBlockSplitMode = NewEnumList<TPlaylistSplitMode>("cbBlockSplitMode", style);
  edBlockSplitParameter = NewTextField("edBlockSplitParameter", style);
  auto* styleLayout = new QFormLayout(style);
  styleLayout->addRow(Translate("File format:"), cbFileFormat);
  styleLayout->addRow(Translate("File style:"), cbImportStyle);
  styleLayout->addRow(Translate("Split hour by:"), SplitRow(cbHourSplitMode, edHourSplitParameter, style));
  styleLayout->addRow(Translate("Split block by:"), SplitRow(cbBlockSplitMode, edBlockSplitParameter, style));

  auto* location = new QGroupBox(Translate("File Location"), pnlMain);
  // This call also sets edSourceFolder to the edit field inside the row, so it has to come before
  // the LinkTo of that field.
  QWidget* folderRow = NewFolderField(location, "edSourceFolder", Translate("Source folder"), edSourceFolder);
  edFilenameFormat = NewTextField("edFilenameFormat", location);
  auto* locationLayout = new QFormLayout(location);
  locationLayout->addRow(Translate("Source folder:"), folderRow);
  locationLayout->addRow(Translate("Filename format:"), edFilenameFormat);

  auto* tasks = new QGroupBox(Translate("Import Tasks for Unknown Files"), pnlMain);
  clbFileImportTasks = new QListWidget(tasks);
  clbFileImportTasks->setObjectName(QStringLiteral("clbFileImportTasks"));
  (new QVBoxLayout(tasks))->addWidget(clbFileImportTasks);

  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(source);
  layout->addWidget(style);
  layout->addWidget(location);
  // The stretch factor gives spare height to the task list alone.
  layout->addWidget(tasks, 1);

  // The strings are property names of the settings object and must match them exactly. Controls
  // missing from this list need their own lines in both DoLoad and DoSave.
  LinkTo(cbImportStyle, QStringLiteral("ImportStyle"));
  LinkTo(cbHourSplitMode, QStringLiteral("HourSplitMode"));
  LinkTo(edHourSplitParameter, QStringLiteral("HourSplitParameter"));
  LinkTo(cbBlockSplitMode, QStringLiteral("BlockSplitMode"));
  LinkTo(edBlockSplitParameter, QStringLiteral("BlockSplitParameter"));
  LinkTo(edSourceFolder, QStringLiteral("SourceFolder"));
  LinkTo(edFilenameFormat, QStringLiteral("FilenameFormat"));

  // Configure is available only while the chosen source is an external importer; plain files have
  // nothing to set up there.
  connect(cbImportSource, &QComboBox::currentIndexChanged, this,
          [this] { btnConfigure->setEnabled(SelectedExtImporter() != nullptr); });
  connect(btnConfigure, &QPushButton::clicked, this, [this] { btnConfigureClick(); });
}

// The base class loads first; the rest follows only if the object really offers
// IPlaylistImportSettings, otherwise the lists stay unfilled.
void TPlaylistImportSettingsConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IPlaylistImportSettings> settings = Supports<IPlaylistImportSettings>(Object());
  if (!settings) return;
  FillClassChoices(*cbImportSource, {Translate("File")}, fExtImporters, settings->GetExtSource());
  // A working copy: btnConfigureClick changes it, and DoSave writes it back.
  fExtConfig = settings->GetExtConfig();
  FillClassChoices(*cbFileFormat, {}, fFileFormats, settings->GetFileFormat());
  // Emptied first, so that loading again does not start from the rows of the previous load.
  clbFileImportTasks->clear();
  TGUIEnumSet<TFileImportTasks>::ToCheckListBox(*clbFileImportTasks, settings->GetFileImportTasks());
  // QComboBox signals only a changed index, so filling the list may not trigger the handler from
  // the constructor; the button is therefore set here as well.
  btnConfigure->setEnabled(SelectedExtImporter() != nullptr);
}

// Mirrors DoLoad: each value read by hand there is written by hand here, after the base class has
// saved its part.
void TPlaylistImportSettingsConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IPlaylistImportSettings> settings = Supports<IPlaylistImportSettings>(Object());
  if (!settings) return;
  settings->SetExtSource(SelectedClass(*cbImportSource));
  settings->SetExtConfig(fExtConfig);
  settings->SetFileFormat(SelectedClass(*cbFileFormat));
  settings->SetFileImportTasks(TGUIEnumSet<TFileImportTasks>::FromCheckListBox(*clbFileImportTasks));
}

// Creates a temporary importer of the selected class, gives it the working configuration and opens
// its dialog. The result is taken back only when the dialog reports success; otherwise fExtConfig
// stays as it was. The importer is released on return.
void TPlaylistImportSettingsConfigForm::btnConfigureClick() {
  const Ref<IFactoryClass> importerClass = SelectedExtImporter();
  if (!importerClass) return;
  const Ref<IExtPlaylistImporter> importer =
      Supports<IExtPlaylistImporter>(importerClass->CreateInstance(Instance()));
  // The class may produce an object without the importer interface; the click then does nothing.
  if (!importer) return;
  importer->SetConfig(fExtConfig);
  if (ConfigureObjectByAdapter(Instance(), importer, nullptr)) fExtConfig = importer->GetConfig();
}

// Finds the importer whose class ID equals the selected one. An ID that no importer has gives
// null, which both the button's state and btnConfigureClick rely on.
Ref<IFactoryClass> TPlaylistImportSettingsConfigForm::SelectedExtImporter() const {
  const QString classID = SelectedClass(*cbImportSource);
  const auto found = std::find_if(fExtImporters.begin(), fExtImporters.end(),
                                  [&](const Ref<IFactoryClass>& iClass) { return iClass->GetClassID() == classID; });
  return found != fExtImporters.end() ? *found : nullptr;
}
