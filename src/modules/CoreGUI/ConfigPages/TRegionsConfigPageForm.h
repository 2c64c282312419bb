#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

class QPlainTextEdit;
class QSpinBox;

// "Regionalization": how many regions the playout uses and their names, one per line (main
// category, "Regions": "ActiveCount" and "Item1", "Item2" …, empty lines kept as empty names).
// Only written.
class TRegionsConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  TRegionsConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  QSpinBox* udRegionCount;
  QPlainTextEdit* mmRegionNames;

protected:
  void FormCreate() override;
};
