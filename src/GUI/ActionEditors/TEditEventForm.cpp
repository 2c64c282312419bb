/*
 * Edits one event: when it runs, when it expires, its scope and its actions. The day, month,
 * weekday, hour, minute and second edits hold the pattern that gets stored; the radio buttons,
 * check boxes and pickers are shortcuts that UpdateDateGroup and UpdateTimeGroup translate into
 * those edits. SetItem loads an event and gives the embedded action editor a clone of its actions,
 * and btnOkClick writes everything back, so cancelling leaves the event alone. While fUpdating is
 * set, signals raised by the form's own changes do not start another update.
 */
#include "GUI/ActionEditors/TEditEventForm.h"

#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/FormAttributes.h"

#include "Playlist/IActionList.h"
#include "Playlist/IEventListItem.h"
#include "Classes/Base/ERangeError.h"
#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/DateTimeFormat.h"
#include "Classes/Formats/ByteSet.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Both ends are included and each number is its own bit index: Range(1, 7) sets bits 1 to 7 and
// leaves bit 0 clear. A first number above the last gives an empty set.
TByteSet Range(int iFirst, int iLast) {
  TByteSet result;
  for (int n = iFirst; n <= iLast; ++n) result.set(std::size_t(n));
  return result;
}

// These full sets serve two purposes: the update methods write them out as "every" value, and
// LoadDate and LoadTime compare stored sets with them to recognise a shortcut.
const TByteSet kAllDays = Range(1, 31);
const TByteSet kAllMonths = Range(1, 12);
const TByteSet kAllWeekdays = Range(1, 7);
const TByteSet kAllHours = Range(0, 23);
const TByteSet kAllMinutes = Range(0, 59);

// A stored text as a set; a number beyond a set's reach reads as no member.
TByteSet ReadSet(const QString& iText, const TByteSet& iAllowed) {
  try {
    return TextToByteSet(iText, iAllowed);
  } catch (const ERangeError&) {
    // One number out of range discards the whole text, not just that number. Other exceptions pass
    // on to the caller.
    return {};
  }
}

QString Number(int iValue) {
  return QString::number(iValue);
}

QTime TimeOfDayOf(TDateTime iValue) {
  // The modulo turns a value of exactly one full day into 0, midnight, since QTime has no time of
  // day at that count.
  return QTime::fromMSecsSinceStartOfDay(int(DateTimeToMSecs(TimeOf(iValue)) % kMSecsPerDay));
}

QDate DateOfDateTime(TDateTime iValue) {
  const TDateTimeParts parts = DecodeDateTime(iValue);
  return QDate(parts.Year, parts.Month, parts.Day);
}

// Qt makes radio buttons with the same parent exclude each other, so the parent passed here
// decides the group: the date choices and the time choices stay independent.
QRadioButton* NewRadio(const QString& iName, const QString& iCaption, QWidget* iParent) {
  auto* button = new QRadioButton(iCaption, iParent);
  button->setObjectName(iName);
  return button;
}

QLineEdit* NewEdit(const QString& iName, QWidget* iParent) {
  auto* edit = new QLineEdit(iParent);
  edit->setObjectName(iName);
  return edit;
}

QCheckBox* NewCheck(const QString& iName, const QString& iCaption, QWidget* iParent) {
  auto* box = new QCheckBox(iCaption, iParent);
  box->setObjectName(iName);
  return box;
}

}  // namespace

const TFormClass& TEditEventForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TEditEventForm, TBaseInstanceForm>(QStringLiteral("TEditEventForm"), {});
  return info;
}

TEditEventForm::TEditEventForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance) {
  setWindowTitle(Translate("Event Editor"));
  resize(455, 590);
  gbDescription = new QGroupBox(Translate("Description"), this);
  edDescription = NewEdit(QStringLiteral("edDescription"), gbDescription);
  (new QVBoxLayout(gbDescription))->addWidget(edDescription);
  // The three builders come first because the layout, the initial dates and the action editor
  // below use the widgets they create.
  BuildDateGroup();
  BuildTimeGroup();
  BuildLowerGroups();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOk = new QPushButton(Translate("OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnCancel = new QPushButton(Translate("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  // Nothing has been written to the event by then, and action edits were made on the clone, so
  // closing is enough.
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

  auto* layout = new QVBoxLayout(this);
  for (QWidget* group :
       {static_cast<QWidget*>(gbDescription), static_cast<QWidget*>(gbDate), static_cast<QWidget*>(gbTime),
        static_cast<QWidget*>(gbExpiration), static_cast<QWidget*>(gbScope)})
    layout->addWidget(group);
  // Only this group has a stretch factor, so it takes the extra height when the dialog grows.
  layout->addWidget(gbActions, 1);
  layout->addLayout(buttons);

  // Changing the pickers raises their change signals. The user defined choices are still checked
  // at this point, so the handlers enable and disable controls but do not replace the pattern with
  // today's date or time.
  dtpDate->setDate(QDate::currentDate());
  dtpTime->setTime(QTime::currentTime());
  fActionForm = TEditActionListForm::Create(this, Instance());
  fActionForm->EmbedInto(*gbActions);
  const int playlists = Instance()->GetPlayoutConfig().PlaybackControlCount;
  // Captions count from 1 but the combo index from 0, and the index is what the event stores:
  // "Playlist 2" is 1.
  for (int n = 1; n <= playlists; ++n) cbPlaylist->addItem(FormatText(Translate("Playlist %d"), {n}));
  UpdateExpiration();
}

void TEditEventForm::BuildDateGroup() {
  gbDate = new QGroupBox(Translate("Date"), this);
  rbEachDay = NewRadio(QStringLiteral("rbEachDay"), Translate("each day"), gbDate);
  rbWeekdays = NewRadio(QStringLiteral("rbWeekdays"), Translate("each"), gbDate);
  // The order fixes the numbering: index 0 is Monday, and index + 1 is the weekday number used in
  // the sets, up to 7 for Sunday. A box needs its name at the same index.
  const QString names[] = {Translate("Monday"),   Translate("Tuesday"), Translate("Wednesday"),
                           Translate("Thursday"), Translate("Friday"),  Translate("Saturday"),
                           Translate("Sunday")};
  auto* weekdays = new QGridLayout;
  for (std::size_t day = 0; day < cbWeekdays.size(); ++day) {
    cbWeekdays[day] = NewCheck(QStringLiteral("cbWeekday%1").arg(day + 1), names[day], gbDate);
    // Four boxes per row: Thursday, index 3, ends row 0, and Friday, index 4, starts row 1 at
    // column 0.
    weekdays->addWidget(cbWeekdays[day], int(day / 4), int(day % 4));
    // clicked comes from the user's action and not from setChecked, so LoadDate can set the boxes
    // without triggering an update.
    connect(cbWeekdays[day], &QCheckBox::clicked, this, [this] { UpdateDateGroup(); });
  }
  rbSingleDate = NewRadio(QStringLiteral("rbSingleDate"), Translate("only once, on"), gbDate);
  dtpDate = new QDateEdit(gbDate);
  dtpDate->setObjectName(QStringLiteral("dtpDate"));
  dtpDate->setCalendarPopup(true);
  dtpDate->setDisplayFormat(LocaleDateFormat(false));
  rbCustomDate = NewRadio(QStringLiteral("rbCustomDate"), Translate("user defined:"), gbDate);
  // One choice is checked from the start. User defined is the one that takes the edits as they
  // are.
  rbCustomDate->setChecked(true);
  edDay = NewEdit(QStringLiteral("edDay"), gbDate);
  edMonth = NewEdit(QStringLiteral("edMonth"), gbDate);
  edWeekday = NewEdit(QStringLiteral("edWeekday"), gbDate);

  auto* grid = new QGridLayout(gbDate);
  grid->addWidget(rbEachDay, 0, 0);
  grid->addWidget(rbWeekdays, 1, 0, Qt::AlignTop);
  // Spans columns 1 to 6, the same columns that the three label and edit pairs of the user defined
  // row fill.
  grid->addLayout(weekdays, 1, 1, 1, 6);
  grid->addWidget(rbSingleDate, 2, 0);
  grid->addWidget(dtpDate, 2, 1, 1, 2);
  grid->addWidget(rbCustomDate, 3, 0);
  grid->addWidget(new QLabel(Translate("days:"), gbDate), 3, 1);
  grid->addWidget(edDay, 3, 2);
  grid->addWidget(new QLabel(Translate("months:"), gbDate), 3, 3);
  grid->addWidget(edMonth, 3, 4);
  grid->addWidget(new QLabel(Translate("weekdays:"), gbDate), 3, 5);
  grid->addWidget(edWeekday, 3, 6);
  for (QRadioButton* button : {rbEachDay, rbWeekdays, rbSingleDate, rbCustomDate})
    connect(button, &QRadioButton::clicked, this, [this] { UpdateDateGroup(); });
  // Unlike clicked, dateChanged is also raised by setDate in code, which is why SetItem sets
  // fUpdating while loading.
  connect(dtpDate, &QDateEdit::dateChanged, this, [this] { UpdateDateGroup(); });
}

void TEditEventForm::BuildTimeGroup() {
  gbTime = new QGroupBox(Translate("Time"), this);
  rbEachHour = NewRadio(QStringLiteral("rbEachHour"), Translate("each hour, at"), gbTime);
  edEachMinute = NewEdit(QStringLiteral("edEachMinute"), gbTime);
  edEachSecond = NewEdit(QStringLiteral("edEachSecond"), gbTime);
  rbSingleTime = NewRadio(QStringLiteral("rbSingleTime"), Translate("only once, at"), gbTime);
  dtpTime = new QTimeEdit(gbTime);
  dtpTime->setObjectName(QStringLiteral("dtpTime"));
  dtpTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  rbCustomTime = NewRadio(QStringLiteral("rbCustomTime"), Translate("user defined:"), gbTime);
  rbCustomTime->setChecked(true);
  edHour = NewEdit(QStringLiteral("edHour"), gbTime);
  edMinute = NewEdit(QStringLiteral("edMinute"), gbTime);
  edSecond = NewEdit(QStringLiteral("edSecond"), gbTime);

  auto* grid = new QGridLayout(gbTime);
  grid->addWidget(rbEachHour, 0, 0);
  grid->addWidget(edEachMinute, 0, 1);
  grid->addWidget(new QLabel(Translate("minutes and"), gbTime), 0, 2);
  grid->addWidget(edEachSecond, 0, 3);
  grid->addWidget(new QLabel(Translate("seconds"), gbTime), 0, 4);
  grid->addWidget(rbSingleTime, 1, 0);
  grid->addWidget(dtpTime, 1, 1, 1, 2);
  grid->addWidget(rbCustomTime, 2, 0);
  auto* custom = new QHBoxLayout;
  custom->addWidget(new QLabel(Translate("hours:"), gbTime));
  custom->addWidget(edHour);
  custom->addWidget(new QLabel(Translate("minutes:"), gbTime));
  custom->addWidget(edMinute);
  custom->addWidget(new QLabel(Translate("seconds:"), gbTime));
  custom->addWidget(edSecond);
  grid->addLayout(custom, 2, 1, 1, 4);
  for (QRadioButton* button : {rbEachHour, rbSingleTime, rbCustomTime})
    connect(button, &QRadioButton::clicked, this, [this] { UpdateTimeGroup(); });
  connect(dtpTime, &QTimeEdit::timeChanged, this, [this] { UpdateTimeGroup(); });
  // textChanged fires for setText as well. The handler itself sets these edits, so without
  // fUpdating it would call itself again.
  for (QLineEdit* edit : {edEachMinute, edEachSecond, edHour, edMinute, edSecond})
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdateTimeGroup(); });
}

void TEditEventForm::BuildLowerGroups() {
  gbExpiration = new QGroupBox(Translate("Expiration"), this);
  cbExpires = NewCheck(QStringLiteral("cbExpires"), Translate("Event expires at"), gbExpiration);
  dtpExpireDate = new QDateEdit(gbExpiration);
  dtpExpireDate->setObjectName(QStringLiteral("dtpExpireDate"));
  dtpExpireDate->setCalendarPopup(true);
  dtpExpireDate->setDisplayFormat(LocaleDateFormat(false));
  dtpExpireTime = new QTimeEdit(gbExpiration);
  dtpExpireTime->setObjectName(QStringLiteral("dtpExpireTime"));
  dtpExpireTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  auto* expiry = new QHBoxLayout(gbExpiration);
  expiry->addWidget(cbExpires);
  expiry->addWidget(dtpExpireDate);
  expiry->addWidget(dtpExpireTime);
  expiry->addStretch();
  // Loading uses setChecked, which does not raise clicked, so SetItem calls UpdateExpiration
  // itself.
  connect(cbExpires, &QCheckBox::clicked, this, [this] { UpdateExpiration(); });

  gbScope = new QGroupBox(Translate("Scope"), this);
  cbRunInAutomation = NewCheck(QStringLiteral("cbRunInAutomation"), Translate("Automation"), gbScope);
  cbRunInAssist = NewCheck(QStringLiteral("cbRunInAssist"), Translate("Assist"), gbScope);
  cbPlaylist = new QComboBox(gbScope);
  cbPlaylist->setObjectName(QStringLiteral("cbPlaylist"));
  cbRunOnAir = NewCheck(QStringLiteral("cbRunOnAir"), Translate("ON AIR"), gbScope);
  cbRunOffAir = NewCheck(QStringLiteral("cbRunOffAir"), Translate("OFF AIR"), gbScope);
  cbNoLogging = NewCheck(QStringLiteral("cbNoLogging"), Translate("Disable Log"), gbScope);
  auto* scope = new QGridLayout(gbScope);
  scope->addWidget(cbRunInAutomation, 0, 0);
  scope->addWidget(cbRunInAssist, 0, 1);
  scope->addWidget(cbPlaylist, 0, 2);
  scope->addWidget(cbRunOnAir, 1, 0);
  scope->addWidget(cbRunOffAir, 1, 1);
  scope->addWidget(cbNoLogging, 1, 2);

  gbActions = new QGroupBox(Translate("Actions"), this);
  gbActions->setObjectName(QStringLiteral("gbActions"));
}

// Enables the controls of the checked choice and writes its meaning into the day, month and
// weekday edits. User defined has no branch: the edits keep their text, so switching to it starts
// from the pattern of the previous choice.
void TEditEventForm::UpdateDateGroup() {
  if (fUpdating) return;
  fUpdating = true;
  for (QCheckBox* box : cbWeekdays) box->setEnabled(rbWeekdays->isChecked());
  dtpDate->setEnabled(rbSingleDate->isChecked());
  for (QLineEdit* edit : {edDay, edMonth, edWeekday}) edit->setEnabled(rbCustomDate->isChecked());
  if (rbEachDay->isChecked()) {
    edDay->setText(ByteSetToText(kAllDays));
    edMonth->setText(ByteSetToText(kAllMonths));
    edWeekday->setText(ByteSetToText(kAllWeekdays));
  } else if (rbWeekdays->isChecked()) {
    // Bit day + 1 stands for box day: with Monday and Wednesday ticked, the set holds 1 and 3.
    // With no box ticked it is empty.
    TByteSet weekdays;
    for (std::size_t day = 0; day < cbWeekdays.size(); ++day)
      weekdays.set(day + 1, cbWeekdays[day]->isChecked());
    edDay->setText(ByteSetToText(kAllDays));
    edMonth->setText(ByteSetToText(kAllMonths));
    edWeekday->setText(ByteSetToText(weekdays));
  } else if (rbSingleDate->isChecked()) {
    // 24 December gives day 24 and month 12 with every weekday allowed. The year has no edit;
    // btnOkClick takes it from the picker.
    edDay->setText(Number(dtpDate->date().day()));
    edMonth->setText(Number(dtpDate->date().month()));
    edWeekday->setText(ByteSetToText(kAllWeekdays));
  }
  // Every path has to reach this line. A return in between would leave the flag set and block all
  // later updates of both groups.
  fUpdating = false;
}

// Keeps two pairs of minute and second edits in step. With each hour checked, the pair beside that
// button is the source; otherwise the user defined pair is, and the other mirrors it, so switching
// to each hour keeps the minutes and seconds.
void TEditEventForm::UpdateTimeGroup() {
  if (fUpdating) return;
  fUpdating = true;
  edEachMinute->setEnabled(rbEachHour->isChecked());
  edEachSecond->setEnabled(rbEachHour->isChecked());
  dtpTime->setEnabled(rbSingleTime->isChecked());
  for (QLineEdit* edit : {edHour, edMinute, edSecond}) edit->setEnabled(rbCustomTime->isChecked());
  if (rbEachHour->isChecked()) {
    edHour->setText(ByteSetToText(kAllHours));
    edMinute->setText(edEachMinute->text());
    edSecond->setText(edEachSecond->text());
  } else if (rbSingleTime->isChecked()) {
    const QTime time = dtpTime->time();
    // Numbers are written without leading zeros: 14:30:05 becomes 14, 30 and 5.
    edHour->setText(Number(time.hour()));
    edMinute->setText(Number(time.minute()));
    edSecond->setText(Number(time.second()));
    edEachMinute->setText(edMinute->text());
    edEachSecond->setText(edSecond->text());
  } else {
    edEachMinute->setText(edMinute->text());
    edEachSecond->setText(edSecond->text());
  }
  fUpdating = false;
}

void TEditEventForm::UpdateExpiration() {
  // Only the enabled state changes; the pickers keep their values, so unticking and ticking again
  // loses nothing.
  dtpExpireDate->setEnabled(cbExpires->isChecked());
  dtpExpireTime->setEnabled(cbExpires->isChecked());
}

void TEditEventForm::SetItem(const Ref<IEventListItem>& iItem) {
  fItem = iItem;
  // Without an item the controls stay as they were, and OK does nothing.
  if (!fItem) return;
  // Blocks the update handlers during loading. Otherwise the signals raised by setting a picker or
  // an edit could overwrite fields from a choice that is only half loaded.
  fUpdating = true;
  edDescription->setText(fItem->GetDescription());
  LoadDate();
  LoadTime();
  // The editor changes its list in place, so it gets a clone; btnOkClick copies the result back.
  fActions = Supports<IActionList>(fItem->GetActions()->CloneList());
  fActionForm->SetActionList(fActions);
  const TDateTime expiration = fItem->GetExpiration();
  // An expiration of 0 means that the event does not expire. The pickers then start at the current
  // moment, read once so that date and time belong together.
  cbExpires->setChecked(expiration > 0);
  const QDateTime now = QDateTime::currentDateTime();
  dtpExpireDate->setDate(expiration > 0 ? DateOfDateTime(expiration) : now.date());
  dtpExpireTime->setTime(expiration > 0 ? TimeOfDayOf(expiration) : now.time());
  cbRunInAutomation->setChecked(fItem->GetRunInAutomation());
  cbRunInAssist->setChecked(fItem->GetRunInAssist());
  cbRunOnAir->setChecked(fItem->GetRunOnAir());
  cbRunOffAir->setChecked(fItem->GetRunOffAir());
  cbNoLogging->setChecked(fItem->GetNoLogging());
  // The stored index is limited to the existing entries: with three playlists, a stored 5 selects
  // index 2. An empty box is skipped because clamp needs an upper bound not below the lower.
  if (cbPlaylist->count() > 0)
    cbPlaylist->setCurrentIndex(std::clamp(fItem->GetPlaylist(), 0, cbPlaylist->count() - 1));
  // Cleared before the update calls, which would otherwise return at once and leave the enabled
  // states stale.
  fUpdating = false;
  UpdateDateGroup();
  UpdateTimeGroup();
  UpdateExpiration();
}

// Finds the shortcut that describes the stored sets and falls back to user defined. The tests run
// from special to general: every day also meets the condition of the weekday choice, so it must be
// tested first.
void TEditEventForm::LoadDate() {
  const TByteSet months = ReadSet(fItem->GetMonth(), kAllMonths);
  const TByteSet days = ReadSet(fItem->GetDay(), kAllDays);
  // Stored weekdays are read over the months' range; only 1 to 7 name days of the week.
  const TByteSet weekdays = ReadSet(fItem->GetWeekday(), kAllMonths);
  // A default QDate is invalid, so the one isValid test below covers both a pattern that is no
  // single date and a date that does not exist, such as 30 February.
  QDate single;
  // Year 0 means no year is stored: day 24 and month 12 without a year stays user defined, since
  // it names no single date.
  if (days.count() == 1 && months.count() == 1 && fItem->GetYear() > 0)
    single = QDate(fItem->GetYear(), ByteSetFirst(months), ByteSetFirst(days));
  if (days == kAllDays && months == kAllMonths && weekdays == kAllWeekdays) {
    rbEachDay->setChecked(true);
  } else if (days == kAllDays && months == kAllMonths) {
    rbWeekdays->setChecked(true);
    for (std::size_t day = 0; day < cbWeekdays.size(); ++day)
      cbWeekdays[day]->setChecked(weekdays.test(day + 1));
  } else if (single.isValid()) {
    // A day that the month does not have in that year is shown as it is stored, user defined.
    rbSingleDate->setChecked(true);
    dtpDate->setDate(single);
  } else {
    rbCustomDate->setChecked(true);
  }
  // The edits are filled for every choice, because they hold the pattern that btnOkClick stores.
  edDay->setText(ByteSetToText(days));
  edMonth->setText(ByteSetToText(months));
  edWeekday->setText(ByteSetToText(weekdays));
}

void TEditEventForm::LoadTime() {
  const TByteSet hours = ReadSet(fItem->GetHour(), kAllHours);
  const TByteSet minutes = ReadSet(fItem->GetMinute(), kAllMinutes);
  // Seconds share the range of the minutes, 0 to 59.
  const TByteSet seconds = ReadSet(fItem->GetSecond(), kAllMinutes);
  // A full set of hours selects each hour, whatever the minutes and seconds are. Otherwise one
  // value in each set is a single time: 14, 30 and 0 give 14:30:00, while minutes 0 and 30 make it
  // user defined.
  if (hours == kAllHours) {
    rbEachHour->setChecked(true);
  } else if (hours.count() == 1 && minutes.count() == 1 && seconds.count() == 1) {
    rbSingleTime->setChecked(true);
    dtpTime->setTime(QTime(ByteSetFirst(hours), ByteSetFirst(minutes), ByteSetFirst(seconds)));
  } else {
    rbCustomTime->setChecked(true);
  }
  edHour->setText(ByteSetToText(hours));
  edMinute->setText(ByteSetToText(minutes));
  edSecond->setText(ByteSetToText(seconds));
  edEachMinute->setText(edMinute->text());
  edEachSecond->setText(edSecond->text());
}

void TEditEventForm::btnOkClick() {
  // Without an item the dialog also stays open, as accept is not reached.
  if (!fItem) return;
  {
    // The guard spans all the setters below, and the enclosing block ends it before accept closes
    // the dialog.
    const TUpdateGuard guard(*fItem);
    // Only a single date has a year; the other choices store 0, which LoadDate reads as no year.
    fItem->SetYear(rbSingleDate->isChecked() ? dtpDate->date().year() : 0);
    // The edits are read whichever choice is checked, since the update methods have already
    // written the shortcut's pattern into them.
    fItem->SetMonth(edMonth->text());
    fItem->SetDay(edDay->text());
    fItem->SetWeekday(edWeekday->text());
    fItem->SetHour(edHour->text());
    fItem->SetMinute(edMinute->text());
    fItem->SetSecond(edSecond->text());
    fItem->SetDescription(edDescription->text());
    fItem->GetActions()->Copy(fActions);
    TDateTime expiration = 0;
    if (cbExpires->isChecked()) {
      const QDate date = dtpExpireDate->date();
      const QTime time = dtpExpireTime->time();
      // Date and time are encoded separately and added into one value, including the milliseconds.
      expiration = EncodeDate(date.year(), date.month(), date.day()) +
                   EncodeTime(time.hour(), time.minute(), time.second(), time.msec());
    }
    fItem->SetExpiration(expiration);
    fItem->SetRunInAutomation(cbRunInAutomation->isChecked());
    fItem->SetRunInAssist(cbRunInAssist->isChecked());
    fItem->SetRunOnAir(cbRunOnAir->isChecked());
    fItem->SetRunOffAir(cbRunOffAir->isChecked());
    fItem->SetNoLogging(cbNoLogging->isChecked());
    fItem->SetPlaylist(cbPlaylist->currentIndex());
    fItem->Invalidate();
  }
  accept();
}
