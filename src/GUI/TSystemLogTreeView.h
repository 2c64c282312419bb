#pragma once

#include "GUI/TBaseListTreeView.h"

#include "Classes/Formats/TrevalonTypes.h"

#include <map>
#include <memory>

class ILogEntry;
class TPngImageList;

// The system log as a list view: time and message of each entry with its category's icon, newest
// first, filtered by category (information, errors, warnings, status and unknown entries at first;
// playlist and debug entries hidden). The view takes the logger's entries once and then follows
// the log from the entry list's "LOGENTRIES_CHANGE" messages, so it never reads the list while the
// logger's thread writes it. Copy puts the selected entries on the clipboard as text.
class TSystemLogTreeView : public TBaseListTreeView {
public:
  TSystemLogTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance);
  ~TSystemLogTreeView() override;

  TLogCategories Filter() const { return fFilter; }
  void SetFilter(TLogCategories iFilter);
  // The selected entries, the lowest row first, as "time category message" lines.
  QString SelectedEntriesText();
  void CopySelection();
  Ref<ILogEntry> EntryOfRow(int iRow) const;

  void InitNodeWithListItem(TListTreeNode& ioNode, const Ref<IInterface>& iItem,
                            const Ref<IInterface>& iMetadata) override;
  void EndSync() override;
  void PopupMenuPopup() override;

protected:
  void DoSetList(const Ref<IBaseList>& iList) override;
  void DoProcessMessageEx(const Ref<IBaseMessage>& iMessage, int iRemaining, bool iIsLast) override;
  void SyncWithList() override;
  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;
  int CompareNodes(const TListTreeNode& iFirst, const TListTreeNode& iSecond, int iColumn) override;

private:
  void ApplyFilter();

  TLogCategories fFilter;
  // The entries shown, by serial; filled from the list once, then from messages.
  std::map<std::uint32_t, Ref<ILogEntry>> fEntries;
  bool fNeedsSnapshot = false;
  bool fEntriesChanged = false;
  std::unique_ptr<TPngImageList> fImages;
  QAction* fMICopy = nullptr;
};
