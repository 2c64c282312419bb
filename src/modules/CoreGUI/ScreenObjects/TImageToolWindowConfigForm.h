#pragma once

#include "GUI/Config/TBaseToolWindowConfigForm.h"

class TImageToolWindowForm;

// The dialog of the image window: a preview and "Load...", which picks a picture file (a file that
// cannot be read is said so and changes nothing).
class TImageToolWindowConfigForm : public TBaseToolWindowConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TImageToolWindowConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                             const Ref<IInstanceData>& iInstance);

  // The steps after the file dialog's OK; raises with the reason when the file cannot be read.
  void LoadPicture(const QString& iFilename);
  const QString& Filename() const { return fFilename; }

  QWidget* tsImage;
  QLabel* imgPreview;
  QPushButton* btnLoad;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  void btnLoadClick();
  TImageToolWindowForm* ImageWindow() const;

  QString fFilename;
};
