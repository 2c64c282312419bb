/*
 * Tests the network sync settings page against a running module. The fixture writes the
 * configuration, starts the instance and only then opens the page, so the start values travel from
 * configuration to module to widgets. The tests edit the widgets and follow the values back,
 * through Save to the module and SavePermanently to the configuration.
 */
#include "modules/NetworkSync/GUI/TNetworkSyncConfigPageForm.h"
#include "modules/NetworkSync/GUI/TNetworkSyncGUIModule.h"

#include "Classes/Base/OSUtils.h"
#include "Classes/Config/IConfiguration.h"
#include "Classes/Formats/IStrings.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QDir>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <memory>

namespace {

const QString kCategory = QStringLiteral("NetworkSync");

class NetworkSyncPageGui : public TInstanceTest {
protected:
  void SetUp() override {
    CreateInstance({&TNetworkSyncGUIModule::ClassInfo()});
    QDir().mkpath(TempPath("config"));
    const Ref<IConfiguration> config = fInstance->GetConfig();
    config->WriteOnOff(kCategory, "UDP", "Enabled", false);
    config->WriteInteger(kCategory, "UDP", "Port", 9400);
    // Each prefix is the last character of its own key, so IncomingPrefix0 holds "0"; the page
    // must later list 0, 1 and 2 in that order.
    for (const char* key : {"IncomingPrefix0", "IncomingPrefix1", "IncomingPrefix2"})
      config->WriteString(kCategory, "Commands", key, QString::fromLatin1(key).right(1));
    // The settings above must be written before this call, since the module takes them up as it
    // starts.
    fInstance->Initialize();
    fModule = Supports<TNetworkSyncModule>(fInstance->GetModules()->GetItem(0));
    // The page has no parent widget, so fPage is its sole owner.
    fPage.reset(static_cast<TNetworkSyncConfigPageForm*>(
        TNetworkSyncConfigPageForm::FormClassInfo().CreatePage(nullptr, false, fInstance)));
  }
  // The page was created on the instance, so it goes first, while the instance still exists.
  void TearDown() override {
    fPage.reset();
    TInstanceTest::TearDown();
  }

  Ref<TNetworkSyncModule> fModule;
  std::unique_ptr<TNetworkSyncConfigPageForm> fPage;
};

TEST_F(NetworkSyncPageGui, ShowsTheModulesSettings) {
  EXPECT_EQ(TNetworkSyncConfigPageForm::GetPath(), "Advanced\\Network Sync");
  ASSERT_EQ(fPage->pcMain->count(), 3);
  EXPECT_EQ(fPage->pcMain->tabText(0), "Transports");
  EXPECT_EQ(fPage->pcMain->tabText(1), "ON AIR Sync");
  EXPECT_EQ(fPage->pcMain->tabText(2), "Commands");
  EXPECT_FALSE(fPage->cbUDPEnabled->isChecked());
  EXPECT_EQ(fPage->edUDPPort->value(), 9400);
  // An empty client ID became the computer's name at start, and the page shows it.
  EXPECT_EQ(fPage->edClientID->text(), GetLocalComputerName());
  EXPECT_EQ(fPage->edGroupID->maximum(), 100);
  EXPECT_EQ(fPage->edOutgoingPrefix->text(), "NETWORK");
  EXPECT_EQ(fPage->mmIncomingPrefixes->toPlainText().split('\n', Qt::SkipEmptyParts), (QStringList{"0", "1", "2"}));
}

// Five digits that make no port are refused by the field, so the running port stays.
TEST_F(NetworkSyncPageGui, APortBeyondTheRangeCannotBeEntered) {
  // 70000 has as many digits as 65535, so a limit on length alone would let it through; 0 is the
  // lower edge and is accepted.
  for (const auto& [text, accepted] : {std::pair{"65535", true}, {"70000", false}, {"99999", false}, {"0", true}}) {
    QString input = QString::fromLatin1(text);
    int position = 0;
    // QSpinBox declares validate protected, while the base class has it public, hence the base
    // reference.
    const QAbstractSpinBox& field = *fPage->edUDPPort;
    EXPECT_EQ(field.validate(input, position) == QValidator::Acceptable, accepted) << text;
  }
  // Setting a value in code skips validation and clamps to the maximum instead, so 70000 becomes
  // 65535 and Save hands that to the module.
  fPage->edUDPPort->setValue(70000);
  fPage->Save();
  EXPECT_EQ(fModule->GetUDPPort(), 65535);
}

TEST_F(NetworkSyncPageGui, SaveAppliesAndStoresPrefixesNumberedWithoutGaps) {
  fPage->cbOnAirSyncEnabled->setChecked(true);
  fPage->edClientID->setText("A");
  fPage->edGroupID->setValue(7);
  fPage->edDefaultClientID->setText("B");
  fPage->edOutgoingPrefix->setText("NET");
  // The blank line between the names must not use up a number: STUDIO3 is stored as
  // IncomingPrefix1, not IncomingPrefix2.
  fPage->mmIncomingPrefixes->setPlainText("STUDIO2\n\nSTUDIO3");
  fPage->Save();
  EXPECT_TRUE(fModule->GetOnAirSyncEnabled());
  EXPECT_EQ(fModule->GetOnAirSyncClientID(), "A");
  EXPECT_EQ(fModule->GetOnAirSyncGroupID(), 7);
  EXPECT_EQ(fModule->GetOnAirSyncDefaultClientID(), "B");
  EXPECT_EQ(fModule->GetCommandPrefixOutgoing(), "NET");
  fPage->SavePermanently();
  const Ref<IConfiguration> config = fInstance->GetConfig();
  EXPECT_TRUE(config->ReadOnOff(kCategory, "OnAirSync", "Enabled", false));
  EXPECT_EQ(config->ReadString(kCategory, "OnAirSync", "ClientID", {}), "A");
  EXPECT_EQ(config->ReadInteger(kCategory, "OnAirSync", "GroupID", 0), 7);
  EXPECT_EQ(config->ReadString(kCategory, "Commands", "OutgoingPrefix", {}), "NET");
  EXPECT_EQ(config->ReadString(kCategory, "Commands", "IncomingPrefix0", {}), "STUDIO2");
  EXPECT_EQ(config->ReadString(kCategory, "Commands", "IncomingPrefix1", {}), "STUDIO3");
  // SetUp stored "2" under this key. Getting the default back shows that saving two prefixes
  // removed the third, which would otherwise return at the next start.
  EXPECT_EQ(config->ReadString(kCategory, "Commands", "IncomingPrefix2", "none"), "none");
}

}  // namespace
