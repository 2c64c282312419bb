/*
 * Builds the general cartwall page in code and moves its values between widgets and configuration.
 * The constructor only creates and lays out the widgets; FormCreate then fills the lists, loads
 * the stored values, sets up the device nodes once and only after that starts listening for
 * changes. SavePermanently writes back what LoadSettings reads. Several combo boxes carry their
 * value purely as an index, so the order in which FormCreate adds entries has to agree with the
 * conversions in both of those methods.
 */
#include "modules/Cartwall/GUI/TCartwallGeneralConfigPageForm.h"

#include "modules/Cartwall/GUI/CartwallGUISettings.h"
#include "Playlist/ICartwallModule.h"
#include "modules/Cartwall/CartwallSettings.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/TGUIEnumSet.h"
#include "GUI/MenuTools.h"
#include "GUI/MessageDialogs.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/InstanceConfigKeys.h"
#include "Classes/Instance/InstanceTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The start modes the page offers: a cartwall never starts in voice tracking.
constexpr TCartwallOnAirMode kOfferedStartModes[] = {oamOnAir, oamOffAir, oamPFL};

// QSpinBox clamps to its range, so a stored number outside iMinimum to iMaximum is shown as the
// nearest limit, and that limit is what the next save writes. The range is set here, before a
// value is loaded, because a new QSpinBox only reaches from 0 to 99.
QSpinBox* NewCartwallSpinBox(QWidget* iParent, const char* iName, int iMinimum, int iMaximum, int iStep = 1) {
  auto* box = new QSpinBox(iParent);
  box->setObjectName(QLatin1String(iName));
  box->setRange(iMinimum, iMaximum);
  box->setSingleStep(iStep);
  return box;
}

// iEditable decides how text can be set later: an editable box takes any text, while a fixed one
// can only select an entry it already has.
QComboBox* NewCartwallComboBox(QWidget* iParent, const char* iName, bool iEditable) {
  auto* box = new QComboBox(iParent);
  box->setObjectName(QLatin1String(iName));
  box->setEditable(iEditable);
  return box;
}

}  // namespace

// The static local is made on the first call and lives until the program ends, so the reference
// handed to the base constructor stays valid for every page.
const TConfigPageFormClass& TCartwallGeneralConfigPageForm::FormClassInfo() {
  static const auto info = TConfigPageFormClass::Declare<TCartwallGeneralConfigPageForm, TBaseConfigPageForm>(
      QStringLiteral("TCartwallGeneralConfigPageForm"), {ClassIDAttribute(QStringLiteral("CartwallGeneralConfigPage"))});
  return info;
}

// Both parts are translated separately and joined with a backslash, so the path differs with the
// language and does not suit as a fixed key.
QString TCartwallGeneralConfigPageForm::GetPath() {
  return Translate("Cartwall") + QLatin1Char('\\') + Translate("General");
}

// The widgets are parented to pnlMain or to their group box, so Qt deletes them with the page. The
// lists are still empty here; FormCreate has to run before the page shows or saves anything
// useful.
TCartwallGeneralConfigPageForm::TCartwallGeneralConfigPageForm(QWidget* iOwner, bool iRuntime,
                                                               const Ref<IInstanceData>& iInstance)
    : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {
  cbEnabled = new QCheckBox(Translate("Enable Cartwall"), pnlMain);
  cbEnabled->setObjectName(QStringLiteral("cbEnabled"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->addWidget(cbEnabled);
  layout->addWidget(CreateGridGroup());
  layout->addWidget(CreateSettingsGroup());
  // Only this group has a stretch factor, so the list of window options takes the spare height.
  layout->addWidget(CreatePositionGroup(), 1);
}

QWidget* TCartwallGeneralConfigPageForm::CreateGridGroup() {
  auto* group = new QGroupBox(Translate("Grid Size (Maximum Player Count)"), pnlMain);
  // Both sides start at 1, which keeps the product between 1 and 100 * 100 = 10000; a grid without
  // players cannot be entered.
  udPlayerCountX = NewCartwallSpinBox(group, "udPlayerCountX", 1, 100);
  udPlayerCountY = NewCartwallSpinBox(group, "udPlayerCountY", 1, 100);
  lblPlayerCount = new QLabel(group);
  lblPlayerCount->setObjectName(QStringLiteral("lblPlayerCount"));
  auto* layout = new QHBoxLayout(group);
  layout->addWidget(new QLabel(Translate("Width:"), group));
  layout->addWidget(udPlayerCountX);
  layout->addWidget(new QLabel(Translate("Height:"), group));
  layout->addWidget(udPlayerCountY);
  layout->addWidget(lblPlayerCount, 1);
  return group;
}

QWidget* TCartwallGeneralConfigPageForm::CreateSettingsGroup() {
  auto* group = new QGroupBox(Translate("Settings"), pnlMain);
  cbNumbering = NewCartwallComboBox(group, "cbNumbering", false);
  cbDefaultOnAirMode = NewCartwallComboBox(group, "cbDefaultOnAirMode", false);
  udEOFWarning = NewCartwallSpinBox(group, "udEOFWarning", 0, 1000);
  udFadeDuration = NewCartwallSpinBox(group, "udFadeDuration", 0, 20000, 100);
  // The two format boxes are editable so that a format missing from the list can be typed, and a
  // stored one of that kind can be shown.
  cbTimeFormatRemain = NewCartwallComboBox(group, "cbTimeFormatRemain", true);
  cbTimeFormatRamp = NewCartwallComboBox(group, "cbTimeFormatRamp", true);
  auto* layout = new QFormLayout(group);
  layout->addRow(Translate("Numbering:"), cbNumbering);
  layout->addRow(Translate("Start in mode:"), cbDefaultOnAirMode);
  layout->addRow(Translate("EOF warning:"), udEOFWarning);
  layout->addRow(Translate("Fade duration:"), udFadeDuration);
  layout->addRow(Translate("Time format:"), cbTimeFormatRemain);
  layout->addRow(Translate("Ramp format:"), cbTimeFormatRamp);
  return group;
}

QWidget* TCartwallGeneralConfigPageForm::CreatePositionGroup() {
  auto* group = new QGroupBox(Translate("Position and Window Options"), pnlMain);
  cbPosition = NewCartwallComboBox(group, "cbPosition", false);
  btnIdentifyMonitors = new QPushButton(Translate("Identify Monitors"), group);
  btnIdentifyMonitors->setObjectName(QStringLiteral("btnIdentifyMonitors"));
  clbWindowOptions = new QListWidget(group);
  clbWindowOptions->setObjectName(QStringLiteral("clbWindowOptions"));
  // Made without a parent; addLayout below hands it to the group's layout, which then owns it.
  auto* position = new QHBoxLayout;
  position->addWidget(cbPosition, 1);
  position->addWidget(btnIdentifyMonitors);
  auto* layout = new QVBoxLayout(group);
  layout->addLayout(position);
  layout->addWidget(clbWindowOptions, 1);
  connect(btnIdentifyMonitors, &QPushButton::clicked, this, [] { IdentifyMonitors(); });
  return group;
}

void TCartwallGeneralConfigPageForm::FormCreate() {
  TBaseConfigPageForm::FormCreate();
  // The index of an entry has to equal the ordinal of its numbering, since LoadSettings selects by
  // the enum value and SavePermanently turns the index back with FromOrd.
  for (const TCartwallNumbering numbering : TEnumTraits<TCartwallNumbering>::kValues)
    cbNumbering->addItem(TEnum<TCartwallNumbering>::ToCaption(numbering));
  // LoadSettings selects by the mode's ordinal, but SavePermanently looks the index up in
  // kOfferedStartModes. The two agree only while the array lists its modes in ordinal order from
  // 0.
  for (const TCartwallOnAirMode mode : kOfferedStartModes)
    cbDefaultOnAirMode->addItem(TEnum<TCartwallOnAirMode>::ToCaption(mode));
  const Ref<IStrings> formats = Instance()->GetFactory()->CreateStrings();
  GetTimeFormatList(formats);
  for (int i = 0; i < formats->GetCount(); ++i) {
    cbTimeFormatRemain->addItem(formats->GetItem(i));
    cbTimeFormatRamp->addItem(formats->GetItem(i));
  }
  // The entry's index encodes the window choice: 0 is embedded, 1 is a separate window without a
  // fixed monitor, and 2 onwards are monitors 1 onwards. With two screens there are four entries,
  // 0 to 3. LoadSettings and SavePermanently rely on exactly two entries standing before the
  // monitors.
  cbPosition->addItem(Translate("Embedded in main window"));
  cbPosition->addItem(Translate("Separate window - restore last position or use layout"));
  for (int monitor = 1; monitor <= int(QGuiApplication::screens().size()); ++monitor)
    cbPosition->addItem(FormatText(Translate("Separate window - maximize on monitor %d"), {monitor}));
  // Loading needs the filled lists, because an index cannot be selected in an empty box and the
  // monitor is clamped to the entry count. The signals are connected afterwards, so loading width
  // and height does not create device nodes for a half-loaded grid; the direct call does it once
  // for the final size.
  LoadSettings();
  UpdatePlayerCount();
  for (QSpinBox* box : {udPlayerCountX, udPlayerCountY})
    connect(box, &QSpinBox::valueChanged, this, [this] { UpdatePlayerCount(); });
  connect(cbEnabled, &QCheckBox::clicked, this, [this] { UpdatePlayerCount(); });
}

void TCartwallGeneralConfigPageForm::LoadSettings() {
  IConfiguration& config = *Instance()->GetConfig();
  const auto readInteger = [&](const QString& iKey, int iDefault) {
    return config.ReadInteger(kInstanceCategory, kCartwallSection, iKey, iDefault);
  };
  cbEnabled->setChecked(config.ReadOnOff(kInstanceCategory, kCartwallSection, QStringLiteral("Enabled"), true));
  udPlayerCountX->setValue(readInteger(QStringLiteral("PlayerCountX"), 3));
  udPlayerCountY->setValue(readInteger(QStringLiteral("PlayerCountY"), 1));
  cbNumbering->setCurrentIndex(TEnum<TCartwallNumbering>::FromKey(
      config.ReadString(kInstanceCategory, kCartwallSection, QStringLiteral("Numbering"), {}), cnLeftToRight));
  // A stored mode the page does not offer (VT) shows as the default.
  const TCartwallOnAirMode mode = TEnum<TCartwallOnAirMode>::FromKey(
      config.ReadString(kInstanceCategory, kCartwallSection, QStringLiteral("DefaultOnAirMode"), {}), oamOnAir);
  // The numeric ordinal serves as the list index. A stored oamVT becomes entry 0, oamOnAir, and
  // saving the page then replaces the stored mode with that one.
  cbDefaultOnAirMode->setCurrentIndex(mode == oamVT ? 0 : int(mode));
  udEOFWarning->setValue(readInteger(QStringLiteral("EOFWarning"), 10));
  udFadeDuration->setValue(readInteger(QStringLiteral("FadeDuration"), 0));
  // On an editable box this sets the text itself, so a stored format is kept even if no list entry
  // matches it.
  cbTimeFormatRemain->setCurrentText(config.ReadString(kCartwallGUICategory, kCartwallGUISection,
                                                       QStringLiteral("TimeFormatRemain"), QStringLiteral("hh:n!n:ss")));
  cbTimeFormatRamp->setCurrentText(
      config.ReadString(kCartwallGUICategory, kCartwallGUISection, QStringLiteral("TimeFormatRamp"), QStringLiteral("ss")));
  // Monitor counts only when OwnWindow is on. The stored number is one less than the index: 0
  // gives entry 1, 2 gives entry 3. If monitor 3 is stored but two screens are present, 3 + 1 = 4
  // is clamped to the last entry, 3, which is monitor 2. The two fixed entries keep the upper
  // limit at 1 or more, as std::clamp requires.
  int position = 0;
  if (config.ReadOnOff(kCartwallGUICategory, kCartwallGUISection, QStringLiteral("OwnWindow"), false))
    position = std::clamp(
        config.ReadInteger(kCartwallGUICategory, kCartwallGUISection, QStringLiteral("Monitor"), 0) + 1, 1,
        cbPosition->count() - 1);
  cbPosition->setCurrentIndex(position);
  TGUIEnumSet<TCartwallWindowOptions>::ToCheckListBox(
      *clbWindowOptions, TCartwallWindowOptions::FromConfig(config, kCartwallGUICategory, kCartwallGUISection,
                                                             DefaultCartwallWindowOptions()));
}

// Runs at the end of loading and on each change of the grid, before anything is saved. Spin boxes
// report while the user types, so entering 12 passes through 1 and then 12, and the device nodes
// are rebuilt for both products.
void TCartwallGeneralConfigPageForm::UpdatePlayerCount() {
  const int count = udPlayerCountX->value() * udPlayerCountY->value();
  lblPlayerCount->setText(FormatText(Translate("= %d players"), {count}));
  GetModule<ICartwallModule>(Instance(), true)->RecreateDeviceConfig(count);
}

// The base class saves first, then each value goes to the same category, section and key that
// LoadSettings reads, so a key changed in one method must be changed in the other.
void TCartwallGeneralConfigPageForm::SavePermanently() {
  TBaseConfigPageForm::SavePermanently();
  IConfiguration& config = *Instance()->GetConfig();
  const auto writeInteger = [&](const QString& iKey, int iValue) {
    config.WriteInteger(kInstanceCategory, kCartwallSection, iKey, iValue);
  };
  config.WriteOnOff(kInstanceCategory, kCartwallSection, QStringLiteral("Enabled"), cbEnabled->isChecked());
  writeInteger(QStringLiteral("PlayerCountX"), udPlayerCountX->value());
  writeInteger(QStringLiteral("PlayerCountY"), udPlayerCountY->value());
  // Stored as the enum's key rather than as a number, so the index goes through the ordinal first.
  config.WriteString(kInstanceCategory, kCartwallSection, QStringLiteral("Numbering"),
                     TEnum<TCartwallNumbering>::ToKey(TEnum<TCartwallNumbering>::FromOrd(cbNumbering->currentIndex())));
  // The index addresses the array directly and therefore has to be 0, 1 or 2, the entries
  // FormCreate added.
  config.WriteString(kInstanceCategory, kCartwallSection, QStringLiteral("DefaultOnAirMode"),
                     TEnum<TCartwallOnAirMode>::ToKey(kOfferedStartModes[cbDefaultOnAirMode->currentIndex()]));
  writeInteger(QStringLiteral("EOFWarning"), udEOFWarning->value());
  writeInteger(QStringLiteral("FadeDuration"), udFadeDuration->value());
  config.WriteString(kCartwallGUICategory, kCartwallGUISection, QStringLiteral("TimeFormatRemain"),
                     cbTimeFormatRemain->currentText());
  config.WriteString(kCartwallGUICategory, kCartwallGUISection, QStringLiteral("TimeFormatRamp"),
                     cbTimeFormatRamp->currentText());
  // This reverses the mapping in LoadSettings: entry 3 is written as OwnWindow on with Monitor 2,
  // and 2 + 1 selects entry 3 again. For the embedded window the Monitor key is removed, so no old
  // monitor number remains beside OwnWindow off.
  const int position = cbPosition->currentIndex();
  config.WriteOnOff(kCartwallGUICategory, kCartwallGUISection, QStringLiteral("OwnWindow"), position > 0);
  if (position > 0)
    config.WriteInteger(kCartwallGUICategory, kCartwallGUISection, QStringLiteral("Monitor"), position - 1);
  else
    config.DeleteKey(kCartwallGUICategory, kCartwallGUISection, QStringLiteral("Monitor"));
  TCartwallWindowOptions::ToConfig(config, kCartwallGUICategory, kCartwallGUISection,
                                   TGUIEnumSet<TCartwallWindowOptions>::FromCheckListBox(*clbWindowOptions));
}
