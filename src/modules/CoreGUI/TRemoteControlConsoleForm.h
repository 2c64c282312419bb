#pragma once

#include "GUI/TBaseHelperWindowForm.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

// "Remote Control Console": the user types text commands for the remote controller and watches
// every command that passes through it, one line each ("tt.zzz: command"), the last 50 kept. The
// command box offers every command the instance knows. Main thread.
class TRemoteControlConsoleForm : public TBaseHelperWindowForm {
public:
  static const TFormClass& FormClassInfo();
  static constexpr int kMaxLines = 50;

  TRemoteControlConsoleForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TRemoteControlConsoleForm() override;

  // Hands the box's text unchanged to the remote controller; the box keeps it.
  void Execute();

  QPlainTextEdit* memLog;
  QComboBox* cbCommand;
  QPushButton* btnExecute;

protected:
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override;
};
