/*
 * Collects the days, hours and options for a scheduler run and returns them through GetParameters.
 * The constructor fills the widgets from the preferences, then applies the preset to get actual
 * days, and connects the signals last. Choosing a preset sets both dates, while editing a date
 * switches the preset to custom; fSettingDays keeps these two directions from triggering each
 * other. The hours live in fHours, with the label as a mere display, whereas days and options are
 * read from the widgets when needed.
 */
#include "DB/GUI/TDBSchedulerParametersForm.h"

#include "DB/GUI/TSelectHoursForm.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TClock.h"
#include "Classes/Base/Translate.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/IDBConnection.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kSchedulerPreferences = QStringLiteral("preferences");
const QString kSchedulerPresetKey = QStringLiteral("PeriodPreset");
const QString kSchedulerHoursKey = QStringLiteral("Hours");

// Drops the time of day: a value of 45000.75 becomes 45000 and gives that day's date.
QDate SchedulerDateOf(TDateTime iDay) { return DateTimeToQDateTime(std::floor(iDay)).date(); }

}  // namespace

TDBSchedulerParametersForm::TDBSchedulerParametersForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                                       const Ref<IDBConnection>& iDatabase, int iSubPlaylist)
    : TBaseModalDBForm(iOwner, iInstance, iDatabase),
      cbPeriodPreset(new QComboBox(pnlMain)),
      dtpFirstDay(new QDateEdit(pnlMain)),
      dtpLastDay(new QDateEdit(pnlMain)),
      lblHours(new QLabel(pnlMain)),
      btnHours(new QPushButton(Translate("Change..."), pnlMain)),
      clbOptions(new QListWidget(pnlMain)),
      fSubPlaylist(iSubPlaylist) {
  setObjectName(QStringLiteral("DBSchedulerParametersForm"));
  setWindowTitle(Translate("Mini Scheduler"));
  btnOk->setText(Translate("Start"));
  for (QDateEdit* picker : {dtpFirstDay, dtpLastDay}) {
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
  }
  auto* layout = new QFormLayout(pnlMain);
  layout->addRow(Translate("Period:"), cbPeriodPreset);
  layout->addRow(Translate("First day:"), dtpFirstDay);
  layout->addRow(Translate("Last day:"), dtpLastDay);
  auto* hours = new QHBoxLayout;
  hours->addWidget(lblHours, 1);
  hours->addWidget(btnHours);
  layout->addRow(Translate("Hours:"), hours);
  layout->addRow(Translate("Options:"), clbOptions);

  const Ref<IStrings> subPlaylists = fDatabase->GetSubPlaylists();
  // The name is added only if there is more than one sub-playlist to tell apart and the index lies
  // in the list; otherwise the plain title stays.
  if (subPlaylists->GetCount() > 1 && iSubPlaylist >= 0 && iSubPlaylist < subPlaylists->GetCount())
    setWindowTitle(FormatText(Translate("Mini Scheduler - %s"), {subPlaylists->GetItem(iSubPlaylist)}));
  // Must be set before the first read below, as every stored value of this form is looked up in
  // this section.
  fPreferencesSection = FormatText(QStringLiteral("DBScheduler %s SubPlaylist %d"), {fDatabase->GetUniqueID(), iSubPlaylist});
  // Rows follow the order of the enum, because Preset casts the row number back to it.
  for (const TDBSchedulerPeriodPreset preset : TEnumTraits<TDBSchedulerPeriodPreset>::kValues)
    cbPeriodPreset->addItem(TEnum<TDBSchedulerPeriodPreset>::ToCaption(preset));
  const TDateTime today = std::floor(Clock().Now());
  // Gives both pickers a defined start, since cbPeriodPresetChange passes their present days on to
  // ApplyPeriodPreset.
  SetDays(today, today);

  const Ref<IConfiguration> config = iInstance->GetConfig();
  cbPeriodPreset->setCurrentIndex(TEnum<TDBSchedulerPeriodPreset>::FromKey(
      config->ReadString(kSchedulerPreferences, fPreferencesSection, kSchedulerPresetKey, {}), sppTomorrow));
  fHours = TextToByteSet(config->ReadString(kSchedulerPreferences, fPreferencesSection, kSchedulerHoursKey, QStringLiteral("0-23")),
                         AllSchedulerHours());
  // Row i must stand for option i: GetParameters and accept turn the row number back into the
  // option. Without a stored value, preview and the overwrite prompt start checked and the others
  // unchecked.
  for (const TDBSchedulerRuntimeOption option : TEnumTraits<TDBSchedulerRuntimeOption>::kValues) {
    auto* entry = new QListWidgetItem(TEnum<TDBSchedulerRuntimeOption>::ToCaption(option), clbOptions);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    const bool on = config->ReadOnOff(kSchedulerPreferences, fPreferencesSection, TEnum<TDBSchedulerRuntimeOption>::ToKey(option),
                                      option == dbsroPreview || option == dbsroOverwritePrompt);
    entry->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  // The days themselves aren't stored, only the preset, so they are worked out afresh from the
  // current time whenever the form opens.
  cbPeriodPresetChange();
  UpdateHoursLabel();

  // The signal activated comes only from a choice by the user. The setCurrentIndex(sppCustom) in
  // the date handlers therefore doesn't lead back here and overwrite the date just entered.
  connect(cbPeriodPreset, &QComboBox::activated, this, [this] { cbPeriodPresetChange(); });
  connect(dtpFirstDay, &QDateEdit::dateChanged, this, [this] { dtpFirstDayChange(); });
  connect(dtpLastDay, &QDateEdit::dateChanged, this, [this] { dtpLastDayChange(); });
  connect(btnHours, &QPushButton::clicked, this, [this] { btnHoursClick(); });
}

TDBSchedulerPeriodPreset TDBSchedulerParametersForm::Preset() const {
  // A box without a current row reports -1, which becomes the first preset.
  return TDBSchedulerPeriodPreset(std::max(cbPeriodPreset->currentIndex(), 0));
}

TDateTime TDBSchedulerParametersForm::FirstDay() const {
  return QDateTimeToDateTime(dtpFirstDay->date().startOfDay());
}

TDateTime TDBSchedulerParametersForm::LastDay() const {
  return QDateTimeToDateTime(dtpLastDay->date().startOfDay());
}

// Sets both pickers without their handlers taking it for input by the user. Each setDate emits
// dateChanged at once; without the flag the preset would jump to custom after the first one, and
// the handler would compare a new day with an old one. The rollback restores the flag on every way
// out.
void TDBSchedulerParametersForm::SetDays(TDateTime iFirstDay, TDateTime iLastDay) {
  const QScopedValueRollback setting(fSettingDays, true);
  dtpFirstDay->setDate(SchedulerDateOf(iFirstDay));
  dtpLastDay->setDate(SchedulerDateOf(iLastDay));
}

// Hands the present days to ApplyPeriodPreset and shows what it leaves in them, so a preset may
// keep a day by not touching it.
void TDBSchedulerParametersForm::cbPeriodPresetChange() {
  TDateTime first = FirstDay();
  TDateTime last = LastDay();
  ApplyPeriodPreset(Preset(), Clock().Now(), first, last);
  SetDays(first, last);
}

// Keeps the first day from lying after the last by moving the other end along: with a last day of
// the 5th, choosing the 10th as first day makes both the 10th. A last day on or after the new
// first day stays.
void TDBSchedulerParametersForm::dtpFirstDayChange() {
  if (fSettingDays) return;
  if (dtpLastDay->date() < dtpFirstDay->date()) SetDays(FirstDay(), FirstDay());
  cbPeriodPreset->setCurrentIndex(sppCustom);
}

// The mirror case: a last day set before the first pulls the first day back to it, so the period
// shrinks to one day and never runs backwards.
void TDBSchedulerParametersForm::dtpLastDayChange() {
  if (fSettingDays) return;
  if (dtpFirstDay->date() > dtpLastDay->date()) SetDays(LastDay(), LastDay());
  cbPeriodPreset->setCurrentIndex(sppCustom);
}

// Keeps only hours the scheduler knows, so fHours can't hold one outside AllSchedulerHours through
// this path, and refreshes the label, which doesn't follow fHours by itself.
void TDBSchedulerParametersForm::SetHours(const TByteSet& iHours) {
  fHours = iHours & AllSchedulerHours();
  UpdateHoursLabel();
}

// The dialog edits its own set; cancelling it leaves fHours as it was.
void TDBSchedulerParametersForm::btnHoursClick() {
  TSelectHoursForm dialog(this, Instance());
  dialog.SetHours(fHours);
  if (dialog.exec() == QDialog::Accepted) SetHours(dialog.GetHours());
}

void TDBSchedulerParametersForm::UpdateHoursLabel() {
  // Only the complete set gets the words; a partial one shows the same text that accept stores.
  lblHours->setText(fHours == AllSchedulerHours() ? Translate("All hours (0-23)") : ByteSetToText(fHours));
}

TDBSchedulerParameters TDBSchedulerParametersForm::GetParameters() const {
  TDBSchedulerParameters result;
  result.FirstDay = FirstDay();
  result.LastDay = LastDay();
  result.Hours = fHours;
  // The result starts from the default Options, and checked rows are added to it.
  for (int i = 0; i < clbOptions->count(); ++i)
    if (clbOptions->item(i)->checkState() == Qt::Checked) result.Options.Include(TDBSchedulerRuntimeOption(i));
  return result;
}

// Stores the preset and options by key, so reordering the enums doesn't shift saved choices.
// Writing comes before the base class closes the dialog, and cancelling writes nothing.
void TDBSchedulerParametersForm::accept() {
  const Ref<IConfiguration> config = Instance()->GetConfig();
  config->WriteString(kSchedulerPreferences, fPreferencesSection, kSchedulerPresetKey, TEnum<TDBSchedulerPeriodPreset>::ToKey(Preset()));
  config->WriteString(kSchedulerPreferences, fPreferencesSection, kSchedulerHoursKey, ByteSetToText(fHours));
  for (int i = 0; i < clbOptions->count(); ++i)
    config->WriteOnOff(kSchedulerPreferences, fPreferencesSection, TEnum<TDBSchedulerRuntimeOption>::ToKey(TDBSchedulerRuntimeOption(i)),
                       clbOptions->item(i)->checkState() == Qt::Checked);
  TBaseModalDBForm::accept();
}
