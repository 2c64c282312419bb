/*
 * Edits a mixed set of general settings, some held by the running program and some only by the
 * configuration. FormCreate shows the live fade time, End Mon duration and process priority, and
 * the live recycle bin size where there is a bin; the rest is read from the configuration. Save
 * applies the live values to the program, and SavePermanently writes everything to the
 * configuration. As SavePermanently takes several values back from the instance, edits to those
 * reach the configuration only if Save has run before it.
 */
#include "modules/CoreGUI/ConfigPages/TSettingsConfigPageForm.h"

#include "modules/CoreGUI/ConfigPages/ConfigPageFields.h"

#include "GUI/Config/ConfigFormAttributes.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/OSUtils.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Logging/ILogger.h"
#include "Playlist/IRecycleBinPlaylist.h"
#include "Playlist/PlaylistFactory.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The two search settings are kept in this category, the page's other values in the instance's
// own.
const QString kGUICategory = QStringLiteral("gui");
const QString kSearchSection = QStringLiteral("DatabaseSearch");
const QString kCustomTextExportSection = QStringLiteral("CustomTextExport");

}  // namespace

const TConfigPageFormClass& TSettingsConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TSettingsConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TSettingsConfigPageForm"),
      {ClassIDAttribute(QStringLiteral("SettingsConfigPage")), RuntimeConfigPageAttribute()});
  return info;
}

QString TSettingsConfigPageForm::GetPath() {
  return Translate("Miscellaneous") + QLatin1Char('\\') + Translate("Settings");
}

TSettingsConfigPageForm::TSettingsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  auto* settings = new QGroupBox(Translate("Settings"), pnlMain);
  // This field counts milliseconds while the instance works in seconds; FormCreate and Save
  // convert between them.
  udFadeDuration = NewNumberField(settings, "udFadeDuration", 0, 32000, 100);
  udFadeDuration->setSuffix(QStringLiteral(" ms"));
  udEndMonDuration = NewNumberField(settings, "udEndMonDuration", 0, 32000);
  udEndMonDuration->setSuffix(QStringLiteral(" s"));
  cbPriorityClass = new QComboBox(settings);
  cbPriorityClass->setObjectName(QStringLiteral("cbPriorityClass"));
  // The position in this list is the priority index that is exchanged with the process functions
  // and stored as "PriorityClass". Inserting or reordering entries would change the meaning of
  // numbers already saved.
  cbPriorityClass->addItems({QStringLiteral("Realtime"), QStringLiteral("High"), QStringLiteral("AboveNormal"),
                             QStringLiteral("Normal"), QStringLiteral("BelowNormal"), QStringLiteral("Low")});
  udRecycleBinSize = NewNumberField(settings, "udRecycleBinSize", 0, 32767);
  udSearchMinChars = NewNumberField(settings, "udSearchMinChars", 0, 32767);
  udSearchLimit = NewNumberField(settings, "udSearchLimit", 0, 32767, 100);
  auto* form = new QFormLayout(settings);
  form->addRow(Translate("Default automation fade time:"), udFadeDuration);
  form->addRow(Translate("End Mon duration:"), udEndMonDuration);
  form->addRow(Translate("Process priority:"), cbPriorityClass);
  form->addRow(Translate("Recycle bin size (0 = unlimited):"), udRecycleBinSize);
  form->addRow(Translate("Minimum number of characters for search:"), udSearchMinChars);
  form->addRow(Translate("Maximum number of search results (0 = unlimited):"), udSearchLimit);

  edCustomTextExportFormat = new QLineEdit(pnlMain);
  edCustomTextExportFormat->setObjectName(QStringLiteral("edCustomTextExportFormat"));
  // Returns the widget to place in the layout and sets edIconFolder to the text field through the
  // last argument.
  QWidget* iconFolder = NewFolderField(pnlMain, "edIconFolder", Translate("Central Folder for Icon Files"), edIconFolder);
  edExportFilenameFormat = new QLineEdit(pnlMain);
  edExportFilenameFormat->setObjectName(QStringLiteral("edExportFilenameFormat"));

  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(settings);
  layout->addWidget(
      NewControlGroup(Translate("Format for Custom Text Playlist Export"), edCustomTextExportFormat, pnlMain));
  layout->addWidget(NewControlGroup(Translate("Central Folder for Icon Files"), iconFolder, pnlMain));
  layout->addWidget(
      NewControlGroup(Translate("Filename Format for File Export"), edExportFilenameFormat, pnlMain));
  layout->addStretch();
}

void TSettingsConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IInstanceData& instance = *Instance();
  IConfiguration& config = *instance.GetConfig();
  // Rounding matters because a product of doubles can fall just short of the whole number: 1.001 s
  // times 1000 is slightly below 1001, and a plain cast would show 1000.
  udFadeDuration->setValue(int(std::lround(instance.GetDefaultFadeDuration() * 1000)));
  // Only whole seconds can be shown. A duration of 2.4 s appears as 2, and Save then sets 2.
  udEndMonDuration->setValue(int(std::lround(instance.GetEndMonDuration())));
  cbPriorityClass->setCurrentIndex(GetProcessPriorityIndex());
  // The configuration utility has no recycle bin: its size is then the stored one.
  const Ref<IRecycleBinPlaylist> bin = RecycleBinOf(Instance());
  // A live bin's own size takes precedence over the stored one. Without a bin and without a stored
  // value the field shows 100.
  udRecycleBinSize->setValue(bin ? bin->GetMaxSize()
                                 : config.ReadInteger(kInstanceCategory, kInstanceOptionsSection,
                                                      QStringLiteral("RecycleBinSize"), 100));
  // Both search values default to 0, which for the limit means an unlimited number of results.
  udSearchMinChars->setValue(config.ReadInteger(kGUICategory, kSearchSection, QStringLiteral("MinChars"), 0));
  udSearchLimit->setValue(config.ReadInteger(kGUICategory, kSearchSection, QStringLiteral("Limit"), 0));
  edCustomTextExportFormat->setText(
      config.ReadString(kInstanceCategory, kCustomTextExportSection, QStringLiteral("Format"), {}));
  edIconFolder->setText(config.ReadString(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("IconFolder"), {}));
  edExportFilenameFormat->setText(
      config.ReadString(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("ExportFilenameFormat"), {}));
}

void TSettingsConfigPageForm::Save() {
  TBaseConfigPageForm::Save();
  IInstanceData& instance = *Instance();
  // Dividing by 1000.0 keeps the fraction: 250 ms become 0.25 s, where an integer division would
  // give 0.
  instance.SetDefaultFadeDuration(udFadeDuration->value() / 1000.0);
  instance.SetEndMonDuration(udEndMonDuration->value());
  // An unchanged choice is neither set again nor reported. If the system refuses a new one, a
  // warning is logged and the method carries on with the recycle bin.
  const int priority = cbPriorityClass->currentIndex();
  // Raising the priority needs privileges; the system may refuse, and the user should know.
  if (priority != GetProcessPriorityIndex() && !SetProcessPriorityIndex(priority))
    instance.GetLogger()->SystemLog(
        lcWarning,
FormatText(Translate("The process priority could not be changed to %s."), {cbPriorityClass->currentText()}),
        false);
  // Without a bin there is nothing to apply; the size then takes effect only through the
  // configuration, see SavePermanently.
  if (const Ref<IRecycleBinPlaylist> bin = RecycleBinOf(Instance())) bin->SetMaxSize(udRecycleBinSize->value());
}

void TSettingsConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IInstanceData& instance = *Instance();
  IConfiguration& config = *instance.GetConfig();
  // Taken from the instance and not from the field, with the same conversion as in FormCreate:
  // 1500 ms set by Save is held as 1.5 s and written as 1500.
  config.WriteInteger(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("FadeOutDuration"),
                      int(std::lround(instance.GetDefaultFadeDuration() * 1000)));
  config.WriteInteger(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("EndMonDuration"),
                      int(std::lround(instance.GetEndMonDuration())));
  // The class chosen, also when this process could not take it: the playout may run with the
  // privileges it needs.
  config.WriteInteger(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("PriorityClass"),
                      cbPriorityClass->currentIndex());
  const Ref<IRecycleBinPlaylist> bin = RecycleBinOf(Instance());
  // With a bin, the size it actually has is written, which is the field's value only once Save has
  // passed it on. Without one the field is the only source, so the edit is not lost.
  config.WriteInteger(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("RecycleBinSize"),
                      bin ? bin->GetMaxSize() : udRecycleBinSize->value());
  // From here on the values come straight from the controls. Save does not touch them, so this
  // method alone stores changes to the search, export and icon settings.
  config.WriteInteger(kGUICategory, kSearchSection, QStringLiteral("MinChars"), udSearchMinChars->value());
  config.WriteInteger(kGUICategory, kSearchSection, QStringLiteral("Limit"), udSearchLimit->value());
  config.WriteString(kInstanceCategory, kCustomTextExportSection, QStringLiteral("Format"),
                     edCustomTextExportFormat->text());
  config.WriteString(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("IconFolder"), edIconFolder->text());
  config.WriteString(kInstanceCategory, kInstanceOptionsSection, QStringLiteral("ExportFilenameFormat"),
                     edExportFilenameFormat->text());
}
