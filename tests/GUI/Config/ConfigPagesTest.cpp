/*
 * Tests the tree built from the paths of configuration pages and the control panel that hosts
 * those pages. A path's levels become nested nodes, where state -1 marks a plain category and
 * other numbers mark entries such as pages. The fixture registers three page classes; the panel
 * makes those meant for runtime and shows one when its node is selected. Pages derived from
 * TTestPage log their saves in one static list, which has to be cleared before a step whose calls
 * are to be checked alone.
 */
#include "ModalAnswer.h"

#include "GUI/Config/ConfigFormAttributes.h"
#include "GUI/Config/ConfigPageTree.h"
#include "GUI/Config/TBaseConfigPageForm.h"
#include "GUI/Config/TControlPanelForm.h"

#include "Classes/Base/TGUID.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TInstanceTest.h"
#include "Classes/Objects/TUpdateGuard.h"

#include <QDir>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

// An interface a page may implement, for the control panel's default page.
class ITestEncoderPage : public virtual IInterface {
public:
  static constexpr TGUID IID = "{4C2A9E61-7B3D-4F08-A1C5-9D6E2B8F0A37}"_guid;
};

// Pages that count what their hosts call on them.
class TTestPage : public TBaseConfigPageForm {
public:
  // The runtime attribute admits the page to the control panel. The derived encoder page does not
  // repeat it and is admitted too.
  static const TConfigPageFormClass& FormClassInfo() {
    static const auto info = TConfigPageFormClass::Declare<TTestPage, TBaseConfigPageForm>(
        "TTestPage", {ClassIDAttribute("TestPage"), RuntimeConfigPageAttribute()});
    return info;
  }
  // The backslash separates tree levels: a "Devices" node under the category "Audio".
  static QString GetPath() { return "Audio\\Devices"; }
  TTestPage(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
      : TTestPage(FormClassInfo(), iOwner, iRuntime, iInstance) {}

  void Save() override {
    TBaseConfigPageForm::Save();
    // Logged after the base class has saved, so a save that throws leaves no entry. The ID comes
    // from the actual class, so the encoder page logs under its own name through this same method.
    Calls().append(FormClass().GetClassID() + ".Save");
  }
  void SavePermanently() override {
    TBaseConfigPageForm::SavePermanently();
    Calls().append(FormClass().GetClassID() + ".SavePermanently");
  }
  // The list lives as long as the program and so carries over from test to test; the fixture
  // clears it in SetUp.
  static QStringList& Calls() {
    static QStringList calls;
    return calls;
  }

protected:
  TTestPage(const TConfigPageFormClass& iClass, QWidget* iOwner, bool iRuntime,
            const Ref<IInstanceData>& iInstance)
      : TBaseConfigPageForm(iClass, iOwner, iRuntime, iInstance) {}
};

class TTestEncoderPage : public TTestPage, public virtual ITestEncoderPage {
public:
  static const TConfigPageFormClass& FormClassInfo() {
    static const auto info = TConfigPageFormClass::Declare<TTestEncoderPage, TTestPage>(
        "TTestEncoderPage",
        {ClassIDAttribute("EncoderPage"), ImplementsInterfaceAttribute<ITestEncoderPage>()});
    return info;
  }
  static QString GetPath() { return "Encoders"; }
  TTestEncoderPage(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
      : TTestPage(FormClassInfo(), iOwner, iRuntime, iInstance) {}
  // Counting does nothing, because the page is a widget with an owner; a reference to its
  // interface must not delete it.
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}
};

// A page of the configuration utility only.
class TTestOfflinePage : public TBaseConfigPageForm {
public:
  // Declared without the runtime attribute, which is why the control panel leaves this page out.
  static const TConfigPageFormClass& FormClassInfo() {
    static const auto info =
        TConfigPageFormClass::Declare<TTestOfflinePage, TBaseConfigPageForm>("TTestOfflinePage", {});
    return info;
  }
  static QString GetPath() { return "Offline"; }
  TTestOfflinePage(QWidget* iOwner, bool iRuntime, const Ref<IInstanceData>& iInstance)
      : TBaseConfigPageForm(FormClassInfo(), iOwner, iRuntime, iInstance) {}
};

namespace {

// The tree as "text:state" lines, children indented by two blanks.
QStringList TreeLines(QTreeWidget& iTree) {
  QStringList lines;
  // The iterator visits a parent before its children, so the lines come in the order shown on
  // screen.
  for (QTreeWidgetItemIterator it(&iTree); *it; ++it) {
    int depth = 0;
    // Counts the ancestors: a node two levels down gets four blanks.
    for (const QTreeWidgetItem* parent = (*it)->parent(); parent; parent = parent->parent()) ++depth;
    lines.append(QString(depth * 2, ' ') + (*it)->text(0) + ':' + QString::number(NodeStateIndex(**it)));
  }
  return lines;
}

}  // namespace

TEST(ConfigPageTreeGui, PagesOfOnePathGetNodesOfTheirOwnUnderOneBranch) {
  QTreeWidget tree;
  // The missing category "GUI" is made on the way. The second page with this path reuses that
  // branch but gets its own last node, and a page at "GUI" itself takes over the category node,
  // whose state becomes 6.
  AddConfigPageNode(tree, "GUI\\Screen Objects", 4);
  AddConfigPageNode(tree, "GUI\\Screen Objects", 5);
  AddConfigPageNode(tree, "GUI", 6);
  EXPECT_EQ(TreeLines(tree), (QStringList{"GUI:6", "  Screen Objects:4", "  Screen Objects:5"}));
  // A category level that is a page's node already gets a node of its own when it is a last level.
  AddConfigPageNode(tree, "GUI", 7);
  EXPECT_EQ(TreeLines(tree).last(), "GUI:7");
}

TEST(ConfigPageTreeGui, AFirstLevelIsFoundAnywhereInTheTreeAndEmptyCategoriesGo) {
  QTreeWidget tree;
  QTreeWidgetItem* playlists = AddTreeNode(tree, nullptr, "Playlists", 1);
  AddTreeNode(tree, playlists, "Player 1", 3);
  AddTreeNode(tree, nullptr, "Empty", -1);
  QTreeWidgetItem* outer = AddTreeNode(tree, nullptr, "Outer", -1);
  AddTreeNode(tree, outer, "Inner", -1);
  // "Player 1" is not at the top level, but it is found below "Playlists", so "Effects" goes under
  // it and no second "Player 1" appears.
  AddConfigPageNode(tree, "Player 1\\Effects", 4);
  DeleteEmptyCategoryNodes(tree);
  // "Outer" loses its only child after it was visited, so it stays.
  EXPECT_EQ(TreeLines(tree), (QStringList{"Playlists:1", "  Player 1:3", "    Effects:4", "Outer:-1"}));
}

class TConfigPageHostGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    // The directory is made first, so it is there when the instance is created.
    QDir().mkpath(TempPath("config"));
    CreateInstance();
    TTestPage::Calls().clear();
    const Ref<IFactory> factory = fInstance->GetFactory();
    // Priorities fall in the order of registration, so the expected page order is the same by
    // either: TestPage before EncoderPage.
    factory->RegisterClass(IConfigPageAdapter::IID, TTestOfflinePage::FormClassInfo().CreateAdapter(), 10);
    factory->RegisterClass(IConfigPageAdapter::IID, TTestPage::FormClassInfo().CreateAdapter(), 5);
    factory->RegisterClass(IConfigPageAdapter::IID, TTestEncoderPage::FormClassInfo().CreateAdapter(), 0);
  }
  std::unique_ptr<TControlPanelForm> Panel(const TGUID& iDefaultPage) {
    auto panel = std::make_unique<TControlPanelForm>(nullptr, iDefaultPage, fInstance);
    // Shown without a modal loop, so the test goes on and can call the button handlers itself.
    panel->show();
    return panel;
  }
  QString ActivePageID(TControlPanelForm& iPanel) {
    // A page is active when the widget holding it is the current one of the stack; "none" means
    // that no page is showing.
    for (TBaseConfigPageForm* page : iPanel.Pages())
      if (page->parentWidget() == iPanel.pcConfig->currentWidget()) return page->FormClass().GetClassID();
    return "none";
  }
  void SetAutoSave(bool iOn) {
    // Works on a copy of the options, so the change takes effect only through SetOptions.
    TGlobalOptions options = fInstance->GetOptions();
    if (iOn)
      options.Include(goControlPanelAutoSave);
    else
      options.Exclude(goControlPanelAutoSave);
    fInstance->SetOptions(options);
  }
};

TEST_F(TConfigPageHostGui, TheControlPanelShowsOnlyRuntimePagesMadeInRuntimeMode) {
  const auto panel = Panel(TGUID{});
  ASSERT_EQ(panel->Pages().size(), 2u);
  for (TBaseConfigPageForm* page : panel->Pages()) EXPECT_TRUE(page->Runtime());
  // The states 0 and 1 are positions in the panel's list of pages; "Audio" is only a category and
  // has -1.
  EXPECT_EQ(TreeLines(*panel->tvMenu), (QStringList{"Audio:-1", "  Devices:0", "Encoders:1"}));
  EXPECT_EQ(ActivePageID(*panel), "none");
}

TEST_F(TConfigPageHostGui, ApplySavesOkAlsoWritesWithAutoSaveAndSaveConfigurationAsks) {
  SetAutoSave(false);
  {
    // The inner block destroys this panel before auto-save is switched on and a second panel is
    // made.
    const auto panel = Panel(TGUID{});
    EXPECT_FALSE(panel->btnSaveConfig->isHidden());
    panel->btnApplyClick();
    EXPECT_EQ(TTestPage::Calls(), (QStringList{"TestPage.Save", "EncoderPage.Save"}));
    TTestPage::Calls().clear();
    // Saving the configuration asks for confirmation, so the answer must be waiting before the
    // click.
    AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Yes"); });
    panel->btnSaveConfigClick();
    // The panel finishes one page before the next: each is saved and then written permanently, not
    // all saved first.
    EXPECT_EQ(TTestPage::Calls(), (QStringList{"TestPage.Save", "TestPage.SavePermanently",
                                               "EncoderPage.Save", "EncoderPage.SavePermanently"}));
    TTestPage::Calls().clear();
    panel->btnOkClick();
    // Without auto-save, OK only saves; writing permanently is left to the separate button.
    EXPECT_EQ(TTestPage::Calls(), (QStringList{"TestPage.Save", "EncoderPage.Save"}));
    EXPECT_EQ(panel->result(), QDialog::Accepted);
  }
  SetAutoSave(true);
  TTestPage::Calls().clear();
  const auto panel = Panel(TGUID{});
  // With auto-save OK writes permanently by itself, so the button is hidden.
  EXPECT_TRUE(panel->btnSaveConfig->isHidden());
  panel->btnOkClick();
  EXPECT_EQ(TTestPage::Calls(), (QStringList{"TestPage.Save", "TestPage.SavePermanently", "EncoderPage.Save",
                                             "EncoderPage.SavePermanently"}));
}

TEST_F(TConfigPageHostGui, ThePanelReopensTheLastPageOrThePageOfTheRequestedInterface) {
  {
    const auto panel = Panel(TControlPanelForm::kControlPanelLastPage);
    EXPECT_EQ(ActivePageID(*panel), "none");
    // The first child of "Audio" is the "Devices" node; selecting it brings up the page.
    panel->tvMenu->setCurrentItem(panel->tvMenu->topLevelItem(0)->child(0));
    EXPECT_EQ(ActivePageID(*panel), "TestPage");
  }
  // Read after the block has destroyed the panel, when the ID of its last page is in the
  // configuration.
  EXPECT_EQ(fInstance->GetConfig()->ReadString("preferences", "ControlPanel", "ActivePage", {}), "TestPage");
  EXPECT_EQ(ActivePageID(*Panel(TControlPanelForm::kControlPanelLastPage)), "TestPage");
  EXPECT_EQ(ActivePageID(*Panel(ITestEncoderPage::IID)), "EncoderPage");
  // The first page in tree order that implements the interface wins.
  EXPECT_EQ(ActivePageID(*Panel(IConfigPage::IID)), "TestPage");
  // Closed with no page shown, the stored page is empty.
  Panel(TGUID{}).reset();
  // The default "x" differs from the expected value, so a missing entry would fail here instead of
  // looking like an empty one.
  EXPECT_EQ(fInstance->GetConfig()->ReadString("preferences", "ControlPanel", "ActivePage", "x"), "");
}

TEST_F(TConfigPageHostGui, CancelAfterApplyKeepsTheAppliedChangesAndSavesNothingMore) {
  const auto panel = Panel(TGUID{});
  panel->btnApplyClick();
  TTestPage::Calls().clear();
  // Cancelling after Apply asks first. "No" keeps the panel open; an answer serves one question,
  // so the second click needs another.
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "No"); });
  panel->btnCancelClick();
  EXPECT_TRUE(panel->isVisible());
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, "Yes"); });
  panel->btnCancelClick();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(panel->result(), QDialog::Rejected);
  // The list was cleared after Apply, so an empty one shows that cancelling triggered no further
  // save.
  EXPECT_TRUE(TTestPage::Calls().isEmpty());
}
