#pragma once

#include "GUI/TBaseInstanceForm.h"

// The window of a detached object of a designed layout: captioned "Trevalon", with a task-bar
// entry of its own (an ordinary window, never a dialog of the station's window), and it cannot be
// closed by the user (no close button; a close request, Alt+F4 and Escape are refused). Only the
// station's window hides it (LAYOUT HIDE), or lets it close once the station's window closes itself
// (the application's end closes every window). Main thread.
class TDetachedScreenObjectContainerForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TDetachedScreenObjectContainerForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // Makes the object the window's only content, filling it.
  void SetObject(QWidget* iObject);

  void reject() override;
  // From now on a close is no longer refused.
  void AllowClose() { fCloseAllowed = true; }

protected:
  void closeEvent(QCloseEvent* iEvent) override;

private:
  bool fCloseAllowed = false;
};
