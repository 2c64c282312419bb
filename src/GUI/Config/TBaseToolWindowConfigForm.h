#pragma once

#include "GUI/Config/TBaseConfigForm.h"

#include "Classes/Base/ColorText.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class TBaseToolWindowForm;

inline constexpr std::string_view kSupportsToolWindowAttribute = "SupportsToolWindow";
// The kind of tool window a tool window dialog configures (that form class or one derived from it).
TAttribute SupportsToolWindowAttribute(const TFormClass& iToolWindowClass);

// Base of the tool windows' settings dialogs: position, automatic hiding, remote ID and border,
// written straight into the live form. It scores 1 for every tool window; each
// SupportsToolWindowAttribute over the class chain adds 1 when the window is of that kind and makes
// the score 0 when it is not. The dialogs of the individual kinds add sheets to pcMain.
class TBaseToolWindowConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();
  static int SupportsObject(const TConfigFormClass& iClass, const Ref<IInterface>& iObject);
  static bool ConfigureExistingObject(const TConfigFormClass& iClass, const Ref<IInstanceData>& iInstance,
                                      const Ref<IInterface>& iObject, void* iData);

  // iObject: the tool window (IToolWindow) whose form the dialog edits; the dialog has no object of
  // its own.
  TBaseToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                            const Ref<IInstanceData>& iInstance);

  TBaseToolWindowForm* ToolWindow() const { return fForm; }
  void btnSelectBorderColorClick();
  TColor ShapeColor() const { return fShapeColor; }
  void SetShapeColor(TColor iColor);

  QTabWidget* pcMain;
  QWidget* tsAdvanced;
  QGroupBox* gbPosition;
  QLabel* Label1;
  QComboBox* cbPosition;
  QCheckBox* cbAutoHide;
  QGroupBox* gbRemoteControl;
  QLineEdit* edRemoteID;
  QLabel* Label3;
  QGroupBox* gbBorder;
  QLabel* lblBorderWidth;
  QFrame* shBorderColor;
  QLabel* lblBorderColor;
  QSpinBox* udBorderWidth;
  QPushButton* btnSelectBorderColor;

protected:
  TBaseToolWindowConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                            const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void FormCreate() override;
  void DoLoad() override;
  void DoSave() override;

  TBaseToolWindowForm* const fForm;

private:
  TColor fShapeColor = clBlack;
};
