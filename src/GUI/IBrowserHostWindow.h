#pragma once

#include "GUI/IInstanceFormAdapter.h"

#include "Classes/Formats/TrevalonGUITypes.h"

#include <functional>

class IPlaylist;
class QObject;

// Items a browser pane hands on for insertion into a playlist, with where they should go.
using TBrowserInsertEvent =
    std::function<void(QObject* iSender, const Ref<IPlaylist>& iItems, TInsertPosition iPosition)>;

// Whether the content of a playlist (from 0) may be replaced: the station's window asks about unsaved
// changes first.
using TBrowserSaveConfirmationEvent = std::function<bool(int iPlaylist)>;

// The browser host as the station's window drives it: the panes' items reach the window through
// the insert event (the host as sender).
class IBrowserHostWindow {
public:
  virtual ~IBrowserHostWindow() = default;
  // The options the host read when it was made.
  virtual TBrowserOptions Options() const = 0;
  virtual void SetOnInsert(TBrowserInsertEvent iEvent) = 0;
  // Asked by panes before they replace a playlist's content.
  virtual void SetOnSaveConfirmation(TBrowserSaveConfirmationEvent iEvent) = 0;
  // "default.trb" of the configuration folder when it exists; else, without panes, the recycle bin.
  virtual void LoadDefaultPreset() = 0;
};

// The factory record of the browser host, registered under this interface by the module that has
// it; the station's window makes its browser through it.
class IBrowserHostFormAdapter : public virtual IInstanceFormAdapter {
public:
  static constexpr TGUID IID = "{5C0E8B27-91D4-4F3A-B6E2-7A1D3C94F058}"_guid;

  // A new host (an IBrowserHostWindow) owned by iOwner: the panes as tabs with iTabs, else as the
  // pages of a navigation pane. Main thread.
  virtual TBaseInstanceForm* CreateBrowserHostForm(QWidget* iOwner, bool iTabs,
                                                   const Ref<IInstanceData>& iInstance) = 0;
};
