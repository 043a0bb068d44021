// The line, the framing, the reply checks, flushing, retries, the text mode,
// the line check, the multi-request operations and the failure bookkeeping.
#include <string>
#include <vector>

#include "link/failure_watch.h"
#include "link/tests/link_fixture.h"
#include "platform/ui/scripted_prompter.h"

namespace linktest {
namespace {

using Transport = LinkTest;

// A request frame is the start byte 0x5B, the node, the sequence, the data length, the data and a
// checksum; the first request after Open carries sequence 0x21, that is 33.
TEST_F(Transport, ARequestGoesOutByteByByteWithItsChecksum) {
  Open();
  isp->SendPacket(1, "Q");
  EXPECT_EQ(port->written, Bytes({0x5B, 0x01, 0x21, 0x01, 0x51, 0x51}));
  port->written.clear();
  // Only the data is summed, modulo 256; every byte value may be data.
  isp->SendPacket(31, Bytes({0xFF, 0x5B, 0x0D, 0x02}));
  // Here 0xFF + 0x5B + 0x0D + 0x02 = 361, which leaves 105 = 0x69; a data byte equal to the start
  // byte goes out unchanged, and the sequence is 34 because this is the second request since Open.
  EXPECT_EQ(port->written, Bytes({0x5B, 31, 34, 4, 0xFF, 0x5B, 0x0D, 0x02, 0x69}));
}

TEST_F(Transport, OpeningSetsTheLineAndRestartsTheSequence) {
  isp->OpenPort(3);
  EXPECT_GT(isp->theHandle(), 0);
  EXPECT_EQ(port->portNumber, 3);
  EXPECT_EQ(port->speed, 19200);
  EXPECT_EQ(port->dataBits, 8);
  // The fake port starts each of its four line settings at -1, so all zeros show that the open
  // wrote every one of them.
  for (int s : port->settings) EXPECT_EQ(s, 0);

  std::vector<int> seen;
  // Thirty-four requests run the sequence from 33 up to 64 and then show where it goes after 64.
  for (int i = 0; i < 34; ++i) {
    isp->SendPacket(1, "Q");
    seen.push_back(port->requests.back().sequence);
  }
  EXPECT_EQ(seen.front(), 33);
  // The 32nd request carries 64; after it the sequence drops to 32, and the request after that is
  // back at 33.
  EXPECT_EQ(seen[31], 64);
  EXPECT_EQ(seen[32], 32);  // the 33rd
  EXPECT_EQ(seen[33], 33);

  // A second open closes the line first, letting window events run around it.
  int pumps = clock.EventPumps();
  isp->OpenPort(4);
  EXPECT_EQ(port->closes, 1);
  EXPECT_EQ(port->opens, 2);
  EXPECT_EQ(clock.EventPumps() - pumps, 3);
  isp->SendPacket(1, "Q");
  // Reopening restarts the sequence, so the first request on port 4 carries 33 again.
  EXPECT_EQ(port->requests.back().sequence, 33);
}

TEST_F(Transport, AFailedOpenLeavesTheLinkOffLineAndSaysWhy) {
  // Any open result not above zero is a failure; the fake port then reports its preset failure,
  // whose reason is Busy.
  port->openResult = -1;
  isp->OpenPort(2);
  // A handle of 0 marks the link as off-line.
  EXPECT_EQ(isp->theHandle(), 0);
  EXPECT_EQ(isp->LastOpenFailure().reason, talvero::PortFailureReason::Busy);
  // Off-line, a request writes nothing to the port.
  isp->SendPacket(1, "Q");
  EXPECT_TRUE(port->written.empty());
}

TEST_F(Transport, GoingOffLineClosesTheLine) {
  Open();
  // Opening port 0 takes the link off-line: it closes the open line and drops the handle to 0.
  isp->OpenPort(0);
  EXPECT_EQ(isp->theHandle(), 0);
  EXPECT_EQ(port->closes, 1);
  EXPECT_FALSE(port->isOpen);
  Open();
  // ClosePort does the same, and each close is counted once.
  isp->ClosePort();
  EXPECT_EQ(port->closes, 2);
  EXPECT_EQ(isp->theHandle(), 0);
}

TEST_F(Transport, DestroyingTheLinkClosesTheLine) {
  Open();
  // The close count lives in a shared counter, so it can still be read after the port is destroyed
  // along with the link.
  auto closes = port->closesSeen;
  isp.reset();
  EXPECT_GE(*closes, 1);
}

// A bad reply is refused, whatever followed it is drained, and the next try
// gets the good one.
TEST_F(Transport, BadRepliesAreRefusedDrainedAndRetried) {
  struct Case {
    const char* what;
    std::function<std::string(const Request&)> bad;
  };
  // A value reply carries 12 characters, so a good frame here is 16 bytes: start, sequence,
  // length, 12 data bytes and a checksum.
  const std::string value = "      1.2500";
  // Each case spoils the first reply in one way; the cases with trailing junk check that the flush
  // drains it before the retry.
  const std::vector<Case> fixed = {
      {"checksum off by one", [&](const Request& r) { auto f = Frame(r.sequence, value); f.back()++; return f + "junk!!!"; }},
      {"sequence of an earlier request", [&](const Request& r) { return Frame(r.sequence - 1, value) + "junk!!!"; }},
      {"wrong start byte", [&](const Request& r) { auto f = Frame(r.sequence, value); f[0] = '{'; return f; }},
      {"length byte disagrees", [&](const Request& r) { auto f = Frame(r.sequence, value); f[2] = 11; return f + "junk"; }},
      {"short reply", [&](const Request& r) { return Frame(r.sequence, value).substr(0, 10); }},
      {"reply to another sequence wrapping", [&](const Request& r) { return Frame(r.sequence + 32, value); }},
  };
  for (const auto& c : fixed) {
    SCOPED_TRACE(c.what);
    Open();
    port->requests.clear();
    // The first request gets the spoiled reply and the second a good one, so exactly two requests
    // mean one refusal and one retry.
    port->responder = InTurn({c.bad, [&](const Request& r) { return Frame(r.sequence, value); }});
    EXPECT_EQ(isp->ValueOf(1, "IRMS"), value);
    EXPECT_EQ(port->requests.size(), 2u);
    // Nothing may be left unread, neither junk nor the rest of a spoiled frame.
    EXPECT_TRUE(port->input.empty());
  }
  // Fault text comes in a length the drive chooses; a zero length, a bad checksum or a stale
  // sequence is still refused.
  const std::vector<Case> variable = {
      {"length byte 0", [](const Request& r) { return Bytes({0x5B, r.sequence, 0, 0}); }},
      {"checksum off by one", [](const Request& r) { auto f = Frame(r.sequence, "Over current"); f.back()--; return f; }},
      {"sequence of an earlier request", [](const Request& r) { return Frame(r.sequence - 1, "Over current"); }},
  };
  for (const auto& c : variable) {
    SCOPED_TRACE(c.what);
    Open();
    port->requests.clear();
    port->responder = InTurn({c.bad, [](const Request& r) { return Frame(r.sequence, "Over current"); }});
    EXPECT_EQ(isp->FaultText(1, 3), "Over current");
    EXPECT_EQ(port->requests.size(), 2u);
  }
  // A refused reply that a retry makes good adds nothing to ErrorCount.
  EXPECT_EQ(isp->ErrorCount, 0);
}

TEST_F(Transport, AVariableReplyCutShortFailsAfterTheNextByteWait) {
  Open();
  isp->Retries = 1;
  // The header announces five data bytes, but only two follow.
  port->responder = [](const Request& r) { return Bytes({0x5B, r.sequence, 5}) + "ab"; };
  // With one try, a failed fault-text read returns the empty string.
  EXPECT_EQ(isp->FaultText(1, 3), "");
  // The missing third data byte times out after NextByteTimeout; the flush
  // then waits one FirstByteTimeout of silence.
  EXPECT_EQ(port->timedOutReads, (std::vector<int32_t>{300, 750}));
  // One failed operation counts one error.
  EXPECT_EQ(isp->ErrorCount, 1);
}

TEST_F(Transport, ASilentNodeCostsAReadAndAFlushPerTry) {
  Open();
  isp->Retries = 3;
  int64_t t0 = clock.NowMs();
  // A failed value read returns "0".
  EXPECT_EQ(isp->ValueOf(1, "X"), "0");
  // Each of the three tries waits 750 ms for a first byte and then 750 ms of flush silence: 3 ×
  // 1500 = 4500 ms.
  EXPECT_EQ(clock.NowMs() - t0, 3 * (750 + 750));
}

TEST_F(Transport, AFlushEndsOnALineThatNeverGoesQuiet) {
  Open();
  port->chatterMs = 0;  // bytes as fast as they can be read
  isp->FlushPackets();
  // Bytes that never stop end the flush at kFlushByteLimit; the check allows up to four bytes
  // beyond that limit.
  EXPECT_GE(port->bytesRead, int64_t(ISP::kFlushByteLimit));
  EXPECT_LE(port->bytesRead, int64_t(ISP::kFlushByteLimit) + 4);

  port->bytesRead = 0;
  port->chatterMs = 100;  // slow, but never a whole first-byte wait apart
  int64_t t0 = clock.NowMs();
  isp->FlushPackets();
  // The flush ends after at least kFlushTimeOuts × 750 ms and no more than 400 ms beyond that.
  EXPECT_LE(clock.NowMs() - t0, ISP::kFlushTimeOuts * 750 + 400);
  EXPECT_GE(clock.NowMs() - t0, ISP::kFlushTimeOuts * 750);

  // A babbling line still lets every operation end with its failure value.
  EXPECT_EQ(isp->Status(1), 0);
  // Status fails with 0, and the operation counts one error however many tries it made.
  EXPECT_EQ(isp->ErrorCount, 1);
}

TEST_F(Transport, FlushSwallowsARemainderShorterThanFour) {
  Open();
  // Seven bytes are one group of four and a remainder of three; the flush must take both.
  port->Feed("abcdefg");
  isp->FlushPackets();
  EXPECT_TRUE(port->input.empty());
}

TEST_F(Transport, TextModeWritesACarriageReturnAndReadsUpToOne) {
  Open();
  isp->SendString("ver");
  // Text mode sends the string followed by a carriage return, with no frame around it.
  EXPECT_EQ(port->written, "ver\r");

  port->Feed("OK\rrest");
  // The carriage return ends a read and is not returned; the bytes after it stay for the next
  // read.
  EXPECT_EQ(isp->GetString(), "OK");
  EXPECT_EQ(isp->GetString(), "rest");

  port->Feed("AB");
  int64_t t0 = clock.NowMs();
  EXPECT_EQ(isp->GetString(), "AB");
  // Without a carriage return, a read ends after one 750 ms silence and returns what it has.
  EXPECT_EQ(clock.NowMs() - t0, 750);
  // A line with nothing left returns the empty string.
  EXPECT_EQ(isp->GetString(), "");

  port->chatterMs = 1;  // never a carriage return
  // A stream with no carriage return stops at kStringByteLimit characters.
  EXPECT_EQ(isp->GetString().size(), ISP::kStringByteLimit);
}

TEST_F(Transport, TheLineCheckWarnsOfAModemOrANodeZeroDrive) {
  const std::string modem =
      "It appears a MODEM is out on the selected COM port, not a drive!\n\nSelect the correct COM port.";
  const std::string node0 =
      "It appears a drive at Node 0 or a MODEM is\nout on the selected COM port!\n\n"
      "Select a correct COM port or choose a \nnon-zero Node number.";
  struct Case {
    const char* what;
    std::string reply;
    bool result;
    std::string box;  // "" = none
  };
  // Upper-case OK counts as a modem, an answer that echoes AT counts as a drive at node 0, and
  // anything else passes without a message.
  const std::vector<Case> cases = {
      {"modem answering", "AT\r\r\nOK\r\n", false, modem},
      {"modem answering without echo", "\r\nOK\r\n", false, modem},
      {"node-0 drive echoing", "AT\rAT\rAT\r", false, node0},
      {"lower-case ok is no modem", "at\rok\r", true, ""},
      {"quiet line", "", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    talvero::ScriptedPrompter prompter;
    // A case with a message expects it once, titled Error!, and answers Ok.
    if (!c.box.empty()) prompter.ExpectMessage(c.box, talvero::Answer::Ok, "Error!");
    Open();
    port->strings.clear();
    port->stringReply = c.reply;
    EXPECT_EQ(isp->CheckForNodalDrives(), c.result);
    // In every case the check sends AT with a carriage return five times, reads up to 128
    // characters with a 250 ms timeout, and pauses 50 ms once.
    EXPECT_EQ(port->strings, std::vector<std::string>(5, "AT\r"));
    EXPECT_EQ(port->stringMaxLen, 128);
    EXPECT_EQ(port->stringTimeout, 250);
    EXPECT_EQ(Sleeps(), std::vector<int64_t>{50});
    EXPECT_TRUE(prompter.Failures().empty()) << prompter.Failures().front();
    EXPECT_TRUE(prompter.AllShown());
  }
}

TEST_F(Transport, TheLineCheckOffLineSaysNothingAndPasses) {
  talvero::ScriptedPrompter prompter;
  port->stringReply = "OK";
  // Off-line, the check passes at once: nothing is written, nothing is read (stringMaxLen stays
  // 0), and no message appears.
  EXPECT_TRUE(isp->CheckForNodalDrives());
  EXPECT_TRUE(port->strings.empty());
  EXPECT_EQ(port->stringMaxLen, 0);
  EXPECT_TRUE(prompter.Failures().empty());
}

TEST_F(Transport, RequestsTooLongForOnePacketAreRefusedUnsentAndCounted) {
  struct Case {
    const char* what;
    std::function<bool(ISP&)> call;
  };
  // Each of these requests would need more data bytes than the one length byte of a frame can
  // announce.
  const std::vector<Case> cases = {
      {"command", [](ISP& i) { return i.Exec(1, std::string(255, 'A')); }},
      {"drive name", [](ISP& i) { return i.SetDriveName(1, std::string(255, 'N')); }},
      {"user variable", [](ISP& i) { return i.AddUVName(1, std::string(300, 'V')); }},
      {"memory block", [](ISP& i) { return i.WriteNV(1, 0, std::string(255, '\0')); }},
      {"service text", [](ISP& i) { return i.Special(1, std::string(255, 'Z')); }},
      {"value read", [](ISP& i) { return i.ValueOf(1, std::string(255, 'X')) != "0"; }},
  };
  Open();
  port->responder = Always("\x06");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int16_t before = isp->ErrorCount;
    clock.ClearSleeps();
    // A refusal fails at once: no byte is written, there is no pause, and one error is added to
    // both the link's count and node 1's count.
    EXPECT_FALSE(c.call(*isp));
    EXPECT_TRUE(port->written.empty());
    EXPECT_TRUE(Sleeps().empty());
    EXPECT_EQ(isp->ErrorCount, before + 1);
  }
  EXPECT_EQ(isp->NodeErrorCount[1], int16_t(cases.size()));
  // 255 data bytes still fit.
  EXPECT_TRUE(isp->SetDriveName(1, std::string(254, 'N')));
  // A 254-character name becomes 255 data bytes, so the drive-name request adds one byte of its
  // own.
  EXPECT_EQ(port->requests.back().data.size(), 255u);
}

TEST_F(Transport, CountersSaturateAndTheTimeOutFlagFollowsTheFailingNode) {
  // Off-line with one try: each call is one immediate failure.
  isp->Retries = 1;
  for (int i = 0; i < 10; ++i) isp->Status(4);
  // Ten failures on node 4 count ten but do not yet set the time-out flag; the eleventh failure
  // does.
  EXPECT_EQ(isp->NodeErrorCount[4], 10);
  EXPECT_FALSE(isp->AxisHadTimeOuts);
  isp->Status(4);
  EXPECT_TRUE(isp->AxisHadTimeOuts);
  // A failure on another node clears the flag, so the flag follows the node that failed last.
  isp->Status(5);
  EXPECT_FALSE(isp->AxisHadTimeOuts);
  EXPECT_EQ(isp->ErrorCount, 12);

  // ErrorCount is a 16-bit signed count, so 32767 is its ceiling; another failure must leave it
  // there.
  isp->ErrorCount = 32767;
  isp->NodeErrorCount[4] = ISP::kNodeErrorCap;
  isp->Status(4);
  EXPECT_EQ(isp->ErrorCount, 32767);
  EXPECT_EQ(isp->NodeErrorCount[4], ISP::kNodeErrorCap);
  // A node already at kNodeErrorCap still sets the time-out flag.
  EXPECT_TRUE(isp->AxisHadTimeOuts);
  // The tally of failed operations goes on past both caps.
  EXPECT_EQ(isp->FailedOperations, 13u);
}

TEST_F(Transport, AFailureWatchTellsAFailedReadFromARealEmptyAnswer) {
  Open();
  isp->Retries = 1;
  // A well-formed reply with two zero data bytes makes Status return 0 as a real answer.
  port->responder = Always(std::string("\0\0", 2));
  FailureWatch real(*isp);
  EXPECT_EQ(isp->Status(1), 0);
  EXPECT_FALSE(real.Failed());

  // With no responder the node is silent; Status returns the same 0, and only the watch tells the
  // two cases apart.
  port->responder = nullptr;
  FailureWatch silent(*isp);
  EXPECT_EQ(isp->Status(1), 0);
  EXPECT_TRUE(silent.Failed());
  EXPECT_EQ(silent.Failures(), 1u);
  // Rearm clears the watch, so it reports only failures that come after that point.
  silent.Rearm();
  EXPECT_FALSE(silent.Failed());
}

TEST_F(Transport, ANodeOutsideTheLineIsNeverFramed) {
  Open();
  // A node must fit the one node byte of a frame, 0 to 255; -3 and 256 fail without a write, and
  // each counts as an error.
  EXPECT_EQ(isp->Status(-3), 0);
  EXPECT_EQ(isp->Status(256), 0);
  EXPECT_TRUE(port->written.empty());
  EXPECT_EQ(isp->ErrorCount, 2);
}

TEST_F(Transport, ANamedProgramLineIsStoredAfterItIsWritten) {
  Open();
  port->responder = Always("\x06");
  // A named program line is written with 'e', the line number as one byte and the text, then
  // stored with Ps and the name, pausing 20 ms and then 60 ms.
  EXPECT_TRUE(isp->SetPgmLine(1, "JOG", 3, "MOVE 10"));
  ASSERT_EQ(port->requests.size(), 2u);
  EXPECT_EQ(port->requests[0].data, Bytes({'e', 3}) + "MOVE 10");
  EXPECT_EQ(port->requests[1].data, "PsJOG");
  EXPECT_EQ(Sleeps(), (std::vector<int64_t>{20, 60}));

  // Written but not stored: the store's failure is the result, counted once.
  port->requests.clear();
  // Only the first request is acknowledged; every later one gets silence.
  port->responder = InTurn({Always("\x06")});
  EXPECT_FALSE(isp->SetPgmLine(1, "JOG", 4, "MOVE 20"));
  // The write goes out once and the store seven times; only the store's failure is counted.
  EXPECT_EQ(port->requests.size(), 1u + 7u);
  EXPECT_EQ(isp->ErrorCount, 1);

  // Never acknowledged: no store is attempted.
  port->requests.clear();
  port->responder = nullptr;
  EXPECT_FALSE(isp->SetPgmLine(1, "JOG", 5, "MOVE 30"));
  // All seven tries of the write go unanswered, and no Ps request follows.
  EXPECT_EQ(port->requests.size(), 7u);
  for (const auto& r : port->requests) EXPECT_EQ(r.data[0], 'e');
  // ErrorCount keeps its earlier 1, so this failure brings it to 2.
  EXPECT_EQ(isp->ErrorCount, 2);
}

TEST_F(Transport, AMemoryWriteNeedsBothAcknowledgementsInOneTry) {
  Open();
  isp->Retries = 3;
  const std::string block(128, '\xA5');
  auto ack = Always("\x06");
  // Try 1: address acknowledged, data not. Try 2: address not. Try 3: both.
  port->responder = InTurn({ack, nullptr, nullptr, ack, ack});
  EXPECT_TRUE(isp->WriteNV(1, 4096, block));
  ASSERT_EQ(port->requests.size(), 5u);
  // The address goes as 0x13 followed by its decimal text, and the block as 0x14 followed by the
  // data.
  EXPECT_EQ(port->requests[0].data, "\x13" "4096");
  EXPECT_EQ(port->requests[1].data, "\x14" + block);
  // In the second try the address gets no answer, so its block is not sent.
  EXPECT_EQ(port->requests[2].data, "\x13" "4096");
  EXPECT_EQ(port->requests[3].data, "\x13" "4096");
  EXPECT_EQ(port->requests[4].data, "\x14" + block);
  EXPECT_EQ(Sleeps(), (std::vector<int64_t>{20, 20}));
  EXPECT_EQ(isp->ErrorCount, 0);

  port->responder = nullptr;
  port->requests.clear();
  EXPECT_FALSE(isp->WriteNV(1, 0, block));
  // With silence, each of the three tries stops at the unanswered address, and the whole write
  // counts one error.
  EXPECT_EQ(port->requests.size(), 3u);
  EXPECT_EQ(isp->ErrorCount, 1);
}

TEST_F(Transport, ProgramSettingsAreWrittenThenStored) {
  Open();
  port->responder = Always("\x06");
  // An empty program name writes TR and UU and stores under PS$$SAVE$$; each write is followed by
  // 20 ms and then 5 ms, and the store by 60 ms.
  isp->UpdateSettings(1, "", "2.5", 3);
  ASSERT_EQ(port->requests.size(), 3u);
  EXPECT_EQ(port->requests[0].data, ":!TR=2.5");
  EXPECT_EQ(port->requests[1].data, ":!UU=3");
  EXPECT_EQ(port->requests[2].data, "PS$$SAVE$$");
  EXPECT_EQ(Sleeps(), (std::vector<int64_t>{20, 5, 20, 5, 60}));

  port->requests.clear();
  // A named program puts T before each key, the ratio text is upper-cased (0.5e1 becomes 0.5E1),
  // and the store uses Ps with the name as given.
  isp->UpdateSettings(1, "jog", "0.5e1", 6);
  ASSERT_EQ(port->requests.size(), 3u);
  EXPECT_EQ(port->requests[0].data, ":!TTR=0.5E1");
  EXPECT_EQ(port->requests[1].data, ":!TUU=6");
  EXPECT_EQ(port->requests[2].data, "Psjog");
}

TEST_F(Transport, ProgramSettingsAreReadAsNumbersWithTheUnitsInRange) {
  struct Case {
    std::string name, ratio, units;
    float wantRatio;
    int wantUnits;
  };
  // Units round half to even (2.5 to 2, 3.5 to 4) and must lie from 0 up to below the count passed
  // in, 7 here; anything else, or text that is not a number, gives 0.
  const std::vector<Case> cases = {
      {"", "2.5", "2.5", 2.5f, 2},  // a half goes to the even neighbour
      {"", "-1.25E+1", "3.5", -12.5f, 4},
      {"JOG", "4", "6.4", 4.0f, 6},
      {"JOG", "4", "7", 4.0f, 0},  // not below the unit count
      {"", "4", "-1", 4.0f, 0},
      {"", "garbage", "x", 0.0f, 0},
  };
  // Values come back as 12 characters, right-aligned.
  auto twelve = [](const std::string& v) { return std::string(12 - v.size(), ' ') + v; };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + c.ratio + c.units);
    port->requests.clear();
    // The first request reads the ratio and the second the units, each answered with a
    // right-aligned value.
    port->responder = InTurn({Always(twelve(c.ratio)), Always(twelve(c.units))});
    // Both outputs start at 99, so a value left unwritten would show.
    float ratio = 99;
    int16_t units = 99;
    isp->GetPgmProp(1, c.name, 7, ratio, units);
    EXPECT_FLOAT_EQ(ratio, c.wantRatio);
    EXPECT_EQ(units, c.wantUnits);
    ASSERT_EQ(port->requests.size(), 2u);
    // A named program reads TTR and TUU instead of TR and UU.
    EXPECT_EQ(port->requests[0].data, c.name.empty() ? "=TR" : "=TTR");
    EXPECT_EQ(port->requests[1].data, c.name.empty() ? "=UU" : "=TUU");
  }
  port->responder = nullptr;
  float ratio = 99;
  int16_t units = 99;
  // With a silent node, both outputs are set to 0.
  isp->GetPgmProp(1, "", 7, ratio, units);
  EXPECT_EQ(ratio, 0.0f);
  EXPECT_EQ(units, 0);
}

TEST_F(Transport, ASpecialCaptureReadsTwoHundredBlocksForOneRequest) {
  Open();
  std::string all;
  // Two hundred 16-byte blocks, each filled with its own index, make 3200 bytes.
  for (int i = 0; i < 200; ++i) all += std::string(16, char(i));
  port->responder = [&](const Request& r) {
    std::string out;
    for (int i = 0; i < 200; ++i) out += Frame(r.sequence, all.substr(size_t(i) * 16, 16));
    return out;
  };
  // All 200 frames answer the one ZC request after a single 5000 ms pause and are joined in order.
  EXPECT_EQ(isp->SpecialCap(1), all);
  ASSERT_EQ(port->requests.size(), 1u);
  EXPECT_EQ(port->requests[0].data, "ZC");
  EXPECT_EQ(Sleeps(), std::vector<int64_t>{5000});
  EXPECT_EQ(isp->ErrorCount, 0);

  // The 51st block never comes: the first 50 are kept, one failure counted.
  port->responder = [&](const Request& r) {
    std::string out;
    for (int i = 0; i < 50; ++i) out += Frame(r.sequence, all.substr(size_t(i) * 16, 16));
    return out;
  };
  // Fifty blocks of 16 bytes give the 800 bytes returned.
  EXPECT_EQ(isp->SpecialCap(1), all.substr(0, 800));
  EXPECT_EQ(isp->ErrorCount, 1);
}

TEST_F(Transport, TheSpecialFunctionDIsSentOnceAndNeverAnswered) {
  Open();
  port->responder = Always("\x06");
  // ZD is sent once after a 10 ms pause; no byte is read, the call returns false, and no error is
  // counted.
  EXPECT_FALSE(isp->Special(1, "D"));
  ASSERT_EQ(port->requests.size(), 1u);
  EXPECT_EQ(port->requests[0].data, "ZD");
  EXPECT_EQ(Sleeps(), std::vector<int64_t>{10});
  EXPECT_EQ(port->bytesRead, 0);
  EXPECT_EQ(isp->ErrorCount, 0);
}

// A probe of a drive known silent goes out and returns at once; its reply is
// taken later without waiting, by the caller or by the next request.
TEST_F(Transport, AProbeNeverWaitsAndItsReplyIsTakenLater) {
  struct Case {
    const char* name;
    std::function<std::string(const Request&)> reply;  // to the probe
    std::vector<int> answered;
  };
  const Case cases[] = {
      {"answered", [](const Request& r) { return Frame(r.sequence, "\x01\x01"); }, {3}},
      {"silent", [](const Request&) { return std::string(); }, {}},
      {"damaged", [](const Request& r) { std::string f = Frame(r.sequence, "\x01\x01"); f.back() ^= 1; return f; }, {}},
      {"an old sequence", [](const Request& r) { return Frame(r.sequence - 1, "\x01\x01"); }, {}},
      {"after noise", [](const Request& r) { return std::string("\x07\x5B") + Frame(r.sequence, "\x01\x01"); }, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    port->responder = c.reply;
    const size_t before = Sleeps().size();
    // The probe is a Q request to node 3, sent with no pause and followed only by reads that wait
    // 0 ms.
    isp->PostProbe(3);
    ASSERT_EQ(port->requests.size(), 1u);
    EXPECT_EQ(port->requests[0].node, 3);
    EXPECT_EQ(port->requests[0].data, "Q");
    EXPECT_EQ(Sleeps().size(), before) << "no pause";
    // The answered and after-noise cases list node 3; a silent, damaged or stale reply lists
    // nothing.
    EXPECT_EQ(isp->ProbesAnswered(), c.answered);
    for (int32_t wait : port->timedOutReads) EXPECT_EQ(wait, 0) << "no wait for a reply";
    port->timedOutReads.clear();
    // A second call returns nothing, because an answer is reported only once.
    EXPECT_EQ(isp->ProbesAnswered(), std::vector<int>{}) << "taken once";
    EXPECT_EQ(isp->ErrorCount, 0) << "a probe counts nothing";
    port->requests.clear();
  }
  // A request that follows takes the probe's reply first, so it reads its own.
  Open();
  port->responder = InTurn({[](const Request& r) { return Frame(r.sequence, "\x01\x01"); },
                            [](const Request& r) { return Frame(r.sequence, "\x02\x01"); }});
  isp->PostProbe(3);
  // The probe's reply is taken first, so Status reads its own data bytes 0x02, 0x01 as 0x0102, low
  // byte first.
  EXPECT_EQ(isp->Status(4), 0x0102);
  EXPECT_EQ(isp->ErrorCount, 0);
  EXPECT_EQ(isp->ProbesAnswered(), std::vector<int>{3});
}

}  // namespace
}  // namespace linktest
