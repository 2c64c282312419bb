#pragma once

#include "GUI/ActionEditors/TBaseFileActionConfigForm.h"

#include <vector>

class IFactoryClass;

// The dialog of the actions that load a playlist file: besides the file, the importer to read it
// with ("(automatic)": by the file's extension), the import tasks for files the library does not
// know, and the options. An importer that is stored but not registered (its module disabled, say)
// is listed as "(not available)" and kept unless the user picks another.
class TPlaylistActionConfigForm : public TBaseFileActionConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TPlaylistActionConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                            const Ref<IInstanceData>& iInstance);

  QGroupBox* gbFileFormat;
  QComboBox* cbFileFormat;
  QGroupBox* gbFileImportTasks;
  QListWidget* clbFileImportTasks;
  QGroupBox* gbPlaylistOptions;
  QListWidget* clbPlaylistOptions;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  std::vector<Ref<IFactoryClass>> fPlaylistImporters;
};
