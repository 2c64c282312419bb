#pragma once

#include "GUI/TBaseInstanceForm.h"

#include "Classes/Formats/TrevalonGUITypes.h"

#include <memory>

class IPlaylist;
class QLabel;
class QObject;
class TBaseBrowserHostForm;
class TEditPlaylistItemForm;

// The window of the file tagger ("-mode tag"): the browser host on the left, its panes kept in
// "TrevalonTag.trb" in the root folder (a folder tree on the desktop when there are none), and on
// the right the item properties dialog, embedded, on the file double-clicked in a pane or the
// first item of a playlist dropped there, previewing it at once. OK writes the edits into the
// file's tag. Edits not applied are asked about before another file replaces them or the window
// closes. The window's place is kept as "TagMain". Main thread only.
class TTagFilesForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo();

  TTagFilesForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TTagFilesForm() override;

  // Opens the first item of the list in a new embedded dialog (iPosition does not matter), once
  // every open properties dialog has gone; nothing when the user keeps one open or the list is
  // empty. The browser host's insert event.
  void OpenTagEditor(QObject* iSender, const Ref<IPlaylist>& iItems, TInsertPosition iPosition);
  // Whether a drag from that source may be dropped on the right side: a view dragging a playlist.
  static bool AcceptsDrag(QObject* iSource);
  // The drop of such a drag: its first item opens.
  void DropFrom(QObject* iSource);
  // The file of the root folder that keeps the panes.
  QString PaneFile() const;

  TBaseBrowserHostForm* BrowserHost() const { return fBrowserHost.get(); }
  // The embedded dialog; none while the hint shows.
  TEditPlaylistItemForm* Editor() const;

  QWidget* const pnlBrowser;
  QWidget* const pnlRight;
  QLabel* const lblHint;

protected:
  void showEvent(QShowEvent* iEvent) override;
  void closeEvent(QCloseEvent* iEvent) override;
  // Escape does not end the program; the window closes by its close button.
  void reject() override {}
  bool eventFilter(QObject* iWatched, QEvent* iEvent) override;

private:
  void CreateBrowserHost();
  void LoadPanes();
  void SavePanes();
  // Frees every open properties dialog of the program after asking about its edits; false when the
  // user keeps one.
  bool CloseEditors();
  void EditorFinished(TEditPlaylistItemForm& iEditor);
  void SaveToFileTag(TEditPlaylistItemForm& iEditor, bool& ioCanClose);

  std::unique_ptr<TBaseBrowserHostForm> fBrowserHost;
  bool fFirstShow = true;
};
