#include "Classes/Base/CachedDynamicCast.h"
#include "Classes/Base/IInterface.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

class IFirst : public virtual IInterface {};
class ISecond : public virtual IInterface {};
class IThird : public virtual IInterface {};
// Reaches IFirst through a second path wherever a class also implements IFirst itself.
class IBoth : public virtual IFirst, public virtual ISecond {};

// Not counted: the tests own their objects.
class TPlain : public virtual IInterface {
public:
  void AddRef() const noexcept override {}
  void Release() const noexcept override {}
};

class TFirstOnly : public TPlain, public IFirst {};
class TFirstAndSecond : public TPlain, public IFirst, public ISecond {};
class TBothTwoWays : public TPlain, public virtual IFirst, public IBoth {};
// Data in front, so its interfaces lie far from where they lie in the class it derives from.
struct TPadding {
  std::array<char, 200> Bytes{};
};
class TShifted : public TPadding, public TFirstAndSecond, public IThird {};
// Two IFirst subobjects: IFirst is ambiguous in it, but each one leads to its own side.
class TLeft : public IFirst {};
class TRight : public IFirst {};
class TFirstTwice : public TPlain, public TLeft, public TRight, public IThird {};

// Casts itself from its virtual base while it is built. Built inside TBuildsInside, that virtual
// base lies further from the rest than in an object of its own class, yet the runtime names the
// same class for both: only the vtable tells them apart.
class TCastsWhileBuilt : public TPlain, public virtual IFirst, public ISecond {
public:
  TCastsWhileBuilt() {
    IFirst* first = this;
    Cached = CachedDynamicCast<ISecond>(first);
    Expected = dynamic_cast<ISecond*>(first);
  }
  ISecond* Cached = nullptr;
  ISecond* Expected = nullptr;
};
class TBuildsInside : public TCastsWhileBuilt {
  std::array<char, 64> fMore{};
};

// Many classes, more than a table remembers.
template <int N>
class TNumbered : public TPlain, public IFirst, public std::conditional_t<N % 2 == 0, ISecond, IThird> {};

template <int... N>
std::tuple<TNumbered<N>...> NumberedClasses(std::integer_sequence<int, N...>);
using TManyObjects = decltype(NumberedClasses(std::make_integer_sequence<int, 48>{}));

template <class T, class U>
void ExpectLikeDynamicCast(U* iFrom, const std::string& iCase) {
  // The first cast asks the runtime, the second the table.
  for (const char* pass : {"first", "second"}) {
    EXPECT_EQ(CachedDynamicCast<T>(iFrom), dynamic_cast<T*>(iFrom)) << iCase << ", " << pass << " cast";
  }
}

// Every target from one source.
template <class U>
void ExpectEveryTargetLikeDynamicCast(U* iFrom, const std::string& iCase) {
  ExpectLikeDynamicCast<IFirst>(iFrom, iCase + " to IFirst");
  ExpectLikeDynamicCast<ISecond>(iFrom, iCase + " to ISecond");
  ExpectLikeDynamicCast<IThird>(iFrom, iCase + " to IThird");
  ExpectLikeDynamicCast<IBoth>(iFrom, iCase + " to IBoth");
  ExpectLikeDynamicCast<TFirstAndSecond>(iFrom, iCase + " to TFirstAndSecond");
  ExpectLikeDynamicCast<TLeft>(iFrom, iCase + " to TLeft");
  ExpectLikeDynamicCast<const ISecond>(static_cast<const U*>(iFrom), iCase + " to const ISecond");
}

}  // namespace

TEST(CachedDynamicCast, AnswersAsTheRuntimeForEveryClassSourceAndTarget) {
  TFirstOnly firstOnly;
  TFirstAndSecond firstAndSecond;
  TBothTwoWays bothTwoWays;
  TShifted shifted;
  TFirstTwice twice;
  struct TCase {
    const char* Name;
    IInterface* Object;
  };
  // The classes interleave on the same tables: each must find its own slot.
  for (const TCase& object : {TCase{"first only (misses)", &firstOnly}, TCase{"first and second", &firstAndSecond},
                              TCase{"IFirst by two paths", &bothTwoWays}, TCase{"shifted", &shifted},
                              TCase{"IFirst twice (ambiguous)", &twice}}) {
    const std::string name = object.Name;
    ExpectEveryTargetLikeDynamicCast(object.Object, name + ", from IInterface");
    if (auto* second = dynamic_cast<ISecond*>(object.Object))
      ExpectEveryTargetLikeDynamicCast(second, name + ", from ISecond");
    if (auto* third = dynamic_cast<IThird*>(object.Object)) ExpectEveryTargetLikeDynamicCast(third, name + ", from IThird");
    if (auto* first = dynamic_cast<IFirst*>(object.Object)) ExpectEveryTargetLikeDynamicCast(first, name + ", from IFirst");
  }
  // The same source type at two places in one object: each leads to its own side.
  IFirst* left = static_cast<TLeft*>(&twice);
  IFirst* right = static_cast<TRight*>(&twice);
  ExpectEveryTargetLikeDynamicCast(left, "IFirst twice, from the left IFirst");
  ExpectEveryTargetLikeDynamicCast(right, "IFirst twice, from the right IFirst");
  EXPECT_EQ(CachedDynamicCast<TLeft>(left), static_cast<TLeft*>(&twice));
  EXPECT_EQ(CachedDynamicCast<TRight>(right), static_cast<TRight*>(&twice));
  EXPECT_EQ(CachedDynamicCast<ISecond>(static_cast<IInterface*>(nullptr)), nullptr);
}

TEST(CachedDynamicCast, AnObjectBeingBuiltIsNotTakenForOneOfItsClass) {
  for (int round = 0; round < 2; ++round) {
    const TCastsWhileBuilt alone;
    EXPECT_EQ(alone.Cached, alone.Expected);
    const TBuildsInside inside;
    EXPECT_EQ(inside.Cached, inside.Expected);
    ASSERT_NE(inside.Expected, nullptr);
  }
}

// Threads race to fill the same slots, with more classes than a table has slots.
TEST(CachedDynamicCast, ManyThreadsAtOnceWithATableFull) {
  TManyObjects many;
  const std::vector<IInterface*> objects =
      std::apply([](auto&... ioObject) { return std::vector<IInterface*>{&ioObject...}; }, many);
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::atomic<int> wrong{0};
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      start.arrive_and_wait();
      for (int round = 0; round < 50; ++round) {
        // Each thread starts at another class.
        for (std::size_t i = 0; i < objects.size(); ++i) {
          IInterface* object = objects[(i + thread * 7) % objects.size()];
          IFirst* first = dynamic_cast<IFirst*>(object);
          if (CachedDynamicCast<ISecond>(first) != dynamic_cast<ISecond*>(first)) ++wrong;
          if (CachedDynamicCast<IThird>(first) != dynamic_cast<IThird*>(first)) ++wrong;
        }
      }
    });
  }
  threads.clear();
  EXPECT_EQ(wrong.load(), 0);
}
