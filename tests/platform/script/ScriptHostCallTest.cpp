/*
 * Exercises the calls between native code and scripts in both directions: script routines fetched
 * by name and called with converted values, and native functions that a script calls or hands its
 * own routines to. An engine is set up with its units and hooks, compiled and, where the main
 * block matters, executed. The later tests add threads: engines running side by side, callbacks
 * passed to the script's thread through a gate, and stops requested from outside or caused by a
 * call budget. Values shared with other threads are read after a join or under a mutex.
 */
#include "ScriptTestRunner.h"
#include "TestApiTypes.h"

#include "platform/script/EScriptRuntimeError.h"
#include "platform/script/ScriptMarshal.h"
#include "platform/script/TScriptDeclarations.h"
#include "scriptapi/TestApi.gen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace {

// Compiles a script against the test API; fails the test on compile errors.
void CompileWithTestApi(TScriptEngine& ioEngine, const QString& iText,
                        TScriptEngine::TCompileHook iHook = {}) {
  // The unit and the hook must be in place before Compile, since that is when their declarations
  // are needed.
  ioEngine.AddUnit(ScriptUnitTestApi());
  if (iHook) ioEngine.SetCompileHook(std::move(iHook));
  ioEngine.SetText(iText);
  // Returns from this helper only, so a test goes on after a failed compilation. The text of the
  // first message tells why it failed.
  ASSERT_TRUE(ioEngine.Compile()) << (ioEngine.Messages().isEmpty()
                                          ? std::string()
                                          : ioEngine.Messages()[0].ToText().toStdString());
}

TEST(ScriptHostCalls, NativeCodeCallsAnEventProcedureByName) {
  TScriptEngine engine;
  CompileWithTestApi(engine, QStringLiteral(R"(
var Seen: string;
procedure OnItemStart(Item: IDog; Kind: TTestKind; Pair: TTestPair; var Count: Integer);
begin
  Seen := Item.GetName + ' ' + IntToStr(Ord(Kind)) + ' ' + Pair.Name + IntToStr(Pair.Count);
  Pair.Count := 99;
  Count := Count * 2;
end;
function Summary: string; begin Result := Seen; end;
begin end.)"));
  // Routine names are matched without regard to case. An unknown name gives an unassigned method
  // and not an exception, so the caller has to ask IsAssigned.
  const TScriptMethod method = engine.GetProcMethod(QStringLiteral("ONITEMSTART"));
  ASSERT_TRUE(method.IsAssigned());
  EXPECT_FALSE(engine.GetProcMethod(QStringLiteral("ONITEMSTOP")).IsAssigned());
  const TTestPair pair{QStringLiteral("cue"), 3};
  // Has to be a variable, because the call writes var parameters back into it: Count goes in as 21
  // and comes out as 42.
  std::vector<TScriptValue> args{ScriptValueOf(CreateDog(QStringLiteral("Rex"))), ScriptValueOf(tkHuge),
                                 ScriptValueOf(pair), ScriptValueOf(21)};
  method.Call(args);
  EXPECT_EQ(ScriptValueTo<int>(args[3]), 42);
  EXPECT_EQ(ScriptValueTo<TTestPair>(args[2]).Count, 3);  // passed by value: unchanged
  // Seen is a global of the script and keeps its value between two calls from outside, so Summary
  // can return what the event procedure stored.
  EXPECT_EQ(ScriptValueTo<QString>(engine.GetProcMethod(QStringLiteral("summary")).Call({})),
            QStringLiteral("Rex 2 cue3"));
}

TEST(ScriptHostCalls, WrongArgumentsAndScriptErrorsRaise) {
  TScriptEngine engine;
  engine.SetMainFileName(QStringLiteral("events.trs"));
  CompileWithTestApi(
      engine, QStringLiteral("procedure Handle(Count: Integer; Dog: IDog);\nbegin\n  if Count > 1 then\n"
                             "    raise Exception.Create('too many');\nend;\nbegin end."));
  const TScriptMethod method = engine.GetProcMethod(QStringLiteral("Handle"));
  // One argument for two parameters. The next two calls have the right number but a wrong type: a
  // text for the Integer, then a cat where a dog is declared.
  EXPECT_THROW(method.Call({ScriptValueOf(1)}), EScriptRuntimeError);
  EXPECT_THROW(method.Call({ScriptValueOf(QStringLiteral("x")), TScriptValue()}), EScriptRuntimeError);
  EXPECT_THROW(method.Call({ScriptValueOf(1), ScriptValueOf(CreateCat(QStringLiteral("Tom")))}),
               EScriptRuntimeError);
  // An empty value is accepted for an interface parameter, and a Count of 1 does not reach the
  // raise, so this call has to return normally.
  method.Call({ScriptValueOf(1), TScriptValue()});
  try {
    method.Call({ScriptValueOf(2), ScriptValueOf(CreateDog(QStringLiteral("Rex")))});
    // Reached only if the call returns, so that a missing exception fails the test.
    FAIL() << "no error";
  } catch (const EScriptRuntimeError& error) {
    // The script's exception arrives with its message, class name and place: the raise is in row 4
    // after four spaces, hence column 5.
    EXPECT_EQ(error.Message(), QStringLiteral("too many"));
    EXPECT_EQ(error.Row(), 4);
    EXPECT_EQ(error.Col(), 5);
    EXPECT_EQ(error.FileName(), QStringLiteral("events.trs"));
    EXPECT_EQ(error.ClassName(), QStringLiteral("Exception"));
  }
}

TEST(ScriptHostCalls, TwoScriptsRunConcurrentlyWithoutInterfering) {
  // Everything a run changes is local to it apart from its own result string, so the two threads
  // share nothing in this test. Any mix-up would have to come from the engines.
  auto run = [](int iSeed, QString& oResult) {
    TScriptEngine engine;
    int calls = 0;
    engine.SetCompileHook([&calls](TScriptDeclarations& iDeclarations) {
      iDeclarations.AddFunction(QStringLiteral("function Next(i: Integer): Integer;"),
                                [&calls](TScriptNativeCall& iCall) {
                                  ++calls;
                                  iCall.Result().SetInt(iCall.Arg(0).AsInt() + 1);
                                });
    });
    engine.SetText(QStringLiteral(R"(
var Total: Int64; Text: string;
function Run(Seed: Integer): string; var i: Integer;
begin for i := 1 to 20000 do begin Total := Total + Next(i) * Seed; if i mod 5000 = 0 then Text := Text + IntToStr(i); end;
  Result := IntToStr(Total) + '/' + Text; end;
begin end.)"));
    // Leaves the result empty, which the comparison after the joins then reports.
    if (!engine.Compile()) return;
    const QString result =
        ScriptValueTo<QString>(engine.GetProcMethod(QStringLiteral("Run")).Call({ScriptValueOf(iSeed)}));
    oResult = result + QStringLiteral("/%1").arg(calls);
  };
  QString first;
  QString second;
  std::thread a(run, 1, std::ref(first));
  std::thread b(run, 3, std::ref(second));
  a.join();
  b.join();
  // Next returns i + 1, so the total for seed 1 is 200010000 + 20000 = 200030000, and three times
  // that for seed 3. The middle part is 5000, 10000, 15000 and 20000 written together, the last
  // the number of native calls.
  EXPECT_EQ(first.toStdString(), "200030000/5000100001500020000/20000");
  EXPECT_EQ(second.toStdString(), "600090000/5000100001500020000/20000");
}

// The thread a script runs on in these tests: runs posted calls in order until told to stop.
class TTestScriptThread : public IScriptThreadGate {
public:
  // Before Serve has been called fOwner is the default id, which equals that of no running thread.
  bool IsCurrentThread() const override { return std::this_thread::get_id() == fOwner; }
  void Post(std::function<void()> iTask) override {
    std::lock_guard<std::mutex> lock(fMutex);
    fTasks.push_back(std::move(iTask));
    fChanged.notify_all();
  }
  // Serves posted tasks on the calling thread until iDone holds.
  void Serve(const std::function<bool()>& iDone) {
    fOwner = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(fMutex);
    // iDone is evaluated with the mutex held, so it must not call Post, which would wait for the
    // same mutex.
    while (!iDone()) {
      if (fTasks.empty()) {
        // The time limit makes the loop look at iDone again even if no further task is posted to
        // wake it.
        fChanged.wait_for(lock, std::chrono::milliseconds(50));
        continue;
      }
      std::function<void()> task = std::move(fTasks.front());
      fTasks.pop_front();
      // The task runs without the lock, so that it and other threads can post meanwhile. It was
      // moved out of the queue first, which leaves the queue consistent during the call.
      lock.unlock();
      task();
      lock.lock();
    }
  }

private:
  std::thread::id fOwner;
  std::mutex fMutex;
  std::condition_variable fChanged;
  std::deque<std::function<void()>> fTasks;
};

TEST(ScriptHostCalls, ACallbackFromAnotherThreadRunsOnTheScriptsThread) {
  auto gate = std::make_shared<TTestScriptThread>();
  std::function<void(int)> handler;
  std::mutex mutex;
  std::vector<std::thread::id> handledOn;
  std::atomic<int> handled{0};
  std::thread::id scriptThread;

  std::thread script([&] {
    scriptThread = std::this_thread::get_id();
    // Created on this thread, which is also the one that executes the script and serves the gate.
    TScriptEngine engine;
    engine.SetThreadGate(gate);
    engine.SetCompileHook([&](TScriptDeclarations& iDeclarations) {
      iDeclarations.AddType(QStringLiteral("THandler"), QStringLiteral("procedure(iValue: Integer)"));
      iDeclarations.AddFunction(
          QStringLiteral("procedure Subscribe(iHandler: THandler);"), [&](TScriptNativeCall& iCall) {
            // Turns the script's routine reference into an ordinary function object that native
            // code can keep after Subscribe has returned.
            handler = TScriptMarshal<std::function<void(int)>>::FromScript(iCall.Arg(0), &iCall);
          });
      iDeclarations.AddFunction(QStringLiteral("procedure Note(iValue: Integer);"), [&](TScriptNativeCall&) {
        std::lock_guard<std::mutex> lock(mutex);
        // Records where the script routine really runs: Note is called from inside OnValue, not by
        // the thread that called the handler.
        handledOn.push_back(std::this_thread::get_id());
        ++handled;
      });
    });
    engine.SetText(QStringLiteral(
        "var Sum: Integer; procedure OnValue(iValue: Integer); begin Sum := Sum + iValue; Note(Sum); end;\n"
        "begin Subscribe(@OnValue); end."));
    ASSERT_TRUE(engine.Compile());
    ASSERT_TRUE(engine.Execute());
    std::thread other([&] {
      for (int i = 1; i <= 3; ++i) handler(i);
    });
    // Comes before the join: a handler that waits for its posted call would otherwise wait for a
    // thread that is itself waiting for it.
    gate->Serve([&] { return handled.load() == 3; });
    other.join();
    // Lets go of the script's callback while the engine still exists.
    handler = {};
  });
  script.join();
  ASSERT_EQ(handledOn.size(), 3u);
  for (const std::thread::id& id : handledOn) EXPECT_EQ(id, scriptThread);
}

TEST(ScriptHostCalls, ACallbackOfAScriptThatIsGoneDoesNothing) {
  // Declared outside the block, so it outlives the engine that the callback belongs to.
  std::function<void(int)> handler;
  {
    TScriptEngine engine;
    engine.SetCompileHook([&](TScriptDeclarations& iDeclarations) {
      iDeclarations.AddType(QStringLiteral("THandler"), QStringLiteral("procedure(iValue: Integer)"));
      iDeclarations.AddFunction(
          QStringLiteral("procedure Subscribe(iHandler: THandler);"), [&](TScriptNativeCall& iCall) {
            handler = TScriptMarshal<std::function<void(int)>>::FromScript(iCall.Arg(0), &iCall);
          });
    });
    engine.SetText(
        QStringLiteral("procedure OnValue(iValue: Integer); begin end; begin Subscribe(@OnValue); end."));
    ASSERT_TRUE(engine.Compile());
    ASSERT_TRUE(engine.Execute());
    handler(1);
  }
  // The engine was destroyed at the end of the block, so this call finds no script and has to
  // return quietly.
  EXPECT_NO_THROW(handler(2));
}

TEST(ScriptHostCalls, AScriptAskedToStopEndsAndCannotHandleItAway) {
  TScriptEngine engine;
  QStringList output;
  // Tells the test that the script is inside both try blocks. Without this wait the stop could
  // arrive before there was any handler to get past.
  std::promise<void> started;
  engine.SetCompileHook([&](TScriptDeclarations& iDeclarations) {
    iDeclarations.AddFunction(QStringLiteral("procedure Started;"),
                              [&](TScriptNativeCall&) { started.set_value(); });
    iDeclarations.AddFunction(QStringLiteral("procedure Print(const S: string);"),
                              [&](TScriptNativeCall& iCall) { output.append(iCall.Arg(0).AsString()); });
  });
  engine.SetText(
      QStringLiteral("var n: Integer;\nbegin\n  try\n    try\n      Started;\n"
                     "      while True do Inc(n);\n    except\n      Print('handled');\n"
                     "    end;\n  finally\n    Print('finally');\n  end;\nend."));
  ASSERT_TRUE(engine.Compile());
  bool ran = true;
  std::thread script([&] { ran = engine.Execute(); });
  started.get_future().wait();
  engine.RequestStop();
  script.join();
  // Written by the script's thread and read after the join, as are the error and the output.
  EXPECT_FALSE(ran);
  EXPECT_EQ(engine.ErrorText(), QStringLiteral("Script stopped"));
  EXPECT_EQ(engine.ErrorClassName(), QStringLiteral("EAbort"));
  // Row 6 is the endless loop, where the script was when the stop took effect.
  EXPECT_EQ(engine.ErrorPos().Row, 6);
  // The except block is passed over, so 'handled' is missing, but the finally block still runs on
  // the way out.
  EXPECT_EQ(output, QStringList{QStringLiteral("finally")});
}

// A routine that outruns its budget is stopped for good after the host heard its name; a quick
// one and routines called inside it are not, and the running routine is known from any thread.
TEST(ScriptHostCalls, ACallBeyondItsBudgetIsStoppedAndNamed) {
  TScriptEngine engine;
  std::promise<QString> runningSeen;
  CompileWithTestApi(engine,
                     QStringLiteral("procedure Inner; begin end;\n"
                                    "procedure Quick; begin Inner; Tell; end;\n"
                                    "procedure Spin; begin while True do Inner; end;\n"
                                    "begin end."),
                     [&](TScriptDeclarations& iDeclarations) {
                       iDeclarations.AddFunction(QStringLiteral("procedure Tell;"), [&](TScriptNativeCall&) {
                         // Asked from a native function that Quick calls. Inner has returned by
                         // then, so the routine that the host called is the one named.
                         runningSeen.set_value(engine.RunningRoutine());
                       });
                     });
  std::mutex overrunLock;
  QStringList overruns;
  // Applies to the calls that follow, so it is set before the first routine is called.
  engine.SetCallBudget(50, [&](const QString& iRoutine) {
    std::lock_guard<std::mutex> lock(overrunLock);
    overruns.append(iRoutine);
  });
  EXPECT_EQ(engine.RunningRoutine(), QString());
  engine.GetProcMethod(QStringLiteral("quick")).Call({});
  // The name has the spelling of its declaration although the call asked for "quick".
  EXPECT_EQ(runningSeen.get_future().get(), QStringLiteral("Quick"));
  EXPECT_FALSE(engine.StopRequested());

  try {
    // Spin calls Inner again and again, but each of those calls is short; the budget is measured
    // on the outer call, which does not end by itself.
    engine.GetProcMethod(QStringLiteral("SPIN")).Call({});
    ADD_FAILURE() << "the endless routine returned";
  } catch (const EScriptRuntimeError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("Script stopped"));
  }
  // The stop request remains set after the call has ended, whereas the running routine is cleared
  // even though it ended with an exception.
  EXPECT_TRUE(engine.StopRequested());
  EXPECT_EQ(engine.RunningRoutine(), QString());
  // The overrun handler takes the same mutex, so the list can be read here whichever thread
  // reported the name.
  std::lock_guard<std::mutex> lock(overrunLock);
  EXPECT_EQ(overruns, QStringList{QStringLiteral("Spin")});
}

}  // namespace
