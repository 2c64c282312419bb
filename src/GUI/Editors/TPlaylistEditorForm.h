#pragma once

#include "GUI/Config/TBaseListConfigPageForm.h"

class IPlaylist;
class IStrings;
class TTextPlaylistTreeView;

// A small page that edits a playlist its host hands over with SetList (and reads back from it):
// items added from files, from a URL or as any addable kind through the item properties dialog
// (added only when that dialog is confirmed), removed, reordered by dragging, edited in the item
// properties dialog, and the whole list replaced from a playlist file or saved to one. The view
// keeps its columns under the host's configuration ID. Main thread.
class TPlaylistEditorForm : public TBaseListConfigPageForm {
public:
  static const TConfigPageFormClass& FormClassInfo();

  // A new page, created.
  static TPlaylistEditorForm* Create(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const QString& iConfigID);

  void SetList(const Ref<IBaseList>& iList) override;
  const Ref<IPlaylist>& Playlist() const { return fPlaylist; }
  TTextPlaylistTreeView* PlaylistView() const;

  // The files appended in their order, every import task done.
  void InsertFiles(const Ref<IStrings>& iFiles);
  // A file item of the URL, added when its properties dialog is confirmed; an empty URL adds nothing.
  void InsertNetworkFile(const QString& iURL);
  // The playlist's items replaced by those of the loaded one.
  void TakeOverLoaded(const Ref<IPlaylist>& iLoaded);

  void miInsertFilesClick();
  void miInsertNetworkFileClick();
  void acLoadExecute();
  void acSaveAsExecute();

  void AddItem(const Ref<IInterface>& iObject) override;
  void ConfigureFocusedItem() override;
  void alToolbarUpdate() override;

  QAction* const acLoad;
  QAction* const acSaveAs;
  QAction* const miInsertFiles;
  QAction* const miInsertNetworkFile;

protected:
  void FormCreate() override;

private:
  TPlaylistEditorForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const QString& iConfigID);

  const QString fConfigID;
  Ref<IPlaylist> fPlaylist;
};
