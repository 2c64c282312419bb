/*
 * Edits the settings shared by template items on three tabs and converts between the item's values
 * and what the controls show. The constructor builds the controls and connects them, DoLoad fills
 * them from the item, and DoSave writes them back. Opener and closer are held as IDs beside their
 * edit fields, because the fields only display them. The change handlers do no more than enable or
 * disable controls, and DoLoad calls them itself to reach a consistent start.
 */
#include "DB/GUI/TBaseDBTemplateItemConfigForm.h"

#include "DB/GUI/DBGUITools.h"
#include "DB/GUI/TButtonedEdit.h"
#include "DB/GUI/TEditDBTemplateData.h"
#include "DB/GUI/THourRestrictionGrid.h"
#include "DB/IDBTemplateItem.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/MenuTools.h"

#include "Classes/Base/Translate.h"
#include "Classes/Instance/IDBConnection.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

QTimeEdit* NewTimeEdit(QWidget* iOwner, const char* iName) {
  auto* edit = new QTimeEdit(iOwner);
  edit->setObjectName(QLatin1String(iName));
  edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  return edit;
}

// Negative values become 0 and whole days are dropped: 90000 seconds gives 01:00:00. The second
// modulo catches rounding up to a full day, as with 86399.9996 seconds, which becomes 86400000 ms
// and then 0; QTime would be invalid otherwise.
QTime SecondsToTime(double iSeconds) {
  const double seconds = std::fmod(std::max(iSeconds, 0.0), kSecsPerDay);
  return QTime::fromMSecsSinceStartOfDay(int(std::lround(seconds * 1000)) % (86'400 * 1000));
}

double TimeToSeconds(const QTime& iTime) {
  return iTime.msecsSinceStartOfDay() / 1000.0;
}

// "0" is how older templates say "no item".
QString ItemID(const QString& iID) {
  return iID == QLatin1String("0") ? QString() : iID;
}

}  // namespace

const TConfigFormClass& TBaseDBTemplateItemConfigForm::FormClassInfo() {
  static const auto info = TConfigFormClass::Declare<TBaseDBTemplateItemConfigForm, TBaseConfigForm>(
      QStringLiteral("TBaseDBTemplateItemConfigForm"), {SupportsObjectAttribute<IDBTemplateItem>()});
  return info;
}

TBaseDBTemplateItemConfigForm::TBaseDBTemplateItemConfigForm(QWidget* iOwner, void* iData,
                                                             const Ref<IInterface>& iObject,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseDBTemplateItemConfigForm(FormClassInfo(), iOwner, iData, iObject, iInstance) {}

// The tab widget and pages are created first because the later controls take them as parents. The
// connection is read through fEditData, so that member has to stay declared before fDatabase. Null
// context data is accepted and leaves the form without a connection; the opener and closer fields
// then do not react.
TBaseDBTemplateItemConfigForm::TBaseDBTemplateItemConfigForm(const TConfigFormClass& iClass, QWidget* iOwner,
                                                             void* iData, const Ref<IInterface>& iObject,
                                                             const Ref<IInstanceData>& iInstance)
    : TBaseConfigForm(iClass, iOwner, iData, iObject, iInstance),
      pcMain(new QTabWidget(pnlMain)),
      tsGeneral(new QWidget(pcMain)),
      tsSettings(new QWidget(pcMain)),
      tsRestrictions(new QWidget(pcMain)),
      dtpDuration(NewTimeEdit(tsGeneral, "dtpDuration")),
      cbInfinite(new QCheckBox(Translate("Infinite/fill"), tsGeneral)),
      dtpExtraDuration(NewTimeEdit(tsGeneral, "dtpExtraDuration")),
      cbTiming(new QComboBox(tsSettings)),
      dtpFixTime(NewTimeEdit(tsSettings, "dtpFixTime")),
      cbFixTimeNegative(new QCheckBox(Translate("before top of the hour"), tsSettings)),
      edFixTimeFrame(new QLineEdit(tsSettings)),
      gbOpenerCloser(new QGroupBox(Translate("Opener and Closer"), tsSettings)),
      edOpener(new TButtonedEdit(gbOpenerCloser)),
      edCloser(new TButtonedEdit(gbOpenerCloser)),
      clbOptions(new QListWidget(tsSettings)),
      vstRestrictions(new THourRestrictionGrid(tsRestrictions)),
      fEditData(static_cast<TEditDBTemplateData*>(iData)),
      fDatabase(fEditData ? fEditData->Database : Ref<IDBConnection>()) {
  setObjectName(QStringLiteral("DBTemplateItemConfigForm"));
  setWindowTitle(Translate("Edit Template Item"));
  resize(560, 560);
  cbTiming->setObjectName(QStringLiteral("cbTiming"));
  edFixTimeFrame->setObjectName(QStringLiteral("edFixTimeFrame"));
  edOpener->setObjectName(QStringLiteral("edOpener"));
  edCloser->setObjectName(QStringLiteral("edCloser"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pcMain);
  pcMain->addTab(tsGeneral, Translate("General"));
  pcMain->addTab(tsSettings, Translate("Settings"));
  pcMain->addTab(tsRestrictions, Translate("Restrictions"));

  fGeneralLayout = new QVBoxLayout(tsGeneral);
  auto* gbDuration = new QGroupBox(Translate("Duration"), tsGeneral);
  auto* duration = new QFormLayout(gbDuration);
  duration->addRow(Translate("Estimated duration:"), dtpDuration);
  duration->addRow(QString(), cbInfinite);
  duration->addRow(Translate("Overflow by:"), dtpExtraDuration);
  fGeneralLayout->addWidget(gbDuration);
  // The stretch stays last and takes up spare height, so the groups keep to the top of the page.
  fGeneralLayout->addStretch(1);

  auto* settings = new QVBoxLayout(tsSettings);
  auto* gbTiming = new QGroupBox(Translate("Timing"), tsSettings);
  auto* timing = new QFormLayout(gbTiming);
  timing->addRow(Translate("Timing:"), cbTiming);
  auto* fixTime = new QHBoxLayout;
  fixTime->addWidget(dtpFixTime);
  fixTime->addWidget(cbFixTimeNegative, 1);
  timing->addRow(Translate("Fixed time:"), fixTime);
  auto* frame = new QHBoxLayout;
  frame->addWidget(edFixTimeFrame);
  frame->addWidget(new QLabel(Translate("seconds"), gbTiming), 1);
  timing->addRow(Translate("Time frame:"), frame);
  settings->addWidget(gbTiming);
  auto* openerCloser = new QFormLayout(gbOpenerCloser);
  edOpener->setPlaceholderText(Translate("Select..."));
  edCloser->setPlaceholderText(Translate("Select..."));
  openerCloser->addRow(Translate("Opener:"), edOpener);
  openerCloser->addRow(Translate("Closer:"), edCloser);
  settings->addWidget(gbOpenerCloser);
  auto* gbOptions = new QGroupBox(Translate("Options"), tsSettings);
  (new QVBoxLayout(gbOptions))->addWidget(clbOptions);
  settings->addWidget(gbOptions, 1);

  auto* restrictions = new QVBoxLayout(tsRestrictions);
  auto* gbRestrictions = new QGroupBox(Translate("Hour Restrictions"), tsRestrictions);
  auto* grid = new QVBoxLayout(gbRestrictions);
  grid->addWidget(new QLabel(Translate("Only use this template item on the following days and hours:"), gbRestrictions));
  grid->addWidget(vstRestrictions, 1);
  restrictions->addWidget(gbRestrictions);

  FillTimingCombo(*cbTiming);
  // DoLoad and DoSave turn a row number straight into an option. Row i must therefore stand for
  // the option with value i, so kValues has to start at 0 and have no gaps.
  for (const TDBTemplateItemOption option : TEnumTraits<TDBTemplateItemOption>::kValues) {
    auto* entry = new QListWidgetItem(TEnum<TDBTemplateItemOption>::ToCaption(option), clbOptions);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(Qt::Unchecked);
  }
  connect(cbTiming, &QComboBox::currentIndexChanged, this, [this] { cbTimingChange(); });
  connect(cbInfinite, &QCheckBox::toggled, this, [this] { cbInfiniteClick(); });
  edOpener->OnClick = [this] { edOpenerClick(); };
  edCloser->OnClick = [this] { edCloserClick(); };
  // The handler passes the field and its ID together, so that the text shown and the ID that
  // DoSave writes stay in step.
  connect(edOpener->RightButton(), &QAction::triggered, this, [this] {
    if (fDatabase) ClearItemEdit(fDatabase, *edOpener, fOpenerID);
  });
  connect(edCloser->RightButton(), &QAction::triggered, this, [this] {
    if (fDatabase) ClearItemEdit(fDatabase, *edCloser, fCloserID);
  });
}

Ref<IDBTemplateItem> TBaseDBTemplateItemConfigForm::Item() const {
  return Supports<IDBTemplateItem>(Object());
}

// The counter is the insert position: the first group goes to 0, the second to 1, and the duration
// group moves down each time. Added groups thus appear in the order of the calls.
void TBaseDBTemplateItemConfigForm::AddGeneralGroup(QWidget* iGroup) {
  iGroup->setParent(tsGeneral);
  fGeneralLayout->insertWidget(fGeneralGroups++, iGroup);
}

void TBaseDBTemplateItemConfigForm::DoLoad() {
  TBaseConfigForm::DoLoad();
  const Ref<IDBTemplateItem> item = Item();
  // The combo index is used as the timing value itself, here and in DoSave, so the entries must
  // follow the order of TTiming.
  cbTiming->setCurrentIndex(item->GetTiming());
  // The fixed time is a fraction of a day, and a negative one means before the top of the hour.
  // For -30 seconds the field shows 00:00:30 and the box is checked, since a time field cannot
  // show a sign.
  const TDateTime fixTime = item->GetFixTime();
  dtpFixTime->setTime(SecondsToTime(std::abs(fixTime) * kSecsPerDay));
  cbFixTimeNegative->setChecked(fixTime < 0);
  // A time frame below 1 appears as an empty field, which DoSave turns into 0.
  edFixTimeFrame->setText(item->GetFixTimeFrame() < 1 ? QString() : QString::number(item->GetFixTimeFrame()));
  dtpDuration->setTime(SecondsToTime(item->GetDuration()));
  dtpExtraDuration->setTime(SecondsToTime(item->GetExtraDuration()));
  cbInfinite->setChecked(item->GetInfinite());
  // An old "0" becomes an empty ID here, and OK then stores the empty ID in its place.
  fOpenerID = ItemID(item->GetOpener());
  fCloserID = ItemID(item->GetCloser());
  const TDBTemplateItemOptions options = item->GetOptions();
  for (int i = 0; i < clbOptions->count(); ++i)
    clbOptions->item(i)->setCheckState(options.Contains(TDBTemplateItemOption(i)) ? Qt::Checked : Qt::Unchecked);
  vstRestrictions->SetHours(TextToHourGrid(item->GetHourRestrictions(), true));
  // Hiding the group does not clear the IDs: they were loaded above and DoSave writes them back
  // for items without this capability too.
  gbOpenerCloser->setVisible(item->GetCapabilities().Contains(ticOpenerCloser));
  if (fDatabase) {
    ShowItemInEdit(fDatabase, *edOpener, fOpenerID);
    ShowItemInEdit(fDatabase, *edCloser, fCloserID);
  }
  // Both handlers are called directly because Qt signals only a changed value; loading the value
  // already shown would leave the enabled states unset.
  cbTimingChange();
  cbInfiniteClick();
}

void TBaseDBTemplateItemConfigForm::DoSave() {
  TBaseConfigForm::DoSave();
  const Ref<IDBTemplateItem> item = Item();
  // An empty selection has index -1 and is stored as the timing with value 0.
  item->SetTiming(TTiming(std::max(cbTiming->currentIndex(), 0)));
  // Back from seconds to a fraction of a day: 01:30:00 is 5400 seconds, stored as 0.0625, or as
  // -0.0625 with the box checked.
  const double fixTime = TimeToSeconds(dtpFixTime->time()) / kSecsPerDay;
  item->SetFixTime(cbFixTimeNegative->isChecked() ? -fixTime : fixTime);
  bool number = false;
  const int frame = edFixTimeFrame->text().toInt(&number);
  // Text that is not a whole number, such as "12 s" or an empty field, is stored as 0.
  item->SetFixTimeFrame(number ? frame : 0);
  item->SetDuration(TimeToSeconds(dtpDuration->time()));
  item->SetExtraDuration(TimeToSeconds(dtpExtraDuration->time()));
  item->SetInfinite(cbInfinite->isChecked());
  item->SetOpener(fOpenerID);
  item->SetCloser(fCloserID);
  // The set is built anew from the check marks, so an unchecked option is removed from the item.
  TDBTemplateItemOptions options;
  for (int i = 0; i < clbOptions->count(); ++i)
    if (clbOptions->item(i)->checkState() == Qt::Checked) options.Include(TDBTemplateItemOption(i));
  item->SetOptions(options);
  item->SetHourRestrictions(HourGridToText(vstRestrictions->Hours(), true));
}

// Hard timing uses the fixed time alone, soft timing also the time frame, and other timings
// neither. Disabled fields keep their contents, and DoSave still stores them.
void TBaseDBTemplateItemConfigForm::cbTimingChange() {
  const int timing = cbTiming->currentIndex();
  dtpFixTime->setEnabled(timing == timHard || timing == timSoft);
  edFixTimeFrame->setEnabled(timing == timSoft);
}

// Exactly one of the two durations can be edited: the estimate for a limited item, the overflow
// for an infinite one. Both are saved either way.
void TBaseDBTemplateItemConfigForm::cbInfiniteClick() {
  dtpDuration->setEnabled(!cbInfinite->isChecked());
  dtpExtraDuration->setEnabled(cbInfinite->isChecked());
}

// A selection changes only the form's ID and field; the item gets the new opener in DoSave.
void TBaseDBTemplateItemConfigForm::edOpenerClick() {
  if (fDatabase) SelectItemForEdit(Instance(), fDatabase, *edOpener, fOpenerID);
}

void TBaseDBTemplateItemConfigForm::edCloserClick() {
  if (fDatabase) SelectItemForEdit(Instance(), fDatabase, *edCloser, fCloserID);
}
