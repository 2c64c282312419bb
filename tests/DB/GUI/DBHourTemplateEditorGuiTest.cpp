/*
 * Checks the editor of hour templates: the dialog with its name field, the page whose buttons add
 * new positions, and the tree that shows each position's time, length, icon, source and filter.
 * The tests build a template with NewTemplate and Add, open the dialog on it, then change one side
 * and look at the other. The tree takes in template changes through the message queue, so the
 * queue must run idle before rows are read or used as drop targets; Rows does this itself. Import
 * and export go through files in the temporary folder.
 */
#include "TDBLibraryGuiTest.h"

#include "ModalAnswer.h"

#include "DB/GUI/TDBAdminTemplateEditForm.h"
#include "DB/GUI/TDBTemplateTreeView.h"
#include "DB/GUI/TEditDBTemplateForm.h"
#include "DB/GUI/TreeViews/DBIcons.h"
#include "DB/TBaseDummyDBTemplateItem.h"
#include "DB/TBaseMusicDBTemplateItem.h"
#include "DB/TBaseRandomDBTemplateItem.h"
#include "DB/TDBTemplate.h"
#include "DB/TLibraryItemDBTemplateItem.h"

#include "GUI/SharedImageLists.h"
#include "GUI/TPngImageList.h"

#include "Classes/Formats/IStrings.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

class DBHourTemplateEditorGui : public TDBLibraryGuiTest {
protected:
  Ref<TDBTemplate> NewTemplate(const QString& iName) {
    const Ref<TDBTemplate> result = MakeRef<TDBTemplate>(fInstance);
    result->SetName(iName);
    return result;
  }
  // The duration is in seconds, but the fixed time is given in seconds and stored as a fraction of
  // a day, so 900 becomes 900 / 86400, a quarter past the hour. The returned item is the one in
  // the template, so changing it later changes what an open view shows.
  template <class T>
  Ref<T> Add(const Ref<TDBTemplate>& ioTemplate, double iDuration, TTiming iTiming = timNormal, double iFixTime = 0) {
    const Ref<T> item = MakeRef<T>(fInstance);
    item->SetDuration(iDuration);
    item->SetTiming(iTiming);
    item->SetFixTime(iFixTime / kSecsPerDay);
    ioTemplate->Add(item);
    return item;
  }
  // The view's rows once its queue has served the template's changes: type and time of each.
  static QStringList Rows(TDBTemplateTreeView& iView) {
    EXPECT_TRUE(WaitUntilMessagesIdle());
    QStringList result;
    // Each row becomes type@time+duration#height, for example "Underrun@00:12:00+00:03:00#24".
    for (const auto& node : iView.Model().Root().Children)
      result << iView.GetCellText(*node, TDBTemplateTreeView::tcType) + u'@' +
                    iView.GetCellText(*node, TDBTemplateTreeView::tcTime) + u'+' +
                    iView.GetCellText(*node, TDBTemplateTreeView::tcDuration) + u'#' +
                    QString::number(TDBTemplateTreeView::RowHeightOf(*node));
    return result;
  }
  // Finds the button by its caption and returns its ID in the group, or -1 if none has that
  // caption, which callers have to check before using it.
  static int ButtonOf(TEditDBTemplateForm& iPage, const QString& iCaption) {
    for (QAbstractButton* button : iPage.bgNewItem->buttons())
      if (button->text() == iCaption) return iPage.bgNewItem->id(button);
    return -1;
  }
};

TEST_F(DBHourTemplateEditorGui, AnExistingTemplateOpensOnItemsANewOneOnGeneral) {
  // Each round has a fresh template. The flag decides the opening tab, while title and name come
  // from the template either way.
  for (const bool isNew : {true, false}) {
    const Ref<TDBTemplate> hourTemplate = NewTemplate(QStringLiteral("Morning"));
    TDBAdminTemplateEditForm dialog(nullptr, fInstance, fLibrary, hourTemplate, isNew);
    EXPECT_EQ(dialog.pcMain->currentWidget(), isNew ? dialog.tsGeneral : dialog.tsItems);
    EXPECT_EQ(dialog.windowTitle(), "Edit Hour Template - Morning");
    EXPECT_EQ(dialog.edName->text(), "Morning");
  }
}

TEST_F(DBHourTemplateEditorGui, AKindButtonDroppedOnARowInsertsBeforeItAndBelowTheLastAppends) {
  const Ref<TDBTemplate> hourTemplate = NewTemplate(QStringLiteral("Drops"));
  Add<TStartOfHourDBTemplateItem>(hourTemplate, 0);
  Add<TEndOfHourDBTemplateItem>(hourTemplate, 0);
  TDBAdminTemplateEditForm dialog(nullptr, fInstance, fLibrary, hourTemplate, false);
  TEditDBTemplateForm& page = *dialog.EditForm();
  // The drop below needs a target row, and the rows are there once the queue has been served.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const int musicBlock = ButtonOf(page, "Music block");
  ASSERT_GE(musicBlock, 0);
  // Row 1 is the end of the hour. Dropping above it puts the block between start and end, so it
  // becomes position 1 of three.
  page.DropNewItem(musicBlock, page.TemplateView()->Model().Root().Children[1].get(), dmAbove);
  ASSERT_EQ(hourTemplate->GetCount(), 3);
  EXPECT_TRUE(Supports<IMusicBlockDBTemplateItem>(hourTemplate->GetItem(1)));
  // The tree has to take in the new position before its last row is used as the next target.
  ASSERT_TRUE(WaitUntilMessagesIdle());
  // Below the last row the block is appended, so it is position 3, counted from zero.
  page.DropNewItem(musicBlock, page.TemplateView()->Model().Root().Children.back().get(), dmBelow);
  EXPECT_TRUE(Supports<IMusicBlockDBTemplateItem>(hourTemplate->GetItem(3)));
}

TEST_F(DBHourTemplateEditorGui, OkNeedsANameAndTakesTheChoiceOfAnOpenFolderList) {
  const Ref<TDBTemplate> hourTemplate = NewTemplate(QStringLiteral("Folders"));
  const Ref<TRandomDBTemplateItem> random = Add<TRandomDBTemplateItem>(hourTemplate, 180);
  random->SetFolder(fMusic);
  TDBAdminTemplateEditForm dialog(nullptr, fInstance, fLibrary, hourTemplate, false);
  dialog.show();
  TDBTemplateTreeView& view = *dialog.EditForm()->TemplateView();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  const QModelIndex cell = view.Model().IndexOf(view.Model().Root().Children[0].get(), TDBTemplateTreeView::tcSource);
  // Focusing the cell opens its list at once.
  view.setCurrentIndex(cell);
  // The list is the cell's index widget. It is used right after, so the test stops here if there
  // is none.
  auto* combo = qobject_cast<QComboBox*>(view.indexWidget(cell));
  ASSERT_NE(combo, nullptr);
  // The combo box lists the folders in the order of Folders(), so an index in one is valid in the
  // other.
  const int news = view.Folders()->IndexOfName(fNews);
  EXPECT_EQ(combo->currentIndex(), view.Folders()->IndexOfName(fMusic));
  // The choice is made in the list while it is still open; nothing here closes the editor, so the
  // OK click has to pick it up.
  combo->setCurrentIndex(news);

  dialog.edName->clear();
  QString message;
  AnswerNextModal([&](QWidget* iDialog) {
    message = DialogText(iDialog);
    ClickButton(iDialog, "OK");
  });
  // This OK is refused for the empty name and the template keeps its old one. The open list is
  // taken over all the same, so the folder has already changed.
  dialog.btnOkClick();
  EXPECT_EQ(message, "You must enter a name.");
  EXPECT_EQ(hourTemplate->GetName(), "Folders");
  EXPECT_EQ(random->GetFolder(), fNews);

  // No answer is arranged this time, since OK with a name shows no message.
  dialog.edName->setText(QStringLiteral("Renamed"));
  dialog.btnOkClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(hourTemplate->GetName(), "Renamed");
}

TEST_F(DBHourTemplateEditorGui, ExportAddsTheExtensionAndABrokenImportChangesNothing) {
  const Ref<TDBTemplate> hourTemplate = NewTemplate(QStringLiteral("Files"));
  Add<TMusicBlockDBTemplateItem>(hourTemplate, 600);
  TDBAdminTemplateEditForm dialog(nullptr, fInstance, fLibrary, hourTemplate, false);
  TEditDBTemplateForm& page = *dialog.EditForm();
  // The name has no extension, and the export adds ".xml".
  page.ExportToFile(TempPath("hour"));
  EXPECT_TRUE(QFileInfo::exists(TempPath("hour.xml")));

  // A template file that breaks off after its first position.
  QFile source(TempPath("hour.xml"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray whole = source.readAll();
  // The closing tag is 17 characters long, so the cut falls right behind it: one complete
  // position, but an outer element that never ends. The second text is no XML at all, and the
  // third is well formed but names a kind of position that does not exist.
  const QString cases[] = {QString::fromUtf8(whole.left(whole.indexOf("</DBTemplateItem>") + 17)),
                           QStringLiteral("not a template"),
                           QString::fromUtf8(whole).replace("MusicBlock", "NoSuchKind")};
  for (const QString& content : cases) {
    SCOPED_TRACE(content.left(60).toStdString());
    QFile broken(TempPath("broken.xml"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write(content.toUtf8());
    // Closing writes out what is buffered before the import opens the same file.
    broken.close();
    QString message;
    AnswerNextModal([&](QWidget* iDialog) {
      message = DialogText(iDialog);
      ClickButton(iDialog, "OK");
    });
    // The import reports its error in a message box instead of throwing, so the answer has to be
    // arranged beforehand.
    page.ImportFromFile(broken.fileName());
    EXPECT_TRUE(message.startsWith("Error loading " + broken.fileName() + ": ")) << message.toStdString();
    // A count of 2 would mean that the position read before the break had been added to the
    // template.
    ASSERT_EQ(hourTemplate->GetCount(), 1);
    EXPECT_TRUE(Supports<IMusicBlockDBTemplateItem>(hourTemplate->GetItem(0)));
    EXPECT_EQ(hourTemplate->GetName(), "Files");
  }

  // A whole file replaces the positions.
  const Ref<TDBTemplate> other = NewTemplate(QStringLiteral("Other"));
  Add<TRandomDBTemplateItem>(other, 10);
  Add<TRandomDBTemplateItem>(other, 20);
  other->SaveToFile(TempPath("other.xml"));
  // Two positions, not three: the block that was there is gone, so the import replaces and does
  // not append.
  page.ImportFromFile(TempPath("other.xml"));
  EXPECT_EQ(hourTemplate->GetCount(), 2);
}

TEST_F(DBHourTemplateEditorGui, TheTimeLineShowsGapsStartsAndHeights) {
  const Ref<TDBTemplate> hourTemplate = NewTemplate(QStringLiteral("Timing"));
  // The first item lasts 720 seconds and the second is fixed at 900, which leaves 180 seconds
  // open. The last one follows the five-second item directly, at 00:15:05.
  const Ref<TRandomDBTemplateItem> first = Add<TRandomDBTemplateItem>(hourTemplate, 720);
  const Ref<TRandomDBTemplateItem> fixed = Add<TRandomDBTemplateItem>(hourTemplate, 5, timHard, 900);
  Add<TMusicFillDBTemplateItem>(hourTemplate, 3600);
  TDBAdminTemplateEditForm dialog(nullptr, fInstance, fLibrary, hourTemplate, false);
  TDBTemplateTreeView& view = *dialog.EditForm()->TemplateView();
  // The gap from 00:12:00 to the fixed time 00:15:00 stands before it, 24 pixels high.
  EXPECT_EQ(Rows(view), QStringList({"Random item from folder@00:00:00+00:12:00#72", "Underrun@00:12:00+00:03:00#24",
                                     "Random item from folder@00:15:00+00:00:05#24",
                                     "Fill with music@00:15:05+01:00:00#360"}));
  // An underrun row stands out by its red background.
  EXPECT_EQ(view.Model().data(view.Model().IndexOf(view.Model().Root().Children[1].get()), Qt::BackgroundRole),
            QVariant(QColor(Qt::red)));

  // Filled gaps go, new ones come, and an existing one is reused.
  fixed->SetFixTime(600 / kSecsPerDay);
  EXPECT_EQ(Rows(view).size(), 3);
  // 1200 less 720 seconds are eight minutes, or 48 pixels.
  fixed->SetFixTime(1200 / kSecsPerDay);
  const QStringList later = Rows(view);
  EXPECT_EQ(later.value(1), "Underrun@00:12:00+00:08:00#48");
  // The address is kept for comparison. Moving the fixed time by another minute must change the
  // text and height of this same node, not put a new one in its place.
  const TListTreeNode* underrun = view.Model().Root().Children[1].get();
  fixed->SetFixTime(1260 / kSecsPerDay);
  EXPECT_EQ(Rows(view).value(1), "Underrun@00:12:00+00:09:00#54");
  EXPECT_EQ(view.Model().Root().Children[1].get(), underrun);

  // Thirty seconds before the top of the hour.
  first->SetTiming(timHard);
  // A fixed time may be negative, which places the start before the hour. It is shown with a minus
  // sign, and the length stays the same.
  first->SetFixTime(-30 / kSecsPerDay);
  EXPECT_EQ(Rows(view).value(0), "Random item from folder@-00:00:30+00:12:00#72");
}

TEST_F(DBHourTemplateEditorGui, TheTimeColumnShowsTheTimingIconAndUnderrunsTheirMark) {
  // QIcon has no comparison of its own, so both sides are drawn at 16 pixels and compared as
  // images.
  const auto picture = [](const QVariant& iIcon) { return iIcon.value<QIcon>().pixmap(16).toImage(); };
  const Ref<TDBTemplate> hourTemplate = NewTemplate(QStringLiteral("Icons"));
  // The first item ends at 60 seconds and the next is fixed at 600, then that one ends at 660 and
  // the third is fixed at 720. The two gaps turn four positions into six rows.
  Add<TRandomDBTemplateItem>(hourTemplate, 60, timNormal);
  Add<TRandomDBTemplateItem>(hourTemplate, 60, timHard, 600);
  Add<TRandomDBTemplateItem>(hourTemplate, 60, timSoft, 720);
  Add<TMusicFillDBTemplateItem>(hourTemplate, 60, timExcluded);
  TDBAdminTemplateEditForm dialog(nullptr, fInstance, fLibrary, hourTemplate, false);
  TDBTemplateTreeView& view = *dialog.EditForm()->TemplateView();
  // The timing value doubles as the index into the timing images.
  const struct {
    const char* Type;
    QImage Icon;
  } cases[] = {
      {"Random item from folder", picture(TimingImages16().Icon(int(timNormal)))},
      {"Underrun", picture(DBIconImages().Icon(diUnderrun))},
      {"Random item from folder", picture(TimingImages16().Icon(int(timHard)))},
      {"Underrun", picture(DBIconImages().Icon(diUnderrun))},
      {"Random item from folder", picture(TimingImages16().Icon(int(timSoft)))},
      {"Fill with music", picture(TimingImages16().Icon(int(timExcluded)))},
  };
  // Rows serves the queue, and the count has to match before the loop uses the table's index on
  // the tree.
  ASSERT_EQ(Rows(view).size(), int(std::size(cases)));
  for (std::size_t row = 0; row < std::size(cases); ++row) {
    SCOPED_TRACE(row);
    const TListTreeNode& node = *view.Model().Root().Children[row];
    EXPECT_EQ(view.GetCellText(node, TDBTemplateTreeView::tcType), cases[row].Type);
    const QModelIndex time = view.Model().IndexOf(&node).siblingAtColumn(TDBTemplateTreeView::tcTime);
    EXPECT_EQ(picture(time.data(Qt::DecorationRole)), cases[row].Icon);
    // Only the Time column has a picture.
    EXPECT_FALSE(time.siblingAtColumn(TDBTemplateTreeView::tcType).data(Qt::DecorationRole).isValid());
  }
  // The pictures differ, so the table tells the kinds apart.
  EXPECT_NE(cases[0].Icon, cases[2].Icon);
  EXPECT_NE(cases[1].Icon, cases[0].Icon);
}

TEST_F(DBHourTemplateEditorGui, SourcesAndFiltersAreNamedAndUnknownOnesShowAQuestionMark) {
  const Ref<TDBTemplate> hourTemplate = NewTemplate(QStringLiteral("Sources"));
  const Ref<TRandomDBTemplateItem> rock = Add<TRandomDBTemplateItem>(hourTemplate, 60);
  rock->SetFolder(fRock);
  // The type comes first in the filter text, followed by the attributes in the order in which they
  // were set.
  rock->SetItemType(pitMusic);
  rock->GetAttributes()->SetValue("Genre", "Rock");
  rock->GetAttributes()->SetValue("Tempo", "Fast");
  const Ref<TRandomDBTemplateItem> gone = Add<TRandomDBTemplateItem>(hourTemplate, 60);
  // No folder has this ID, so the source shows a question mark. The filter is still written out,
  // without a type because none was set.
  gone->SetFolder(QStringLiteral("999"));
  gone->GetAttributes()->SetValue("Genre", "Rock");
  const QString thunder = AddItem("Thunder 2", "AC/DC", 200, fRock);
  // Two positions with the same library item, whose row shows the ID and the title. The title has
  // to be looked up, which is what the count at the end measures.
  for (int i = 0; i < 2; ++i) Add<TSpecificDBTemplateItem>(hourTemplate, 60)->SetItem(thunder);
  Add<TMusicBlockDBTemplateItem>(hourTemplate, 60)->SetBlock(3);
  TDBAdminTemplateEditForm dialog(nullptr, fInstance, fLibrary, hourTemplate, false);
  TDBTemplateTreeView& view = *dialog.EditForm()->TemplateView();
  ASSERT_TRUE(WaitUntilMessagesIdle());
  QStringList sources;
  QStringList filters;
  for (const auto& node : view.Model().Root().Children) {
    sources << view.GetCellText(*node, TDBTemplateTreeView::tcSource);
    filters << view.GetCellText(*node, TDBTemplateTreeView::tcFilter);
  }
  EXPECT_EQ(sources, QStringList({"Rock", "?", thunder + ": Thunder 2", thunder + ": Thunder 2", "Block 3"}));
  EXPECT_EQ(filters, QStringList({"Type=Music, Genre=Rock, Tempo=Fast", "Genre=Rock", "", "", ""}));
  // The second row of the same item took its text from the cache.
  EXPECT_EQ(view.TitleLookups(), 1);
}
