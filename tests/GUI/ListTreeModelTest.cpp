#include "GUI/TListTreeModel.h"

#include "Classes/Base/TInterfacedObject.h"

#include <gtest/gtest.h>

namespace {

// A view's record that renews itself or not, as its case says.
struct TRecord : TListTreeNodeExtra {
  explicit TRecord(bool iRenewable) : Renewable(iRenewable) {}
  bool Renew() override {
    Value = 0;
    return Renewable;
  }
  bool Renewable;
  int Value = 0;
};

// What a row shows.
class TShown : public TInterfacedObject {};

class TNoClient : public TListTreeModelClient {
public:
  QVariant NodeData(const TListTreeNode&, int, int) override { return {}; }
  bool SetNodeData(TListTreeNode&, int, const QVariant&, int) override { return false; }
  Qt::ItemFlags NodeFlags(const TListTreeNode&, int) override { return {}; }
  int CompareNodes(const TListTreeNode&, const TListTreeNode&, int) override { return 0; }
};

}  // namespace

// A row freed and another made (a moved item's row): the new row takes the freed record, its
// children's records serve the rows after it, and nothing of the old rows shows in them.
TEST(ListTreeModel, NewRowsTakeFreedRowsRecordsAsNew) {
  struct TCase {
    bool Renewable;
    bool RecordKept;
  };
  for (const TCase& test : {TCase{true, true}, TCase{false, false}}) {
    SCOPED_TRACE(test.Renewable);
    TNoClient client;
    TListTreeModel model(client);
    TListTreeNode& root = model.Root();
    model.InsertNode(root, -1);
    TListTreeNode* freed = model.InsertNode(root, -1);
    freed->Kind = TListTreeNode::kItemKind;
    freed->Item = MakeRef<TShown>();
    freed->Metadata = MakeRef<TShown>();
    freed->Check = Qt::Checked;
    freed->Hidden = true;
    auto record = std::make_unique<TRecord>(test.Renewable);
    record->Value = 7;
    const TRecord* freedRecord = record.get();
    freed->Extra = std::move(record);
    TListTreeNode* freedChild = model.InsertNode(*freed, -1);
    freedChild->Kind = TListTreeNode::kItemKind;

    model.DeleteNodes({freed});
    ASSERT_EQ(root.Children.size(), 1u);
    TListTreeNode* fresh = model.InsertNode(root, 0);
    EXPECT_EQ(fresh, freed);
    EXPECT_EQ(fresh->Parent, &root);
    EXPECT_EQ(fresh->Row(), 0);
    EXPECT_EQ(fresh->Kind, 0);
    EXPECT_FALSE(fresh->Item);
    EXPECT_FALSE(fresh->Metadata);
    EXPECT_EQ(fresh->Check, Qt::Unchecked);
    EXPECT_FALSE(fresh->Hidden);
    EXPECT_TRUE(fresh->Children.empty());
    EXPECT_EQ(fresh->Extra.get() == freedRecord, test.RecordKept);
    if (fresh->Extra) {
      EXPECT_EQ(static_cast<const TRecord&>(*fresh->Extra).Value, 0);
    }
    TListTreeNode* next = model.InsertNode(root, -1);
    EXPECT_EQ(next, freedChild);
    EXPECT_EQ(next->Kind, 0);
    EXPECT_EQ(next->Parent, &root);
    EXPECT_EQ(model.rowCount(), 3);
  }
}
