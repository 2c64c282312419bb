#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QListWidget;

// "GUI\Cue Editor": the cue editor's favourite marker types (one text value), its options and the
// waveform options it offers (category "gui", section "CueEditor"; waveform keys begin with
// "Waveform", and the waveform options not offered are left as stored). Only written.
class TCueEditorConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TCueEditorConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  QListWidget* clbFavorites;
  QListWidget* clbOptions;
  QListWidget* clbWaveformOptions;

protected:
  void FormCreate() override;
};
