/*
 * Checks the windows that show a text or a time: the size they ask for, how they read and save
 * their keys, what they show when the text can't be made, and how the dialog edits them. Windows
 * are mostly made from "key=value" lines through the fixture; the failing window is built
 * directly, as its class is not registered. Expected times come from the test clock or a fixed
 * value, so no result depends on when the test runs.
 */
#include "TScreenObjectTest.h"

#include "modules/CoreGUI/ScreenObjects/TBaseTimeToolWindowConfigForm.h"
#include "modules/CoreGUI/ScreenObjects/TBaseTimeToolWindowForm.h"
#include "modules/CoreGUI/ScreenObjects/TClockToolWindowForms.h"
#include "modules/CoreGUI/ScreenObjects/TTextPanel.h"

#include "GUI/Config/TConfigFormClass.h"

#include "Classes/Base/Exception.h"
#include "Classes/Formats/IConfigValues.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

#include <memory>

// A time window whose text fails while told to.
class TFailingTimeWindow : public TBaseTimeToolWindowForm {
public:
  // One static description, which the constructor also hands to the base class.
  static const TFormClass& FormClassInfo() {
    static const auto info = TFormClass::Declare<TFailingTimeWindow, TBaseTimeToolWindowForm>(
        "TFailingTimeWindow", {ClassIDAttribute("FailingTime")});
    return info;
  }
  // The text format wraps the formatted time: 7:45 becomes "07:45" by "hh:nn" and then "[07:45]"
  // by "[%s]".
  TFailingTimeWindow(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
      : TBaseTimeToolWindowForm(FormClassInfo(), iOwner, iInstance, "[%s]", "hh:nn") {}
  QString GetTimeText() override {
    if (fFailing) throw Exception("Clock unplugged");
    return TBaseTimeToolWindowForm::GetTimeText();
  }
  TDateTime GetTimeValue() override { return EncodeTime(7, 45, 0); }
  // Starts out failing, so the first UpdateTime already meets the exception.
  bool fFailing = true;
};

class TextWindowsGui : public TScreenObjectTest {};

TEST_F(TextWindowsGui, TheTextWindowAsksForItsFontHeightAndBorder) {
  auto* window = Create<TBaseTextToolWindowForm>("Time", {"BorderWidth=3", "FontSize=18"});
  ASSERT_TRUE(window);
  // 18 points at 96 dots per inch are 18 * 96 / 72 = 24 pixels. The border counts above and below,
  // so the height is 24 + 2 * 3 = 30.
  EXPECT_EQ(window->TextPanel()->FontPixelHeight(), 24);
  EXPECT_EQ(window->GetPreferredHeight(), 30);
  // The default font is 32 pixels high.
  EXPECT_EQ(Create<TBaseTextToolWindowForm>("HourCountdown")->GetPreferredHeight(), 32);
}

TEST_F(TextWindowsGui, PanelKeysReadWithTheCurrentValuesAsDefaults) {
  struct TCase {
    QStringList Values;
    Qt::Alignment Alignment;
    QString Font;
  };
  const TCase cases[] = {
      {{"Alignment=Left", "FontName=Arial"}, Qt::AlignLeft, "Arial"},
      {{"Alignment=Right"}, Qt::AlignRight, "Tahoma"},
      // Unknown alignments leave the centred default.
      {{"Alignment=Justify"}, Qt::AlignHCenter, "Tahoma"},
      {{"Alignment=right"}, Qt::AlignHCenter, "Tahoma"},
  };
  for (const TCase& example : cases) {
    SCOPED_TRACE(example.Values.join(';').toStdString());
    auto* window = Create<TBaseTextToolWindowForm>("Time", example.Values);
    // The mask drops the vertical flags, which would otherwise make the comparison fail.
    EXPECT_EQ(window->TextPanel()->alignment() & Qt::AlignHorizontal_Mask, example.Alignment);
    EXPECT_EQ(window->TextPanel()->TextFont().Name, example.Font);
  }
  auto* window = Create<TBaseTextToolWindowForm>("Time", {"BackgroundColor=#102030", "FontColor=#FF0000",
                                                          "TimeFormat=hh:nn", "TextFormat=<%s>"});
  // Alignment was not among the given lines, yet it is saved as "Center": the window writes its
  // current values, not just the keys it read.
  const Ref<IConfigValues> saved = window->GetConfig();
  EXPECT_EQ(saved->ReadString("BackgroundColor"), "#102030");
  // clNone is what a missing key would return, so a lost colour can't pass as red.
  EXPECT_EQ(saved->ReadColor("FontColor", clNone), clRed);
  EXPECT_EQ(saved->ReadString("Alignment"), "Center");
  EXPECT_EQ(saved->ReadString("TimeFormat"), "hh:nn");
  EXPECT_EQ(saved->ReadString("TextFormat"), "<%s>");
}

TEST_F(TextWindowsGui, ARaisingTimeTextShowsItsMessageUntilItSucceeds) {
  TFailingTimeWindow window(nullptr, fInstance);
  window.UpdateTime();
  EXPECT_EQ(window.Text(), "Clock unplugged");
  // The second failing update must leave the message standing, neither clearing nor changing it.
  window.UpdateTime();
  EXPECT_EQ(window.Text(), "Clock unplugged");
  window.fFailing = false;
  window.UpdateTime();
  EXPECT_EQ(window.Text(), "[07:45]");
}

TEST_F(TextWindowsGui, AFreshClockShowsAndNamesTheLocalesLongTimeFormat) {
  // A default-constructed QLocale takes the current default, so it must be made before setDefault.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  SetTime(9, 5, 7);
  auto* window = Create<TTimeToolWindowForm>("Time");
  window->UpdateTime();
  const QString caption = window->GetCaption();
  const QString text = window->Text();
  // The default locale holds for the whole process. Caption and text are copied first and the
  // locale is put back before the checks.
  QLocale::setDefault(previous);
  EXPECT_EQ(caption, "Date or time (hh:nn:ss)");
  EXPECT_EQ(text, "09:05:07");
}

TEST_F(TextWindowsGui, TheTimeDialogPreviewsAndSavesBothFormats) {
  SetTime(12, 34, 56);
  auto* window = Create<TTimeToolWindowForm>("Time", {"TimeFormat=hh:nn", "TextFormat=at %s"});
  EXPECT_EQ(window->GetCaption(), "Date or time (hh:nn)");
  // fWindows.back() is the window just created, passed as the interface reference the dialog
  // edits.
  const std::unique_ptr<TBaseConfigForm> dialog(
      TBaseTimeToolWindowConfigForm::FormClassInfo().CreateDialog(nullptr, nullptr, fWindows.back(), fInstance));
  auto& timeDialog = static_cast<TBaseTimeToolWindowConfigForm&>(*dialog);
  EXPECT_EQ(timeDialog.cbTimeFormat->currentText(), "hh:nn");
  EXPECT_EQ(timeDialog.pnlPreview->text(), "at 12:34");
  // At 12:34:56 "nn:ss" gives "34:56", and "%s!" makes it "34:56!". The preview follows both edits
  // before OK is pressed.
  timeDialog.cbTimeFormat->setCurrentText("nn:ss");
  timeDialog.edTextFormat->setText("%s!");
  EXPECT_EQ(timeDialog.pnlPreview->text(), "34:56!");
  // OK carries the two formats over to the window, which is read directly afterwards.
  dialog->btnOkClick();
  EXPECT_EQ(window->TimeFormat(), "nn:ss");
  EXPECT_EQ(window->TextFormat(), "%s!");
}
