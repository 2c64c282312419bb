#pragma once

#include "GUI/TSerializableListTreeView.h"

class IDBConnection;
class IDBTransitionRule;
class IStrings;

// The transition rules of a template in the order they are tried: the number of songs in a row,
// the conditions on the songs before and after ("name=value", or the name alone for any value), and
// the jingle folder (with "(+ subfolders)"). The folder list is read once, at creation (a failing
// request raises out of the constructor). Main thread.
class TDBTransitionRuleListTreeView : public TSerializableListTreeView {
public:
  enum TColumn : int { trcCount, trcItem1, trcItem2, trcFolder };

  TDBTransitionRuleListTreeView(QWidget* iOwner, const Ref<IInstanceData>& iInstance,
                                const Ref<IDBConnection>& iDatabase);
  ~TDBTransitionRuleListTreeView() override;

  // "ID=name" lines in tree order (depth as data), "unsorted" last.
  const Ref<IStrings>& Folders() const { return fFolders; }
  Ref<IDBTransitionRule> GetItemOfNode(const TListTreeNode& iNode) const;

  QString GetCellText(const TListTreeNode& iNode, int iColumn) override;

protected:
  QVariant NodeData(const TListTreeNode& iNode, int iColumn, int iRole) override;

private:
  const Ref<IDBConnection> fDatabase;
  Ref<IStrings> fFolders;
};
