#pragma once

#include "GUI/Config/TBaseConfigPageForm.h"

#include <array>

class QLineEdit;
class QTableWidget;

// "Miscellaneous\Hooks": the default hook position (main category, "Options") and the repository's
// hook files (main category, "Repository"), one grid row per repository item. Only written; a
// field whose text is not a whole number is written as its fallback.
class THookConfigPageForm : public TBaseConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();
  static QString GetPath();

  THookConfigPageForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  void SavePermanently() override;

  QLineEdit* edStart;
  QLineEdit* edDuration;
  QLineEdit* edFadeIn;
  QLineEdit* edFadeOut;
  // Column 0 the item's caption, column 1 its file (an edit with a "..." button).
  QTableWidget* vleRepository;
  std::array<QLineEdit*, 3> edRepositoryFiles{};

protected:
  void FormCreate() override;
};
