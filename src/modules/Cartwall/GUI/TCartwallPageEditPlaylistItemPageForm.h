#pragma once

#include "GUI/Editors/TBaseEditPlaylistItemPageForm.h"

class QLineEdit;
class QPushButton;

// The "Cartwall Page" tab of an item that loads a cartwall page file: the file's name, typed or
// chosen in an open dialog.
class TCartwallPageEditPlaylistItemPageForm : public TBaseEditPlaylistItemPageForm {
public:
  static const TFormClass& FormClassInfo();

  TCartwallPageEditPlaylistItemPageForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  bool SupportsItem(const Ref<IPlaylistItem>& iItem, const Ref<ISerializable>& iMetadata) override;
  // The open dialog, starting from the file named in the edit box; OK puts its choice there.
  void SelectFile();

  QLineEdit* const edFilename;
  QPushButton* const btnSelectFile;
};
