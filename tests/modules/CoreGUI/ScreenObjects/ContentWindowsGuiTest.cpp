/*
 * Tests the windows that show content: a static text, an image and a comment viewer, each together
 * with its settings dialog. A window is created from "Key=value" settings, changed by commands,
 * direct calls or a drop, and then compared with what it shows and what GetConfig() would store.
 * Dialogs work on the window created last and change it only through btnOkClick(). Input that
 * cannot be used, such as a broken picture, an empty drop or an unknown alignment, must leave what
 * is shown as it was.
 */
#include "TPlayoutScreenObjectTest.h"

#include "modules/CoreGUI/ScreenObjects/TCommentViewerToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TCommentViewerToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TImageToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TImageToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TStaticTextToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TStaticTextToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "GUI/Config/TConfigFormClass.h"

#include "Playlist/IPlaylist.h"
#include "Playlist/IPlaylistItem.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Base/Exception.h"
#include "Classes/Formats/IConfigValues.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <memory>

#include <gtest/gtest.h>

class ContentWindowsGui : public TPlayoutScreenObjectTest {
protected:
  void SetUp() override {
    TPlayoutScreenObjectTest::SetUp();
    StartScreenObjects();
  }
  // A picture file of that height (10 pixels wide).
  QString Picture(const QString& iName, int iHeight) {
    // The tests tell pictures apart by their height, which the image window returns as its
    // preferred height.
    QImage image(10, iHeight, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before saving.
    image.fill(Qt::red);
    const QString path = TempPath(iName);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
  }
  // Opens the dialog of the given class for the window created last and hands its ownership to the
  // caller, so call it before creating another window.
  template <class TDialog>
  std::unique_ptr<TBaseConfigForm> OpenDialog() {
    return std::unique_ptr<TBaseConfigForm>(
        TDialog::FormClassInfo().CreateDialog(nullptr, nullptr, fWindows.back(), fPlayout));
  }
};

TEST_F(ContentWindowsGui, TheStaticTextRunsEveryCommandOfItsClickAndTakesTextCommandsUntilItIsMadeAgain) {
  // The settings are kept in a variable because the window is made a second time from them below.
  // The semicolon separates two commands, and both must be sent.
  const QStringList values = {"RemoteID=NOTE", "Text=On air soon", "ClickCommand=RAN ONE;RAN TWO"};
  auto* window = Create<TStaticTextToolWindowForm>("StaticText", values);
  EXPECT_EQ(window->GetCaption(), "Static Text (On air soon)");
  window->Click();
  // The commands are counted only after Idle(), not straight after the click.
  Idle();
  EXPECT_EQ(Sent("RAN ONE"), 1);
  EXPECT_EQ(Sent("RAN TWO"), 1);
  struct TStep {
    QString Command;
    QString Text;
    TColor Background;
    int FontSize;
  };
  // The look before the first command is the expected value for the steps that do not touch it.
  const TColor background = window->TextPanel()->BackgroundColor();
  const int size = window->TextPanel()->TextFont().Size;
  // Each step keeps what the earlier ones set. The command gives the colour as red, green, blue,
  // while TColor has blue in the high byte, so #0000FF becomes 0xFF0000.
  const TStep steps[] = {
      {"NOTE TEXT News at ten", "News at ten", background, size},
      {"NOTE BACKGROUNDCOLOR #0000FF", "News at ten", 0xFF0000, size},
      {"NOTE FONTSIZE 40", "News at ten", 0xFF0000, 40},
      {"NOTE TEXT \"\"", "", 0xFF0000, 40},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Command.toStdString());
    Execute(step.Command);
    EXPECT_EQ(window->Text(), step.Text);
    EXPECT_EQ(window->TextPanel()->BackgroundColor(), step.Background);
    EXPECT_EQ(window->TextPanel()->TextFont().Size, step.FontSize);
  }
  // The stored text comes back with the window made again from its settings.
  EXPECT_EQ(Create<TStaticTextToolWindowForm>("StaticText", values)->Text(), "On air soon");
  // Without a click command nothing is sent, and none is stored.
  auto* silent = Create<TStaticTextToolWindowForm>("StaticText", {"Text=Quiet"});
  silent->Click();
  // An index of -1 means that the key is absent, not stored with an empty value.
  EXPECT_EQ(silent->GetConfig()->IndexOfName("ClickCommand"), -1);
  EXPECT_EQ(window->GetConfig()->ReadString("ClickCommand"), "RAN ONE;RAN TWO");
}

TEST_F(ContentWindowsGui, TheStaticTextDialogEditsTextAndClickCommand) {
  auto* window = Create<TStaticTextToolWindowForm>("StaticText", {"Text=Hello", "ClickCommand=RAN ONE"});
  const auto dialog = OpenDialog<TStaticTextToolWindowConfigForm>();
  auto& textDialog = static_cast<TStaticTextToolWindowConfigForm&>(*dialog);
  EXPECT_EQ(textDialog.edText->text(), "Hello");
  EXPECT_EQ(textDialog.pnlPreview->text(), "Hello");
  EXPECT_EQ(textDialog.cbClickCommand->currentText(), "RAN ONE");
  textDialog.edText->setText("Bye");
  // The preview follows the field at once, before anything is saved to the window.
  EXPECT_EQ(textDialog.pnlPreview->text(), "Bye");
  textDialog.cbClickCommand->setCurrentText("RAN TWO");
  dialog->btnOkClick();
  EXPECT_EQ(window->Text(), "Bye");
  EXPECT_EQ(window->ClickCommand(), "RAN TWO");
}

TEST_F(ContentWindowsGui, AnImageThatCannotBeReadKeepsThePictureShown) {
  const QString tall = Picture("tall.png", 40);
  // The copy is a valid picture at first, so its later removal is the only reason why it cannot be
  // loaded.
  QFile::copy(tall, TempPath("gone.png"));
  auto* window = Create<TImageToolWindowForm>("Image", {"Filename=" + tall});
  EXPECT_EQ(window->GetPreferredHeight(), 40);
  EXPECT_EQ(window->GetCaption(), "Image (tall.png)");
  struct TCase {
    QString Name;
    QString Filename;
    int Height;
  };
  WriteTempFile("broken.png", "not a picture");
  // All cases use the same window, which starts with the picture 40 pixels high. The three that
  // load nothing keep that height, and the last one shows that the window still takes a new
  // picture afterwards.
  const TCase cases[] = {{"missing file", TempPath("missing.png"), 40},
                         {"unreadable file", TempPath("broken.png"), 40},
                         {"no file name", "", 40},
                         {"another picture", Picture("short.png", 12), 12}};
  for (const TCase& example : cases) {
    SCOPED_TRACE(example.Name.toStdString());
    window->SetFilename(example.Filename);
    // The window takes over the new name even when no picture could be loaded from it.
    EXPECT_EQ(window->Filename(), example.Filename);
    EXPECT_EQ(window->GetPreferredHeight(), example.Height);
  }
  // A window whose file was deleted starts empty.
  QFile::remove(TempPath("gone.png"));
  // A new window has no earlier picture to keep, so its height is 0.
  EXPECT_EQ(Create<TImageToolWindowForm>("Image", {"Filename=" + TempPath("gone.png")})->GetPreferredHeight(), 0);
}

TEST_F(ContentWindowsGui, TheImageDialogKeepsTheWindowsNameUntilAPictureLoads) {
  const QString first = Picture("first.png", 20);
  auto* window = Create<TImageToolWindowForm>("Image", {"Filename=" + first});
  const auto dialog = OpenDialog<TImageToolWindowConfigForm>();
  auto& imageDialog = static_cast<TImageToolWindowConfigForm&>(*dialog);
  EXPECT_EQ(imageDialog.imgPreview->pixmap().height(), 20);
  WriteTempFile("broken.png", "not a picture");
  // The dialog reports an unreadable file with an exception and keeps the earlier name, whereas
  // the window's SetFilename() takes the name without throwing.
  EXPECT_THROW(imageDialog.LoadPicture(TempPath("broken.png")), Exception);
  EXPECT_EQ(imageDialog.Filename(), first);
  imageDialog.LoadPicture(Picture("second.png", 30));
  dialog->btnOkClick();
  // OK hands over the name of the last picture that did load.
  EXPECT_EQ(window->Filename(), TempPath("second.png"));
  EXPECT_EQ(window->GetPreferredHeight(), 30);
}

TEST_F(ContentWindowsGui, TheCommentViewerShowsTheFirstDroppedItemsCommentOrATextCommand) {
  auto* window = Create<TCommentViewerToolWindowForm>("CommentViewer", {"RemoteID=COMMENT"});
  // Builds a playlist with one item for each comment, in that order; without comments it stays
  // empty.
  const auto dragged = [&](const QStringList& iComments) {
    const Ref<IPlaylist> playlist = CreatePlaylist(Ref<IInstanceData>(fPlayout));
    for (const QString& comment : iComments) {
      const Ref<IPlaylistItem> item = IndexItem("A", 2);
      item->SetComment(comment);
      playlist->Add(item);
    }
    return playlist;
  };
  struct TStep {
    QString Name;
    std::function<void()> Act;
    QString Shown;
  };
  // The steps share one window, so a step that must change nothing expects the text of the step
  // before. Of three dropped items only the first comment counts. An empty list and a widget that
  // is no drag source leave "Typed" in place, and so does a command other than TEXT with the text
  // it finds.
  const TStep steps[] = {
      {"three items", [&] { TTestDragSource source(dragged({"First", "Second", "Third"})); window->DropFrom(&source); },
       "First"},
      {"the user types", [&] { window->memComment->setPlainText("Typed"); }, "Typed"},
      {"an empty list", [&] { TTestDragSource source(dragged({})); window->DropFrom(&source); }, "Typed"},
      {"a source that is no view", [&] { QWidget other; window->DropFrom(&other); }, "Typed"},
      {"TEXT", [&] { Execute("COMMENT TEXT Read slowly"); }, "Read slowly"},
      {"another command", [&] { Execute("COMMENT FONTSIZE 20"); }, "Read slowly"},
      {"TEXT with two double quotes", [&] { Execute("COMMENT TEXT \"\""); }, ""},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name.toStdString());
    step.Act();
    EXPECT_EQ(window->memComment->toPlainText(), step.Shown);
  }
  // The height stays at 200 although a step above set the font size to 20, so it does not follow
  // the font as a button's height does.
  EXPECT_EQ(window->GetPreferredHeight(), 200);
  // What it shows is never stored.
  window->memComment->setPlainText("Typed");
  const Ref<IConfigValues> stored = window->GetConfig();
  // The whole stored text is searched, so the comment may not turn up under any key.
  EXPECT_FALSE(stored->GetText().contains("Typed"));
}

TEST_F(ContentWindowsGui, TheCommentViewerKeepsItsLookAndTheDialogChangesIt) {
  auto* window = Create<TCommentViewerToolWindowForm>(
      "CommentViewer", {"FontName=Courier", "FontSize=14", "BackgroundColor=#FFFF00", "Alignment=Right"});
  EXPECT_EQ(window->CommentFont().Name, "Courier");
  EXPECT_EQ(window->CommentAlignment(), Qt::AlignRight);
  // An unknown alignment leaves it.
  const Ref<IConfigValues> middle = CreateConfigValues();
  // These settings hold nothing but the alignment, so the checks below also show that a missing
  // key, here the font size, keeps its earlier value.
  middle->Add("Alignment=Middle");
  window->SetConfig(middle);
  EXPECT_EQ(window->CommentAlignment(), Qt::AlignRight);
  EXPECT_EQ(window->CommentFont().Size, 14);
  const auto dialog = OpenDialog<TCommentViewerToolWindowConfigForm>();
  auto& commentDialog = static_cast<TCommentViewerToolWindowConfigForm&>(*dialog);
  EXPECT_TRUE(commentDialog.rbRight->isChecked());
  EXPECT_EQ(commentDialog.memPreview->toPlainText(), "This is a demo comment.");
  // click() acts like the user and emits clicked, which setChecked() would not do.
  commentDialog.rbCenter->click();
  dialog->btnOkClick();
  // "Center" in the settings means horizontally centred, Qt::AlignHCenter, not Qt::AlignCenter,
  // which would centre vertically too.
  EXPECT_EQ(window->CommentAlignment(), Qt::AlignHCenter);
  EXPECT_EQ(window->GetConfig()->ReadString("Alignment"), "Center");
}
