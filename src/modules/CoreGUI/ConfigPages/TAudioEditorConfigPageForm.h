#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QLineEdit;

// "Miscellaneous\Audio Editor": the external audio editor's program and its parameters (main
// category, "AudioEditor"), written by Save.
class TAudioEditorConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TAudioEditorConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void Save() override;

  QLineEdit* edExecutable;
  QLineEdit* edParameters;

protected:
  void FormCreate() override;
};
