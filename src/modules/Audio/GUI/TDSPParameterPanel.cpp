/*
 * Builds one row of controls per parameter and keeps the parameters, their values and their
 * controls in three vectors that share one index. User input runs from a control's signal through
 * TrackBarChange, EditExit or CheckBoxClick to ApplyValue, which stores the value, reports it and
 * rewrites the row. Rewriting a slider raises its change signal again, and fUpdating breaks that
 * loop. SetParameters has to come first, since SetValues only fills rows that exist.
 */
#include "modules/Audio/GUI/TDSPParameterPanel.h"

#include "modules/Audio/GUI/TReturnKeyEdit.h"

#include "Classes/Base/Levels.h"
#include "Classes/Base/Translate.h"
#include "Classes/Base/ValueText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace {

// The slider works in whole steps, so a linear range of 0 to 10 moves by 0.01 per step.
constexpr int kSliderMax = 1000;

bool IsNumber(const TDSPParameter& iParameter) {
  return iParameter.ParamType != ptBool;
}

bool IsDecibel(const TDSPParameter& iParameter) {
  return iParameter.ParamType == ptDB || iParameter.ParamType == ptDBAsLinear;
}

// Set for the life of the object, cleared also when an update raises.
class TUpdatingScope {
public:
  // Scopes on the same flag must not be nested: the end of the inner one would clear the flag for
  // the outer one too.
  explicit TUpdatingScope(bool& ioFlag) : fFlag(ioFlag) { fFlag = true; }
  ~TUpdatingScope() { fFlag = false; }
  TUpdatingScope(const TUpdatingScope&) = delete;
  TUpdatingScope& operator=(const TUpdatingScope&) = delete;

private:
  bool& fFlag;
};

}  // namespace

TDSPParameterPanel::TDSPParameterPanel(QWidget* iParent) : QWidget(iParent) {
  auto* grid = new QGridLayout(this);
  grid->setColumnStretch(1, 1);
}

void TDSPParameterPanel::SetParameters(const TDSPParameterList& iList, const TDSPParameterValues& iValues) {
  fParameterList = iList;
  fCurrentParameters = iValues;
  // Missing values are filled with default ones and surplus values dropped, so that each row has
  // exactly one value.
  fCurrentParameters.resize(fParameterList.size());
  BuildParameterControls();
  SetValues(fCurrentParameters);
}

void TDSPParameterPanel::SetValues(const TDSPParameterValues& iValues) {
  // A shorter list leaves the remaining rows as they are, and surplus values are ignored.
  for (std::size_t i = 0; i < fParameterControls.size() && i < iValues.size(); ++i) {
    fCurrentParameters[i] = iValues[i];
    UpdateParameterControl(static_cast<int>(i));
  }
}

void TDSPParameterPanel::BuildParameterControls() {
  // Deleting a widget also takes it out of the grid and ends its connections, so no old row index
  // can arrive later. The controls go at once, so OnChange must not call SetParameters while one
  // of them is still handling its signal.
  for (const TParameterControlSet& row : fParameterControls)
    for (QWidget* control : std::initializer_list<QWidget*>{row.NameLabel, row.TrackBar, row.EditBox,
                                                            row.UnitLabel, row.CheckBox})
      delete control;
  fParameterControls.assign(fParameterList.size(), {});
  auto* grid = static_cast<QGridLayout*>(layout());
  for (int i = 0; i < static_cast<int>(fParameterList.size()); ++i) {
    const TDSPParameter& parameter = fParameterList[std::size_t(i)];
    TParameterControlSet& row = fParameterControls[std::size_t(i)];
    row.NameLabel = new QLabel(parameter.Description + QLatin1Char(':'), this);
    grid->addWidget(row.NameLabel, i, 0);
    if (!IsNumber(parameter)) {
      row.CheckBox = new QCheckBox(Translate("enabled"), this);
      grid->addWidget(row.CheckBox, i, 1, 1, 3);
      // Unlike toggled, clicked is not raised by setChecked, so only the user's own clicks arrive
      // here.
      connect(row.CheckBox, &QCheckBox::clicked, this, [this, i] { CheckBoxClick(i); });
      continue;
    }
    row.TrackBar = new QSlider(Qt::Horizontal, this);
    row.TrackBar->setRange(0, kSliderMax);
    row.TrackBar->setMinimumWidth(250);
    grid->addWidget(row.TrackBar, i, 1);
    row.EditBox = new TReturnKeyEdit(this);
    row.EditBox->setFixedWidth(60);
    // TReturnKeyEdit keeps Return from QLineEdit, so editingFinished does not come for that key;
    // the connection below covers leaving the box.
    row.EditBox->OnReturn = [this, i] { EditExit(i); };
    grid->addWidget(row.EditBox, i, 2);
    if (IsDecibel(parameter)) {
      row.UnitLabel = new QLabel(QStringLiteral("dB"), this);
      grid->addWidget(row.UnitLabel, i, 3);
    }
    connect(row.TrackBar, &QSlider::valueChanged, this, [this, i] { TrackBarChange(i); });
    connect(row.EditBox, &QLineEdit::editingFinished, this, [this, i] { EditExit(i); });
  }
  grid->setRowStretch(static_cast<int>(fParameterList.size()), 1);
}

void TDSPParameterPanel::UpdateParameterControl(int iIndex) {
  const TUpdatingScope updating(fUpdating);
  const TDSPParameter& parameter = fParameterList[std::size_t(iIndex)];
  const TParameterControlSet& row = fParameterControls[std::size_t(iIndex)];
  const TDSPParameterValue& value = fCurrentParameters[std::size_t(iIndex)];
  if (!IsNumber(parameter)) {
    row.CheckBox->setChecked(value.ToBool());
    return;
  }
  const double number = value.ToDouble();
  double position;
  if (IsDecibel(parameter)) {
    position = std::round(kSliderMax * DecibelToFaderPosition(kFaderReference, number));
  } else {
    const double minimum = parameter.MinValue.ToDouble(), range = parameter.MaxValue.ToDouble() - minimum;
    // With a range of -20 to 20 the value 5 gives 1000 * 25 / 40 = 625. An empty range puts the
    // slider at 0 instead of dividing by zero.
    position = range > 0 ? std::trunc(kSliderMax * (number - minimum) / range) : 0;
  }
  // The clamp comes before the conversion because a level outside the scale may not fit an int.
  row.TrackBar->setValue(static_cast<int>(std::clamp(position, 0.0, double(kSliderMax))));
  // The C format: the same text in every locale; the box reads "," and "." alike.
  row.EditBox->setText(QString::asprintf("%.3f", number));
}

void TDSPParameterPanel::ApplyValue(int iIndex, const TDSPParameterValue& iValue) {
  // The value is stored before OnChange runs, so a handler that reads Values() already sees it.
  // The row is rewritten last and shows the value after clamping.
  fCurrentParameters[std::size_t(iIndex)] = iValue;
  if (OnChange) OnChange(iIndex, iValue);
  UpdateParameterControl(iIndex);
}

void TDSPParameterPanel::ApplyNumber(int iIndex, double iValue) {
  const TDSPParameter& parameter = fParameterList[std::size_t(iIndex)];
  ApplyValue(iIndex, TDSPParameterValue::Double(
                         std::clamp(iValue, parameter.MinValue.ToDouble(), parameter.MaxValue.ToDouble())));
}

void TDSPParameterPanel::TrackBarChange(int iIndex) {
  // Without this check, typing 3.1416 in a range of 0 to 10 would set the slider to 314, whose
  // signal would then replace the value with 3.14.
  if (fUpdating) return;
  const TDSPParameter& parameter = fParameterList[std::size_t(iIndex)];
  const double position = fParameterControls[std::size_t(iIndex)].TrackBar->value() / double(kSliderMax);
  const double minimum = parameter.MinValue.ToDouble();
  ApplyNumber(iIndex, IsDecibel(parameter) ? FaderPositionToDecibel(kFaderReference, position)
                                           : minimum + position * (parameter.MaxValue.ToDouble() - minimum));
}

void TDSPParameterPanel::CheckBoxClick(int iIndex) {
  if (fUpdating) return;
  ApplyValue(iIndex, TDSPParameterValue::Bool(fParameterControls[std::size_t(iIndex)].CheckBox->isChecked()));
}

void TDSPParameterPanel::EditExit(int iIndex) {
  if (fUpdating) return;
  // Unreadable text falls back to the stored value, which is applied again so that the box gets a
  // proper number back.
  ApplyNumber(iIndex, StrToFloatDefInvariant(fParameterControls[std::size_t(iIndex)].EditBox->text(),
                                             fCurrentParameters[std::size_t(iIndex)].ToDouble()));
}
