/*
 * Checks how the station's main window makes its helper windows and how the remote control console
 * among them behaves. Two helper classes are registered with the playout's factory while the main
 * form is being opened: one that is never available and the console. The form then owns the
 * windows it made, and the tests reach the console through it.
 */
#include "TMainFormGuiTest.h"

#include "modules/CoreGUI/TRemoteControlConsoleForm.h"
#include "GUI/IHelperFormAdapter.h"

#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/IRemoteController.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// A helper window that has nothing to offer for any instance.
class TUnavailableHelperForm : public TBaseHelperWindowForm {
public:
  // The local static is built on the first call, so later calls return the same class info.
  static const TFormClass& FormClassInfo() {
    static const auto info = Declare<TUnavailableHelperForm, TBaseHelperWindowForm>(
        "TUnavailableHelperForm", {ClassIDAttribute("Unavailable"), ClassDescriptionAttribute("Unavailable")});
    return info;
  }
  // Refuses for every instance, so the main form must leave this class out.
  static bool IsAvailable(const Ref<IInstanceData>&) { return false; }
  TUnavailableHelperForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
      : TBaseHelperWindowForm(FormClassInfo(), iOwner, iInstance) {}
};

}  // namespace

class HelperWindowsGui : public TMainFormGuiTest {
protected:
  // The classes are registered in the callback, before the form is shown, so that the form finds
  // them when it makes its windows.
  void OpenWithHelperWindows() {
    OpenMainForm(1, {}, [&] {
      const Ref<IFactory> factory = fPlayout->GetFactory();
      factory->RegisterClass(kHelperWindowClasses, TUnavailableHelperForm::FormClassInfo().CreateAdapter(), 0);
      factory->RegisterClass(kHelperWindowClasses, TRemoteControlConsoleForm::FormClassInfo().CreateAdapter(), 0);
    });
    ShowMainForm();
  }
  // The size is checked first: one window for two registered classes shows that the unavailable
  // one was skipped.
  TRemoteControlConsoleForm& Console() {
    EXPECT_EQ(fForm->HelperWindows().size(), 1u);
    return *dynamic_cast<TRemoteControlConsoleForm*>(fForm->HelperWindows().front().get());
  }
  // Empty parts are skipped, so an empty log gives an empty list and not one empty line.
  QStringList LogLinesOf(const TRemoteControlConsoleForm& iConsole) {
    return iConsole.memLog->toPlainText().split('\n', Qt::SkipEmptyParts);
  }
};

TEST_F(HelperWindowsGui, OnlyAvailableHelperWindowsAreMadeEachWithAnAboutMenuEntry) {
  OpenWithHelperWindows();
  TRemoteControlConsoleForm& console = Console();
  EXPECT_FALSE(console.isVisible());
  // A window of its own, not kept above the station's window.
  EXPECT_EQ(console.parentWidget(), nullptr);
  QAction* entry = nullptr;
  for (QAction* action : fForm->ToolbarMenu("tbAbout")->actions())
    if (action->text() == "Remote Control Console") entry = action;
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  EXPECT_TRUE(console.isVisible());
  // Closing only hides the console; the form keeps the object, so the reference stays usable and
  // the menu entry can show it again.
  console.close();
  EXPECT_FALSE(console.isVisible());
  EXPECT_EQ(fForm->HelperWindows().size(), 1u);
}

// A typed command shows in the console's own log, as the remote controller announces it; after 60
// commands the log holds the last 50.
TEST_F(HelperWindowsGui, TheConsoleLogsEveryCommandAndKeepsTheLastFifty) {
  OpenWithHelperWindows();
  TRemoteControlConsoleForm& console = Console();
  console.show();
  EXPECT_GT(console.cbCommand->count(), 0);
  console.cbCommand->setCurrentText("TYPED 1");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // The key goes to the combo box's line edit, which is where a user's typing arrives.
  QApplication::sendEvent(console.cbCommand->lineEdit(), &enter);
  WaitFor([&] { return !LogLinesOf(console).isEmpty(); });
  ASSERT_EQ(LogLinesOf(console).size(), 1) << LogLinesOf(console).join('|').toStdString();
  EXPECT_TRUE(LogLinesOf(console)[0].endsWith(": TYPED 1")) << LogLinesOf(console)[0].toStdString();
  EXPECT_EQ(console.cbCommand->currentText(), "TYPED 1");
  // These go straight to the controller, so the console has to log commands that were not typed
  // into it too. With the typed one they make 60.
  for (int i = 2; i <= 60; ++i) fPlayout->GetRemoteController()->ExecuteCommand(QString("TYPED %1").arg(i));
  // Index 49 is the fiftieth line; value gives an empty string while there are fewer, so waiting
  // on it is harmless.
  WaitFor([&] { return LogLinesOf(console).value(49).endsWith(": TYPED 60"); });
  const QStringList lines = LogLinesOf(console);
  ASSERT_EQ(lines.size(), TRemoteControlConsoleForm::kMaxLines);
  // Of 60 commands the oldest 10 are dropped, which leaves 11 to 60.
  EXPECT_TRUE(lines.first().endsWith(": TYPED 11")) << lines.first().toStdString();
  EXPECT_TRUE(lines.last().endsWith(": TYPED 60")) << lines.last().toStdString();
}

TEST_F(HelperWindowsGui, TheConsoleReopensWhereItWas) {
  OpenWithHelperWindows();
  Console().show();
  Console().setGeometry(123, 145, 400, 300);
  // Read back and not taken from the numbers above, because the platform may adjust a requested
  // geometry.
  const QRect placed = Console().geometry();
  // Destroys the first console with the form. The playout lives on, so a new console made for it
  // can only know the place from what was stored there.
  fForm.reset();
  TRemoteControlConsoleForm again(nullptr, Ref<IInstanceData>(fPlayout));
  again.show();
  EXPECT_EQ(again.geometry(), placed);
}
