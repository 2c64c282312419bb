/*
 * Lets the user edit the main window's general settings and carries them between the configuration
 * and the controls. The constructor only builds empty controls, FormCreate fills them from the
 * stored values, and SavePermanently writes each of them back. Loading and saving have to agree on
 * category, section and key, and on how a list row maps to a value.
 */
#include "modules/Playout/GUI/TGUIConfigPageForm.h"

#include "modules/Playout/GUI/MainFormSettings.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/CatalogueLanguages.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/TrevalonGUITypes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {

// Shared by FormCreate and SavePermanently: changing one of these makes the page lose sight of the
// values already stored under the old name.
const QString kGUISettingsCategory = QStringLiteral("gui");
const QString kMainWindowSection = QStringLiteral("MainWindow");
const QString kGeneralSection = QStringLiteral("General");
const QString kProgressBarSettingsSection = QStringLiteral("ProgressBar");

}  // namespace

const TConfigPageFormClass& TGUIConfigPageForm::FormClassInfo() {
  // Built at the first call and kept for the life of the process; the constructor hands the same
  // object to the base class.
  static const auto info = TConfigPageFormClass::Declare<TGUIConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TGUIConfigPageForm"), {ClassIDAttribute(QStringLiteral("GUIConfigPage"))});
  return info;
}

QString TGUIConfigPageForm::GetPath() {
  return Translate("GUI") + QLatin1Char('\\') + Translate("General");
}

TGUIConfigPageForm::TGUIConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  // Each control gets a Qt parent, which deletes it; the members are plain pointers that must not
  // be deleted here.
  auto* settings = new QGroupBox(Translate("Settings"), pnlMain);
  cbMonitor = new QComboBox(settings);
  cbMonitor->setObjectName(QStringLiteral("cbMonitor"));
  btnIdentifyMonitors = new QPushButton(Translate("Identify Monitors"), settings);
  btnIdentifyMonitors->setObjectName(QStringLiteral("btnIdentifyMonitors"));
  connect(btnIdentifyMonitors, &QPushButton::clicked, this, [] { IdentifyMonitors(); });
  auto* monitorRow = new QHBoxLayout;
  monitorRow->addWidget(cbMonitor, 1);
  monitorRow->addWidget(btnIdentifyMonitors);
  cbLocale = new QComboBox(settings);
  cbLocale->setObjectName(QStringLiteral("cbLocale"));
  // Needed for more than typing: on an editable box setCurrentText shows a stored language that
  // has no entry, while a fixed list would ignore it.
  cbLocale->setEditable(true);
  udUpdateInterval = new QSpinBox(settings);
  udUpdateInterval->setObjectName(QStringLiteral("udUpdateInterval"));
  // The spin box clamps what it is given: a stored 0 shows as 1, and the next save writes 1.
  udUpdateInterval->setRange(1, 32000);
  udUpdateInterval->setSuffix(QStringLiteral(" ms"));
  edClockFormat = new QLineEdit(settings);
  edClockFormat->setObjectName(QStringLiteral("edClockFormat"));
  auto* form = new QFormLayout(settings);
  form->addRow(Translate("Window position:"), monitorRow);
  form->addRow(Translate("Show GUI in language:"), cbLocale);
  form->addRow(Translate("Global progress bar update interval:"), udUpdateInterval);
  form->addRow(Translate("Clock time format:"), edClockFormat);

  auto* options = new QGroupBox(Translate("Options"), pnlMain);
  clbOptions = new QListWidget(options);
  clbOptions->setObjectName(QStringLiteral("clbOptions"));
  auto* optionsLayout = new QVBoxLayout(options);
  optionsLayout->addWidget(clbOptions);
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(settings);
  layout->addWidget(options, 1);
}

void TGUIConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  IConfiguration& config = *Instance()->GetConfig();
  // "Default" takes index 0, so that an entry's index is the monitor's number. With two monitors
  // the entries are 0, 1 and 2, and the index can be stored as it is.
  cbMonitor->addItem(Translate("Default"));
  const int monitors = int(QGuiApplication::screens().size());
  for (int monitor = 1; monitor <= monitors; ++monitor)
    cbMonitor->addItem(FormatText(Translate("Maximize on monitor %d"), {monitor}));
  // The entry of the monitor the main window takes.
  cbMonitor->setCurrentIndex(EffectiveMonitor(
      config.ReadInteger(kGUISettingsCategory, kMainWindowSection, QStringLiteral("Monitor"), 0), monitors));
  // Added by hand so that it is there, and first, without any catalogue; the loop skips it to
  // avoid a second entry.
  cbLocale->addItem(QStringLiteral("en"));
  for (const QString& language : CatalogueLanguages())
    if (language != QLatin1String("en")) cbLocale->addItem(language);
  // Without a stored language the edit field stays blank instead of showing the first entry.
  cbLocale->setCurrentText(config.ReadString(kGUISettingsCategory, kGeneralSection, QStringLiteral("Locale"), {}));
  udUpdateInterval->setValue(
      config.ReadInteger(kGUISettingsCategory, kProgressBarSettingsSection, QStringLiteral("UpdateInterval"), 100));
  edClockFormat->setText(ReadMainFormSettings(config).ClockFormat);
  TGUIEnumSet<TMainFormOptions>::ToCheckListBox(*clbOptions, ReadMainFormSettings(config).Options);
  // Without a tray the option has nothing to do: it says why and keeps its stored value.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    // The row is found by the option's enum value, so the check list must keep its rows in enum
    // order.
    QListWidgetItem& tray = *clbOptions->item(int(mfoMinimizeToTray));
    tray.setText(FormatText(Translate("%s (this desktop has no system tray)"), {tray.text()}));
    // Only the enabled flag goes; the check mark stays as loaded, so SavePermanently reads it back
    // unchanged.
    tray.setFlags(tray.flags() & ~Qt::ItemIsEnabled);
  }
}

void TGUIConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  // Writes the entry shown, not the value loaded: a stored 3 on a desktop with two monitors shows
  // as entry 2, and saving makes it 2.
  config.WriteInteger(kGUISettingsCategory, kMainWindowSection, QStringLiteral("Monitor"), cbMonitor->currentIndex());
  config.WriteString(kGUISettingsCategory, kGeneralSection, QStringLiteral("Locale"), cbLocale->currentText());
  config.WriteInteger(kGUISettingsCategory, kProgressBarSettingsSection, QStringLiteral("UpdateInterval"),
                      udUpdateInterval->value());
  config.WriteString(kGUISettingsCategory, kGeneralSection, QStringLiteral("ClockFormat"), edClockFormat->text());
  // Covers the whole list at once, ticked or not, so an option that was switched off is stored
  // too.
  TMainFormOptions::ToConfig(config, kGUISettingsCategory, kMainWindowSection,
                             TGUIEnumSet<TMainFormOptions>::FromCheckListBox(*clbOptions));
}
