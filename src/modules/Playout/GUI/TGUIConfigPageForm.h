#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// "GUI\General": where the main window opens, the language of the user interface, the global
// progress bar's update interval, the clock's time format and the main window's options (category
// "gui"). Only written; the main window reads them when it is created.
class TGUIConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TGUIConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  // "Default", then one entry per monitor; the stored index, or the last entry for one beyond it.
  QComboBox* cbMonitor;
  QPushButton* btnIdentifyMonitors;
  // "en" and the languages with an installed catalogue; any text may be typed.
  QComboBox* cbLocale;
  QSpinBox* udUpdateInterval;
  QLineEdit* edClockFormat;
  QListWidget* clbOptions;

protected:
  void FormCreate() override;
};
