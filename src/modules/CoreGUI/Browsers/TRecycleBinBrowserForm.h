#pragma once

#include "modules/CoreGUI/Browsers/TBasePlaylistBrowserForm.h"

// The items the playlists removed (the instance's recycle bin, newest first), to be inserted again
// through the host's insert commands or by dragging. The Time column shows when each item started,
// "-" for an item the bin keeps no start of.
class TRecycleBinBrowserForm : public TBasePlaylistBrowserForm, public virtual IRecycleBinBrowser {
public:
  static const TBrowserFormClass& FormClassInfo();

  TRecycleBinBrowserForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance);

  TBrowserImage GetImage() override { return biRecycleBin; }
  void FormCreate() override;

protected:
  QString GetColumnSection() override { return QStringLiteral("RecycleBinBrowser"); }
};
