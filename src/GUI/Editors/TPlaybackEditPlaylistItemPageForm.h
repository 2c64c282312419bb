#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

#include "Playlist/AudioEngineServices.h"

#include <QAbstractSpinBox>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class TEditActionListForm;

// An edit with arrows whose value is the text itself: the arrows and leaving the edit are handed
// to the page, which reads the text, changes the item and writes the text back.
class TArrowEdit : public QAbstractSpinBox {
public:
  explicit TArrowEdit(QWidget* iParent);

  void stepBy(int iSteps) override;
  using QAbstractSpinBox::lineEdit;
  // Wide enough for the values the page writes ("-12.50", "+100.0") with the arrows beside them:
  // the base class measures the texts of a range, which this edit has not.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // +1 for the up arrow, -1 for the down arrow.
  std::function<void(int iDirection)> OnArrow;
  std::function<void()> OnExit;

protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// The "Playback" tab, shown for every item: timing with fixed time and time frame, the item
// options, fade duration, amplification with "Normalize", tempo and pitch, and the action lists run
// when the item starts and stops, each in an embedded action list editor that edits the clone's
// list in place. Amplification, tempo and pitch reach the item when their edit is left or an arrow
// is pressed; everything else on save.
class TPlaybackEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TPlaybackEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;
  void ItemChange(int iDetails) override;

  // The fixed time and "hourly" for fixed timings, the frame for soft fixed times only.
  void UpdateTimingControls();
  // Measures the file when needed and sets its amplification to reach the peak target.
  void btnNormalizeClick();

  QGroupBox* const gbTiming;
  QComboBox* const cbTiming;
  QTimeEdit* const dtpFixTime;
  QCheckBox* const cbHourlyFixedTime;
  QLineEdit* const edFixTimeFrame;
  QGroupBox* const gbSettings;
  QSpinBox* const udFadeDuration;
  TArrowEdit* const edAmplification;
  QPushButton* const btnNormalize;
  TArrowEdit* const edTempo;
  TArrowEdit* const edPitch;
  // Every item option but the hourly fixed time, which is the "hourly" box.
  QListWidget* const clbOptions;
  QGroupBox* const gbStartActions;
  QGroupBox* const gbStopActions;
  TEditActionListForm* const fStartActionsForm;
  TEditActionListForm* const fStopActionsForm;

protected:
  void DoLoadItem() override;
  void DoSaveItem() override;
  void DoReleaseItem() override;

private:
  void AmplificationExit();
  void AmplificationArrow(int iDirection);
  // Tempo and pitch: the edit's value (0 when unreadable), plus the arrow's tenth, into the item.
  void TempoPitchChange(TArrowEdit& ioEdit, double iDelta);
  void ShowAmplification();

  // None when no analyser is registered: "Normalize" stays disabled.
  Ref<ILoudnessAnalyzer> fLoudnessAnalyzer;
};
