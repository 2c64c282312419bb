#pragma once

#include "modules/CoreGUI/ScreenObjects/TStoredActionList.h"

#include "GUI/Config/TBaseToolWindowForm.h"
#include "GUI/TALButtonSkin.h"

#include <array>

class TALGraphicButton;

// How the extended button takes a trigger: a click runs the activate list, or a toggle switches
// between active and inactive.
#define TREVALON_TButtonStyle(V) \
  V(bsButton, "Simple click button") \
  V(bsToggle, "Toggle button")
TREVALON_ENUM(TButtonStyle, "bs", TREVALON_TButtonStyle)

// The screen object "ExtendedButton": a skinned button with a caption per state (the default
// caption where one is empty), an activate and a deactivate action list, optionally a toggle whose
// state remote commands switch (ON, OFF, ON/OFF and the ACTIVATE forms; they run the lists only
// with "ExecuteActions"). The user's trigger (press of the left button, or click without
// "TriggerOnMouseDown") always runs the lists. The active state is not stored: applying the
// settings sets it to "DefaultActive".
class TALButtonToolWindowForm : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TALButtonToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TToolWindowCapabilities GetCapabilities() const override { return {twcExecuteCommand}; }
  // The class description with the default caption.
  QString GetCaption() override;
  // The skin's largest font height + 14 + the border above and below.
  int GetPreferredHeight() override;
  Ref<IConfigValues> GetConfig() override;
  void SetConfig(const Ref<IConfigValues>& iConfig) override;

  TButtonStyle Style() const { return fStyle; }
  // A click button is never active.
  void SetStyle(TButtonStyle iValue);
  bool ButtonActive() const { return fButtonActive; }
  bool DefaultActive() const { return fDefaultActive; }
  void SetDefaultActive(bool iValue) { fDefaultActive = iValue; }
  bool ExecuteActions() const { return fExecuteActions; }
  void SetExecuteActions(bool iValue) { fExecuteActions = iValue; }
  const QString& DefaultCaption() const { return fDefaultCaption; }
  void SetDefaultCaption(const QString& iValue);
  QString GetStateCaption(TButtonState iState) const { return fStateCaptions[iState]; }
  void SetStateCaption(TButtonState iState, const QString& iValue);
  TALButtonSkin& Skin() { return fSkin; }
  TStoredActionList& ActivateActions() { return fActivateActions; }
  TStoredActionList& DeactivateActions() { return fDeactivateActions; }
  // The state the button shows now, and its caption there.
  TButtonState CurrentState() const;
  // Caption and skin of the current state onto the button; also when the pointer comes or goes and
  // when the button is enabled or disabled.
  void UpdateLook();
  // What a press or click of the left button does.
  void Trigger();

  TALGraphicButton* const btnButton;

protected:
  void DoExecuteCommand(const QString& iCommand) override;
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  // The toggle commands; false when the command is not one of them or its conditions do not hold.
  bool ExecuteToggleCommand(const QString& iCommand);
  bool ExecuteCaptionCommand(const QString& iCommand);
  void SetActiveRemotely(bool iValue);

  TButtonStyle fStyle = bsButton;
  // The toggle state (the base's fActive is the window's own).
  bool fButtonActive = false;
  bool fDefaultActive = false;
  bool fExecuteActions = false;
  bool fTriggerOnMouseDown = true;
  TALButtonSkin fSkin;
  QString fDefaultCaption;
  std::array<QString, TALButtonSkin::kStateCount> fStateCaptions;
  TStoredActionList fActivateActions;
  TStoredActionList fDeactivateActions;
};
