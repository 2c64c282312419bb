/*
 * Checks what forms get from their class declaration and from the instance: icon lists, messages,
 * registration by a module, and window positions. Small test forms declare their attributes in
 * FormClassInfo, and their constructors hand that class description up to TBaseInstanceForm. The
 * icon tests depend on the order of the attributes and on which forms are alive at the time. The
 * position tests write or read the "position" configuration, and the last one keeps the bounds in
 * memory without an instance.
 */
#include "GUI/FormAttributes.h"
#include "GUI/FormPosition.h"
#include "GUI/IInstanceFormAdapter.h"
#include "GUI/TBaseInstanceForm.h"
#include "GUI/TPngImageList.h"

#include "Classes/Config/IConfiguration.h"
#include "Classes/Instance/IFactory.h"
#include "Classes/Instance/TModule.h"
#include "Classes/Objects/EInstanceObjectError.h"
#include "Classes/Objects/IMessageDispatcher.h"
#include "Classes/Objects/TBaseMessage.h"
#include "Classes/Objects/TMessageQueue.h"
#include "Classes/Instance/TInstanceTest.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <memory>

namespace {

// Links the two sides of the registration: the module provides its form under this id, and the
// test asks the factory for classes by it.
constexpr TGUID kTestFormGUID = "{6F1E0B92-5A37-4C8D-9E26-3B7D1A4C8E51}"_guid;

// The base for the icon tests: two icons with no size named, which puts them into the 16-pixel
// list. It also keeps the types of the messages it receives.
class TTestIconForm : public TBaseInstanceForm {
public:
  // The description is built on the first call and the same object is returned from then on.
  static const TFormClass& FormClassInfo() {
    static const auto info = TFormClass::Declare<TTestIconForm, TBaseInstanceForm>(
        "TTestIconForm", {ClassIDAttribute("TestIconForm"), OtherClassIDAttribute("OldIconForm"),
                          ClassDescriptionAttribute("Icon form"), ClassPriorityAttribute(7),
                          PNGImageAttribute("icon_played"), PNGImageAttribute("icon_error")});
    return info;
  }
  // For forms of exactly this class; passes its own description to the protected constructor.
  TTestIconForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
      : TTestIconForm(FormClassInfo(), iOwner, iInstance) {}

  QStringList fMessages;

protected:
  // Lets a derived form pass its own description instead, so that the base form sees the
  // attributes of the class really being created.
  TTestIconForm(const TFormClass& iClass, QWidget* iOwner, const Ref<IInstanceData>& iInstance)
      : TBaseInstanceForm(iClass, iOwner, iInstance) {}
  void DoProcessMessage(const Ref<IBaseMessage>& iMessage) override {
    fMessages.append(iMessage->GetMessageType());
  }
};

// Attributes count in the order written: "icon_linked" stands before the size and joins the
// inherited 16-pixel icons, "button_start" after it goes into a 22-pixel list. That makes 3 and 1
// icons. The section name is where the position test finds the saved rectangle.
class TTestDerivedIconForm : public TTestIconForm {
public:
  static const TFormClass& FormClassInfo() {
    static const auto info = TFormClass::Declare<TTestDerivedIconForm, TTestIconForm>(
        "TTestDerivedIconForm",
        {PNGImageAttribute("icon_linked"), PNGImageSizeAttribute(22), PNGImageAttribute("button_start"),
         PNGUseDisabledImagesAttribute(), PreferencesSectionAttribute("DerivedIconForm")});
    return info;
  }
  TTestDerivedIconForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
      : TTestIconForm(FormClassInfo(), iOwner, iInstance) {}
};

// Names the size before any icon, so both icons are 22 pixels and nothing is left for a 16-pixel
// list.
class TTestLargeIconForm : public TBaseInstanceForm {
public:
  static const TFormClass& FormClassInfo() {
    static const auto info = TFormClass::Declare<TTestLargeIconForm, TBaseInstanceForm>(
        "TTestLargeIconForm",
        {PNGImageSizeAttribute(22), PNGImageAttribute("icon_played"), PNGImageAttribute("icon_error")});
    return info;
  }
  TTestLargeIconForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
      : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance) {}
};

class TTestFormModule : public TModule {
public:
  static const TInstanceObjectClass& ClassInfo() {
    // The last argument belongs to the registration; the adapter's class priority is the 7 that
    // the form declares itself.
    static const auto info = TInstanceObjectClass::Declare<TTestFormModule, TModule>(
        "TTestFormModule", {ClassIDAttribute("TestForms"),
                            ProvidesFormAttribute(kTestFormGUID, TTestIconForm::FormClassInfo(), 3)});
    return info;
  }
  const TInstanceObjectClass& ClassType() const override { return ClassInfo(); }
  using TModule::TModule;
};

// Reads near the middle of a 16-pixel icon; the list has to be at least 9 pixels in size for the
// position to exist.
QColor Pixel(const TPngImageList& iList, int iIndex) {
  return iList.Image(iIndex).pixelColor(8, 8);
}

using TFormBaseGui = TInstanceTest;

}  // namespace

TEST_F(TFormBaseGui, AncestorIconsComeFirstAndEachSizeHasItsList) {
  CreateInstance();
  TTestDerivedIconForm form(nullptr, fInstance);
  const TPngImageList& icons16 = form.GetImages(16);
  ASSERT_EQ(icons16.Count(), 3);
  // The wanted order: the two icons of the ancestor, then the one the class adds.
  const auto expected = CreatePngImageList(16, {"icon_played", "icon_error", "icon_linked"}, false, false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(icons16.Image(i), expected->Image(i)) << i;
  EXPECT_EQ(form.GetImages(22).Count(), 1);
  ASSERT_NE(form.GetDisabledImages(22), nullptr);
  // Disabled icons are grey and half transparent.
  const QColor disabled = Pixel(*form.GetDisabledImages(16), 2);
  // Equal parts of red and green stand for grey here. The attribute for disabled icons is written
  // after the 22, yet the 16-pixel list has them as well.
  EXPECT_EQ(disabled.red(), disabled.green());
  // The default size is the first met: the class's own 16.
  EXPECT_EQ(form.GetImages(-1).Size(), 16);

  TTestIconForm base(nullptr, fInstance);
  EXPECT_EQ(base.GetImages().Count(), 2);
  EXPECT_EQ(base.GetDisabledImages(), nullptr);
  // A size the class never declared is an error, not an empty list.
  EXPECT_THROW(base.GetImages(22), Exception);
}

TEST_F(TFormBaseGui, AClassDeclaringOnlyLargeIconsHasNoSixteenPixelList) {
  CreateInstance();
  TTestLargeIconForm form(nullptr, fInstance);
  // Without an argument the default is the first declared size, here 22 and not a fixed 16.
  EXPECT_EQ(form.GetImages().Size(), 22);
  EXPECT_EQ(form.GetImages().Count(), 2);
  EXPECT_THROW(form.GetImages(16), Exception);
}

// Forms of the same class share one set of lists, counted by living forms. A derived form has its
// own set, even for the icons it inherits.
TEST_F(TFormBaseGui, ImageListsLiveWhileFormsOfTheExactClassExist) {
  CreateInstance();
  auto first = std::make_unique<TTestIconForm>(nullptr, fInstance);
  auto second = std::make_unique<TTestIconForm>(nullptr, fInstance);
  TTestDerivedIconForm derived(nullptr, fInstance);
  const TPngImageList* shared = &first->GetImages();
  EXPECT_EQ(&second->GetImages(), shared);
  EXPECT_NE(&derived.GetImages(), shared);
  first.reset();
  EXPECT_EQ(&second->GetImages(), shared);
  // Only "second" is left to count; the derived form, still alive, counts for its own class.
  EXPECT_EQ(TBaseInstanceForm::ImageListUseCount(TTestIconForm::FormClassInfo()), 1);
  second.reset();
  // With the last form gone the lists are gone too, so the pointer kept in "shared" must not be
  // used from here on.
  EXPECT_EQ(TBaseInstanceForm::ImageListUseCount(TTestIconForm::FormClassInfo()), 0);
  TTestIconForm third(nullptr, fInstance);
  // The lists are made again for a new form after the count had dropped to 0.
  EXPECT_EQ(third.GetImages().Count(), 2);
  EXPECT_EQ(TBaseInstanceForm::ImageListUseCount(TTestIconForm::FormClassInfo()), 1);
}

TEST_F(TFormBaseGui, MessagesToTheFormArriveOnTheMainThread) {
  CreateInstance();
  TTestIconForm form(nullptr, fInstance);
  // The message is addressed to the form's own queue by its handle and is delivered while the test
  // waits below.
  fInstance->GetMessageDispatcher()->PostMessage(form.MessageQueue().GetHandle(),
                                                 MakeRef<TBaseMessage>("HELLO", 0));
  ASSERT_TRUE(WaitUntilMessagesIdle());
  EXPECT_EQ(form.fMessages, QStringList{"HELLO"});
}

// What the factory returns is an adapter: it answers for the form's class attributes and makes
// forms, but refuses the general way of creating an instance.
TEST_F(TFormBaseGui, ModulesRegisterFormsWhoseAdapterOnlyCreatesForms) {
  CreateInstance({&TTestFormModule::ClassInfo()});
  fInstance->Initialize();
  const auto classes = fInstance->GetFactory()->GetClasses(kTestFormGUID);
  ASSERT_EQ(classes.size(), 1u);
  const Ref<IInstanceFormAdapter> adapter = Supports<IInstanceFormAdapter>(classes[0]);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(adapter->GetClassID(), "TestIconForm");
  EXPECT_EQ(adapter->GetClassDescription(), "Icon form");
  EXPECT_EQ(adapter->GetClassPriority(), 7);
  // The form declares no type description, and this is the text given in its place.
  EXPECT_EQ(adapter->GetClassTypeDescription(), "Unknown");
  EXPECT_TRUE(adapter->SupportsClassID("TestIconForm"));
  EXPECT_TRUE(adapter->SupportsClassID("OldIconForm"));
  // Class ids are compared with regard to case, for the present id as for the older one.
  EXPECT_FALSE(adapter->SupportsClassID("testiconform"));
  try {
    adapter->CreateInstance(fInstance);
    FAIL() << "forms are made only through CreateForm";
  } catch (const EInstanceObjectError& error) {
    EXPECT_EQ(error.Message(), "Use CreateForm.");
  }
  // The form has no owner widget, so the test takes ownership of the pointer.
  std::unique_ptr<TBaseInstanceForm> form(adapter->CreateForm(nullptr, fInstance));
  ASSERT_NE(dynamic_cast<TTestIconForm*>(form.get()), nullptr);
  EXPECT_EQ(form->Instance(), fInstance);
}

TEST_F(TFormBaseGui, APositionIsSavedOnCloseAndRestoredOnFirstShow) {
  CreateInstance();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect saved(screen.left() + 40, screen.top() + 30, 300, 200);
  {
    // The form is never shown; leaving this block destroys it, and that is enough to have its
    // rectangle saved.
    TTestDerivedIconForm form(nullptr, fInstance);
    form.setGeometry(saved);
  }
  const Ref<IConfiguration> config = fInstance->GetConfig();
  // The defaults differ from the wanted values, so a key that was never written fails the check:
  // -1 for the numbers, true for Maximized.
  EXPECT_EQ(config->ReadInteger("position", "DerivedIconForm", "Left", -1), saved.left());
  EXPECT_EQ(config->ReadInteger("position", "DerivedIconForm", "Height", -1), 200);
  EXPECT_FALSE(config->ReadOnOff("position", "DerivedIconForm", "Maximized", true));

  TTestDerivedIconForm form(nullptr, fInstance);
  // The saved rectangle is applied by the first show, so the geometry is compared only after it.
  form.show();
  EXPECT_EQ(form.geometry(), saved);
}

TEST_F(TFormBaseGui, AMaximizedWindowReopensMaximizedWithItsNormalRectangleBehind) {
  CreateInstance();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QRect saved(screen.left() + 10, screen.top() + 10, 320, 240);
  const Ref<IConfiguration> config = fInstance->GetConfig();
  // Written by hand rather than saved by a form: the rectangle is the normal one, and the
  // maximized state is a separate key.
  config->WriteInteger("position", "Maximised", "Left", saved.left());
  config->WriteInteger("position", "Maximised", "Top", saved.top());
  config->WriteInteger("position", "Maximised", "Width", saved.width());
  config->WriteInteger("position", "Maximised", "Height", saved.height());
  config->WriteOnOff("position", "Maximised", "Maximized", true);
  QWidget window;
  RestoreFormPosition(fInstance, "Maximised", window, false);
  window.show();
  // Lets the window system's events arrive, so that the state is settled before it is read.
  QApplication::processEvents();
  EXPECT_TRUE(window.isMaximized());
  EXPECT_EQ(window.normalGeometry(), saved);
}

TEST_F(TFormBaseGui, ARectangleOffEveryScreenLeavesTheWindowWhereItIs) {
  CreateInstance();
  QRect offScreen = QGuiApplication::primaryScreen()->virtualGeometry();
  // Moves past the right edge of all screens together: with one screen 1920 wide at 0, Left
  // becomes 2420.
  offScreen.translate(offScreen.width() + 500, 0);
  const Ref<IConfiguration> config = fInstance->GetConfig();
  config->WriteInteger("position", "Gone", "Left", offScreen.left());
  config->WriteInteger("position", "Gone", "Top", 10);
  QWidget window;
  window.setGeometry(20, 20, 200, 100);
  RestoreFormPosition(fInstance, "Gone", window, false);
  EXPECT_EQ(window.geometry(), QRect(20, 20, 200, 100));
}

// Needs no instance or configuration, because the bounds travel in a plain variable from one
// window to the next.
TEST(FormBoundsGui, BoundsKeptInMemoryComeBackOnTheNextWindow) {
  TFormBounds bounds;
  QWidget window;
  RestoreFormBounds(window, bounds);  // invalid: nothing happens
  window.setGeometry(30, 40, 250, 150);
  // The false result does not mean that nothing was kept: the next window gets its rectangle from
  // these bounds.
  EXPECT_FALSE(SaveFormBounds(window, bounds));
  QWidget next;
  RestoreFormBounds(next, bounds);
  EXPECT_EQ(next.geometry(), QRect(30, 40, 250, 150));
}
