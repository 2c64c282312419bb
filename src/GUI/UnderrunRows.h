#pragma once

#include <functional>

class TListTreeModel;
struct TListTreeNode;

// Brings the rows of kind iUnderrunKind among the top-level rows into line with the items: one
// underrun row directly above every item row for which iHasUnderrun holds, sharing its item and
// metadata; an underrun row already in that place is kept (and repainted), every other one deleted.
// iStaleMark gives the row's own flag the routine marks it with while it works.
void RebuildUnderrunRows(TListTreeModel& ioModel, int iUnderrunKind,
                         const std::function<bool(const TListTreeNode&)>& iHasUnderrun,
                         const std::function<bool&(TListTreeNode&)>& iStaleMark);
