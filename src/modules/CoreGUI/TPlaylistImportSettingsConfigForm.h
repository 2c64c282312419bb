#pragma once

#include "GUI/Config/TBaseConfigForm.h"

#include "Classes/Objects/IFactoryClass.h"

#include <vector>

class IConfigValues;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Configure Playlist Import": the dialog of every playlist import settings object
// (IPlaylistImportSettings): the source (files, or an outside importer with settings of its own),
// the file format and style, how hours and blocks are split, the folder and file names, and the
// import tasks for unknown files. A source or format whose class is not registered (its module is
// switched off) shows as "<class ID> (not available)" and is kept unless another one is picked, so
// that opening and confirming the dialog never changes what a station imports.
class TPlaylistImportSettingsConfigForm : public TBaseConfigForm {
public:
  static const TConfigFormClass& FormClassInfo();

  TPlaylistImportSettingsConfigForm(QWidget* iOwner, void* iData, const Ref<IInterface>& iObject,
                                    const Ref<IInstanceData>& iInstance);

  // The outside importer's own dialog on the working copy of its settings; the copy changes only
  // when that dialog is confirmed.
  void btnConfigureClick();

  QComboBox* cbImportSource;
  QPushButton* btnConfigure;
  QComboBox* cbFileFormat;
  QComboBox* cbImportStyle;
  QComboBox* cbHourSplitMode;
  QLineEdit* edHourSplitParameter;
  QComboBox* cbBlockSplitMode;
  QLineEdit* edBlockSplitParameter;
  QLineEdit* edSourceFolder;
  QLineEdit* edFilenameFormat;
  QListWidget* clbFileImportTasks;

protected:
  void DoLoad() override;
  void DoSave() override;

private:
  // The registered outside importer of the selected source entry; none for "File" and for a
  // source that is not available.
  Ref<IFactoryClass> SelectedExtImporter() const;

  const std::vector<Ref<IFactoryClass>> fExtImporters;
  const std::vector<Ref<IFactoryClass>> fFileFormats;
  Ref<IConfigValues> fExtConfig;
};
