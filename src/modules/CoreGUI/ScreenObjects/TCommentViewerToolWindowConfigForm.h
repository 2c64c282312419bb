#pragma once

#include "GUI/Config/TBaseToolWindowConfigForm.h"

#include "Classes/Formats/IConfigValues.h"

class QRadioButton;
class QTextEdit;
class TCommentViewerToolWindowForm;

// The dialog of the comment viewer: a preview box with its font, background colour and alignment,
// written into the window on saving.
class TCommentViewerToolWindowConfigForm : public TBaseToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TCommentViewerToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                     const Ref<IInstanceData>& iInstance);

  QWidget* tsAppearance;
  QTextEdit* memPreview;
  QRadioButton* rbLeft;
  QRadioButton* rbCenter;
  QRadioButton* rbRight;
  QPushButton* btnChangeFont;
  QPushButton* btnChangeBackgroundColor;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  TCommentViewerToolWindowForm* CommentWindow() const;

  TFontSettings fFont;
  TColor fBackgroundColor = 0;
};
