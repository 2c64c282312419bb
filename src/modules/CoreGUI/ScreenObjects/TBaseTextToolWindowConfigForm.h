#pragma once

#include "GUI/Config/TBaseToolWindowConfigForm.h"

class QRadioButton;
class QVBoxLayout;
class TBaseTextToolWindowForm;
class TTextPanel;

// The dialog of the text screen objects: tab "Appearance" with a preview of the window's panel,
// its alignment, font and background colour, written into the window on save.
class TBaseTextToolWindowConfigForm : public TBaseToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TBaseTextToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                const Ref<IInstanceData>& iInstance);

  QWidget* tsAppearance;
  QGroupBox* gbText;
  QVBoxLayout* fTextLayout;
  TTextPanel* pnlPreview;
  QRadioButton* rbLeft;
  QRadioButton* rbCenter;
  QRadioButton* rbRight;
  QPushButton* btnChangeFont;
  QPushButton* btnChangeBackgroundColor;

protected:
  TBaseTextToolWindowConfigForm(const TConfigFormClass& iClass, QWidget* iOwner, void* iData,
                                const Ref<IInterface>& iObject, const Ref<IInstanceData>& iInstance);

  void DoLoad() override;
  void DoSave() override;
  TBaseTextToolWindowForm* TextWindow() const;

  // The alignment, font and colour controls of a preview (the status dialog has two).
  struct TPreviewControls {
    TTextPanel* Preview;
    QRadioButton* Left;
    QRadioButton* Center;
    QRadioButton* Right;
    QPushButton* ChangeFont;
    QPushButton* ChangeBackgroundColor;
  };
  TPreviewControls AddPreviewControls(QWidget* iParent, QVBoxLayout* iLayout);
  static void SelectAlignmentButton(const TPreviewControls& iControls);
  static Qt::Alignment SelectedAlignment(const TPreviewControls& iControls);
  TPreviewControls fMainControls;
};
