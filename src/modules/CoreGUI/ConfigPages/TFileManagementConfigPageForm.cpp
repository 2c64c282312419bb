/*
 * Edits the file manager's on/off state, memory limit and option set. FormCreate copies the
 * manager's values into the controls, Save copies the controls back, and SavePermanently writes
 * what the manager then holds, not what the controls show. An edit therefore reaches the
 * configuration only if Save has run before SavePermanently. The check box also drives the enabled
 * state of the two groups below it.
 */
#include "modules/CoreGUI/ConfigPages/TFileManagementConfigPageForm.h"

#include "modules/CoreGUI/ConfigPages/ConfigPageFields.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"

#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Files/IFileManager.h"
#include "Classes/Formats/TrevalonTypes.h"
#include "Classes/Instance/InstanceConfigKeys.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kFileManagementSection = QStringLiteral("FileManagement");

}  // namespace

const TConfigPageFormClass& TFileManagementConfigPageForm::FormClassInfo() {
  // Built on the first call and kept for the life of the program, so the reference that the
  // constructor hands to the base class stays valid.
  static const auto info = TConfigPageFormClass::Declare<TFileManagementConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TFileManagementConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("FileManagementConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TFileManagementConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("File Management");
}

TFileManagementConfigPageForm::TFileManagementConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance),
      cbEnabled(new QCheckBox(Translate("Enable File Management"), pnlMain)),
      gbSettings(new QGroupBox(Translate("Settings"), pnlMain)),
      gbOptions(new QGroupBox(Translate("Options"), pnlMain)) {
  cbEnabled->setObjectName(QStringLiteral("cbEnabled"));
  udMemoryFileLimit = NewNumberField(gbSettings, "udMemoryFileLimit", 0, 32767, 128);
  udMemoryFileLimit->setSuffix(QStringLiteral(" ") + Translate("KB"));
  auto* settings = new QFormLayout(gbSettings);
  settings->addRow(Translate("Load entire file into RAM if smaller than (0 = disable)"), udMemoryFileLimit);
  clbOptions = new QListWidget(gbOptions);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  auto* options = new QVBoxLayout(gbOptions);
  options->addWidget(clbOptions);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(cbEnabled);
  layout->addWidget(gbSettings);
  // The stretch of 1 gives the spare height to the option list; the other two rows keep their
  // natural height.
  layout->addWidget(gbOptions, 1);
  // A disabled group greys its captions and controls with it.
  connect(cbEnabled, &QCheckBox::toggled, this, [this](bool iOn) {
    gbSettings->setEnabled(iOn);
    gbOptions->setEnabled(iOn);
  });
}

void TFileManagementConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IFileManager& manager = *Instance()->GetFileManager();
  TGUIEnumSet<TFileManagementOptions>::ToCheckListBox(*clbOptions, manager.GetOptions());
  udMemoryFileLimit->setValue(manager.GetMemoryFileLimit());
  cbEnabled->setChecked(manager.GetEnabled());
  // Needed besides the toggled connection: a new check box is unchecked, and setChecked emits
  // toggled only on a change. With a manager that is off, no signal would come and both groups
  // would stay enabled.
  gbSettings->setEnabled(cbEnabled->isChecked());
  gbOptions->setEnabled(cbEnabled->isChecked());
}

void TFileManagementConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  IFileManager& manager = *Instance()->GetFileManager();
  manager.SetEnabled(cbEnabled->isChecked());
  // The set is rebuilt from the whole list and replaces the manager's options, so the list has to
  // be filled by FormCreate before Save runs.
  manager.SetOptions(TGUIEnumSet<TFileManagementOptions>::FromCheckListBox(*clbOptions));
  manager.SetMemoryFileLimit(udMemoryFileLimit->value());
}

void TFileManagementConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IFileManager& manager = *Instance()->GetFileManager();
  IConfiguration& config = *Instance()->GetConfig();
  // The values come from the manager, so settings that Save has not yet handed over are not
  // written.
  config.WriteOnOff(kInstanceCategory, kFileManagementSection, QStringLiteral("Enabled"), manager.GetEnabled());
  config.WriteInteger(kInstanceCategory, kFileManagementSection, QStringLiteral("MemoryFileLimit"),
                      manager.GetMemoryFileLimit());
  TFileManagementOptions::ToConfig(config, kInstanceCategory, kFileManagementSection, manager.GetOptions());
}
