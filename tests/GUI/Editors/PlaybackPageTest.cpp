#include "GUI/ActionEditors/TEditActionListForm.h"
#include "GUI/Editors/TPlaybackEditPlaylistItemPageForm.h"
#include "modules/Core/TCoreModule.h"
#include "modules/CoreGUI/TCoreGUIModule.h"

#include "Actions/TActionListAction.h"
#include "Playlist/IActionList.h"
#include "Playlist/TCommandPlaylistItem.h"
#include "Playlist/TFilePlaylistItem.h"
#include "Playlist/TInfiniteStreamPlaylistItem.h"

#include "Classes/Base/TDateTime.h"
#include "Classes/Formats/TEnum.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <memory>

class PlaybackPageGui : public TInstanceTest {
protected:
  void SetUp() override {
    TInstanceTest::SetUp();
    CreateInstance({&TCoreModule::ClassInfo(), &TCoreGUIModule::ClassInfo()})->Initialize();
    fPage = std::make_unique<TPlaybackEditPlaylistItemPageForm>(nullptr, fInstance);
  }
  void TearDown() override {
    fPage.reset();
    TInstanceTest::TearDown();
  }
  void Load(const Ref<IPlaylistItem>& iItem) { fPage->LoadItem(iItem, nullptr, nullptr, iItem); }
  Ref<IPlaylistItem> NewFile() { return MakeRef<TFilePlaylistItem>(Ref<IInstanceData>(fInstance)); }

  std::unique_ptr<TPlaybackEditPlaylistItemPageForm> fPage;
};

// Fade duration, tempo and pitch are shown and saved only for items that have them (the others
// raise on them): fade for every playable item, tempo and pitch for cueable ones; an unreadable
// tempo or pitch counts as 0.
TEST_F(PlaybackPageGui, FadeTempoAndPitchAreShownAndSavedOnlyForItemsThatHaveThem) {
  const Ref<IInstanceData> instance(fInstance);
  struct TCase {
    const char* Name;
    Ref<IPlaylistItem> Item;
    bool Playable;
    bool Cueable;
  };
  const TCase cases[] = {
      {"file", MakeRef<TFilePlaylistItem>(instance), true, true},
      {"endless stream", MakeRef<TInfiniteStreamPlaylistItem>(instance), true, false},
      {"command", MakeRef<TCommandPlaylistItem>(instance), false, false},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    if (test.Playable) test.Item->SetFadeDuration(1.25);
    if (test.Cueable) {
      test.Item->SetTempo(2.5);
      test.Item->SetPitch(-1.5);
    }
    Load(test.Item);
    EXPECT_EQ(fPage->gbSettings->isEnabled(), test.Playable);
    EXPECT_EQ(fPage->edTempo->isEnabled(), test.Cueable);
    EXPECT_EQ(fPage->udFadeDuration->value(), test.Playable ? 1250 : 0);
    EXPECT_EQ(fPage->edAmplification->text(), test.Playable ? QStringLiteral("0.00") : QString());
    EXPECT_EQ(fPage->edTempo->text(), test.Cueable ? QStringLiteral("2.5") : QString());
    EXPECT_EQ(fPage->edPitch->text(), test.Cueable ? QStringLiteral("-1.5") : QString());
    fPage->udFadeDuration->setValue(2000);
    fPage->edTempo->lineEdit()->setText(QStringLiteral("5,5"));
    fPage->edPitch->lineEdit()->setText(QStringLiteral("high"));
    EXPECT_NO_THROW(fPage->SaveItem());
    if (test.Playable) {
      EXPECT_DOUBLE_EQ(test.Item->GetFadeDuration(), 2.0);
    }
    if (test.Cueable) {
      EXPECT_FLOAT_EQ(test.Item->GetTempo(), 5.5f);
      EXPECT_FLOAT_EQ(test.Item->GetPitch(), 0.0f);
    }
  }
}

// The fixed time and "hourly" are for fixed timings, the frame for soft fixed times only; values
// of disabled controls stay and are saved as shown.
TEST_F(PlaybackPageGui, TheTimingEnablesItsFieldsAndDisabledValuesAreSavedAsShown) {
  struct TCase {
    TTiming Timing;
    bool FixedTime;
    bool Frame;
  };
  const TCase cases[] = {{timNormal, false, false},    {timHard, true, false},  {timSoft, true, true},
                         {timBacktimed, false, false}, {timFixed, false, false}, {timExcluded, false, false}};
  for (const TCase& test : cases) {
    SCOPED_TRACE(TEnum<TTiming>::ToKey(test.Timing).toStdString());
    const Ref<IPlaylistItem> item = NewFile();
    item->SetTiming(timSoft);
    item->SetFixTime(EncodeDateTime(2025, 12, 24, 8, 30, 15));
    item->SetFixTimeFrame(30);
    item->SetOptions({pioHourlyFixTime, pioLinked});
    Load(item);
    EXPECT_EQ(fPage->dtpFixTime->time(), QTime(8, 30, 15));
    EXPECT_TRUE(fPage->cbHourlyFixedTime->isChecked());
    EXPECT_EQ(fPage->edFixTimeFrame->text(), QStringLiteral("30"));
    fPage->cbTiming->setCurrentIndex(static_cast<int>(test.Timing));
    EXPECT_EQ(fPage->dtpFixTime->isEnabled(), test.FixedTime);
    EXPECT_EQ(fPage->cbHourlyFixedTime->isEnabled(), test.FixedTime);
    EXPECT_EQ(fPage->edFixTimeFrame->isEnabled(), test.Frame);
    fPage->SaveItem();
    EXPECT_EQ(item->GetTiming(), test.Timing);
    // A time of day only: the date is gone.
    EXPECT_DOUBLE_EQ(item->GetFixTime(), EncodeTime(8, 30, 15));
    EXPECT_EQ(item->GetFixTimeFrame(), 30);
    EXPECT_EQ(item->GetOptions(), (TPlaylistItemOptions{pioHourlyFixTime, pioLinked}));
  }
}

// The check list holds every option but the hourly fixed time; no frame and a frame that is no
// number both save as none.
TEST_F(PlaybackPageGui, TheOptionsListLeavesHourlyToItsBoxAndAnUnreadableFrameIsNone) {
  const Ref<IPlaylistItem> item = NewFile();
  item->SetFixTimeFrame(0);
  Load(item);
  ASSERT_EQ(fPage->clbOptions->count(), 20);
  for (int row = 0; row < fPage->clbOptions->count(); ++row)
    EXPECT_NE(fPage->clbOptions->item(row)->text(), QStringLiteral("Hourly fixed time"));
  EXPECT_EQ(fPage->clbOptions->item(10)->text(), QStringLiteral("Do not prebuffer"));
  EXPECT_EQ(fPage->edFixTimeFrame->text(), QString());
  fPage->clbOptions->item(10)->setCheckState(Qt::Checked);
  fPage->edFixTimeFrame->setText(QStringLiteral("half a minute"));
  fPage->SaveItem();
  EXPECT_EQ(item->GetOptions(), TPlaylistItemOptions{pioNoPrebuffering});
  EXPECT_EQ(item->GetFixTimeFrame(), 0);
}

// The amplification reaches the item when its edit is left or an arrow is pressed; the arrows move
// by a decibel to a whole one, halves to the even neighbour.
TEST_F(PlaybackPageGui, AmplificationArrowsRoundToWholeDecibelsAndLeavingTheEditReadsIt) {
  struct TCase {
    const char* Name;
    float Stored;
    int Arrow;
    const char* Typed;
    float Expected;
    const char* Shown;
  };
  const TCase cases[] = {
      {"up from -3.5", -3.5f, 1, nullptr, -2.0f, "-2.00"},
      {"down from -3.5", -3.5f, -1, nullptr, -4.0f, "-4.00"},
      {"up from 0.4", 0.4f, 1, nullptr, 1.0f, "1.00"},
      {"typed", 0, 0, "1.255", 1.255f, "1.25"},
      {"typed with a comma", 0, 0, "-6,5", -6.5f, "-6.50"},
      {"unreadable", 3, 0, "loud", 0.0f, "0.00"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    const Ref<IPlaylistItem> item = NewFile();
    item->SetAmplification(test.Stored);
    Load(item);
    if (test.Typed) {
      fPage->edAmplification->lineEdit()->setText(QString::fromUtf8(test.Typed));
      fPage->edAmplification->editingFinished();
    } else {
      fPage->edAmplification->stepBy(test.Arrow);
    }
    EXPECT_FLOAT_EQ(item->GetAmplification(), test.Expected);
    EXPECT_EQ(fPage->edAmplification->text(), QString::fromUtf8(test.Shown));
  }
}

// The page laid out shows a gain of "-12.50" whole beside the arrows (and tempo and pitch alike).
TEST_F(PlaybackPageGui, TheArrowEditsShowTheirValuesWhole) {
  const Ref<IPlaylistItem> item = NewFile();
  item->SetAmplification(-12.5f);
  Load(item);
  fPage->show();
  for (TArrowEdit* edit : {fPage->edAmplification, fPage->edTempo, fPage->edPitch}) {
    SCOPED_TRACE(edit->objectName().toStdString());
    edit->lineEdit()->setText(QStringLiteral("-12.50"));
    QLineEdit* text = edit->lineEdit();
    EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(text->text()) + 2 * text->textMargins().left());
  }
  EXPECT_EQ(fPage->edAmplification->text(), QStringLiteral("-12.50"));
}

// The tempo arrows add a tenth to the edit's value and write it at once.
TEST_F(PlaybackPageGui, TempoArrowsAddATenthToTheShownValue) {
  const Ref<IPlaylistItem> item = NewFile();
  item->SetTempo(1);
  Load(item);
  fPage->edTempo->lineEdit()->setText(QStringLiteral("2"));
  fPage->edTempo->stepBy(1);
  EXPECT_EQ(fPage->edTempo->text(), QStringLiteral("2.1"));
  EXPECT_FLOAT_EQ(item->GetTempo(), 2.1f);
  fPage->edPitch->stepBy(-1);
  EXPECT_EQ(fPage->edPitch->text(), QStringLiteral("-0.1"));
  EXPECT_FLOAT_EQ(item->GetPitch(), -0.1f);
}

// The two embedded editors edit the item's own start and stop lists and let go of them with the
// item; without a loudness analyser "Normalize" stays disabled.
TEST_F(PlaybackPageGui, TheActionEditorsEditTheItemsListsInPlace) {
  const Ref<IPlaylistItem> item = NewFile();
  Load(item);
  EXPECT_FALSE(fPage->btnNormalize->isEnabled());
  ASSERT_EQ(fPage->fStartActionsForm->ActionList().Get(), item->GetStartActions().Get());
  ASSERT_EQ(fPage->fStopActionsForm->ActionList().Get(), item->GetStopActions().Get());
  fPage->fStopActionsForm->ActionList()->Add(MakeRef<TActionListAction>(Ref<IInstanceData>(fInstance)));
  EXPECT_EQ(item->GetStopActions()->GetCount(), 1);
  EXPECT_EQ(item->GetStartActions()->GetCount(), 0);
  fPage->ReleaseItem();
  EXPECT_FALSE(fPage->fStartActionsForm->ActionList());
  EXPECT_FALSE(fPage->fStopActionsForm->ActionList());
  EXPECT_FALSE(fPage->fStartActionsForm->acLoad->isEnabled());
}
