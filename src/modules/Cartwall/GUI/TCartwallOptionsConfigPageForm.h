#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QListWidget;
class QTabWidget;

// "Cartwall" / "Options": the cartwall's options (main category, section "Cartwall") and the
// carts' progress bar, peak meter and waveform options (category "gui"), each a check list of the
// members offered. Members not offered keep what the configuration holds.
class TCartwallOptionsConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TCartwallOptionsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  QTabWidget* pcOptions;
  QListWidget* clbOptions;
  QListWidget* clbProgressBarOptions;
  QListWidget* clbPeakmeterOptions;
  QListWidget* clbWaveformOptions;

protected:
  void FormCreate() override;

private:
  QListWidget* AddOptionsTab(const QString& iCaption, const char* iName);
};
