// The link end to end: a real pseudo-terminal, the real serial port object,
// and a line of simulated drives written apart from the link.
#include <stdlib.h>

#include <cstdio>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/isp.h"
#include "platform/clock/clock.h"
#include "platform/ui/scripted_prompter.h"
#include "sim/pty_server.h"
#include "sim/sim_line.h"

namespace {

using talvero::sim::Buffer;
using talvero::sim::Family;
using talvero::sim::FaultKind;
using talvero::sim::FaultRule;

// Steps through byte values 7 apart, wrapping at 256. Because 7 is odd, any 256 consecutive values
// cover every byte exactly once. For example, start 0x5B gives 0x5B, 0x62, 0x69, and so on.
std::string AllByteValues(size_t n, int start = 0) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(char((start + i * 7) & 0xFF));
  return s;
}

// Reads and replies cost real time on the line; the link's own pauses are
// skipped through the fake clock, since the simulated drives answer at once.
class OverSim : public ::testing::Test {
 protected:
  // The fake clock is installed before the ISP exists, so all of the link's pauses are skipped.
  // Three drives of different families sit at nodes 1, 4 and 31. The slave path is set under the
  // port 6 variable before OpenPort(6) runs.
  void SetUp() override {
    talvero::SetClock(&clock);
    line.AddDrive(1, Family::RHO);
    line.AddDrive(4, Family::TAU);
    line.AddDrive(31, Family::PSI);
    ASSERT_TRUE(server.Start()) << server.Error();
    setenv("TALVERO_COM6", server.SlavePath().c_str(), 1);
    isp = std::make_unique<ISP>();
    // 20 ms time-outs keep a silent node's tries short, since the simulated drives answer at once.
    isp->FirstByteTimeout = 20;
    isp->NextByteTimeout = 20;
    isp->Retries = 8;
    isp->OpenPort(6);
    // A handle of 0 or below means the open failed, and the message describes why.
    ASSERT_GT(isp->theHandle(), 0) << talvero::DescribePortFailure(isp->LastOpenFailure());
  }
  void TearDown() override {
    // The link is destroyed before the server stops, and the global clock is reset so that no
    // later test sees this fixture's fake clock.
    isp.reset();
    server.Stop();
    unsetenv("TALVERO_COM6");
    talvero::SetClock(nullptr);
  }

  talvero::FakeClock clock;
  talvero::sim::SimLine line;
  talvero::sim::PtyServer server{line};
  std::unique_ptr<ISP> isp;
};

TEST_F(OverSim, TheSearchFindsExactlyTheDrivesOnTheLine) {
  // The prompter records every message box shown while it is in scope. Failures() being empty
  // means no box came that the prompter did not expect.
  talvero::ScriptedPrompter prompter;
  ASSERT_TRUE(isp->CheckForNodalDrives());
  std::vector<int> found;
  // An empty identity means no drive answered at that node. Exactly nodes 1, 4 and 31 must answer,
  // each with the simulated drive's own identity.
  for (int node = 1; node <= 31; ++node) {
    std::string id = isp->WhoAmI(node);
    if (id.empty()) continue;
    found.push_back(node);
    EXPECT_EQ(id, line.Drive(node).Identity());
  }
  EXPECT_EQ(found, (std::vector<int>{1, 4, 31}));
  EXPECT_EQ(isp->ErrorCount, 0);
  EXPECT_TRUE(prompter.Failures().empty());
}

TEST_F(OverSim, TheLineCheckRecognisesAModemAndANodeZeroDrive) {
  struct Case {
    talvero::sim::LineMode mode;
    const char* start;
  };
  for (const Case& c : {Case{talvero::sim::LineMode::Modem, "It appears a MODEM is out"},
                        Case{talvero::sim::LineMode::NodeZero, "It appears a drive at Node 0"}}) {
    // Each case gets a fresh prompter that expects one message starting with the case's text. The
    // line mode is switched before the check runs.
    talvero::ScriptedPrompter prompter;
    prompter.ExpectMessageContaining(c.start, talvero::Answer::Ok);
    line.SetMode(c.mode);
    EXPECT_FALSE(isp->CheckForNodalDrives());
    EXPECT_TRUE(prompter.Failures().empty());
    EXPECT_TRUE(prompter.AllShown());
    ASSERT_FALSE(prompter.Boxes().empty());
    EXPECT_EQ(prompter.Boxes().back().title, "Error!");
  }
}

// The drive keeps Windows-1252 bytes; the program sees its own characters.
TEST_F(OverSim, ADriveNameWithAnUmlautCrossesTheLineBothWays) {
  // The literal is split so that the hex escape \xBC cannot also swallow the "d" that follows,
  // since d is a hex digit. The UTF-8 pair \xC3\xBC reaches the drive as the single byte \xFC.
  ASSERT_TRUE(isp->SetDriveName(4, "Achse S\xC3\xBC" "d"));
  EXPECT_EQ(line.Drive(4).Name(), "Achse S\xFC" "d");
  // The reverse direction: the name is set on the drive as single bytes and must come back as
  // UTF-8.
  line.Drive(1).SetName("Br\xFC" "cke");
  EXPECT_EQ(isp->GetDriveName(1), "Br\xC3\xBC" "cke");
  EXPECT_EQ(isp->GetDriveName(4), "Achse S\xC3\xBC" "d");
}

TEST_F(OverSim, AProgramWrittenLineByLineReadsBackWithSkipReplies) {
  const std::vector<std::pair<int, std::string>> steps = {
      {0, "MOVE 10"}, {5, "WAIT IN1"}, {6, "X=[3]+13"}, {200, "GOTO 0"}};
  for (const auto& [n, text] : steps) ASSERT_TRUE(isp->SetPgmLine(4, "", uint8_t(n), text));
  for (const auto& [n, text] : steps) EXPECT_EQ(line.Drive(4).ProgramLine(Buffer::Active, n), text);

  // Follow the skip replies from line 0 to the end, as a program view does.
  std::vector<std::pair<int, std::string>> read;
  int n = 0;
  while (n >= 0 && n <= 255) {
    std::string reply = isp->GetPgmLine(4, uint8_t(n), "");
    ASSERT_FALSE(reply.empty()) << "line " << n;
    if (reply[0] != ' ') {
      read.emplace_back(n, reply);
      ++n;
    } else if (reply.size() >= 2 && uint8_t(reply[1]) > n) {
      n = uint8_t(reply[1]);
    } else {
      break;  // nothing further
    }
  }
  EXPECT_EQ(read, steps);

  // A named line goes to the library edit buffer and is stored under the name.
  ASSERT_TRUE(isp->SetPgmLine(4, "JOG", 3, "MOVE 20"));
  const auto* jog = line.Drive(4).Programs().Find("JOG");
  ASSERT_NE(jog, nullptr);
  EXPECT_EQ(jog->program.lines[3], "MOVE 20");
  // The name the link reads for slot 0 must match the drive's own name for that slot.
  EXPECT_EQ(isp->GetPgmName(4, 0), line.Drive(4).Programs().SlotName(0));
  EXPECT_TRUE(isp->LoadTEB(4, "JOG"));
  EXPECT_EQ(isp->GetPgmLine(4, 3, "JOG"), "MOVE 20");
  EXPECT_EQ(isp->ErrorCount, 0);
}

TEST_F(OverSim, AMemoryBlockMakesTheRoundTripWithEveryByteValue) {
  // 128 bytes starting at 0x5B, written at offset 4096. They are checked both directly in the
  // drive's memory and by reading them back over the link.
  const std::string block = AllByteValues(128, 0x5B);
  ASSERT_TRUE(isp->WriteNV(1, 4096, block));
  EXPECT_EQ(std::string(line.Drive(1).Memory().begin() + 4096, line.Drive(1).Memory().begin() + 4096 + 128),
            block);
  EXPECT_EQ(isp->ReadNV(1, 4096), block);
  EXPECT_EQ(isp->ErrorCount, 0);
}

// The sequence is one "S", eight "D" requests of 128 bytes each, and one "E". The drive's flash
// must then hold exactly the 1024 bytes in order, with one start and one end, after which BigReset
// "F" must succeed.
TEST_F(OverSim, AFirmwareBlockSequenceLandsInTheFlash) {
  std::string image;
  ASSERT_TRUE(isp->Flash(31, "S"));
  for (int b = 0; b < 8; ++b) {
    std::string block = AllByteValues(128, b * 31);
    image += block;
    ASSERT_TRUE(isp->Flash(31, "D" + block)) << "block " << b;
  }
  EXPECT_TRUE(isp->Flash(31, "E"));
  const auto& flash = line.Drive(31).FlashImage();
  EXPECT_EQ(std::string(flash.begin(), flash.end()), image);
  EXPECT_EQ(line.Drive(31).FlashStarts(), 1);
  EXPECT_EQ(line.Drive(31).FlashEnds(), 1);
  EXPECT_TRUE(isp->BigReset(31, "F"));
  EXPECT_EQ(isp->ErrorCount, 0);
}

TEST_F(OverSim, ASpecialCaptureBringsItsTwoHundredBlocks) {
  // Drive 1 must see the whole capture fetched through one request, "ZC".
  const std::string capture = AllByteValues(3200, 1);
  line.Drive(1).SetSpecialCapture(capture);
  EXPECT_EQ(isp->SpecialCap(1), capture);
  EXPECT_EQ(line.Requests(1), std::vector<std::string>{"ZC"});
  EXPECT_EQ(isp->ErrorCount, 0);
}

// In real time over the pseudo-terminal, paced at the line's rate: a drive
// answering its probe late holds the line, its answer is taken within a look
// of coming, and a request meanwhile goes out after it, once, and reads its own.
TEST_F(OverSim, AProbeAnsweredLateHoldsTheLineInRealTime) {
  // Passing nullptr restores the real clock, and pacing makes the pseudo-terminal deliver bytes at
  // the line's rate.
  talvero::SetClock(nullptr);
  server.SetPaced(true);
  isp->FirstByteTimeout = 750;
  isp->NextByteTimeout = 300;
  auto& clock = talvero::TheClock();
  // Read before any fault is added, so it is the drive's true status.
  const uint16_t truth = isp->Status(1);
  std::vector<int> heard;
  // Records each node whose answer arrives, in arrival order.
  isp->Answered = [&](int node) { heard.push_back(node); };
  constexpr int kLate = 400;

  // Drive 4 holds back its answer to "Q" by kLate ms.
  line.AddFault(FaultRule::Delayed(4, kLate, "Q", 1));
  int64_t t0 = clock.NowMs();
  isp->PostProbe(4);
  EXPECT_LT(clock.NowMs() - t0, 50) << "posting does not wait";
  std::vector<int> answered;
  // Polls every 5 ms, for at most 2 s, until the probe is no longer pending.
  while (isp->ProbesPending() && clock.NowMs() - t0 < 2000) {
    clock.SleepMs(5);
    for (int node : isp->ProbesAnswered()) answered.push_back(node);
  }
  const int64_t taken = clock.NowMs() - t0;
  EXPECT_EQ(answered, std::vector<int>{4});
  // The answer must be taken no earlier than it came and within 250 ms after it.
  EXPECT_GE(taken, kLate);
  EXPECT_LT(taken, kLate + 250);
  std::printf("probe answered %d ms late: taken after %lld ms\n", kLate, (long long)taken);

  // A request to node 1 is now posted behind the late probe. It must wait for the probe's answer,
  // go out once, and read its own reply, while the probe's answer stays available in
  // ProbesAnswered.
  line.ClearFaults();
  line.AddFault(FaultRule::Delayed(4, kLate, "Q", 1));
  heard.clear();
  const size_t sent = line.Requests(1).size();
  t0 = clock.NowMs();
  isp->PostProbe(4);
  EXPECT_EQ(isp->Status(1), truth);
  const int64_t waited = clock.NowMs() - t0;
  EXPECT_EQ(line.Requests(1).size(), sent + 1) << "one try: it read its own reply";
  EXPECT_GE(waited, kLate);
  EXPECT_LT(waited, kLate + 250);
  // The probe's answer is heard first, then node 1's.
  EXPECT_EQ(heard, (std::vector<int>{4, 1}));
  EXPECT_EQ(isp->ProbesAnswered(), std::vector<int>{4});
  std::printf("request behind a probe answered %d ms late: answered after %lld ms\n", kLate, (long long)waited);

  line.ClearFaults();
  // Drive 4 now never answers. Node 1's request waits out one FirstByteTimeout of 750 ms and still
  // succeeds, and the probe yields nothing.
  line.AddFault(FaultRule::Silent(4));
  t0 = clock.NowMs();
  isp->PostProbe(4);
  EXPECT_EQ(isp->Status(1), truth);
  const int64_t behindSilent = clock.NowMs() - t0;
  EXPECT_GE(behindSilent, 750);
  EXPECT_LT(behindSilent, 750 + 250);
  EXPECT_TRUE(isp->ProbesAnswered().empty());
  std::printf("request behind a probe never answered: answered after %lld ms\n", (long long)behindSilent);
  // No part of this counted as an error.
  EXPECT_EQ(isp->ErrorCount, 0);
}

// Under damaged replies every answer is the drive's own or the failure value.
TEST_F(OverSim, DamagedRepliesNeverGiveAWrongValue) {
  auto& drive = line.Drive(1);
  for (int i = 0; i < 256; i += 9) drive.Programs().SetLine(Buffer::Active, i, "MOVE " + std::to_string(i));
  drive.SetEventText(2, "IF IN1 THEN OUT2");
  drive.SetCurrentStep(17);
  drive.SetEventMask(0x209);
  for (int i = 0; i < 1024; ++i) drive.Memory()[size_t(i)] = uint8_t(i * 13 + 1);

  // What the drive holds, read over a clean line.
  struct Query {
    const char* what;
    std::function<std::string(ISP&)> call;
    std::string failure;
    std::string truth;
  };
  // The truth of each query is empty until it is filled from the clean line below.
  std::vector<Query> queries = {
      {"status", [](ISP& i) { return std::to_string(i.Status(1)); }, "0", ""},
      {"value", [](ISP& i) { return i.ValueOf(1, "PPG"); }, "0", ""},
      {"step", [](ISP& i) { return std::to_string(i.WhatStep(1)); }, "-1", ""},
      {"line 9", [](ISP& i) { return i.GetPgmLine(1, 9, ""); }, "", ""},
      {"skip line", [](ISP& i) { return i.GetPgmLine(1, 10, ""); }, "", ""},
      {"event", [](ISP& i) { return i.GetThread(1, 2); }, "", ""},
      {"event mask", [](ISP& i) { return std::to_string(i.GetThreadStat(1)); }, "0", ""},
      {"slot name", [](ISP& i) { return i.GetPgmName(1, 0); }, "", ""},
      {"identity", [](ISP& i) { return i.WhoAmI(1); }, "", ""},
  };
  for (auto& q : queries) {
    q.truth = q.call(*isp);
    // The truth must differ from the failure value, or a failed call could pass as a correct
    // answer.
    ASSERT_NE(q.truth, q.failure) << q.what;
  }
  // The first 128 bytes of drive memory, for comparison with ReadNV(1, 0) below.
  const std::string memory(drive.Memory().begin(), drive.Memory().begin() + 128);

  // Three tries per call keep the damaged runs short.
  isp->Retries = 3;
  struct Damage {
    FaultKind kind;
    double rate;
  };
  const Damage damages[] = {{FaultKind::CorruptBytes, 0.01},
                            {FaultKind::CorruptBytes, 0.03},
                            {FaultKind::CorruptBytes, 0.1},
                            {FaultKind::DropBytes, 0.03}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.rate);
    line.ClearFaults();
    // Reseeded before each damage, so each rate always damages the same bytes.
    line.SeedFaults(20261210);
    // Damages traffic for node 1 only, at d.rate.
    line.AddFault(FaultRule::Rate(d.kind, 1, d.rate));
    int16_t errorsBefore = isp->ErrorCount;
    size_t sent = line.Requests(1).size();
    int calls = 0;
    for (int round = 0; round < 6; ++round) {
      for (const auto& q : queries) {
        std::string got = q.call(*isp);
        ++calls;
        // Any wrong value that still got through the damage would fail here.
        EXPECT_TRUE(got == q.truth || got == q.failure) << q.what << ": " << got;
      }
      if (d.rate <= 0.01) {  // a long reply is damaged too often above this
        std::string got = isp->ReadNV(1, 0);
        ++calls;
        EXPECT_TRUE(got == memory || got.empty());
      }
    }
    // The damage was real: requests were repeated.
    EXPECT_GT(line.Requests(1).size() - sent, size_t(calls));
    // Only at the 10% rate is some call expected to lose all three tries and count an error.
    if (d.rate >= 0.1) {
      EXPECT_GT(isp->ErrorCount, errorsBefore);
    }
  }
}

}  // namespace
