#pragma once

#include "DB/GUI/TBaseModalDBForm.h"

#include "Classes/Formats/TrevalonTypes.h"

class IPlaylist;
class IStrings;
class QCheckBox;
class QComboBox;
class QTabBar;
class TTextPlaylistTreeView;

// "Import Preview": what a library import from another source will do before it is written. The
// tab "Modified Items" lists the items that update existing ones, "Unidentified Items" those that
// match nothing (shown first when no item matched); the user chooses whether the unidentified ones
// are added, into which folder and with which type. The choices are kept in "preferences",
// "DBImportPreview <unique ID>", when the dialog goes. Main thread.
class TDBImportPreviewForm : public TBaseModalDBForm {
public:
  static const TFormClass& FormClassInfo();

  TDBImportPreviewForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase,
                       const Ref<IPlaylist>& iModified, const Ref<IPlaylist>& iNew);
  ~TDBImportPreviewForm() override;

  bool GetAddNew() const;
  QString GetAddFolder() const;
  TPlaylistItemType GetAddType() const;

  QTabBar* Tabs() const { return fTabs; }
  TTextPlaylistTreeView* TreeView() const { return fTreeView; }
  QCheckBox* cbAddNew;
  QComboBox* cbFolder;
  QComboBox* cbItemType;

private:
  void ShowTab(int iIndex);
  void UpdateControls();

  const Ref<IPlaylist> fPlaylistModified;
  const Ref<IPlaylist> fPlaylistNew;
  const QString fPreferencesSection;
  Ref<IStrings> fFolders;
  QTabBar* fTabs;
  TTextPlaylistTreeView* fTreeView;
};
