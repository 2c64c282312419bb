/*
 * Declares a small form descendant, creates it through the adapter from its class info and
 * compares the connection it saw while being constructed with the one handed in. The modal base is
 * built directly, and the two icon lists are checked against the enum that indexes them.
 */
#include "TDBLibraryGuiTest.h"

#include "DB/GUI/IDBFormAdapter.h"
#include "DB/GUI/TBaseDBForm.h"
#include "DB/GUI/TBaseModalDBForm.h"
#include "DB/GUI/TreeViews/DBIcons.h"
#include "GUI/TPngImageList.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A database form that notes the connection its constructor body saw.
class TNotingDBForm : public TBaseDBForm {
public:
  static const TDBFormClass& FormClassInfo() {
    static const auto info = TDBFormClass::Declare<TNotingDBForm, TBaseDBForm>("TNotingDBForm", {});
    return info;
  }
  // The member copies fDatabase, not the parameter, after the base constructor has run; a base
  // that set its connection later would leave a different value here.
  TNotingDBForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance, const Ref<IDBConnection>& iDatabase)
      : TBaseDBForm(FormClassInfo(), iOwner, iInstance, iDatabase), SeenAtCreation(fDatabase) {}

  Ref<IDBConnection> SeenAtCreation;
};

}  // namespace

class DBFormBasesGui : public TDBLibraryGuiTest {};

TEST_F(DBFormBasesGui, FormsSeeTheirConnectionAndTheAdapterMakesTheDescendant) {
  const Ref<IDBFormAdapter> adapter = Supports<IDBFormAdapter>(TNotingDBForm::FormClassInfo().CreateAdapter());
  ASSERT_TRUE(adapter);
  EXPECT_EQ(adapter->GetClassID(), "TNotingDBForm");
  // The second pass hands in a null connection, which must arrive as null and still yield a form.
  for (const Ref<IDBConnection>& connection : {Ref<IDBConnection>(fLibrary), Ref<IDBConnection>()}) {
    std::unique_ptr<TBaseInstanceForm> form(adapter->CreateDBForm(nullptr, fInstance, connection));
    auto* noting = dynamic_cast<TNotingDBForm*>(form.get());
    ASSERT_NE(noting, nullptr);
    EXPECT_EQ(noting->SeenAtCreation, connection);
  }
  TBaseModalDBForm dialog(nullptr, fInstance, fLibrary);
  EXPECT_EQ(dialog.Database(), Ref<IDBConnection>(fLibrary));
  EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 2);
}

TEST_F(DBFormBasesGui, BothIconListsKeepEveryIndex) {
  for (const TPngImageList* list : {&DBIconImages(), &DBIconImagesGrayed()}) {
    // Icons are looked up by enum value, so a list with fewer or more images than the enum has
    // values fails here.
    EXPECT_EQ(list->Count(), TEnum<TDatabaseIcon>::Count());
    EXPECT_EQ(list->Size(), 16);
    EXPECT_FALSE(list->Image(diPlayed).isNull());
  }
  EXPECT_NE(DBIconImages().Image(diPlayed), DBIconImagesGrayed().Image(diPlayed));
}
