/*
 * Edits the voice tracking settings of the IVTModule. The constructor only builds the widgets;
 * FormCreate fetches the module and fills them, Save carries their values back to the module, and
 * SavePermanently writes the module's values to the configuration. SavePermanently reads no
 * widget, so edits reach the file only if Save ran before it. The encoder settings are edited on a
 * clone, whereas the effects page works on the module's own list.
 */
#include "modules/VoiceTracking/GUI/TVTConfigPageForm.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/TConfigObjectListConfigPageForm.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/FolderDialog.h"

#include "Playlist/IFileEncoder.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfigObjectList.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IConfigValues.h"
#include "Classes/Instance/IVTModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/VTSettings.h"
#include "Classes/Tools/FileTools.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The progress-bar members the page offers; "AutoHide" keeps what the file holds.
TProgressBarOptions OfferedVTProgressBarOptions() {
  // Filling the list, Save and SavePermanently all pass this set, so a member added here is shown,
  // read back and written alike.
  return {pboEnabled, pboRamp, pboSplit, pboNearestRamp};
}

}  // namespace

const TConfigPageFormClass& TVTConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TVTConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TVTConfigPageForm"), {ClassIDAttribute(QStringLiteral("VTConfigPage"))});
  return info;
}

QString TVTConfigPageForm::GetPath() {
  return Translate("Voice Tracking");
}

// No setting is read here, because fModule is not fetched until FormCreate. The initializers
// follow the order in which the header declares the members.
TVTConfigPageForm::TVTConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      edOutputFolder(new QLineEdit(this)),
      btnOutputFolder(new QPushButton(QStringLiteral("..."), this)),
      lblFileFormat(new QLabel(this)),
      btnFileFormat(new QPushButton(QStringLiteral("..."), this)),
      clbOptions(new QListWidget(this)),
      clbProgressBarOptions(new QListWidget(this)) {
  edOutputFolder->setObjectName(QStringLiteral("edOutputFolder"));
  lblFileFormat->setObjectName(QStringLiteral("lblFileFormat"));
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  clbProgressBarOptions->setObjectName(QStringLiteral("clbProgressBarOptions"));
  // The tabs sit in pnlMain, the base class's panel, and not directly in the form.
  auto* tabs = new QTabWidget(pnlMain);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(tabs);

  auto* general = new QWidget(tabs);
  auto* generalLayout = new QVBoxLayout(general);
  auto* group = new QGroupBox(Translate("Recorded Tracks"), general);
  auto* form = new QFormLayout(group);
  auto* folderRow = new QHBoxLayout;
  // The stretch of 1 gives the edit field all spare width, so the button keeps its natural size.
  // The format row does the same with its label.
  folderRow->addWidget(edOutputFolder, 1);
  folderRow->addWidget(btnOutputFolder);
  form->addRow(Translate("Save to folder:"), folderRow);
  auto* formatRow = new QHBoxLayout;
  formatRow->addWidget(lblFileFormat, 1);
  formatRow->addWidget(btnFileFormat);
  form->addRow(Translate("Format:"), formatRow);
  generalLayout->addWidget(group);
  generalLayout->addStretch(1);
  tabs->addTab(general, Translate("General"));
  // The two check lists are tab pages themselves, without a widget around them; the tab widget
  // becomes their parent.
  tabs->addTab(clbOptions, Translate("Options"));
  tabs->addTab(clbProgressBarOptions, Translate("Progress Bar"));

  auto* effects = new QWidget(tabs);
  // FormCreate finds this page again by its object name, so the two strings must stay the same.
  effects->setObjectName(QStringLiteral("tsEffects"));
  auto* effectsLayout = new QVBoxLayout(effects);
  auto* note = new QLabel(Translate("The following effects will be applied to any recorded voice track. Additional "
                                    "effects can be applied manually in the Mix Editor."),
                          effects);
  note->setWordWrap(true);
  effectsLayout->addWidget(note);
  tabs->addTab(effects, Translate("Effects"));

  // With this as context object the connections end with the page, so neither lambda can run on a
  // destroyed form.
  connect(btnOutputFolder, &QPushButton::clicked, this, [this] { BrowseForFolder(this, *edOutputFolder); });
  connect(btnFileFormat, &QPushButton::clicked, this, [this] { ConfigureFormat(); });
}

void TVTConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  // Fetched before anything else, as the rest of this method and both save methods work through
  // it.
  fModule = GetModule<IVTModule>(Instance(), true);
  if (const Ref<IFileEncoderSettings> settings = fModule->GetFileEncoderSettings()) {
    // A clone, so a format chosen on the page leaves the module's settings alone until Save. If
    // the module has no encoder settings, the member stays null, the label stays empty and the
    // format button does nothing.
    fFileEncoderSettings = Supports<IFileEncoderSettings>(settings->Clone());
  }
  QWidget* effects = findChild<QWidget*>(QStringLiteral("tsEffects"));
  // The cast holds because the page is created from this very class's form info. The page is
  // created under the Effects tab and goes below the note in its layout.
  fEffectsForm = static_cast<TConfigObjectListConfigPageForm*>(
      TConfigObjectListConfigPageForm::FormClassInfo().CreatePage(effects, Runtime(), Instance()));
  effects->layout()->addWidget(fEffectsForm);
  // This is the module's own list object. That is why Save has no line for the effects, while
  // SavePermanently writes them.
  fEffectsForm->SetList(fModule->GetDefaultEffects());
  edOutputFolder->setText(fModule->GetOutputFolder());
  TGUIEnumSet<TVTOptions>::ToCheckListBox(*clbOptions, fModule->GetOptions());
  // Only the offered members get a check box; the others are not shown.
  TGUIEnumSet<TProgressBarOptions>::ToCheckListBoxFiltered(*clbProgressBarOptions, fModule->GetProgressBarOptions(),
                                                           OfferedVTProgressBarOptions());
  lblFileFormat->setText(fFileEncoderSettings ? fFileEncoderSettings->GetSummary() : QString());
}

// Opens the settings dialog for the cloned encoder settings. It does nothing when there are no
// settings or no configuration form fits them, and the summary is refreshed only when the dialog
// reports a change to take over.
void TVTConfigPageForm::ConfigureFormat() {
  if (!fFileEncoderSettings) return;
  if (!FindConfigFormAdapter(Instance(), fFileEncoderSettings)) return;
  if (ConfigureObjectByAdapter(Instance(), fFileEncoderSettings, nullptr))
    lblFileFormat->setText(fFileEncoderSettings->GetSummary());
}

void TVTConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  fModule->SetOutputFolder(edOutputFolder->text());
  // Assign copies the values into the object the module already holds, so whoever has a reference
  // to it sees the new format. The clone exists only if the module had settings in FormCreate,
  // which is why that object is not checked again.
  if (fFileEncoderSettings) fModule->GetFileEncoderSettings()->Assign(fFileEncoderSettings);
  fModule->SetProgressBarOptions(
      TGUIEnumSet<TProgressBarOptions>::FromCheckListBoxFiltered(*clbProgressBarOptions, OfferedVTProgressBarOptions()));
  fModule->SetOptions(TGUIEnumSet<TVTOptions>::FromCheckListBox(*clbOptions));
}

void TVTConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  // Writing the encoder's values erases the section first, so the folder comes after them.
  if (const Ref<IFileEncoderSettings> settings = fModule->GetFileEncoderSettings())
    config.WriteSectionValues(kVTCategory, kVTOutputSection, settings->GetConfig()->AsStrings());
  // Stored relative to the data folder where possible; TVTModule::Initialize expands it again when
  // it reads the key.
  config.WriteString(kVTCategory, kVTOutputSection, kVTFolderKey, MakeDataFolderRelative(Instance(), fModule->GetOutputFolder()));
  TVTOptions::ToConfig(config, kVTCategory, kVTOptionsSection, fModule->GetOptions());
  TProgressBarOptions::ToConfig(config, kVTCategory, kVTProgressBarSection, fModule->GetProgressBarOptions(), {}, {},
                                OfferedVTProgressBarOptions());
  // TVTModule::Initialize reads the effects back with the same category and prefix, so a change
  // here has to be made there too.
  config.WriteMultiSectionValues(kVTCategory, kVTDefaultEffectPrefix, fModule->GetDefaultEffects()->GetConfig());
}
