/*
 * Checks that NumberAudioEndpoints gives the same Index to the same endpoint in whatever order a
 * backend lists its devices. EndpointList builds the unnumbered list, outputs before inputs, and
 * IndexOf looks the result up by ID and direction, so the checks don't depend on list positions.
 */
#include "platform/audio/devices/TAudioEndpoint.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QList<TAudioEndpoint> EndpointList(const QStringList& iOutputs, const QStringList& iInputs) {
  QList<TAudioEndpoint> endpoints;
  const auto add = [&endpoints](const QStringList& iIDs, TAudioDirection iDirection) {
    for (const QString& id : iIDs) {
      TAudioEndpoint endpoint;
      endpoint.ID = id;
      endpoint.Direction = iDirection;
      endpoints.append(endpoint);
    }
  };
  add(iOutputs, adOutput);
  add(iInputs, adInput);
  return endpoints;
}

int IndexOf(const QList<TAudioEndpoint>& iEndpoints, const QString& iID, TAudioDirection iDirection) {
  for (const TAudioEndpoint& endpoint : iEndpoints)
    if (endpoint.ID == iID && endpoint.Direction == iDirection) return endpoint.Index;
  // No expected index is -2, so an endpoint missing from the list fails its check.
  return -2;
}

}  // namespace

// However the system lists them, an endpoint keeps its number: the natural order of the IDs of its
// direction, numbers in IDs by value.
TEST(AudioEndpointTest, IndexFollowsTheNaturalOrderOfIDsWhateverTheListingOrder) {
  QStringList outputs = {QStringLiteral("system:playback_1|system:playback_2"),
                         QStringLiteral("system:playback_10|system:playback_11"),
                         QStringLiteral("system:playback_3|system:playback_4"), QStringLiteral("default"),
                         QStringLiteral("hw:CARD=PCH,DEV=0")};
  const QStringList inputs = {QStringLiteral("default"), QStringLiteral("alsa_input.usb-2")};
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(turn);
    // The rotations add up over the turns: the list starts with playback_10, then playback_3, then
    // default.
    std::rotate(outputs.begin(), outputs.begin() + 1, outputs.end());
    QList<TAudioEndpoint> endpoints = EndpointList(outputs, inputs);
    NumberAudioEndpoints(endpoints);
    EXPECT_EQ(IndexOf(endpoints, QStringLiteral("default"), adOutput), 0);
    EXPECT_EQ(IndexOf(endpoints, QStringLiteral("hw:CARD=PCH,DEV=0"), adOutput), 1);
    EXPECT_EQ(IndexOf(endpoints, QStringLiteral("system:playback_1|system:playback_2"), adOutput), 2);
    EXPECT_EQ(IndexOf(endpoints, QStringLiteral("system:playback_3|system:playback_4"), adOutput), 3);
    // Compared as plain text, "playback_10" would come before "playback_1|" and get 2.
    EXPECT_EQ(IndexOf(endpoints, QStringLiteral("system:playback_10|system:playback_11"), adOutput), 4);
    // Inputs count from 0 on their own, so "default" is 0 as an output but 1 here.
    EXPECT_EQ(IndexOf(endpoints, QStringLiteral("alsa_input.usb-2"), adInput), 0);
    EXPECT_EQ(IndexOf(endpoints, QStringLiteral("default"), adInput), 1);
    EXPECT_EQ(endpoints[0].ID, outputs[0]);  // the list keeps its order
  }
}
