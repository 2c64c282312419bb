#pragma once

#include "GUI/Config/TBaseConfigForm.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// The settings of a background script: page "General" with its file (edit box and "..." to pick
// an existing script file) and its options. Before a new entry is added, the user picks its file
// (PreConfigureObject); without one nothing is added.
class TNotificationScriptConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();
  // Opens the script file dialog on the entry's file; false when cancelled.
  static bool PreConfigureObject(const TConfigFormClass& iClass, const Ref<IInstanceData>& iInstance,
                                 const Ref<IInterface>& iObject, void* iData);

  TNotificationScriptConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                const Ref<IInstanceData>& iInstance);

  void btnBrowseClick();

  QTabWidget* pcMain;
  QWidget* tsGeneral;
  QGroupBox* gbFilename;
  QLineEdit* edFilename;
  QPushButton* btnBrowse;
  QGroupBox* gbOptions;
  QListWidget* clbOptions;

protected:
  void DoLoad() override;
  void DoSave() override;
};
