#pragma once

#include "GUI/Config/TBaseListConfigPageForm.h"

class QAction;
class QMenu;
class QToolButton;

// The cue data page: the item's markers that carry more than a position, added from the marker
// kinds a user may add, edited and removed through the list page, and the track markers imported
// from a cue sheet or from the marker list an audio editor exports. The host gives the item's cue
// data through SetList (none without an item). Main thread only.
class TEditCueDataForm : public TBaseListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();

  TEditCueDataForm(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance);

  // Asks for a file in the cue sheet folder and imports it; nothing when the dialog is cancelled.
  void acImportExecute();
  // Reads the file's track markers (".csv" in any letter case: a marker list, anything else: a cue
  // sheet) and appends them to the shown list. When the list has track markers already, "Replace
  // existing track markers?": Yes removes them first, No keeps them, Cancel changes nothing. A file
  // the reader rejects raises before the shown list is touched.
  void ImportFile(const QString& iFilename);

  QToolButton* const tbImport;
  QMenu* const mnuImport;
  QAction* const miImportCueSheet;

protected:
  void FormCreate() override;
};
