/*
 * Drives the mass edit dialog through its named controls and checks which values it offers, what
 * its operations write and when the caller's items change. Item builds the entries, Open puts them
 * into fSelection and shows the dialog over that list, and Callers later reads the same list back
 * as text. Operations leave the caller's items alone until OK is pressed, so the tests operate
 * first, close the dialog next and compare last. Progress windows are found among the
 * application's top-level widgets, and answers to modal dialogs are arranged before the step that
 * opens them. The last test also covers the colour dialog's custom colours, which outlive a single
 * dialog.
 */
#include "GUI/ColorDialog.h"
#include "GUI/DrawingTools.h"
#include "GUI/Editors/TMassEditItemForm.h"
#include "GUI/TProgressForm.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/IProgressIndicator.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/TInstanceTest.h"

#include "ModalAnswer.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

#include <functional>
#include <memory>

// The mass edit dialog on small selections built here; what the caller's items hold after the
// dialog closed is written "title/artist/amplification/colour/attributes" per item.
class MassEditGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo()})->Initialize();
  }
  // The dialog was built on the instance, so it has to be gone before the base class takes the
  // instance down.
  void TearDown() override {
    fForm.reset();
    TInstanceTest::TearDown();
  }

  // A silence item (playable) with the title, or with a title beginning "!" a command item.
  Ref<IPlaylistItem> Item(const QString& iTitle, const QString& iArtist = {},
                          TPlaylistItemType iType = pitMusic) {
    // The "!" is a marker for this helper and is cut off again, so "!Cmd" gives a command item
    // titled "Cmd". Expected texts have to allow for that.
    const bool command = iTitle.startsWith(u'!');
    const Ref<IPlaylistItem> item = command ? CreateCommandPlaylistItem(fInstance) : CreateSilencePlaylistItem(fInstance);
    item->SetTitle(command ? iTitle.mid(1) : iTitle);
    item->SetArtist(iArtist);
    item->SetItemType(iType);
    return item;
  }
  // A repeated call replaces the selection first and builds the new dialog before the assignment
  // destroys the previous one. Tests that need the old dialog gone earlier reset fForm themselves.
  void Open(std::initializer_list<Ref<IPlaylistItem>> iItems, bool iAllowDatabase = true) {
    fSelection = CreatePlaylist(fInstance);
    for (const Ref<IPlaylistItem>& item : iItems) fSelection->Add(item);
    fForm = std::make_unique<TMassEditItemForm>(nullptr, iAllowDatabase, fSelection, fInstance);
    fForm->show();
  }
  template <class T>
  T& Control(const char* iName) const {
    // The lookup goes by object name and type together, so a control found under the right name
    // but with another class counts as missing.
    T* control = fForm->findChild<T*>(QString::fromLatin1(iName));
    EXPECT_NE(control, nullptr) << iName;
    return *control;
  }
  void Click(const char* iButton) const { Control<QPushButton>(iButton).click(); }
  QString Callers() const {
    QStringList items;
    for (int i = 0; i < fSelection->GetCount(); ++i) {
      const Ref<IPlaylistItem> item = fSelection->GetItem(i);
      // Colours are written in hexadecimal without padding and clNone as "-", so 0xFF becomes
      // "ff". An item that is not playable gets 0 in the amplification place. A playable item
      // "Three" by "c" with that colour and one attribute reads "Three/c/0/ff/Mood=A".
      const TColor color = item->GetColor();
      items << QStringLiteral("%1/%2/%3/%4/%5")
                   .arg(item->GetTitle(), item->GetArtist())
                   .arg(item->IsPlayable() ? item->GetAmplification() : 0)
                   .arg(color == clNone ? QStringLiteral("-") : QString::number(color, 16),
                        item->GetAttributes()->GetCommaText());
    }
    return items.join(u' ');
  }
  // The messages of the progress window that stayed open, which is then closed.
  static QString LastProgressMessages() {
    // The dialog opens the progress window itself and the fixture holds no pointer to it, hence
    // the search by type. Hidden forms are passed over, since a closed one may still exist.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* form = dynamic_cast<TProgressForm*>(widget); form && form->isVisible()) {
        // The text is copied before the click, because the click closes the window it is read
        // from.
        const QString messages = form->Messages();
        form->CancelButton().click();
        return messages;
      }
    // A text of its own keeps a missing window apart from a window that has no messages.
    return QStringLiteral("(no progress window)");
  }

  // The list handed to the dialog, kept here so that Callers can see what reached the caller.
  Ref<IPlaylist> fSelection;
  std::unique_ptr<TMassEditItemForm> fForm;
};

TEST_F(MassEditGui, ShowsTheValuesTheItemsShare) {
  struct Case {
    const char* Name;
    // A function rather than a list, so that the items are created when their case runs.
    std::function<std::vector<Ref<IPlaylistItem>>()> Items;
    const char *Title, *Artist, *Type;
  };
  // A field shows a value if the whole selection agrees on it and stays empty otherwise. In the
  // first case the titles differ and "Band" is shared; in the second the title "One" is shared
  // while artist and type differ, which the type list shows as "(not set)".
  const Case cases[] = {
      {"common artist",
       [&] { return std::vector{Item("One", "Band"), Item("Two", "Band"), Item("Three", "Band")}; },
       "", "Band", "Music"},
      {"mixed types",
       [&] { return std::vector{Item("One", "Band"), Item("One", "Other", pitNews)}; },
       "One", "", "(not set)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The steps of Open are repeated here because a case supplies a vector and Open takes an
    // initializer list. The dialog need not be shown, as texts and enabled states can be read
    // without that.
    fSelection = CreatePlaylist(fInstance);
    for (const Ref<IPlaylistItem>& item : c.Items()) fSelection->Add(item);
    fForm = std::make_unique<TMassEditItemForm>(nullptr, true, fSelection, fInstance);
    EXPECT_EQ(Control<QLineEdit>("edTitle").text(), QLatin1String(c.Title));
    EXPECT_EQ(Control<QLineEdit>("edArtist").text(), QLatin1String(c.Artist));
    EXPECT_EQ(Control<QComboBox>("cbType").currentText(), QLatin1String(c.Type));
    // Nothing has been applied yet, so there is nothing for OK to hand over.
    EXPECT_FALSE(Control<QPushButton>("btnOK").isEnabled());
    EXPECT_FALSE(Control<QPushButton>("btnApplyAttribute").isEnabled());
  }
}

TEST_F(MassEditGui, AnAttributeOfOneItemOffersItsValueAndTheEmptyOne) {
  const Ref<IPlaylistItem> first = Item("One"), second = Item("Two"), third = Item("Three");
  // One item of three has the attribute. The two without it count as having the empty value and
  // share one entry, which makes two choices, "" and "A".
  second->GetAttributes()->SetValue(QStringLiteral("Mood"), QStringLiteral("A"));
  Open({first, second, third});
  auto& name = Control<QComboBox>("cbAttributeName");
  EXPECT_GE(name.findText(QStringLiteral("Mood")), 0);
  // The name has to be entered before the value list is read, because the choices offered belong
  // to the entered name.
  name.setEditText(QStringLiteral("Mood"));
  auto& value = Control<QComboBox>("cbAttributeValue");
  ASSERT_EQ(value.count(), 2);
  EXPECT_EQ(value.itemText(0), QString());
  EXPECT_EQ(value.itemText(1), QLatin1String("A"));
  EXPECT_EQ(value.currentText(), QString());
  // A name is enough to enable the button: the value is still empty at this point.
  EXPECT_TRUE(Control<QPushButton>("btnApplyAttribute").isEnabled());
}

TEST_F(MassEditGui, OperationsReachTheCallersItemsOnlyWithOK) {
  struct Case {
    const char* Name;
    std::function<void()> Operate;
    bool OK;
    const char* Callers;
  };
  const Case cases[] = {
      {"title applied",
       [&] {
         Control<QLineEdit>("edTitle").setText(QStringLiteral("New"));
         Click("btnApplyTitle");
       },
       true, "New/a/0/-/ New/b/0/-/ New/c/0/ff/Mood=A"},
      {"cancel after a title",
       [&] {
         Control<QLineEdit>("edTitle").setText(QStringLiteral("New"));
         // The same operation as in the case before, but closed by cancelling. The different
         // outcome shows that applying alone does not touch the caller's items.
         Click("btnApplyTitle");
       },
       false, "One/a/0/-/ !Cmd/b/0/-/ Three/c/0/ff/Mood=A"},
      {"amplification leaves the command item",
       [&] {
         Control<QSpinBox>("edAmplification").setValue(-6);
         Click("btnApplyAmplification");
       },
       true, "One/a/-6/-/ !Cmd/b/0/-/ Three/c/-6/ff/Mood=A"},
      {"colour applied without a colour removes it", [&] { Click("btnApplyColor"); }, true,
       "One/a/0/-/ !Cmd/b/0/-/ Three/c/0/-/Mood=A"},
      {"attribute set on all",
       [&] {
         Control<QComboBox>("cbAttributeName").setEditText(QStringLiteral("Mood"));
         Control<QComboBox>("cbAttributeValue").setEditText(QStringLiteral("B"));
         Click("btnApplyAttribute");
       },
       true, "One/a/0/-/Mood=B !Cmd/b/0/-/Mood=B Three/c/0/ff/Mood=B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Built anew for each case, since a case closed with OK changes the items. The colour and the
    // attribute on the third item let the cases show both what is overwritten and what survives.
    const Ref<IPlaylistItem> third = Item("Three", "c");
    third->SetColor(0xFF);
    third->GetAttributes()->SetValue(QStringLiteral("Mood"), QStringLiteral("A"));
    Open({Item("One", "a"), Item("!Cmd", "b"), third});
    c.Operate();
    // Holds for the cancelled case too: having applied something enables OK, whatever happens
    // afterwards.
    EXPECT_TRUE(Control<QPushButton>("btnOK").isEnabled());
    if (c.OK)
      Click("btnOK");
    else
      fForm->reject();
    // The cases name the command item as it is passed to Item, while its real title lacks the "!".
    // In the title case the marker does not occur and the replacement changes nothing.
    QString expected = QString::fromLatin1(c.Callers);
    EXPECT_EQ(Callers(), expected.replace(QLatin1String("!Cmd"), QLatin1String("Cmd")));
  }
}

TEST_F(MassEditGui, CancellingTheProgressWindowStopsAfterThatItem) {
  Open({Item("1"), Item("2"), Item("3"), Item("4"), Item("5")});
  fForm->ProcessItems(
      [](const Ref<IPlaylistItem>& iItem, IProgressIndicator&) {
        // The artist is set before the cancel, so item 2 counts as done although the cancel comes
        // from within its own processing.
        iItem->SetArtist(QStringLiteral("done"));
        if (iItem->GetTitle() != QLatin1String("2")) return;
        // Clicking from inside the callback makes the moment exact: processing is at item 2, and
        // items 3 to 5 must not be started.
        for (QWidget* widget : QApplication::topLevelWidgets())
          if (auto* progress = dynamic_cast<TProgressForm*>(widget); progress && progress->isVisible())
            progress->CancelButton().click();
      },
      true, true);
  // Cancelling the progress keeps what was done so far, and OK still carries the artists of items
  // 1 and 2 to the caller.
  Click("btnOK");
  EXPECT_EQ(Callers(), QLatin1String("1/done/0/-/ 2/done/0/-/ 3//0/-/ 4//0/-/ 5//0/-/"));
}

// Without any database, each item is reported as not from one; the window stays to be read.
TEST_F(MassEditGui, DatabaseReReadAndExportTellItemsNotFromADatabase) {
  Open({Item("One"), Item("Two")});
  // Re-reading asks no question, unlike the two exports below, whose answer must be arranged
  // before the click because the click does not return while the question is open.
  Click("btnRereadDatabase");
  // Reading the messages also closes the window, so the next check cannot pick up this one by
  // mistake.
  EXPECT_EQ(LastProgressMessages(),
            QLatin1String("Silence (One): not from a database\nSilence (Two): not from a database"));
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, QStringLiteral("Yes")); });
  Click("btnExportDatabase");
  EXPECT_EQ(LastProgressMessages(),
            QLatin1String("Silence (One): not from a database\nSilence (Two): not from a database"));
  AnswerNextModal([](QWidget* iDialog) { ClickButton(iDialog, QStringLiteral("Yes")); });
  Click("btnExportTMD");
  EXPECT_EQ(LastProgressMessages(), QLatin1String("Silence (One): not a file\nSilence (Two): not a file"));
  // The first dialog is removed before one without database access is opened, so the two do not
  // exist side by side.
  fForm.reset();
  Open({Item("One")}, false);
  EXPECT_FALSE(Control<QPushButton>("btnRereadDatabase").isEnabled());
  EXPECT_FALSE(Control<QPushButton>("btnExportDatabase").isEnabled());
}

// The custom colours are shared by every colour dialog of the program; the preset ones of the other
// dialogs must never be shown or kept as the user's own.
TEST_F(MassEditGui, TheColourDialogShowsAndKeepsTheUsersCustomColoursNotThePresets) {
  IConfiguration& config = *fInstance->GetConfig();
  const auto customColor = [&](const char* iKey) {
    return config.ReadString(QStringLiteral("preferences"), QStringLiteral("CustomColors"), QString::fromLatin1(iKey), {});
  };
  // Written before the dialog is opened, so that it starts with one colour of the user's own.
  // ColorA, ColorB and ColorC correspond to the indexes 0, 1 and 2 of QColorDialog.
  config.WriteString(QStringLiteral("preferences"), QStringLiteral("CustomColors"), QStringLiteral("ColorA"),
                     QStringLiteral("123456"));
  Open({Item("One")});
  // A dialog with the presets while the mass edit is open.
  AnswerNextModal([](QWidget* iDialog) { static_cast<QDialog*>(iDialog)->reject(); });
  SelectColorInDialog(fForm.get(), clNone);

  // Starting from clNone makes the comparisons fail if the colour dialog does not come up.
  TColor shownFirst = clNone, shownThird = clNone;
  AnswerNextModal([&](QWidget* iDialog) {
    shownFirst = FromQColor(QColorDialog::customColor(0));
    shownThird = FromQColor(QColorDialog::customColor(2));
    // The user adds a custom colour and cancels.
    QColorDialog::setCustomColor(1, ToQColor(TColor(0x654321)));
    static_cast<QDialog*>(iDialog)->reject();
  });
  // The swatch is a label and has no click function, so a mouse press is sent to it. Sending is
  // synchronous: the colour dialog has been opened and answered when the call returns.
  QLabel& swatch = Control<QLabel>("pnlColor");
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), swatch.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, {});
  QApplication::sendEvent(&swatch, &press);
  EXPECT_EQ(shownFirst, TColor(0x123456));
  // Nothing was stored for the third colour. White here means that the presets put in by the
  // dialog before did not leak through.
  EXPECT_EQ(shownThird, TColor(0xFFFFFF));
  // Cancelling rejects the chosen colour but keeps the custom colour added meanwhile.
  EXPECT_EQ(customColor("ColorB"), QLatin1String("654321"));

  // Another preset dialog, then the mass edit closes.
  AnswerNextModal([](QWidget* iDialog) { static_cast<QDialog*>(iDialog)->reject(); });
  // This leaves presets in the shared colours just before the mass edit goes away, so the checks
  // below would notice if closing stored them.
  SelectColorInDialog(nullptr, clNone);
  fForm.reset();
  EXPECT_EQ(customColor("ColorA"), QLatin1String("123456"));
  EXPECT_EQ(customColor("ColorB"), QLatin1String("654321"));
  EXPECT_EQ(customColor("ColorC"), QLatin1String("FFFFFF"));
}
