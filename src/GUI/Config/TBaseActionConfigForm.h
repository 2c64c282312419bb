#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class IAction;

// The settings every action shares: a custom title, the playlist it acts on, a time adjustment of
// the internal clock while it runs, and its options. It handles every action (score 1), so it is
// the dialog of actions without one of their own; the dialogs of action kinds derive from it,
// declare their own interface (score 2) and add sheets to pcMain.
class TBaseActionConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                        const Ref<IInstanceData>& iInstance);

  QTabWidget* pcMain;
  QWidget* tsOptions;
  QGroupBox* gbOptions;
  QListWidget* clbOptions;
  QGroupBox* gbInternalClock;
  QLabel* Label2;
  QTimeEdit* dtkTimeOffset;
  QRadioButton* rbTimeOffsetForward;
  QRadioButton* rbTimeOffsetBackward;
  QGroupBox* gbPlaylist;
  QComboBox* cbPlaylist;
  QGroupBox* gbTitle;
  QLineEdit* edTitle;

protected:
  TBaseActionConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                        const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;

  Ref<IAction> Action() const;
};
