/*
 * Tests the voice tracking configuration page against the running module and the stored settings.
 * Start writes the settings file and creates an instance from it, and Page then builds the form
 * for that instance. Saving has two stages, checked separately: Save applies the page to the
 * module, and SavePermanently writes to the configuration, which Stored reads back.
 */
#include "modules/Audio/TBassAudioModule.h"
#include "modules/Core/TCoreModule.h"
#include "modules/VoiceTracking/GUI/TVTConfigPageForm.h"
#include "modules/VoiceTracking/GUI/TVTGUIModule.h"

#include "GUI/Config/TGUIEnumSet.h"

#include "Playlist/IFileEncoder.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IVTModule.h"
#include "Classes/Instance/InstanceTools.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

class VTConfigPageGui : public TInstanceTest {
protected:
  Ref<IVTModule> Start(const QByteArray& iSettings) {
    QDir().mkpath(TempPath("config"));
    // The file has to be in place before the instance is initialized, since the module takes its
    // settings from it.
    WriteTempFile("config/VoiceTracking.ini", iSettings);
    CreateInstance({&TCoreModule::ClassInfo(), &TBassAudioModule::ClassInfo(), &TVTGUIModule::ClassInfo()})
        ->Initialize();
    return GetModule<IVTModule>(Ref<IInstanceData>(fInstance), true);
  }
  std::unique_ptr<TVTConfigPageForm> Page() {
    // The cast fits because the page is created by this form's own class info; the caller owns the
    // result.
    return std::unique_ptr<TVTConfigPageForm>(static_cast<TVTConfigPageForm*>(
        TVTConfigPageForm::FormClassInfo().CreatePage(nullptr, true, Ref<IInstanceData>(fInstance))));
  }
  QString Stored(const QString& iSection, const QString& iKey) {
    // The fallback tells a key that is missing from one stored with an empty value.
    return fInstance->GetConfig()->ReadString(kVTCategory, iSection, iKey, "(none)");
  }
};

// The folder is used below the root and written back in its stored form; a folder elsewhere stays as
// it is. Applying clears "AutoHide", which the page does not offer, but writing leaves the stored key.
TEST_F(VTConfigPageGui, ApplyingAndWritingKeepWhatThePageDoesNotShow) {
  struct TCase {
    const char* Folder;
    QString Used;
  };
  for (const TCase& c : {TCase{"$DATAFOLDER\\Voice", "Voice"}, TCase{"/srv/voice", "/srv/voice"}}) {
    SCOPED_TRACE(c.Folder);
    const Ref<IVTModule> module =
        Start(QByteArray("[Output]\nFolder=") + c.Folder + "\n[ProgressBar]\nAutoHide=on\nNearestRamp=on\n");
    // "$DATAFOLDER\Voice" must come out as the folder Voice below the test's root, while the
    // absolute path is compared unchanged.
    const QString used = c.Used.startsWith('/') ? c.Used : TempPath(c.Used);
    EXPECT_EQ(module->GetOutputFolder(), used);
    EXPECT_TRUE(module->GetProgressBarOptions().Contains(pboAutoHide));
    const auto page = Page();
    EXPECT_EQ(page->edOutputFolder->text(), used);
    EXPECT_EQ(page->clbProgressBarOptions->count(), 4);
    page->Save();
    // The file set only NearestRamp of these four, so the other three come from the defaults;
    // AutoHide is gone because the page has no entry for it.
    EXPECT_EQ(module->GetProgressBarOptions(), (TProgressBarOptions{pboEnabled, pboRamp, pboSplit, pboNearestRamp}));
    page->SavePermanently();
    EXPECT_EQ(Stored("Output", "Folder"), c.Folder);
    // The settings file had no such key, so this value and the two under Options are defaults that
    // writing has stored.
    EXPECT_EQ(Stored("Output", "AudioFormat"), "WAV16");
    EXPECT_EQ(Stored("ProgressBar", "AutoHide"), "on");
    EXPECT_EQ(Stored("ProgressBar", "NearestRamp"), "on");
    EXPECT_EQ(Stored("Options", "ShowTitle"), "on");
    EXPECT_EQ(Stored("Options", "AutoFadeOutPlayerA"), "off");
  }
}

TEST_F(VTConfigPageGui, TheCheckedOptionsAreApplied) {
  const Ref<IVTModule> module = Start("");
  const auto page = Page();
  // Checks this option alone, so Save must also switch off the options that are on by default.
  TGUIEnumSet<TVTOptions>::ToCheckListBox(*page->clbOptions, {vtoAutoFadeOutPlayerA});
  page->edOutputFolder->setText(TempPath("elsewhere"));
  page->Save();
  EXPECT_EQ(module->GetOptions(), TVTOptions{vtoAutoFadeOutPlayerA});
  EXPECT_EQ(module->GetOutputFolder(), TempPath("elsewhere"));
  page->SavePermanently();
  // A folder typed as a full path below the root is stored relative to it.
  EXPECT_EQ(Stored("Output", "Folder"), "$DATAFOLDER\\elsewhere");
  EXPECT_EQ(Stored("Options", "Cartwall"), "off");
}
