/*
 * Drives the file format dialog through its own widgets and checks what it shows and what it
 * stores. Each test prepares one shared settings object, opens a dialog on it by way of the
 * adapter lookup, and reads the same object again after OK is clicked. Values meant to appear in
 * the dialog are therefore set before it is opened.
 */
#include "ModalAnswer.h"

#include "modules/Audio/GUI/TBassAudioGUIModule.h"
#include "modules/Audio/GUI/TBassFileEncoderSettingsConfigForm.h"
#include "modules/Audio/TBassFileEncoderSettings.h"
#include "modules/Core/TCoreModule.h"

#include "GUI/Config/ConfigFormTools.h"
#include "GUI/Config/TConfigFormAdapter.h"

#include "Classes/Instance/TInstanceTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

// The file format dialog as the factory hands it out for file encoder settings.
class FileFormatDialogGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    // Open() looks the adapter up through this instance, so both modules are handed over before
    // any dialog is requested.
    CreateInstance({&TCoreModule::ClassInfo(), &TBassAudioGUIModule::ClassInfo()})->Initialize();
    fSettings = MakeRef<TBassFileEncoderSettings>(fInstance);
  }
  // The caller owns the dialog. The result is empty if no adapter is found or the dialog has
  // another class; an adapter of another class throws std::bad_cast, because that cast is to a
  // reference.
  std::unique_ptr<TBassFileEncoderSettingsConfigForm> Open() {
    const Ref<IConfigFormAdapter> adapter = FindConfigFormAdapter(fInstance, fSettings);
    if (!adapter) return {};
    const TConfigFormClass& dialogClass = dynamic_cast<TConfigFormAdapter&>(*adapter).DialogClass();
    return std::unique_ptr<TBassFileEncoderSettingsConfigForm>(dynamic_cast<TBassFileEncoderSettingsConfigForm*>(
        dialogClass.CreateDialog(nullptr, nullptr, fSettings, fInstance)));
  }

  Ref<TBassFileEncoderSettings> fSettings;
};

TEST_F(FileFormatDialogGui, EachFormatEnablesItsOwnControlsAndSavesByIndex) {
  struct TCase {
    // Also serves as the index into the format combo box, so the list must keep the order of the
    // enum values.
    TEncoderFileFormat Format;
    const char* Caption;
    bool Bitrate;
    bool Options;
  };
  const TCase cases[] = {
      {effMP3, "MP3 (requires lame)", true, true},
      {effMP2, "MP2 (requires twolame)", true, true},
      {effOgg, "Ogg Vorbis (requires oggenc)", true, true},
      {effOpus, "Opus (requires opusenc)", true, true},
      {effFLAC, "FLAC (requires flac)", false, false},
      {effWAV16, "WAV (linear PCM, 16-bit)", false, false},
      {effWAV32, "WAV (linear PCM, 32-bit)", false, false},
      {effCustom, "Custom", false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    // Opened on settings of the format.
    fSettings->SetAudioFormat(c.Format);
    // OK refuses the custom format without an extension, so the effCustom row needs one to be
    // accepted.
    fSettings->SetFileExtension(QStringLiteral("raw"));
    auto opened = Open();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->cbAudioFormat->currentIndex(), int(c.Format));
    EXPECT_EQ(opened->cbAudioFormat->currentText(), c.Caption);
    EXPECT_EQ(opened->cbBitrate->isEnabled(), c.Bitrate);
    EXPECT_EQ(opened->edEncoderOptions->isEnabled(), c.Options);
    opened.reset();

    // Chosen in a dialog opened on another format, and saved by OK.
    fSettings->SetAudioFormat(c.Format == effMP3 ? effWAV16 : effMP3);
    // The starting format always differs from the chosen one, so setting the index is a real
    // change. MP3 starts from WAV16 and must enable both controls; FLAC starts from MP3 and must
    // disable both.
    const auto form = Open();
    form->cbAudioFormat->setCurrentIndex(int(c.Format));
    EXPECT_EQ(form->cbBitrate->isEnabled(), c.Bitrate);
    EXPECT_EQ(form->edEncoderOptions->isEnabled(), c.Options);
    form->btnOk->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(fSettings->GetAudioFormat(), c.Format);
  }
}

TEST_F(FileFormatDialogGui, TheDialogShowsAndSavesEveryField) {
  fSettings->SetBitrate(192);
  fSettings->SetMode(esmMono);
  fSettings->SetEncoderOptions(QStringLiteral("-q 2"));
  const auto form = Open();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->windowTitle(), "Configure Output File Format");
  EXPECT_EQ(form->cbBitrate->currentText(), "192");
  EXPECT_EQ(form->cbMode->currentText(), "mono");
  EXPECT_EQ(form->edEncoderOptions->text(), "-q 2");
  // If the combo box is not editable, setCurrentText only selects an existing entry: without a
  // "96" in the list, 192 would stay and the check below would fail.
  form->cbBitrate->setCurrentText(QStringLiteral("96"));
  // The mode is chosen by its enum value too, which ties the order of this list to the enum.
  form->cbMode->setCurrentIndex(esmDualMono);
  form->edFileExtension->setText(QStringLiteral("mpa"));
  form->btnOk->click();
  EXPECT_EQ(fSettings->GetBitrate(), 96);
  EXPECT_EQ(fSettings->GetMode(), esmDualMono);
  EXPECT_EQ(fSettings->GetExtension(), "mpa");
}

// Without an extension a custom command's files would be named "name.": OK says so and keeps the
// dialog open; Cancel leaves the settings as they were.
TEST_F(FileFormatDialogGui, TheCustomFormatIsRefusedWithoutAFileExtension) {
  const auto form = Open();
  ASSERT_TRUE(form);
  // The later isVisible() check needs a dialog that was shown; one that was never shown reports
  // false even if OK left it open.
  form->show();
  form->cbAudioFormat->setCurrentIndex(effCustom);
  form->edEncoderOptions->setText(QStringLiteral("sox -t raw - \"$FILENAME\""));
  // Two spaces rather than an empty text: a blank extension has to count as missing.
  form->edFileExtension->setText(QStringLiteral("  "));
  QString message;
  // Set up before the click, since the modal message runs inside click(), which returns only once
  // the box is answered.
  AnswerNextModal([&message](QWidget* iBox) {
    message = DialogText(iBox);
    ClickButton(iBox, QStringLiteral("OK"));
  });
  form->btnOk->click();
  EXPECT_TRUE(message.contains("A file extension is required for the custom format.")) << qPrintable(message);
  EXPECT_TRUE(form->isVisible());
  // This test never sets a format itself, so effMP3 is the value the new settings began with, and
  // the refused OK has not overwritten it.
  EXPECT_EQ(fSettings->GetAudioFormat(), effMP3);

  // The same dialog goes on with its format and command still entered; only the extension changes,
  // so that alone turns the refusal into acceptance.
  form->edFileExtension->setText(QStringLiteral("au"));
  form->btnOk->click();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(fSettings->GetAudioFormat(), effCustom);
  EXPECT_EQ(fSettings->GetExtension(), "au");
}
