#pragma once

#include "GUI/Editors/TTextPlaylistTreeView.h"

// The text view of a multi-track playlist: a track starts at its offset on the common time axis
// plus its cue-in; rows nested in a track have no start of their own ("?").
class TMultiPlaylistTreeView : public TTextPlaylistTreeView {
public:
  using TTextPlaylistTreeView::TTextPlaylistTreeView;

  void GetNodeStartTime(const TListTreeNode& iNode, TDateTime& oValue) override;
};
