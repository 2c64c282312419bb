/*
 * Tests the dialogs that edit sound plug-ins and the page that edits a chain of them. A dialog is
 * found through the plug-in, as the program does it, and its controls change the plug-in at once;
 * OK keeps the changes and Cancel puts back the values read at opening. Where sound matters,
 * RunInChain places the plug-in on a tone, and ReadPeaks has to pull data through the channel
 * before meters have levels to show. The page tests add a host dialog that owns the page and goes
 * before the instance.
 */
#include "ModalAnswer.h"
#include "TDSPPluginTest.h"

#include "modules/Audio/GUI/TBaseParameterizedDSPPluginConfigForm.h"
#include "modules/Audio/GUI/TBassAudioGUIModule.h"
#include "modules/Audio/GUI/TBassDSPPluginsConfigPageForm.h"
#include "modules/Audio/GUI/TCustomDownmixDSPPluginConfigForm.h"
#include "modules/Audio/GUI/TDSPParameterPanel.h"
#include "modules/Audio/GUI/TPeakmeter.h"
#include "modules/Audio/GUI/TReturnKeyEdit.h"
#include "modules/Audio/TAmplificationDSPPlugin.h"
#include "modules/Audio/TBassStreamDSPPluginList.h"
#include "modules/Audio/TCompressorDSPPlugin.h"
#include "modules/Audio/TCustomDownmixDSPPlugin.h"
#include "modules/Audio/TDynamicAmplificationDSPPlugin.h"
#include "modules/Audio/TEchoDelayDSPPlugin.h"
#include "modules/Audio/TLeftChannelOnlyDSPPlugin.h"
#include "modules/Core/TCoreModule.h"
#include "Playlist/IAudioSource.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/IConfigForm.h"
#include "GUI/Config/TConfigFormAdapter.h"
#include "GUI/Config/TConfigFormClass.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Return pressed in the widget; what it leaves unaccepted goes on to its parents, as typed keys do.
void PressReturn(QWidget& ioWidget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  // sendEvent delivers at once and leaves the event with the caller, so an event on the stack will
  // do and the value has been handled when the function returns.
  QApplication::sendEvent(&ioWidget, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(&ioWidget, &release);
}

using TValue = TDSPParameterValue;

// The custom downmix, counting the routings it is sent.
class TCountingDownmix : public TCustomDownmixDSPPlugin {
public:
  using TCustomDownmixDSPPlugin::TCustomDownmixDSPPlugin;
  // The call still goes to the base class, so the plug-in takes the routing and a test can compare
  // both the count and the matrix.
  void SetMatrix(const TDownmixMatrix& iValue) override {
    ++Sent;
    TCustomDownmixDSPPlugin::SetMatrix(iValue);
  }
  int Sent = 0;
};

// Plain numbers can be compared as whole vectors and are readable in a failure message.
std::vector<double> Numbers(const TDSPParameterValues& iValues) {
  std::vector<double> result;
  for (const TValue& value : iValues) result.push_back(value.ToDouble());
  return result;
}

}  // namespace

// The DSP dialogs on an engine instance whose plug-ins run on decoding channels of a stereo tone
// (left at half scale, right at a quarter); the dialogs are the ones the module registers.
class DSPConfigFormsGui : public TDSPPluginTest {
protected:
  // The dialogs are registered by the GUI module, so the instance has to load it for Dialog to
  // find them.
  std::vector<const TInstanceObjectClass*> InstanceModules() override {
    return {&TCoreModule::ClassInfo(), &TBassAudioGUIModule::ClassInfo()};
  }
  Ref<IInstanceData> Instance() { return Ref<IInstanceData>(fInstance); }
  // The dialog the factory chooses for the plug-in, as T; null when it chooses none or another.
  template <class T>
  std::unique_ptr<T> Dialog(const Ref<IInterface>& iPlugin) {
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(Instance(), iPlugin);
    if (!adapter) return {};
    // The adapter names the class of the dialog, so the test does not choose it and would notice a
    // plug-in tied to the wrong one.
    const TConfigFormClass& dialogClass = dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass();
    // The dialog gets no parent, so the returned pointer alone owns it.
    return std::unique_ptr<T>(dynamic_cast<T*>(dialogClass.CreateDialog(nullptr, nullptr, iPlugin, Instance())));
  }
  // The plug-in in a chain on a channel of the tone, running.
  Ref<TBassStreamDSPPluginList> RunInChain(const Ref<IBassStreamDSPPlugin>& iPlugin) {
    // The plug-in is in the list before the list is attached, so it takes part from the first data
    // read. The caller keeps the list and reads the tone through its AttachedChannel.
    const auto list = MakeRef<TBassStreamDSPPluginList>(Instance());
    list->Add(iPlugin);
    list->Attach(OpenTone());
    return list;
  }
  // Types the text into the row's edit box and presses Return there.
  static void Type(TBaseParameterizedDSPPluginConfigForm& ioForm, int iRow, const QString& iText) {
    TReturnKeyEdit* edit = ioForm.pnlParameters->Rows()[std::size_t(iRow)].EditBox;
    edit->setFocus();
    edit->setText(iText);
    // Return is sent as a real key event: if the edit box did not accept it, it would go on to the
    // dialog, where it can press the default button and close it.
    PressReturn(*edit);
  }
};

TEST_F(DSPConfigFormsGui, EachPluginGetsTheDialogOfItsKind) {
  const Ref<IInstanceData> instance = Instance();
  // Dialog gives null for a dialog of another class, so each line checks the kind and not just
  // that there is one.
  EXPECT_TRUE(Dialog<TBaseParameterizedDSPPluginConfigForm>(MakeRef<TAmplificationDSPPlugin>(instance)));
  EXPECT_TRUE(Dialog<TBaseParameterizedDSPPluginConfigForm>(MakeRef<TCompressorDSPPlugin>(instance)));
  EXPECT_TRUE(Dialog<TCustomDownmixDSPPluginConfigForm>(MakeRef<TCustomDownmixDSPPlugin>(instance)));
  // The fixed downmixes have nothing to set.
  EXPECT_FALSE(FindConfigFormAdapter(instance, MakeRef<TLeftChannelOnlyDSPPlugin>(instance)));
}

// With TREVALON_SCREENSHOT_DIR set, the dialog's picture goes there (scripts/screenshot-dsp).
TEST_F(DSPConfigFormsGui, TheCompressorDialogHasARowPerParameter) {
  const auto plugin = MakeRef<TCompressorDSPPlugin>(Instance());
  const auto chain = RunInChain(plugin);
  const auto form = Dialog<TBaseParameterizedDSPPluginConfigForm>(plugin);
  ASSERT_TRUE(form);
  QStringList rows;
  // The " dB" is added here wherever a row has a unit label, so the expected list also says that
  // the threshold row alone has one.
  for (const TParameterControlSet& row : form->pnlParameters->Rows())
    rows.append(row.NameLabel->text() + (row.UnitLabel ? QStringLiteral(" dB") : QString()));
  EXPECT_EQ(rows, QStringList({"Threshold: dB", "Attack:", "Release:"}));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Sound Processing Configuration - Compressor"));
  form->show();
  // Data has to run through the chain first, or the meters polled next would have no levels of
  // this tone.
  ReadPeaks(chain->AttachedChannel());
  form->fPeakmeterIn->Poll();
  form->fPeakmeterOut->Poll();
  // Without the variable, or with an empty one, no picture is taken and the test ends with the
  // checks above.
  if (const QByteArray folder = qgetenv("TREVALON_SCREENSHOT_DIR"); !folder.isEmpty()) {
    EXPECT_TRUE(form->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/dsp-compressor.png")));
  }
}

TEST_F(DSPConfigFormsGui, EditsReachThePluginClampedAndShownWithThreeDecimals) {
  enum TEdit { eSlider, eText };
  // Position is used by slider cases and Text by text cases. Value is what the plug-in must hold
  // afterwards; the last two fields are what the row must show, which can differ from what was
  // entered.
  struct TCase {
    const char* Name;
    // A function and not a plug-in, so that each case makes a fresh one and starts from its
    // defaults.
    std::function<Ref<IParameterizedDSPPlugin>(const Ref<IInstanceData>&)> Plugin;
    int Row;
    TEdit Edit;
    int Position;
    QString Text;
    double Value;
    int ShownPosition;
    QString ShownText;
  };
  const auto amplification = [](const Ref<IInstanceData>& i) { return MakeRef<TAmplificationDSPPlugin>(i); };
  const auto compressor = [](const Ref<IInstanceData>& i) { return MakeRef<TCompressorDSPPlugin>(i); };
  const auto dynamic = [](const Ref<IInstanceData>& i) { return MakeRef<TDynamicAmplificationDSPPlugin>(i); };
  // Sliders run from 0 to 1000 over their range: a rate of 0.5 stands at 500 and 0.01 at 10. A
  // typed value may lie beyond the slider's end, so 60 dB reaches the plug-in while the slider
  // stops at 1000. Typing -500 is clamped to -200, the slider's 0.
  const TCase cases[] = {
      // The dB sliders end at +12 dB, below the volume's maximum of 60.
      {"volume slider at its end", amplification, 0, eSlider, 1000, {}, 12, 1000, "12.000"},
      {"volume typed at its maximum", amplification, 0, eText, 0, "60", 60, 1000, "60.000"},
      {"volume typed beyond its range", amplification, 0, eText, 0, "-500", -200, 0, "-200.000"},
      {"attack slider halfway", compressor, 1, eSlider, 500, {}, 500, 500, "500.000"},
      {"rate with a comma", dynamic, 2, eText, 0, "0,5", 0.5, 500, "0.500"},
      {"rate with a point", dynamic, 2, eText, 0, "0.5", 0.5, 500, "0.500"},
      // Letters keep the value (the default 0.01) and put its text back.
      {"rate as letters", dynamic, 2, eText, 0, "abc", 0.01, 10, "0.010"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Ref<IParameterizedDSPPlugin> plugin = c.Plugin(Instance());
    const auto form = Dialog<TBaseParameterizedDSPPluginConfigForm>(plugin);
    ASSERT_TRUE(form);
    form->show();
    const TParameterControlSet& row = form->pnlParameters->Rows()[std::size_t(c.Row)];
    if (c.Edit == eSlider)
      row.TrackBar->setValue(c.Position);
    else
      Type(*form, c.Row, c.Text);
    EXPECT_DOUBLE_EQ(plugin->GetParameter(c.Row).ToDouble(), c.Value);
    EXPECT_EQ(row.TrackBar->value(), c.ShownPosition);
    // The box is rewritten from the value the plug-in took, so "0,5" turns into "0.500" and "-500"
    // into "-200.000".
    EXPECT_EQ(row.EditBox->text(), c.ShownText);
    // Return applied the value and left the dialog open.
    EXPECT_TRUE(form->isVisible());
    // A dialog that has not been closed also reports Rejected; had Return pressed OK, this would
    // be Accepted.
    EXPECT_EQ(form->result(), QDialog::Rejected);
  }
}

TEST_F(DSPConfigFormsGui, OkKeepsTheEditsAndCancelPutsBackEveryValueReadAtOpening) {
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    const auto plugin = MakeRef<TCompressorDSPPlugin>(Instance());
    // These differ from the compressor's defaults of -15, 10 and 50, so a Cancel that loaded the
    // defaults would be noticed.
    plugin->SetAllParameters({TValue::Double(-10), TValue::Double(20), TValue::Double(100)});
    // Read before the dialog exists, as this is the state Cancel has to restore.
    const std::vector<double> opened = Numbers(plugin->GetAllParameters());
    const auto form = Dialog<TBaseParameterizedDSPPluginConfigForm>(plugin);
    ASSERT_TRUE(form);
    form->show();
    form->pnlParameters->Rows()[0].TrackBar->setValue(100);
    // The attack is moved twice, so that a Cancel undoing just the last step would leave 300 and
    // fail; it has to return to 20.
    form->pnlParameters->Rows()[1].TrackBar->setValue(300);
    form->pnlParameters->Rows()[1].TrackBar->setValue(700);
    const std::vector<double> edited = Numbers(plugin->GetAllParameters());
    EXPECT_NE(edited, opened);
    EXPECT_DOUBLE_EQ(edited[1], 700);
    EXPECT_DOUBLE_EQ(edited[2], 100);  // untouched
    (confirm ? form->btnOk : form->btnCancel)->click();
    // All three values are compared, so OK must leave the untouched release alone and Cancel must
    // restore both edited rows.
    EXPECT_EQ(Numbers(plugin->GetAllParameters()), confirm ? edited : opened);
  }
}

TEST_F(DSPConfigFormsGui, LoadDefaultsAsksFirst) {
  for (const char* answer : {"No", "Yes"}) {
    SCOPED_TRACE(answer);
    const auto plugin = MakeRef<TCompressorDSPPlugin>(Instance());
    plugin->SetAllParameters({TValue::Double(-10), TValue::Double(20), TValue::Double(100)});
    const std::vector<double> before = Numbers(plugin->GetAllParameters());
    const auto form = Dialog<TBaseParameterizedDSPPluginConfigForm>(plugin);
    ASSERT_TRUE(form);
    QString question;
    // Set before the click, which opens a modal question and returns once it is answered. The
    // handler therefore runs while the variables it captures by reference still exist.
    AnswerNextModal([&](QWidget* iDialog) {
      question = DialogText(iDialog);
      ClickButton(iDialog, QString::fromLatin1(answer));
    });
    form->btnDefaultValues->click();
    EXPECT_TRUE(question.contains(QStringLiteral("Load default values?")));
    const bool yes = QString::fromLatin1(answer) == QStringLiteral("Yes");
    // The compressor's defaults in row order: threshold, attack, release.
    const std::vector<double> defaults{-15, 10, 50};
    EXPECT_EQ(Numbers(plugin->GetAllParameters()), yes ? defaults : before);
    // The row must follow the plug-in: the attack shows 10.000 after Yes and still 20.000 after
    // No.
    EXPECT_EQ(form->pnlParameters->Rows()[1].EditBox->text(), yes ? QStringLiteral("10.000") : QStringLiteral("20.000"));
  }
}

TEST_F(DSPConfigFormsGui, ASwitchIsACheckBoxSentAtOnce) {
  const auto plugin = MakeRef<TEchoDelayDSPPlugin>(Instance());
  const auto form = Dialog<TBaseParameterizedDSPPluginConfigForm>(plugin);
  ASSERT_TRUE(form);
  const TParameterControlSet& stereo = form->pnlParameters->Rows()[4];
  ASSERT_TRUE(stereo.CheckBox);
  // Pointers to controls a row does not have are null, so code that walks the rows has to test
  // them before use.
  EXPECT_FALSE(stereo.TrackBar || stereo.EditBox || stereo.UnitLabel);
  EXPECT_EQ(stereo.NameLabel->text(), QStringLiteral("Stereo link:"));
  stereo.CheckBox->click();
  // The plug-in has the new value before any button is pressed, and Cancel below has to take it
  // back.
  EXPECT_TRUE(plugin->GetParameter(4).ToBool());
  form->btnCancel->click();
  EXPECT_FALSE(plugin->GetParameter(4).ToBool());
}

TEST_F(DSPConfigFormsGui, UncheckingEnableBypassesAtOnceAndCancelRestoresIt) {
  const auto plugin = MakeRef<TAmplificationDSPPlugin>(Instance());
  // A gain of -6.0206 dB is a factor of 0.5, so the left channel's peak of 0.5 comes out as 0.25.
  plugin->SetParameter(0, TValue::Double(-6.0206));
  const auto list = RunInChain(plugin);
  const TAudioHandle channel = list->AttachedChannel();
  const auto form = Dialog<TBaseParameterizedDSPPluginConfigForm>(plugin);
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->fPeakmeterIn->LevelInfo());
  ASSERT_TRUE(form->fPeakmeterOut->LevelInfo());
  // This read also feeds the dialog's two probes, so it has to come before their levels are
  // fetched.
  EXPECT_NEAR(ReadPeaks(channel)[0], 0.25f, 0.01f);
  TLevelArray in, out;
  form->fPeakmeterIn->LevelInfo()->GetLevels(in);
  form->fPeakmeterOut->LevelInfo()->GetLevels(out);
  // The first meter measures in front of the plug-in and still sees 0.5; the second measures
  // behind it and sees 0.25.
  EXPECT_NEAR(in[0], 0.5f, 0.01f);
  EXPECT_NEAR(out[0], 0.25f, 0.01f);

  form->cbEnabled->click();
  EXPECT_FALSE(plugin->GetEnabled());
  // Bypassed, the tone passes at its own level although the dialog is still open.
  EXPECT_NEAR(ReadPeaks(channel)[0], 0.5f, 0.01f);
  form->btnCancel->click();
  // Cancel restores the enabled state along with the parameters, and the next read is at half
  // level again.
  EXPECT_TRUE(plugin->GetEnabled());
  EXPECT_NEAR(ReadPeaks(channel)[0], 0.25f, 0.01f);
}

TEST_F(DSPConfigFormsGui, ANotAttachedPluginIsEditedWithoutMeters) {
  const auto plugin = MakeRef<TAmplificationDSPPlugin>(Instance());
  const auto form = Dialog<TBaseParameterizedDSPPluginConfigForm>(plugin);
  ASSERT_TRUE(form);
  // Without a channel there is nothing to probe, so the meters stay without a level source while
  // the rest of the dialog works.
  EXPECT_FALSE(form->fPeakmeterIn->LevelInfo());
  EXPECT_FALSE(form->fPeakmeterOut->LevelInfo());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Sound Processing Configuration - ") +
                                     plugin->GetObjectClassDescription());
  form->pnlParameters->Rows()[0].TrackBar->setValue(1000);
  form->btnOk->click();
  // The end of the slider is +12 dB, kept by OK just as for a running plug-in.
  EXPECT_DOUBLE_EQ(plugin->GetParameter(0).ToDouble(), 12);
}

TEST_F(DSPConfigFormsGui, DownmixCellsToggleAndSendTheRouting) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<int, int>> Clicks;  // row, column
    int Sent;
    bool Routed;  // output 3 from input 5 afterwards
  };
  // Column 0 shows the row number, so a click there sends nothing and inputs start at column 1.
  // Row 2, column 5 is therefore output 3 from input 5, or [2][4] in the matrix. That routing is
  // off at first: one click sets it, and a second one clears it with another sending.
  const TCase cases[] = {
      {"row numbers", {{2, 0}}, 0, false},
      {"a cell once", {{2, 5}}, 1, true},
      {"a cell twice", {{2, 5}, {2, 5}}, 2, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto plugin = MakeRef<TCountingDownmix>(Instance());
    const TDownmixMatrix opened = plugin->GetMatrix();
    const auto form = Dialog<TCustomDownmixDSPPluginConfigForm>(plugin);
    ASSERT_TRUE(form);
    // The handler is called directly here; the test of the grid below goes through real mouse
    // events.
    for (const auto& [row, column] : c.Clicks) form->vstMatrixColumnClick(row, column);
    // Counted before Cancel, which puts the opened routing back.
    EXPECT_EQ(plugin->Sent, c.Sent);
    EXPECT_EQ(plugin->GetMatrix()[2][4], c.Routed);
    EXPECT_EQ(form->vstMatrix->item(2, 5)->data(Qt::UserRole).toBool(), c.Routed);
    // The clicked cell is set back in a copy, so that the rest can be compared with the opening
    // state in one step.
    TDownmixMatrix others = plugin->GetMatrix();
    others[2][4] = opened[2][4];
    EXPECT_EQ(others, opened);  // nothing else moved
    form->btnCancel->click();
    EXPECT_EQ(plugin->GetMatrix(), opened);
  }
}

TEST_F(DSPConfigFormsGui, DownmixGridShowsTheRoutingAndAClickOnACell) {
  const auto plugin = MakeRef<TCountingDownmix>(Instance());
  const auto form = Dialog<TCustomDownmixDSPPluginConfigForm>(plugin);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->vstMatrix->rowCount(), kDownmixChannels);
  // One column more than there are inputs, for the row numbers; so header 30 is input 30, while
  // row 29 is output 30.
  EXPECT_EQ(form->vstMatrix->columnCount(), kDownmixChannels + 1);
  EXPECT_EQ(form->vstMatrix->item(29, 0)->text(), QStringLiteral("30"));
  EXPECT_EQ(form->vstMatrix->horizontalHeaderItem(30)->text(), QStringLiteral("30"));
  // Until configured every channel goes to itself: the diagonal is ticked.
  EXPECT_TRUE(form->vstMatrix->item(6, 7)->data(Qt::UserRole).toBool());
  // Row 6, column 8 is output 7 from input 8, just beside the diagonal.
  EXPECT_FALSE(form->vstMatrix->item(6, 8)->data(Qt::UserRole).toBool());
  // Shown first, so that the grid is laid out and the cell has a real rectangle to click on.
  form->show();
  // Table views take mouse events on their viewport, and visualItemRect gives its result in the
  // viewport's coordinates.
  QWidget* viewport = form->vstMatrix->viewport();
  const QRect cell = form->vstMatrix->visualItemRect(form->vstMatrix->item(1, 3));
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // For the release, the list of buttons still held is empty, as it is with a real mouse.
    QMouseEvent click(type, cell.center(), viewport->mapToGlobal(cell.center()), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &click);
  }
  // Press and release together count as one click; toggling on both would send twice and clear the
  // cell again.
  EXPECT_EQ(plugin->Sent, 1);
  // Row 1, column 3 is output 2 from input 3, so [1][2] in the matrix.
  EXPECT_TRUE(plugin->GetMatrix()[1][2]);
  form->btnOk->click();
  EXPECT_TRUE(plugin->GetMatrix()[1][2]);
}

// The plug-in list page as its hosts place it: on a panel of a dialog, handed a chain.
class DSPPluginsPageGui : public DSPConfigFormsGui {
protected:
  void SetUp() override {
    // The base class comes first, since the page is created on the instance it sets up.
    DSPConfigFormsGui::SetUp();
    fHost = std::make_unique<QDialog>();
    fPage = TBassDSPPluginsConfigPageForm::Create(fHost.get(), Instance());
    (new QVBoxLayout(fHost.get()))->addWidget(fPage);
  }
  void TearDown() override {
    // The host deletes the page with it, and both have to go before the instance does.
    fHost.reset();
    DSPConfigFormsGui::TearDown();
  }
  // The levels the meter's probe read last; none without a probe.
  static std::optional<TLevelArray> Levels(const TPeakmeter& iMeter) {
    // A meter without a probe is told apart from one that reads silence, which would give levels
    // of zero.
    if (!iMeter.LevelInfo()) return std::nullopt;
    TLevelArray levels;
    iMeter.LevelInfo()->GetLevels(levels);
    return levels;
  }

  std::unique_ptr<QDialog> fHost;
  // Not owned: the page is a child of fHost and is deleted with it.
  TBassDSPPluginsConfigPageForm* fPage = nullptr;
};

TEST_F(DSPPluginsPageGui, MetersFollowTheChainInFrontOfAndBehindIt) {
  const auto gain = MakeRef<TAmplificationDSPPlugin>(Instance());
  gain->SetParameter(0, TValue::Double(-6.0206));
  const auto chain = RunInChain(gain);
  fPage->SetList(chain);
  fHost->show();
  // Read after SetList, so that the probes placed by the page see this data.
  ReadPeaks(chain->AttachedChannel());
  const std::optional<TLevelArray> in = Levels(*fPage->fPeakmeterIn), out = Levels(*fPage->fPeakmeterOut);
  ASSERT_TRUE(in && out);
  // The gain halves both channels: left goes from 0.5 to 0.25, right from 0.25 to 0.125. Different
  // levels also show that the channels are not swapped.
  EXPECT_NEAR((*in)[0], 0.5f, 0.01f);
  EXPECT_NEAR((*in)[1], 0.25f, 0.01f);
  EXPECT_NEAR((*out)[0], 0.25f, 0.01f);
  EXPECT_NEAR((*out)[1], 0.125f, 0.01f);

  // A chain that is not attached (the mixdown's) has nothing to show; no chain clears the meters.
  fPage->SetList(MakeRef<TBassStreamDSPPluginList>(Instance()));
  EXPECT_FALSE(fPage->fPeakmeterIn->LevelInfo());
  EXPECT_FALSE(fPage->fPeakmeterOut->LevelInfo());
  // The attached chain is set again first, so that the meters have something to lose when the
  // chain is taken away.
  fPage->SetList(chain);
  EXPECT_TRUE(fPage->fPeakmeterIn->LevelInfo());
  fPage->SetList({});
  EXPECT_FALSE(fPage->fPeakmeterIn->LevelInfo());
  EXPECT_FALSE(fPage->fPeakmeterOut->LevelInfo());
}

TEST_F(DSPPluginsPageGui, ANewPluginRunsWhileItsDialogIsOpenAndCancelTakesItOut) {
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    // This plug-in leaves the level alone, so any change measured later comes from the new one.
    const auto chain = RunInChain(MakeRef<TAmplificationDSPPlugin>(Instance()));  // at 0 dB
    fPage->SetList(chain);
    const auto gain = MakeRef<TAmplificationDSPPlugin>(Instance());
    int countWhileOpen = 0;
    bool metered = false;
    float outWhileOpen = 0;
    AnswerNextModal([&](QWidget* iDialog) {
      // The new plug-in must already be in the chain while its dialog is open, which gives the
      // dialog its meters and lets the edit be heard.
      countWhileOpen = chain->GetCount();
      auto* form = dynamic_cast<TBaseParameterizedDSPPluginConfigForm*>(iDialog);
      ASSERT_TRUE(form);
      metered = form->fPeakmeterIn->LevelInfo() && form->fPeakmeterOut->LevelInfo();
      form->pnlParameters->Rows()[0].EditBox->setText(QStringLiteral("-6.0206"));
      // Applies the text of row 0 as leaving the box does, without Return.
      form->pnlParameters->EditExit(0);
      // Measured before the button is clicked, since Cancel takes the plug-in out again.
      outWhileOpen = ReadPeaks(chain->AttachedChannel())[0];
      ClickButton(iDialog, confirm ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    });
    // AddItem returns only after its dialog has been answered, so what the handler recorded can be
    // checked right after.
    fPage->AddItem(gain);
    EXPECT_EQ(countWhileOpen, 2);
    EXPECT_TRUE(metered);
    EXPECT_NEAR(outWhileOpen, 0.25f, 0.01f);
    // Cancel leaves just the first plug-in, and OK keeps both.
    EXPECT_EQ(chain->GetCount(), confirm ? 2 : 1);
    // A negative index means that the plug-in is not in the chain; the count alone would not show
    // which of the two was removed.
    EXPECT_EQ(chain->IndexOf(gain) >= 0, confirm);
  }
}
