/*
 * Drives the simple and the extended button window through remote commands, mouse events and their
 * settings dialogs, and checks the caption, the state, the preferred height and the commands their
 * action lists send. A test creates a window from "Key=value" settings, acts on it with Execute(),
 * Mouse() or a dialog, and then counts with Sent() how often a marker such as "RAN ON" went out.
 * That count grows over a whole test, so step tables list running totals, while a table of
 * independent cases compares with a count taken beforehand. Text of an action list that cannot be
 * read has to survive loading, saving and the dialogs.
 */
#include "TPlayoutScreenObjectTest.h"

#include "modules/CoreGUI/ScreenObjects/TALButtonToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TALButtonToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TButtonToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TButtonToolWindowForm.h"

#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/Config/TConfigFormClass.h"
#include "GUI/TALButton.h"

#include "Playlist/IActionList.h"
#include "Playlist/PlaylistFactory.h"
#include "Classes/Formats/IConfigValues.h"

#include <QApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <memory>

#include <gtest/gtest.h>

class ButtonWindowsGui : public TPlayoutScreenObjectTest {
protected:
  // Each test starts with the screen objects already running, so it can create windows and send
  // commands at once.
  void SetUp() override {
    TPlayoutScreenObjectTest::SetUp();
    StartScreenObjects();
  }
  // The left button pressed, or released, at the button's centre.
  static void Mouse(QAbstractButton& ioButton, QEvent::Type iType) {
    // The event needs the point twice, in the button's own coordinates and on the screen.
    const QPointF centre = QRectF(ioButton.rect()).center();
    // The last but one argument is the set of buttons held after the event: the left one on a
    // press, none on a release, as Qt reports real clicks.
    QMouseEvent event(iType, centre, ioButton.mapToGlobal(centre), Qt::LeftButton,
                      iType == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&ioButton, &event);
    // Work that the event has queued gets done before the caller checks its results.
    QApplication::processEvents();
  }
};

TEST_F(ButtonWindowsGui, TheSimpleButtonRunsItsActionsOnClickAndOnPressEvenWhileDisabled) {
  auto* window = Create<TButtonToolWindowForm>(
      "Button", {"RemoteID=BTN", "Caption=Jingle", "Actions=" + CommandActions({"RAN JINGLE"})});
  window->show();
  // The steps act on one window in order, and Runs is the total since the start of the test, not
  // the runs of that step.
  struct TStep {
    QString Command;  // empty: a click
    int Runs;
    bool Enabled;
    QString Caption;
  };
  // PRESS takes the total from 0 to 1 although the button is disabled, and the click takes it to 2
  // once ENABLE/DISABLE has enabled it again. The later commands change only the look or the
  // enabled state, so the total stays at 2. Two double quotes stand for an empty text.
  const TStep steps[] = {
      {"BTN DISABLE", 0, false, "Jingle"},
      {"BTN PRESS", 1, false, "Jingle"},
      {"BTN ENABLE/DISABLE", 1, true, "Jingle"},
      {"", 2, true, "Jingle"},
      {"BTN ENABLE/DISABLE", 2, false, "Jingle"},
      {"BTN ENABLE", 2, true, "Jingle"},
      {"BTN TEXT Go", 2, true, "Go"},
      {"BTN BACKGROUNDCOLOR #FF0000", 2, true, "Go"},
      {"BTN TEXT \"\"", 2, true, ""},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Command.toStdString());
    // QAbstractButton::click() does nothing on a disabled button, so the click step has to follow
    // one that enables it.
    if (step.Command.isEmpty())
      window->btnButton->click();
    else
      Execute(step.Command);
    EXPECT_EQ(Sent("RAN JINGLE"), step.Runs);
    EXPECT_EQ(window->btnButton->isEnabled(), step.Enabled);
    EXPECT_EQ(window->btnButton->text(), step.Caption);
  }
  // 20 points are 27 pixels.
  window->SetBorderWidth(3);
  Execute("BTN FONTSIZE 20");
  // The 6 is the border of 3 above and below.
  EXPECT_EQ(window->GetPreferredHeight(), 27 + 14 + 6);
  // The parentheses are empty because the last TEXT command emptied the caption.
  EXPECT_EQ(window->GetCaption(), "Simple Button ()");
}

// A list this version cannot read (a newer program's action, a damaged text) is logged and written
// back as it was, so the next save of the screen objects does not lose it.
TEST_F(ButtonWindowsGui, AnUnreadableActionListIsLoggedAndKeptUntilTheUserGivesAnother) {
  // The text breaks off inside the Command element, so it is not well-formed XML.
  const QString unreadable = "<ActionList><Action Class=\"ExecuteCommand\"><Command>RAN";
  struct TCase {
    QString ClassID;
    QString Key;
  };
  // The extended button has two lists under separate keys, and each must keep its own unreadable
  // text.
  const TCase cases[] = {{"Button", "Actions"}, {"ExtendedButton", "ActivateActions"},
                         {"ExtendedButton", "DeactivateActions"}};
  for (const TCase& example : cases) {
    SCOPED_TRACE((example.ClassID + ' ' + example.Key).toStdString());
    // The log keeps the entries of earlier cases, so each case checks for exactly one more than
    // before.
    const int logged = int(LogLines().filter("Error loading actions of ").size());
    // The cases mix two window classes, so the window is created by its class ID and used through
    // the common base type.
    TBaseToolWindowForm* window = CreateWindow(example.ClassID, {example.Key + '=' + unreadable});
    EXPECT_EQ(LogLines().filter("Error loading actions of ").size(), logged + 1);
    EXPECT_EQ(window->GetConfig()->ReadString(example.Key), unreadable);
    // Applying the saved settings again keeps it too.
    window->SetConfig(window->GetConfig());
    // SetConfig() was given the window's own settings, so the unreadable text went through a full
    // save and load.
    EXPECT_EQ(window->GetConfig()->ReadString(example.Key), unreadable);
  }
  // From here on the user's side is tested: a list assigned to the button replaces the unreadable
  // text that it kept.
  auto* button = Create<TButtonToolWindowForm>("Button", {"Actions=" + unreadable});
  const QString readable = CommandActions({"RAN EDITED"});
  const Ref<IActionList> edited = CreateActionList(Ref<IInstanceData>(fPlayout));
  // A second button turns the readable text into a list, and its content is copied into a separate
  // list before the assignment.
  edited->Copy(Create<TButtonToolWindowForm>("Button", {"Actions=" + readable})->Actions().List());
  button->Actions().Assign(edited);
  // The saved text equals the text the list was read from, so reading and writing a list must not
  // change its form.
  EXPECT_EQ(button->GetConfig()->ReadString("Actions"), readable);
  // A button that never had actions reads back as empty text, with nothing left over from the
  // other buttons.
  EXPECT_EQ(Create<TButtonToolWindowForm>("Button")->GetConfig()->ReadString("Actions"), "");
}

TEST_F(ButtonWindowsGui, TheExtendedButtonFollowsItsCommandsByStyleStateAndOptions) {
  // The two lists send different markers, so a run of the wrong list shows up in the counts.
  const QStringList actions = {"ActivateActions=" + CommandActions({"RAN ON"}),
                               "DeactivateActions=" + CommandActions({"RAN OFF"})};
  struct TCase {
    QString Name;
    QStringList Values;
    QStringList Commands;
    bool Active;
    int OnRuns, OffRuns;
  };
  // Without ExecuteActions a command changes the state but runs no list. With it, a list runs only
  // when the state really changes: ON sent twice gives one run, ON/OFF followed by
  // ACTIVATE/DEACTIVATE gives one run of each. PRESS runs the activate list of a plain button even
  // without ExecuteActions, but not while the button is disabled, and it does nothing to a toggle.
  const TCase cases[] = {
      {"ON without running actions", {"Style=Toggle"}, {"ON"}, true, 0, 0},
      {"ON with running actions", {"Style=Toggle", "ExecuteActions=on"}, {"ACTIVATE"}, true, 1, 0},
      {"ON twice", {"Style=Toggle", "ExecuteActions=on"}, {"ON", "ON"}, true, 1, 0},
      {"ON/OFF twice", {"Style=Toggle", "ExecuteActions=on"}, {"ON/OFF", "ACTIVATE/DEACTIVATE"}, false, 1, 1},
      // Applying the settings makes even a plain button as active as DefaultActive says.
      {"OFF on a plain button", {"Style=Button", "DefaultActive=on", "ExecuteActions=on"}, {"OFF"}, true, 0, 0},
      {"OFF while disabled", {"Style=Toggle", "DefaultActive=on", "ExecuteActions=on"}, {"DISABLE", "OFF"}, true,
       0, 0},
      {"OFF while not active", {"Style=Toggle", "ExecuteActions=on"}, {"DEACTIVATE"}, false, 0, 0},
      {"OFF while active", {"Style=Toggle", "DefaultActive=on", "ExecuteActions=on"}, {"OFF"}, false, 0, 1},
      {"PRESS on a plain button", {"Style=Button"}, {"PRESS"}, false, 1, 0},
      {"PRESS while disabled", {"Style=Button"}, {"DISABLE", "PRESS"}, false, 0, 0},
      {"PRESS on a toggle", {"Style=Toggle"}, {"PRESS"}, false, 0, 0},
      {"an unknown style keeps the plain button", {"Style=Switch"}, {"ON", "PRESS"}, false, 1, 0},
  };
  int button = 0;
  for (const TCase& example : cases) {
    SCOPED_TRACE(example.Name.toStdString());
    // Each case gets its own remote ID, XB1, XB2 and so on, so its commands address only its own
    // window.
    const QString id = QStringLiteral("XB%1").arg(++button);
    auto* window = Create<TALButtonToolWindowForm>("ExtendedButton", QStringList{"RemoteID=" + id} + example.Values +
                                                                           actions);
    // The counts are taken after the window is made and before the first command, so OnRuns and
    // OffRuns cover the commands of this case alone.
    const int on = Sent("RAN ON");
    const int off = Sent("RAN OFF");
    for (const QString& command : example.Commands) Execute(id + ' ' + command);
    EXPECT_EQ(window->ButtonActive(), example.Active);
    EXPECT_EQ(Sent("RAN ON") - on, example.OnRuns);
    EXPECT_EQ(Sent("RAN OFF") - off, example.OffRuns);
  }
}

TEST_F(ButtonWindowsGui, TheExtendedButtonsCaptionFollowsItsStateAndTheUserAlwaysRunsTheLists) {
  // ExecuteActions is not set here, yet the mouse steps below run the lists: that option limits
  // commands, not the user.
  auto* window = Create<TALButtonToolWindowForm>(
      "ExtendedButton", {"RemoteID=XB", "Style=Toggle", "DefaultCaption=Mic", "ActiveCaption=Mic on",
                         "DisabledActiveCaption=Mic locked", "DisabledCaption=Mic off",
                         "ActivateActions=" + CommandActions({"RAN ON"}),
                         "DeactivateActions=" + CommandActions({"RAN OFF"})});
  window->show();
  struct TStep {
    QString Command;  // empty: the left button pressed
    QString Caption;
    bool Active;
    int OnRuns, OffRuns;
  };
  // An empty caption for a state falls back to the default caption. With DISABLEDACTIVETEXT
  // emptied, the disabled active button shows "Mic" and not the active caption "Mic on". TEXT
  // replaces the default caption, which shows at once because the inactive state has none of its
  // own. The hover text is stored but not shown, as the pointer is not over the button.
  const TStep steps[] = {
      {"", "Mic on", true, 1, 0},
      {"DISABLE", "Mic locked", true, 1, 0},
      {"DISABLEDACTIVETEXT \"\"", "Mic", true, 1, 0},
      {"ENABLE", "Mic on", true, 1, 0},
      {"", "Mic", false, 1, 1},
      {"DISABLE", "Mic off", false, 1, 1},
      {"DISABLEDTEXT \"\"", "Mic", false, 1, 1},
      {"TEXT Talk", "Talk", false, 1, 1},
      {"INACTIVEHOVERTEXT Hover", "Talk", false, 1, 1},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Command.toStdString());
    // The comma joins press and release into one statement, so both belong to this branch.
    // Together they must change the state just once.
    if (step.Command.isEmpty())
      Mouse(*window->btnButton, QEvent::MouseButtonPress), Mouse(*window->btnButton, QEvent::MouseButtonRelease);
    else
      Execute("XB " + step.Command);
    // The caption is brought up to date with the state before it is read.
    window->UpdateLook();
    EXPECT_EQ(window->btnButton->text(), step.Caption);
    EXPECT_EQ(window->ButtonActive(), step.Active);
    EXPECT_EQ(Sent("RAN ON"), step.OnRuns);
    EXPECT_EQ(Sent("RAN OFF"), step.OffRuns);
  }
  EXPECT_EQ(window->GetStateCaption(bsInactiveHover), "Hover");
  // The skin's font commands after any command: 30 points are 40 pixels.
  Execute("XB ACTIVEHOVERFONTSIZE 30");
  EXPECT_EQ(window->Skin().GetFont(bsActiveHover).Size, 30);
  // The button is inactive at this point, yet the larger font of the active hover state sets the
  // height, so the window has room for states it is not showing.
  EXPECT_EQ(window->GetPreferredHeight(), 40 + 14);
}

// Counts the paints of a widget.
class TPaintCounter : public QObject {
public:
  int Paints = 0;

protected:
  // Returning false passes the event on, so the button still paints as usual while it is being
  // counted.
  bool eventFilter(QObject*, QEvent* iEvent) override {
    if (iEvent->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

TEST_F(ButtonWindowsGui, AShownExtendedButtonPaintsOnlyWhenSomethingChanges) {
  auto* window = Create<TALButtonToolWindowForm>("ExtendedButton", {"RemoteID=XB", "Style=Toggle"});
  TPaintCounter counter;
  window->btnButton->installEventFilter(&counter);
  window->show();
  // Showing the window causes paints of its own, and these rounds let them finish before the count
  // is reset.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_GT(counter.Paints, 0);
  counter.Paints = 0;
  // Nothing has changed, so these rounds must bring no paint. A button that asked for an update
  // from its own painting would be caught here.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(counter.Paints, 0);
  Execute("XB ON");
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  // How many paints one change takes is left open, because Qt may merge or split them.
  EXPECT_GT(counter.Paints, 0);
  // The counter is a local object, so it is taken off the button before it goes out of scope.
  window->btnButton->removeEventFilter(&counter);
}

TEST_F(ButtonWindowsGui, WithoutTriggerOnMouseDownTheExtendedButtonActsOnReleaseInsideIt) {
  auto* window = Create<TALButtonToolWindowForm>(
      "ExtendedButton", {"TriggerOnMouseDown=off", "ActivateActions=" + CommandActions({"RAN CLICK"})});
  window->show();
  Mouse(*window->btnButton, QEvent::MouseButtonPress);
  // The press alone must not run the list; the release inside the button does.
  EXPECT_EQ(Sent("RAN CLICK"), 0);
  Mouse(*window->btnButton, QEvent::MouseButtonRelease);
  EXPECT_EQ(Sent("RAN CLICK"), 1);
  // Pressed and released outside: no click.
  const QPointF outside(-5, -5);
  // These events are built by hand because Mouse() can only hit the centre. The press is inside
  // the button, and the release at (-5, -5) lies above and to the left of its corner.
  QMouseEvent press(QEvent::MouseButtonPress, QRectF(window->btnButton->rect()).center(), QPointF(), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window->btnButton, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, outside, QPointF(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(window->btnButton, &release);
  // The total is still the 1 from the first click.
  EXPECT_EQ(Sent("RAN CLICK"), 1);
  // Applying the settings makes the button as active as DefaultActive says, the stored keys in order.
  window->SetConfig(window->GetConfig());
  // The names are collected by index because their order is what is checked.
  const QStringList keys = [&] {
    QStringList names;
    const Ref<IConfigValues> values = window->GetConfig();
    for (int i = 0; i < values->GetCount(); ++i) names.append(values->GetName(i));
    return names;
  }();
  const qsizetype style = keys.indexOf("Style");
  // A missing "Style" would give index -1 and compare the wrong stretch of keys, so the test stops
  // here instead.
  ASSERT_GE(style, 0);
  // The 14 keys from "Style" on must come in exactly this order; keys before and after them are
  // not checked.
  EXPECT_EQ(keys.mid(style, 14),
            (QStringList{"Style", "DefaultActive", "ExecuteActions", "TriggerOnMouseDown", "DefaultCaption",
                         "InactiveCaption", "InactiveHoverCaption", "ActiveCaption", "ActiveHoverCaption",
                         "DisabledCaption", "DisabledActiveCaption", "ActivateActions", "DeactivateActions",
                         "InactiveColor"}));
}

TEST_F(ButtonWindowsGui, TheDialogsEditCopiesAndLeaveAnUnreadListUnlessItIsEdited) {
  const QString unreadable = "<ActionList><Action";
  auto* simple = Create<TButtonToolWindowForm>("Button", {"Caption=Jingle", "Actions=" + unreadable});
  {
    // The dialog is opened for the window created last, so no other window may be created in
    // between. The block destroys it before the window is checked.
    const std::unique_ptr<TBaseConfigForm> dialog(
        TButtonToolWindowConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, fWindows.back(), fPlayout));
    auto& buttonDialog = static_cast<TButtonToolWindowConfigForm&>(*dialog);
    EXPECT_EQ(buttonDialog.edText->text(), "Jingle");
    buttonDialog.edText->setText("Jingle 2");
    buttonDialog.btnPreview->setText("Jingle 2");
    dialog->btnOkClick();
  }
  EXPECT_EQ(simple->btnButton->text(), "Jingle 2");
  // Only the caption was edited, so OK must write the unreadable list back unchanged.
  EXPECT_EQ(simple->GetConfig()->ReadString("Actions"), unreadable);

  auto* extended = Create<TALButtonToolWindowForm>(
      "ExtendedButton", {"Style=Toggle", "DefaultCaption=Mic", "DeactivateActions=" + unreadable});
  const QString edited = CommandActions({"RAN ON"});
  {
    const std::unique_ptr<TBaseConfigForm> dialog(
        TALButtonToolWindowConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, fWindows.back(), fPlayout));
    auto& buttonDialog = static_cast<TALButtonToolWindowConfigForm&>(*dialog);
    EXPECT_TRUE(buttonDialog.rbToggleButton->isChecked());
    // DefaultActive can be chosen only for a toggle; the check after switching to the simple
    // button expects it disabled.
    EXPECT_TRUE(buttonDialog.cbDefaultActive->isEnabled());
    EXPECT_EQ(buttonDialog.btnPreview->text(), "Mic");
    // The button state serves as the index of the tab, so the tabs must keep the order of the
    // states.
    buttonDialog.tcStates->setCurrentIndex(bsActive);
    buttonDialog.edCaption->setText("Mic on");
    // QLineEdit::setText() does not emit textEdited, which Qt sends only for the user's typing, so
    // the test emits it itself.
    emit buttonDialog.edCaption->textEdited("Mic on");
    EXPECT_EQ(buttonDialog.btnPreview->text(), "Mic on");
    // The window changes only on saving.
    EXPECT_EQ(extended->GetStateCaption(bsActive), "");
    // This helper button is made after the dialog was opened, so the dialog still belongs to the
    // extended button.
    const Ref<IActionList> activate =
        Create<TButtonToolWindowForm>("Button", {"Actions=" + edited})->Actions().List();
    // Only the editor of the activate list is touched, so the deactivate list must come through OK
    // with its unreadable text.
    buttonDialog.fActivateEditor->ActionList()->Copy(activate);
    buttonDialog.rbSimpleButton->setChecked(true);
    EXPECT_FALSE(buttonDialog.cbDefaultActive->isEnabled());
    dialog->btnOkClick();
  }
  EXPECT_EQ(extended->GetStateCaption(bsActive), "Mic on");
  EXPECT_EQ(extended->Style(), bsButton);
  EXPECT_EQ(extended->GetConfig()->ReadString("ActivateActions"), edited);
  EXPECT_EQ(extended->GetConfig()->ReadString("DeactivateActions"), unreadable);
}
