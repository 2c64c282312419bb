#pragma once

#include "GUI/Config/TBaseToolWindowForm.h"

class QLabel;

// The screen object "Image": a picture from a file ("Filename"), centred. A file that is missing or
// cannot be read leaves the picture it had (or none); the window asks for the picture's height.
class TImageToolWindowForm : public TBaseToolWindowForm {
public:
  static const TFormClass& FormClassInfo();

  TImageToolWindowForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  // The class description with the file's name without its folder.
  QString GetCaption() override;
  int GetPreferredHeight() override;
  Ref<IConfigValues> GetConfig() override;
  void SetConfig(const Ref<IConfigValues>& iConfig) override;

  const QString& Filename() const { return fFilename; }
  // Keeps the name and, when there is one, loads the picture from it.
  void SetFilename(const QString& iValue);

  QLabel* const imgImage;

private:
  QString fFilename;
};
