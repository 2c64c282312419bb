#pragma once

#include "modules/Audio/DSPPluginTypes.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QSlider;
class TReturnKeyEdit;

// The controls of one parameter row; only those of the parameter's kind exist, the others stay null.
struct TParameterControlSet {
  QLabel* NameLabel = nullptr;
  QSlider* TrackBar = nullptr;
  TReturnKeyEdit* EditBox = nullptr;
  QLabel* UnitLabel = nullptr;
  QCheckBox* CheckBox = nullptr;
};

// The rows of a parameter list, one per parameter: a slider of 0 to 1000 and an edit box per
// number (dB levels on the fader scale with +12 dB at the right end, the others linear over their
// range), a check box per switch. Every edit is clamped to the parameter's range, kept as the
// row's value and handed to OnChange at once; text that is no number (read with "," or "." alike)
// keeps the value, and Return in an edit box applies it without reaching the dialog's buttons.
class TDSPParameterPanel : public QWidget {
public:
  // The reference level of the dB sliders: the fader scale's right end.
  static constexpr double kFaderReference = 12.0;

  explicit TDSPParameterPanel(QWidget* iParent);

  // Rebuilds the rows for the list and shows the values (one per parameter).
  void SetParameters(const TDSPParameterList& iList, const TDSPParameterValues& iValues);
  // Shows other values without handing them to OnChange.
  void SetValues(const TDSPParameterValues& iValues);
  const TDSPParameterValues& Values() const { return fCurrentParameters; }
  const std::vector<TParameterControlSet>& Rows() const { return fParameterControls; }

  void TrackBarChange(int iIndex);
  void CheckBoxClick(int iIndex);
  // Reads the edit box, applies the number and rewrites the text with three decimals.
  void EditExit(int iIndex);

  std::function<void(int iIndex, const TDSPParameterValue& iValue)> OnChange;

private:
  void BuildParameterControls();
  void UpdateParameterControl(int iIndex);
  void ApplyValue(int iIndex, const TDSPParameterValue& iValue);
  void ApplyNumber(int iIndex, double iValue);

  TDSPParameterList fParameterList;
  TDSPParameterValues fCurrentParameters;
  std::vector<TParameterControlSet> fParameterControls;
  bool fUpdating = false;
};
