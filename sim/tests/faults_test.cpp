// Fault injection: each kind, by node and by command, and how many times.
#include <gtest/gtest.h>

#include "sim/tests/raw_packets.h"

using namespace talvero::sim;
using simtest::Bytes;
using simtest::Joined;
using simtest::Replies;
using simtest::Req;

namespace {

// Each test starts from one SimLine holding drive 1 as RHO and drive 2 as TAU, so a fault aimed at
// node 1 can be checked against node 2 and its clean replies.
class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    line.AddDrive(1, Family::RHO);
    line.AddDrive(2, Family::TAU);
  }
  // Sends one framed request (sequence 40 unless given) and joins every output into one string, so
  // no reply at all shows as an empty string.
  std::string Raw(int node, const std::string& data, int seq = 40) {
    return Joined(line.Feed(Req(node, seq, data)));
  }
  SimLine line;
};

TEST_F(Faults, FramingFaultsDamageOnlyTheirReplies) {
  // The clean reply to "Q" is bracket, echoed sequence 40, length 2, data 0x00 0x40, then a
  // checksum equal to the data sum, 0x00 + 0x40 = 0x40; the three cases each differ from it in one
  // way: last byte plus one, sequence one lower, or last byte dropped.
  const std::string good = "[" + Bytes({40, 2, 0x00, 0x40, 0x40});
  struct Case {
    FaultKind kind;
    std::string expected;
  } cases[] = {
      {FaultKind::BadChecksum, "[" + Bytes({40, 2, 0x00, 0x40, 0x41})},
      {FaultKind::WrongSequence, "[" + Bytes({39, 2, 0x00, 0x40, 0x40})},
      {FaultKind::ShortReply, "[" + Bytes({40, 2, 0x00, 0x40})},
  };
  for (const Case& c : cases) {
    line.ClearFaults();
    // The rule names node 1, command "Q" and a count of 1, so the next four lines check each
    // limit: other node, other command, one damaged reply, then clean again.
    line.AddFault(FaultRule::Kind(c.kind, 1, "Q", 1));
    EXPECT_EQ(Raw(2, "Q"), good) << "another node is untouched";
    // The "=KP" reply is 16 bytes when clean, so its length alone shows the "Q" rule left it
    // alone.
    EXPECT_EQ(Raw(1, "=KP").size(), 16u) << "another command is untouched";
    EXPECT_EQ(Raw(1, "Q"), c.expected) << int(c.kind);
    EXPECT_EQ(Raw(1, "Q"), good) << "the count is used up";
  }
  // The sequence before 32 is 64.
  line.AddFault(FaultRule::Kind(FaultKind::WrongSequence, 1));
  // Index 1 of the joined reply is the echoed sequence byte, right after the opening bracket.
  EXPECT_EQ(Raw(1, "Q", 32)[1], char(64));
}

TEST_F(Faults, MissingRepliesAreRequestsTheDriveNeverSaw) {
  // The next two node-1 writes matched by ":" vanish before the drive, so KP keeps its default
  // 0.004398226 and only the third write, 40, takes effect.
  line.AddFault(FaultRule::Missing(1, ":", 2));
  EXPECT_EQ(Raw(1, ":!KP=20"), "");
  EXPECT_EQ(Raw(1, ":!KP=30"), "");
  EXPECT_EQ(simtest::Ask(line, 1, "=KP"), simtest::Padded("0.004398226"));
  EXPECT_EQ(simtest::Ask(line, 1, ":!KP=40"), "\x06");
  EXPECT_EQ(simtest::Ask(line, 1, "=KP"), simtest::Padded("40"));
  // Five entries: the two lost writes, the read, the answered write (index 3) and the last read.
  auto log = line.Log();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_FALSE(log[0].answered);
  EXPECT_TRUE(log[3].answered);
  // Requests(1) still lists the first lost write, though the drive never applied it.
  EXPECT_EQ(line.Requests(1)[0], ":!KP=20");
}

TEST_F(Faults, SilenceAndDelay) {
  // A node-wide silence covers every command, even the identity request 0x01, while node 1 keeps
  // answering.
  line.AddFault(FaultRule::Silent(2));
  EXPECT_EQ(Raw(2, "\x01"), "");
  EXPECT_EQ(Raw(2, "Q"), "");
  EXPECT_FALSE(Raw(1, "Q").empty());
  line.ClearFaults();
  line.AddFault(FaultRule::Silent(0));  // node 0: every node
  EXPECT_EQ(Raw(1, "Q"), "");
  EXPECT_EQ(Raw(2, "Q"), "");
  line.ClearFaults();
  // Without a count the delay holds for each "Q"; it is reported as delayMs on the output, and
  // other commands carry 0.
  line.AddFault(FaultRule::Delayed(2, 250, "Q"));
  auto outs = line.Feed(Req(2, 41, "Q"));
  ASSERT_EQ(outs.size(), 1u);
  EXPECT_EQ(outs[0].delayMs, 250);
  outs = line.Feed(Req(2, 42, "=KP"));
  ASSERT_EQ(outs.size(), 1u);
  EXPECT_EQ(outs[0].delayMs, 0);
}

TEST_F(Faults, BabbleFollowsTheReplyWithNoiseThatHoldsNoFrame) {
  // The 6-byte reply comes first, then 5000 noise bytes; searching from index 1 skips the reply's
  // own bracket, so any '[' found would be a false frame start.
  line.AddFault(FaultRule::Babbling(1, 5000, "Q", 1));
  std::string raw = Raw(1, "Q");
  ASSERT_EQ(raw.size(), 6u + 5000u);
  EXPECT_EQ(raw.substr(0, 6), "[" + Bytes({40, 2, 0x00, 0x40, 0x40}));
  EXPECT_EQ(raw.find('[', 1), std::string::npos);
  EXPECT_EQ(Raw(1, "Q").size(), 6u);
}

TEST_F(Faults, CutOffSpecialCaptureEndsAtTheGivenReply) {
  // Setting reply to 50 cuts the "ZC" capture after 50 of its 200 replies; the count of 1 lets the
  // second request return all 200.
  FaultRule r = FaultRule::Missing(1, "ZC", 1);
  r.reply = 50;
  line.AddFault(r);
  auto replies = Replies(Raw(1, "ZC"));
  ASSERT_TRUE(replies);
  EXPECT_EQ(replies->size(), 50u);
  replies = Replies(Raw(1, "ZC"));
  ASSERT_TRUE(replies);
  EXPECT_EQ(replies->size(), 200u);
}

TEST_F(Faults, ByteFaultsFollowTheirRateAndSeed) {
  // The literal is split so '0' is not read as part of the \x12 escape; the clean reply is 128
  // data bytes plus bracket, sequence, length and checksum, 132 in all.
  std::string clean = Raw(1, "\x12" "0");
  ASSERT_EQ(clean.size(), 132u);
  // Clears the rules, reseeds the generator, and reads the same block fifty times under a node-1
  // rate rule, so equal seeds must give equal output.
  auto damage = [&](FaultKind kind, double rate, uint32_t seed) {
    line.ClearFaults();
    line.SeedFaults(seed);
    line.AddFault(FaultRule::Rate(kind, 1, rate));
    std::string all;
    for (int i = 0; i < 50; ++i) all += Raw(1, "\x12" "0");
    return all;
  };
  for (FaultKind kind : {FaultKind::CorruptBytes, FaultKind::DropBytes}) {
    // At rate 0 nothing is touched: 50 × 132 = 6600 bytes.
    EXPECT_EQ(damage(kind, 0.0, 1).size(), 50 * clean.size());
    std::string a = damage(kind, 0.05, 7);
    EXPECT_EQ(a, damage(kind, 0.05, 7)) << "the same seed damages the same bytes";
    EXPECT_NE(a, damage(kind, 0.05, 8));
    size_t changed = 0;
    if (kind == FaultKind::CorruptBytes) {
      ASSERT_EQ(a.size(), 50 * clean.size());
      // Corruption keeps the length, so each byte is compared with the clean reply at the same
      // offset modulo 132.
      for (size_t i = 0; i < a.size(); ++i) changed += a[i] != clean[i % clean.size()];
    } else {
      // Dropped bytes shorten the output, so the loss in length is the count.
      changed = 50 * clean.size() - a.size();
    }
    // 6600 bytes at 5 %: about 330 damaged.
    EXPECT_GT(changed, 200u);
    EXPECT_LT(changed, 500u);
  }
}

}  // namespace
