/*
 * Tests the Ember+ consumer in memory, without a network. Provider frames go in through
 * DataReceived, and a probe collects the bytes the consumer sends and the parameter changes it
 * announces. From these the tests check how the tree is walked and kept, how texts become typed
 * values and back, and how bad input is refused. The last test works on the tree alone to reach
 * its limits.
 */
#include "EmberPlusProviderFrames.h"

#include "modules/EmberPlus/TEmberPlusConsumer.h"

#include "Classes/Base/EConvertError.h"
#include "Classes/Base/Exception.h"
#include "Classes/EmberPlus/EEmberPlusError.h"
#include "Classes/EmberPlus/S101Framing.h"
#include "Classes/EmberPlus/TGlowReader.h"

#include "support/TestLocale.h"

#include <gtest/gtest.h>

namespace {

// A consumer with what it sent and announced, as the lines of a provider's log.
class TConsumerProbe {
public:
  // The callbacks capture this, so a probe has to stay where it was built. Sent gets one entry per
  // call of OnSendBytes, which lets the tests count frames.
  explicit TConsumerProbe(TDecodeOptions iOptions = 0) {
    fConsumer.SetDecodeOptions(iOptions);
    fConsumer.OnSendBytes = [this](const QByteArray& iBytes) { Sent.append(iBytes); };
    fConsumer.OnParameterChanged = [this](TGlowTreeParameter* iParameter) {
      Changes.append(iParameter->IDPath() + '=' + iParameter->Value());
    };
    fConsumer.OnTreeChanged = [this] { ++TreeChanges; };
  }
  TEmberPlusConsumer& operator*() { return fConsumer; }
  TEmberPlusConsumer* operator->() { return &fConsumer; }

  // A provider's tree: node 1 "console" with the parameters fader1 (integer), gain (real),
  // name (string), mute (boolean) and trigger (no value yet).
  void ReceiveConsole() {
    // All frames arrive in one block, so the consumer has to separate them itself. The node comes
    // first because parameters under an unknown parent are ignored. The trigger has no value and
    // therefore announces no change.
    fConsumer.DataReceived(ProviderNode({1}, "console") + ProviderParameter({1, 1}, "fader1", IntegerValue(0)) +
                           ProviderParameter({1, 2}, "gain", RealValue(0.5)) +
                           ProviderParameter({1, 3}, "name", StringValue("x")) +
                           ProviderParameter({1, 4}, "mute", BooleanValue(true)) +
                           ProviderParameter({1, 5}, "trigger", GlowValue{}));
  }

  QList<QByteArray> Sent;
  QStringList Changes;
  int TreeChanges = 0;

private:
  // Declared last and so destroyed first, while the lists its callbacks write to still exist.
  TEmberPlusConsumer fConsumer;
};

// The number paths of the directory requests among the bytes, in order.
QStringList DirectoryRequests(const QList<QByteArray>& iSent) {
  QStringList paths;
  for (const QByteArray& frame : iSent) {
    // A node's directory request is itself a qualified node carrying the command: read it back.
    TGlowReader reader([&](const GlowNode&, int, const GlowPath& iPath) {
      QStringList numbers;
      for (const int number : iPath) numbers.append(QString::number(number));
      paths.append(numbers.join('.'));
    }, [](const GlowParameter&, int, const GlowPath&) {});
    // These bytes single out the directory requests; value writes and keep-alive answers lack them
    // and are skipped.
    if (frame.contains(QByteArray::fromHex("6205A003020120"))) {
      const qsizetype before = paths.size();
      reader.ReadBytes(frame);
      // The reader reports a node for every request but the one for the root, which names no node.
      // No new path after reading therefore means the root.
      if (paths.size() == before) paths.append("root");
    }
  }
  return paths;
}

}  // namespace

TEST(EmberPlusConsumer, WalksTheTreeNodeByNode) {
  TConsumerProbe consumer;
  consumer->Tree().Enumerate();
  consumer.ReceiveConsole();
  // The second report of 1.6 carries another identifier but the same path: it must neither add a
  // node nor cause another request.
  consumer->DataReceived(ProviderNode({1, 6}, "sub") + ProviderNode({1, 6}, "again"));
  EXPECT_EQ(DirectoryRequests(consumer.Sent), (QStringList{"root", "1", "1.6"}));
  EXPECT_EQ(consumer->Tree().RootNode().Nodes().size(), 1u);
}

// The tree's edge cases: identifiers made unique for nodes only, unknown parents ignored without
// a request, value texts by type, no change for an equal value.
TEST(EmberPlusConsumer, KeepsTheTree) {
  TConsumerProbe consumer;
  consumer.ReceiveConsole();
  // Nodes 2 and 3 bear the name of node 1 and get one and two underscores. Node 9 was never
  // reported, so what lies below it is dropped.
  consumer->DataReceived(ProviderNode({2}, "console") + ProviderNode({3}, "console") + ProviderNode({9, 1}, "lost") +
                         ProviderParameter({9, 1, 1}, "lost", IntegerValue(1)));
  TGlowTreeNode& root = consumer->Tree().RootNode();
  ASSERT_EQ(root.Nodes().size(), 3u);
  EXPECT_EQ(root.Nodes()[1]->IDPath(), "/console_");
  EXPECT_EQ(root.Nodes()[2]->IDPath(), "/console__");
  // No "root" here, since Enumerate was not called: each request follows from a node's arrival.
  EXPECT_EQ(DirectoryRequests(consumer.Sent), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(consumer.Changes, (QStringList{"/console/fader1=0", "/console/gain=0.5", "/console/name=x",
                                           "/console/mute=true"}));
  EXPECT_EQ(root.Nodes()[0]->Parameters()[4]->Value(), "(unknown)");
  try {
    // Parameters are not renamed as nodes are: "gain" is already taken by number 2, so number 7 is
    // refused with an exception.
    consumer->DataReceived(ProviderParameter({1, 7}, "gain", IntegerValue(1)));
    FAIL() << "a second parameter of the same identifier";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Parameter with ID gain already exists");
  }
  consumer.Changes.clear();
  // Four reports, two changes: fader1 already holds 0, and parameter 9 does not exist. These
  // frames carry no identifier, so the parameter is found by its path alone.
  consumer->DataReceived(ProviderValue({1, 1}, IntegerValue(0)) + ProviderValue({1, 1}, IntegerValue(-7)) +
                         ProviderValue({1, 2}, RealValue(1e-7)) + ProviderValue({1, 9}, IntegerValue(1)));
  EXPECT_EQ(consumer.Changes, (QStringList{"/console/fader1=-7", "/console/gain=1e-07"}));
}

// Reals read and written the same in every locale.
TEST(EmberPlusConsumer, WritesRealsWithAPointInEveryLocale) {
  const TDecimalCommaLocaleScope german;
  // Where the decimal comma locale is not in effect, the checks below would pass without proving
  // anything.
  ASSERT_TRUE(TDecimalCommaLocaleScope::Active());
  TConsumerProbe consumer;
  consumer.ReceiveConsole();
  consumer->DataReceived(ProviderValue({1, 2}, RealValue(0.25)));
  EXPECT_EQ(consumer.Changes.last(), "/console/gain=0.25");
  consumer.Sent.clear();
  // A comma and a point are both accepted as typed, and both must give the same frame, as the
  // value travels as a number and not as text.
  consumer->SetParameterValue("/console/gain", "0,75");
  consumer->SetParameterValue("/console/gain", "0.75");
  ASSERT_EQ(consumer.Sent.size(), 2);
  EXPECT_EQ(consumer.Sent[0], consumer.Sent[1]);
  EXPECT_EQ(consumer.Sent[0], ProviderValue({1, 2}, RealValue(0.75)));
}

// The type of a written value follows from the last value the provider reported, not from the look
// of the text: "5" goes out as an integer for fader1. For a boolean, "true" in any letter case and
// "1" are true; other text such as "yes" counts as false and raises no error.
TEST(EmberPlusConsumer, WritesByTheReportedType) {
  TConsumerProbe consumer;
  consumer.ReceiveConsole();
  const std::tuple<const char*, const char*, QByteArray> cases[] = {
      {"/console/fader1", "5", ProviderValue({1, 1}, IntegerValue(5))},
      {"/console/fader1", "-5", ProviderValue({1, 1}, IntegerValue(-5))},
      {"/console/name", "é", ProviderValue({1, 3}, StringValue("\xc3\xa9"))},
      {"/console/mute", "TrUe", ProviderValue({1, 4}, BooleanValue(true))},
      {"/console/mute", "1", ProviderValue({1, 4}, BooleanValue(true))},
      {"/console/mute", "yes", ProviderValue({1, 4}, BooleanValue(false))}};
  for (const auto& [path, value, frame] : cases) {
    consumer.Sent.clear();
    consumer->SetParameterValue(QString::fromUtf8(path), QString::fromUtf8(value));
    EXPECT_EQ(consumer.Sent, QList<QByteArray>{frame}) << path << " " << value;
  }
}

// A path without the leading slash is read as written, not from its second character; errors
// send nothing.
TEST(EmberPlusConsumer, RefusesWhatItCannotWrite) {
  TConsumerProbe consumer;
  consumer.ReceiveConsole();
  consumer.Sent.clear();
  consumer->SetParameterValue("console/fader1", "1");
  EXPECT_EQ(consumer.Sent, QList<QByteArray>{ProviderValue({1, 1}, IntegerValue(1))});
  consumer.Sent.clear();
  // Every path is tried with the value "x". Only the last case gets as far as converting it; the
  // others fail earlier, on the path or on a parameter whose type was never reported.
  const std::pair<const char*, const char*> cases[] = {{"Xconsole/fader1", "Unknown parameter: Xconsole/fader1"},
                                                       {"/console", "Unknown parameter: /console"},
                                                       {"", "Unknown parameter: "},
                                                       {"/console/Fader1", "Unknown parameter: /console/Fader1"},
                                                       {"/console/trigger", "Unsupported parameter type"},
                                                       {"/console/fader1", "'x' is not a valid integer value"}};
  for (const auto& [path, error] : cases) {
    try {
      consumer->SetParameterValue(QString::fromUtf8(path), "x");
      // ADD_FAILURE instead of FAIL, so that the remaining cases still run.
      ADD_FAILURE() << path;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(error));
    }
  }
  EXPECT_TRUE(consumer.Sent.isEmpty());
}

TEST(EmberPlusConsumer, DecodesTextsAsConfigured) {
  for (const TDecodeOptions options : {TDecodeOptions(0), DecodeOption(doAnsiStrings)}) {
    TConsumerProbe consumer(options);
    // The bytes E4 and E9 are not valid UTF-8 where they stand, so each becomes one replacement
    // character without the option, and ä and é with it.
    consumer->DataReceived(ProviderNode({1}, "console") + ProviderParameter({1, 1}, "n\xe4me", StringValue("\xe9")));
    // Without the option the bytes must be UTF-8; with it, bytes that are not read as Windows-1252.
    EXPECT_EQ(consumer.Changes.value(0), options ? QStringLiteral("/console/näme=é") : QStringLiteral("/console/n\ufffdme=\ufffd"));
  }
}

TEST(EmberPlusConsumer, AnswersKeepAliveAtOnce) {
  TConsumerProbe consumer;
  consumer->DataReceived(EmberFramingKeepAliveRequest());
  EXPECT_EQ(consumer.Sent, QList<QByteArray>{EmberFramingKeepAliveResponse()});
  // Has no OnSendBytes, so there is nowhere to send the answer; the request must pass without an
  // exception.
  TEmberPlusConsumer silent;
  EXPECT_NO_THROW(silent.DataReceived(EmberFramingKeepAliveRequest()));
}

// A provider cannot grow the tree without end; an emptied tree takes as many again.
TEST(EmberPlusConsumer, BoundsTheTree) {
  TGlowTree tree;
  const GlowNode node{"n"};
  // The first node stays "n" and each further one gets one more underscore, so this makes
  // kMaxGlowIDSuffix + 1 nodes, the last with the longest suffix allowed. One more of that name is
  // refused.
  for (int i = 0; i <= kMaxGlowIDSuffix; ++i) tree.NodeReceived(node, GlowFieldFlag_Identifier, 0, {i});
  EXPECT_EQ(tree.RootNode().Nodes().back()->ID(), "n" + QString(kMaxGlowIDSuffix, '_'));
  EXPECT_THROW(tree.NodeReceived(node, GlowFieldFlag_Identifier, 0, {kMaxGlowIDSuffix + 1}), EEmberPlusError);
  // Fills the root up to the element limit with identifiers that are all different, so that the
  // suffix limit plays no part in the refusals below.
  for (int i = kMaxGlowIDSuffix + 2; tree.RootNode().Nodes().size() < std::size_t(kMaxGlowTreeElements); ++i)
    tree.NodeReceived(GlowNode{QByteArray::number(i)}, GlowFieldFlag_Identifier, 0, {i});
  EXPECT_THROW(tree.NodeReceived(GlowNode{"last"}, GlowFieldFlag_Identifier, 0, {-1}), EEmberPlusError);
  // Nodes and parameters count against the same limit: a tree full of nodes takes no parameter
  // either.
  EXPECT_THROW(tree.ParameterReceived(GlowParameter{"p", IntegerValue(1)}, GlowFieldFlag_Identifier, 0, {0}),
               EEmberPlusError);
  tree.Clear();
  EXPECT_NO_THROW(tree.NodeReceived(node, GlowFieldFlag_Identifier, 0, {1}));
}
