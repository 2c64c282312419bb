/*
 * Builds one control for each configured standard attribute and moves name=value pairs between a
 * string list and those controls. SetValues clears everything, then gives each pair to the
 * standard attributes of that name or, failing that, to a new row of the free grid; GetValues
 * walks the controls and then the grid to make a new list. The index of an entry in fAttributes is
 * what the signal handlers hold on to. While fLoading is set, those handlers and the grid's own
 * row upkeep stand still, so that filling the form is not taken for typing.
 */
#include "GUI/Editors/TEditAttributesForm.h"

#include "GUI/Editors/ITunesTrackSearch.h"
#include "GUI/Editors/TCheckedDateTimeEdit.h"
#include "GUI/MessageDialogs.h"
#include "GUI/TSelectSingleItemForm.h"

#include "Playlist/IPlaylistItem.h"

#include "Classes/Base/FormatText.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Base/TimeText.h"
#include "Classes/Base/Translate.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "Classes/Instance/IStandardAttribute.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Pickers get 24 pixels on top of the fixed width, so 124, while the track ID field keeps 100. The
// second width is for the control beside them, a time picker or the search button.
constexpr int kAttributeFixedWidth = 100;
constexpr int kAttributeSecondWidth = 80;
constexpr int kMaxLabelWidth = 120;

// The text a ticked box is stored as. It follows the language of the user interface, which is why
// IsCheckedText also accepts the plain "yes".
QString CheckedText() {
  return Translate("yes");
}

// The comparison is exact, including letter case. A text other than these three loads as an
// unticked box.
bool IsCheckedText(const QString& iValue) {
  return iValue == CheckedText() || iValue == QLatin1String("yes") || iValue == QLatin1String("1");
}

// The time is fixed to midnight so that ControlValue can add a separate time of day without
// counting hours twice.
TDateTime PickerDate(const TCheckedDateTimeEdit& iEdit) {
  return QDateTimeToDateTime(QDateTime(iEdit.Picker()->date(), QTime(0, 0)));
}

TDateTime PickerTime(const TCheckedDateTimeEdit& iEdit) {
  const QTime time = iEdit.Picker()->time();
  return EncodeTime(time.hour(), time.minute(), time.second());
}

// Replaces the date alone; the time of day inside the picker stays what it was. SetPickerTime does
// the reverse.
void SetPickerDate(TCheckedDateTimeEdit& ioEdit, TDateTime iValue) {
  ioEdit.Picker()->setDate(DateTimeToQDateTime(iValue).date());
}

void SetPickerTime(TCheckedDateTimeEdit& ioEdit, TDateTime iValue) {
  ioEdit.Picker()->setTime(DateTimeToQDateTime(iValue).time());
}

// The grid keeps one empty row at the end: typing a name there adds an attribute.
bool RowIsEmpty(const QTableWidget& iGrid, int iRow) {
  // A cell that was never filled has no item at all, and that counts as empty just like an item
  // with empty text.
  for (int column = 0; column < 2; ++column)
    if (const QTableWidgetItem* cell = iGrid.item(iRow, column); cell && !cell->text().isEmpty()) return false;
  return true;
}

}  // namespace

const TFormClass& TEditAttributesForm::FormClassInfo() {
  // Built on the first call and shared by all later ones, as the constructor hands this same
  // object to the base class.
  static const auto info =
      TFormClass::Declare<TEditAttributesForm, TBaseInstanceForm>(QStringLiteral("TEditAttributesForm"), {});
  return info;
}

TEditAttributesForm::TEditAttributesForm(QWidget* iOwner, const Ref<IStandardAttributeList>& iStandardAttributes,
                                         const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance),
      pnlAttributes(new QWidget),
      vleOtherAttributes(new QTableWidget(0, 2, this)),
      pnlButtons(new QWidget(this)),
      btnOk(new QPushButton(Translate("OK"), pnlButtons)),
      btnCancel(new QPushButton(Translate("Cancel"), pnlButtons)),
      fStandardAttributes(iStandardAttributes) {
  setWindowTitle(Translate("Edit Attributes"));
  resize(718, 453);
  auto* layout = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  layout->addLayout(groups, 1);
  auto* standardGroup = new QGroupBox(Translate("Standard Attributes"), this);
  standardGroup->setMinimumWidth(400);
  auto* scrollBox = new QScrollArea(standardGroup);
  scrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollBox->setWidgetResizable(true);
  scrollBox->setFrameShape(QFrame::NoFrame);
  // pnlAttributes was created without a parent; the scroll area takes ownership of it here.
  scrollBox->setWidget(pnlAttributes);
  (new QVBoxLayout(standardGroup))->addWidget(scrollBox);
  groups->addWidget(standardGroup);
  auto* otherGroup = new QGroupBox(Translate("Other Attributes"), this);
  (new QVBoxLayout(otherGroup))->addWidget(vleOtherAttributes);
  groups->addWidget(otherGroup, 1);

  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  layout->addWidget(pnlButtons);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  vleOtherAttributes->setHorizontalHeaderLabels({Translate("Name"), Translate("Value")});
  vleOtherAttributes->setColumnWidth(0, 150);
  vleOtherAttributes->setColumnWidth(1, 140);
  vleOtherAttributes->horizontalHeader()->setStretchLastSection(true);
  vleOtherAttributes->verticalHeader()->hide();
  vleOtherAttributes->setEditTriggers(QAbstractItemView::AllEditTriggers);
  vleOtherAttributes->installEventFilter(this);
  // Typing into the last row reports a cell change, and the handler then adds the next empty row
  // below it.
  connect(vleOtherAttributes, &QTableWidget::cellChanged, this, [this] { EnsureEmptyLastRow(); });

  BuildAttributeControls();
  // Gives the grid its first row to type in, even when SetValues is not called afterwards.
  EnsureEmptyLastRow();
}

TEditAttributesForm::~TEditAttributesForm() = default;

// Each pass of the loop adds one grid row and one entry to fAttributes, so row i and entry i
// belong to the same attribute. A null or empty list leaves a notice in place of the controls, and
// fAttributes stays empty, so SetValues then puts every name into the grid.
void TEditAttributesForm::BuildAttributeControls() {
  auto* grid = new QGridLayout(pnlAttributes);
  const int count = fStandardAttributes ? fStandardAttributes->GetCount() : 0;
  if (count == 0) {
    auto* label = new QLabel(Translate("No standard attributes have been defined in the configuration."), pnlAttributes);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, 0, 0);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const Ref<IStandardAttribute> attribute = fStandardAttributes->GetItem(i);
    TAttributeInfo info;
    info.Name = attribute->GetName();
    info.Kind = attribute->GetKind();
    const Ref<IStrings> values = attribute->GetValues();
    for (int value = 0; value < values->GetCount(); ++value) info.Values.append(values->GetItem(value));
    info.NameLabel = new QLabel(info.Name + QLatin1Char(':'), pnlAttributes);
    info.NameLabel->setMaximumWidth(kMaxLabelWidth);
    // The handlers capture this index and not a pointer to info: the entry is moved into the
    // vector at the end of the pass, and the vector may move its entries again as it grows.
    const int index = int(fAttributes.size());
    // A change by the user ends keeping a value the control could not show.
    const auto touched = [this, index] {
      // SetControlValue sets off the same signals while loading; without this test it would drop
      // the kept value it has just stored.
      if (!fLoading) fAttributes[std::size_t(index)].KeepValue = false;
    };
    switch (info.Kind) {
      case akDropDown:
      case akDropDownList: {
        auto* combo = new QComboBox(pnlAttributes);
        combo->setMaxVisibleItems(24);
        combo->setEditable(info.Kind == akDropDown);
        // Row 0 is the blank choice that stands for no value. ClearControls and SetControlValue
        // both rely on it being there, whereas an editable box can simply have its text emptied.
        if (info.Kind == akDropDownList) combo->addItem(QString());
        combo->addItems(info.Values);
        // Connected after the entries are in. Adding the first one changes the current text, and
        // the handler would then reach for an fAttributes entry that does not exist yet.
        connect(combo, &QComboBox::currentTextChanged, this, touched);
        info.EditControl = combo;
        break;
      }
      case akMultiLine: {
        // Memos, like line edits and check boxes, are not connected to the handler, because
        // SetControlValue does not keep a stored value for them.
        auto* memo = new QPlainTextEdit(pnlAttributes);
        memo->setFixedHeight(100);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        info.EditControl = memo;
        break;
      }
      case akCheck:
        info.EditControl = new QCheckBox(pnlAttributes);
        break;
      case akDate:
      case akTime:
      case akDateTime: {
        auto* picker = new TCheckedDateTimeEdit(
            info.Kind == akTime ? TCheckedDateTimeEdit::pkTime : TCheckedDateTimeEdit::pkDate, pnlAttributes);
        connect(picker, &TCheckedDateTimeEdit::Changed, this, touched);
        info.EditControl = picker;
        info.FixedWidth = true;
        if (info.Kind == akDateTime) {
          // Has no check mark of its own: the one on the date picker decides for both whether
          // there is a value.
          auto* timePicker = new QDateTimeEdit(pnlAttributes);
          timePicker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
          timePicker->setFixedWidth(kAttributeSecondWidth);
          connect(timePicker, &QDateTimeEdit::timeChanged, this, touched);
          info.EditControl2 = timePicker;
        }
        break;
      }
      case akITunesTrackID: {
        info.EditControl = new QLineEdit(pnlAttributes);
        info.FixedWidth = true;
        auto* search = new QPushButton(Translate("Search..."), pnlAttributes);
        search->setFixedWidth(kAttributeSecondWidth);
        // Stays disabled until SetItem supplies an item whose artist and title can be searched
        // for.
        search->setEnabled(false);
        connect(search, &QPushButton::clicked, this, [this, index] { SearchTrackID(index); });
        info.EditControl2 = search;
        break;
      }
      // Single-line text and each kind not named above end up as a plain line edit.
      default:
        info.EditControl = new QLineEdit(pnlAttributes);
        break;
    }
    if (info.FixedWidth) info.EditControl->setFixedWidth(kAttributeFixedWidth + (info.Kind == akDate || info.Kind == akDateTime || info.Kind == akTime ? 24 : 0));
    grid->addWidget(info.NameLabel, i, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* controls = new QHBoxLayout;
    controls->addWidget(info.EditControl, info.FixedWidth ? 0 : 1);
    if (info.EditControl2) controls->addWidget(info.EditControl2);
    if (info.FixedWidth) controls->addStretch(1);
    grid->addLayout(controls, i, 1);
    fAttributes.push_back(std::move(info));
  }
  // Row number count lies just below the last attribute and takes the spare height, which keeps
  // the attributes together at the top.
  grid->setRowStretch(count, 1);
  grid->setColumnStretch(1, 1);
}

// Runs from SetValues with fLoading set. Kept values are dropped as well, otherwise ControlValue
// would go on returning the text of the list loaded before.
void TEditAttributesForm::ClearControls() {
  for (TAttributeInfo& info : fAttributes) {
    info.KeepValue = false;
    info.KeptValue.clear();
    if (auto* edit = qobject_cast<QLineEdit*>(info.EditControl))
      edit->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(info.EditControl))
      combo->isEditable() ? combo->setEditText({}) : combo->setCurrentIndex(0);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(info.EditControl))
      memo->clear();
    else if (auto* check = qobject_cast<QCheckBox*>(info.EditControl))
      check->setChecked(false);
    else if (auto* picker = qobject_cast<TCheckedDateTimeEdit*>(info.EditControl)) {
      // Unticked means no value. Today and 00:00:00 are just what the user starts from after
      // ticking the box.
      picker->SetChecked(false);
      if (info.Kind == akTime)
        picker->Picker()->setTime(QTime(0, 0));
      else
        picker->Picker()->setDate(QDate::currentDate());
      if (auto* time = qobject_cast<QDateTimeEdit*>(info.EditControl2)) time->setTime(QTime(0, 0));
    }
  }
  vleOtherAttributes->setRowCount(0);
}

// iValues must not be null. Names are compared with their letter case, so "Mood" and "mood" are
// two attributes, and the second goes to the grid if only the first is a standard one.
void TEditAttributesForm::SetValues(const Ref<IStrings>& iValues) {
  fLoading = true;
  ClearControls();
  for (int i = 0; i < iValues->GetCount(); ++i) {
    const QString name = iValues->GetName(i);
    const QString value = iValues->GetValueFromIndex(i);
    bool standard = false;
    // The search goes on after a match, so standard attributes that share a name all receive the
    // value.
    for (TAttributeInfo& info : fAttributes)
      if (info.Name == name) {
        SetControlValue(info, value);
        standard = true;
      }
    if (!standard) AddOtherAttribute(name, value);
  }
  // Cleared only after the grid is filled. With it off, the name cell of each added row would make
  // EnsureEmptyLastRow insert a blank row, and the next attribute would land below that blank.
  fLoading = false;
  EnsureEmptyLastRow();
}

// Expects a control that ClearControls has just reset, and fLoading set. It stores a kept value in
// two cases: a text missing from a fixed option list and a date or time that does not read.
void TEditAttributesForm::SetControlValue(TAttributeInfo& ioInfo, const QString& iValue) {
  if (auto* edit = qobject_cast<QLineEdit*>(ioInfo.EditControl)) {
    edit->setText(iValue);
  } else if (auto* combo = qobject_cast<QComboBox*>(ioInfo.EditControl)) {
    if (combo->isEditable()) {
      combo->setEditText(iValue);
    } else {
      // This match ignores letter case: a stored "ROCK" selects the entry "Rock", and ControlValue
      // then returns the spelling of the list.
      const int row = combo->findText(iValue, Qt::MatchFixedString);
      // An unknown value shows the blank row 0 while its text is kept. An empty value finds row 0
      // by itself and needs no keeping.
      combo->setCurrentIndex(row < 0 ? 0 : row);
      if (row < 0 && !iValue.isEmpty()) {
        ioInfo.KeepValue = true;
        ioInfo.KeptValue = iValue;
      }
    }
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(ioInfo.EditControl)) {
    memo->setPlainText(iValue);
  } else if (auto* check = qobject_cast<QCheckBox*>(ioInfo.EditControl)) {
    check->setChecked(IsCheckedText(iValue));
  } else if (auto* picker = qobject_cast<TCheckedDateTimeEdit*>(ioInfo.EditControl)) {
    // The picker stays unticked, as ClearControls left it.
    if (iValue.isEmpty()) return;
    picker->SetChecked(true);
    // Passed to the ISO readers as their fallback and compared with the result, so it has to lie
    // outside the dates an attribute may hold.
    constexpr TDateTime kUnreadable = -700000;
    const TDateTime now = QDateTimeToDateTime(QDateTime::currentDateTime());
    TDateTime value = kUnreadable;
    if (ioInfo.Kind == akDate) value = ISOToDate(iValue, kUnreadable);
    if (ioInfo.Kind == akTime) value = ISOToTime(iValue, kUnreadable);
    if (ioInfo.Kind == akDateTime) value = ISOToDateTime(iValue, kUnreadable);
    if (value == kUnreadable) {
      // Shown as now, but saved as stored unless the user sets it.
      value = now;
      ioInfo.KeepValue = true;
      ioInfo.KeptValue = iValue;
    }
    if (ioInfo.Kind == akTime) {
      SetPickerTime(*picker, value);
    } else {
      SetPickerDate(*picker, DateOf(value));
      // A plain date has no second control; the cast then yields null and the time part is
      // dropped.
      if (auto* time = qobject_cast<QDateTimeEdit*>(ioInfo.EditControl2)) time->setTime(DateTimeToQDateTime(value).time());
    }
  }
}

// The counterpart of SetControlValue. A kept value comes first, since the control shows something
// else then: a stored "sometime" in a date attribute is returned as "sometime" although the picker
// shows today.
QString TEditAttributesForm::ControlValue(const TAttributeInfo& iInfo) const {
  if (iInfo.KeepValue) return iInfo.KeptValue;
  if (auto* edit = qobject_cast<QLineEdit*>(iInfo.EditControl)) return edit->text();
  if (auto* combo = qobject_cast<QComboBox*>(iInfo.EditControl)) return combo->currentText();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(iInfo.EditControl)) return memo->toPlainText();
  // A box that was loaded from "1" is returned as the translated "yes".
  if (auto* check = qobject_cast<QCheckBox*>(iInfo.EditControl)) return check->isChecked() ? CheckedText() : QString();
  if (auto* picker = qobject_cast<TCheckedDateTimeEdit*>(iInfo.EditControl)) {
    if (!picker->IsChecked()) return {};
    if (iInfo.Kind == akDate) return DateToISO(PickerDate(*picker));
    if (iInfo.Kind == akTime) return TimeToISO(PickerTime(*picker));
    TDateTime time = 0;
    if (auto* timePicker = qobject_cast<QDateTimeEdit*>(iInfo.EditControl2)) {
      const QTime value = timePicker->time();
      time = EncodeTime(value.hour(), value.minute(), value.second());
    }
    // Joins both pickers: 5 March in the first and 14:30:00 in the second give 5 March, 14:30:00.
    // The time stays 0 if there is no second picker.
    return DateTimeToISO(PickerDate(*picker) + time);
  }
  return {};
}

// Standard attributes come first in their configured order, followed by the grid from top to
// bottom. The list is new on each call and the controls are left as they are.
Ref<IStrings> TEditAttributesForm::GetValues() {
  const Ref<IStrings> values = MakeRef<TStringsAdapter>();
  for (const TAttributeInfo& info : fAttributes) values->SetValue(info.Name, ControlValue(info));
  for (int row = 0; row < vleOtherAttributes->rowCount(); ++row) {
    const QTableWidgetItem* name = vleOtherAttributes->item(row, 0);
    const QTableWidgetItem* value = vleOtherAttributes->item(row, 1);
    // Rows without a name are skipped, which covers the empty last row and a value typed without a
    // name. A name whose value cell was never filled gets an empty text.
    if (name && !name->text().isEmpty()) values->SetValue(name->text(), value ? value->text() : QString());
  }
  return values;
}

// Appends below the last row, so it belongs to loading, when the grid has no empty row at its end
// yet.
void TEditAttributesForm::AddOtherAttribute(const QString& iName, const QString& iValue) {
  const int row = vleOtherAttributes->rowCount();
  vleOtherAttributes->insertRow(row);
  vleOtherAttributes->setItem(row, 0, new QTableWidgetItem(iName));
  vleOtherAttributes->setItem(row, 1, new QTableWidgetItem(iValue));
}

// Adds a row when needed but removes none. Clearing the name just typed can leave two empty rows
// at the end, which GetValues skips.
void TEditAttributesForm::EnsureEmptyLastRow() {
  if (fLoading) return;
  const int rows = vleOtherAttributes->rowCount();
  if (rows == 0 || !RowIsEmpty(*vleOtherAttributes, rows - 1)) {
    // Keeps the insertion from calling back into this method through cellChanged.
    const QSignalBlocker blocker(vleOtherAttributes);
    vleOtherAttributes->insertRow(rows);
  }
}

// Does not load the attributes of the item; that takes a call to SetValues. A null item disables
// the search buttons again.
void TEditAttributesForm::SetItem(const Ref<IPlaylistItem>& iItem) {
  fItem = iItem;
  for (const TAttributeInfo& info : fAttributes)
    if (info.Kind == akITunesTrackID && info.EditControl2) info.EditControl2->setEnabled(bool(fItem));
}

// The index may come from outside the form, so it is checked here; a bad index or a missing item
// ends the call without a message.
void TEditAttributesForm::SearchTrackID(int iAttributeIndex) {
  if (!fItem || iAttributeIndex < 0 || iAttributeIndex >= int(fAttributes.size())) return;
  std::vector<TITunesTrack> tracks;
  try {
    // Artist and title are joined by a space into one search text. An invalid reply is reported
    // below, while other exceptions pass on to the caller.
    tracks = SearchITunesTracks(Instance(), fItem->GetArtist() + QLatin1Char(' ') + fItem->GetTitle());
  } catch (const EITunesInvalidReply& error) {
    ShowMessage(FormatText(Translate("Invalid reply: %s"), {QString::fromUtf8(error.what())}));
    return;
  }
  if (tracks.empty()) {
    ShowMessage(Translate("No matches found."));
    return;
  }
  const Ref<IStrings> texts = MakeRef<TStringsAdapter>();
  // The texts keep the order of the tracks, so the chosen row number is also the index into
  // tracks.
  for (const TITunesTrack& track : tracks) texts->Add(track.Text);
  int chosen = -1;
  if (!SelectSingleItemDialog(Translate("Select Item"), texts, chosen) || chosen < 0) return;
  // An attribute whose control is not a line edit is left unchanged.
  if (auto* edit = qobject_cast<QLineEdit*>(fAttributes[std::size_t(iAttributeIndex)].EditControl))
    edit->setText(tracks[std::size_t(chosen)].TrackID);
}
