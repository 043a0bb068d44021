// Each section written from the simulated drive (RHO at node 1) or a temp
// application, against golden RTF files, with the texts that matter checked
// on their own as well.
#include <QDir>
#include <QFile>
#include <cstdlib>

#include "reports/model/report_sections.h"
#include "reports/model/rtf_text.h"
#include "reports/tests/report_fixture.h"
#include "store/applic.h"
#include "store/threads_mod.h"

namespace {

using talvero::sim::Buffer;
using talvero::sim::Family;

// Finds the part as a literal run of bytes, so RTF control words such as \par and escapes such as
// \'b2 must be spelled exactly as the writer emits them.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The RTF against its golden file; TALVERO_UPDATE_GOLDENS=1 writes them anew.
void Golden(const std::string& name, const std::string& rtf) {
  // The name is the file stem: "drive_parameters" is read from, or written to,
  // drive_parameters.rtf in REPORTS_GOLDEN_DIR.
  const QString path = QString(REPORTS_GOLDEN_DIR) + "/" + QString::fromStdString(name) + ".rtf";
  QFile file(path);
  // Only the variable's presence is tested, so any value, even 0 or empty, switches the run to
  // rewriting the goldens.
  if (std::getenv("TALVERO_UPDATE_GOLDENS")) {
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf.data(), qint64(rtf.size()));
    // In update mode the comparison is skipped, so every golden check passes on the run that
    // writes them.
    return;
  }
  // A missing golden fails here, and the message gives the path that was looked for.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray want = file.readAll();
  // Compared as whole byte strings, so spacing, line endings and escapes all count.
  EXPECT_EQ(rtf, want.toStdString()) << name;
}

class SectionsTest : public ReportTest {
 protected:
  talvero::sim::SimDrive& Drive() {
    talvero::sim::SimDrive& d = AddDrive(1, Family::RHO, "KV110c", "Feed");
    d.SetValue("INER", "0.000125");
    d.SetValue("MPOL", "8");
    d.SetValue("LOOP", "1");  // a stepper's parameter: not in a RHO report
    talvero::sim::ProgramStore& ps = d.Programs();
    ps.SetLine(Buffer::Active, 0, "ACL 100");
    ps.SetLine(Buffer::Active, 1, "MA 10,5");
    ps.SetLine(Buffer::Active, 5, "WT 0.5");
    ps.SetLine(Buffer::Active, 255, "STOP");
    // TR and UU are the active program's ratio and units; with UU at 4 the report prints "2.5
    // motor revolution per mm".
    d.SetValue("TR", "2.5");
    d.SetValue("UU", "4");
    ps.SetLine(Buffer::Library, 0, "HOME");
    ps.SetLine(Buffer::Library, 3, "MR 1.5");
    ps.Get(Buffer::Library).ratio = "4";
    ps.Get(Buffer::Library).units = "9";  // beyond the 7 units: the first
    ps.Save(Buffer::Library, "CUT");
    ps.Clear(Buffer::Library);
    ps.SetLine(Buffer::Library, 2, "ZP");
    ps.Save(Buffer::Library, "EDIT");
    d.SetEventText(0, "IF IN1 DO OUT2=1");
    d.SetEventText(3, "ON IN2 GS 10");
    // Mask 8 sets only bit 3, so event 3 prints as Active and events 0 and 9 as InActive.
    d.SetEventMask(8);
    return d;
  }
  // Selects just this one report item, then renders it and returns the RTF.
  std::string Section(const std::string& item) {
    Choose({item});
    return Display();
  }
};

TEST_F(SectionsTest, DriveParameters) {
  Drive();
  ASSERT_TRUE(StartOnLine());
  // Selects node 1, the drive that Drive() added.
  Click("#1");
  const std::string rtf = Section("Parameters");
  Golden("drive_parameters", rtf);
  // The value is padded to a fixed column, and the superscript two of the unit comes out as the
  // RTF escape \'b2.
  EXPECT_TRUE(Contains(rtf, "Total Inertia (INER):                        0.000125 kg-m\\'b2\\par \\par "));
  EXPECT_TRUE(Contains(rtf, "Motor Pole Count (MPOL):                     8 \\par ")) << "Null units: one blank";
  EXPECT_FALSE(Contains(rtf, "(LOOP)"));
  // The heading gives model, label and node, and the serial number on the next line is indented
  // under it.
  EXPECT_TRUE(Contains(rtf, "----- Axis Parameters from: KV110c Feed (Node 1)\\par                             Serial # S1\\par "));
}

TEST_F(SectionsTest, ActiveProgramFollowsSkipRepliesToLine255) {
  Drive();
  ASSERT_TRUE(StartOnLine());
  Click("#1");
  win->StepNumbers = true;
  const std::string rtf = Section("Active Program");
  Golden("drive_active_program", rtf);
  EXPECT_TRUE(Contains(rtf, "Translation Ratio: 2.5 motor revolution per mm\\par \\par "));
  for (const char* line : {"000:  ", "001:  ", "005:  ", "255:       Stop the motion\\par }"})
    EXPECT_TRUE(Contains(rtf, line)) << line;
  // The section changes StepNumbers while it reads and sets it back afterwards.
  EXPECT_TRUE(win->StepNumbers) << "restored";
  // 0, 1, 2 (a skip to 5), 5, 6 (a skip to 255), 255.
  std::vector<int> lines;
  for (const std::string& r : sim.Requests(1))
    if (r.size() == 2 && r[0] == 'L') lines.push_back(uint8_t(r[1]));
  EXPECT_EQ(lines, (std::vector<int>{0, 1, 2, 5, 6, 255}));
}

TEST_F(SectionsTest, LibraryProgramPutsBackTheProgramTheListShows) {
  Drive();
  ASSERT_TRUE(StartOnLine());
  Click("#1");
  // The main list shows EDIT from the drive's library.
  win->ProgramViewShown = true;
  win->CurPgmName = "EDIT";
  // CUT is printed while EDIT is the program the list shows, so the section has to swap library
  // programs and then swap back.
  const std::string rtf = Section("Program: CUT");
  Golden("drive_library_program", rtf);
  EXPECT_TRUE(Contains(rtf, "----- Axis Library Program: CUT from: KV110c Feed (Node 1)\\par "));
  EXPECT_TRUE(Contains(rtf, "Translation Ratio: 4 motor revolution per cm"));
  EXPECT_TRUE(Contains(rtf, "000:       Home the axis\\par 003:       Move by 1.5 cm\\par }"));
  const std::vector<std::string> req = sim.Requests(1);
  // "PlCUT" has to be in the log: CUT is loaded into the buffer before its lines are read.
  const auto cut = std::find(req.begin(), req.end(), "PlCUT");
  ASSERT_NE(cut, req.end()) << "loaded before reading";
  EXPECT_EQ(req.back(), "PlEDIT") << "the shown program is back in the edit buffer";
  EXPECT_EQ(sim.With(1, [](talvero::sim::SimDrive& d) { return d.ProgramLine(Buffer::Library, 2); }), "ZP");

  // Not after the drive stopped answering: nothing is sent after that (an
  // edit loads its own program before it writes).
  sim.AddFault(talvero::sim::FaultRule::Kind(talvero::sim::FaultKind::Silence, 1, std::string("l\x03", 2)));
  prompter.ExpectMessage("Node 1 did not answer; the Program: CUT section of the report is incomplete.",
                         talvero::Answer::Ok);
  // Clearing the log leaves only this second run's requests to inspect.
  sim.ClearLog();
  Section("Program: CUT");
  ASSERT_FALSE(sim.Requests(1).empty());
  // A last request starting with "l" shows that no "PlEDIT" followed the failed read.
  EXPECT_EQ(sim.Requests(1).back().substr(0, 1), "l") << "the line read that failed is the last request";
}

TEST_F(SectionsTest, EventsKeepTheCodecsTable) {
  Drive();
  ASSERT_TRUE(StartOnLine());
  Click("#1");
  // Event slot 4 of the shared table gets values before the report; the checks after it show the
  // Events section gave the table back unchanged and left no threads bound.
  ThreadsMod::SetEventOp(4, 3);
  ThreadsMod::SetEventP1(4, "X>1");
  const std::string rtf = Section("Events");
  Golden("drive_events", rtf);
  // Only event 3 is active; its text "ON IN2 GS 10" is printed as a sentence.
  EXPECT_TRUE(Contains(rtf, "03:  (Active)    03: When input 2 turns on, call 10\\par \\par "));
  EXPECT_TRUE(Contains(rtf, "00:  (InActive)  00: If IN1 then do OUT2=1"));
  // Slot 9 was never set, yet it is listed as <empty>.
  EXPECT_TRUE(Contains(rtf, "09:  (InActive)  09: <empty>"));
  EXPECT_EQ(ThreadsMod::GetEventOp(4), 3) << "the events view's table is given back";
  EXPECT_EQ(ThreadsMod::GetEventP1(4), "X>1");
  EXPECT_EQ(ThreadsMod::BoundThreads(), nullptr);
}

TEST_F(SectionsTest, Status) {
  talvero::sim::SimDrive& d = Drive();
  // 11 | 4 is 15, bits 0 to 3, which print as Enabled, Faulted, Running and add the RESET line.
  d.SetStatusExtraBits(11 | 4);
  d.SetValue("FLT", "5");
  d.SetValue("RERR", "3");
  // IN 3 turns on inputs 1 and 2; with input 1 forced off the row reads "FOFF ON OFF".
  d.SetValue("IN", "3");
  d.SetValue("IN0", "1");    // on and forced off
  d.SetValue("OUT", "0");
  d.SetValue("OUT1", "2");   // off and forced on
  // GONE is deleted from the link's names after start-up, so an empty slot sits between SPEED and
  // COUNT and the report skips it.
  d.DefineUserVariable("SPEED");
  d.DefineUserVariable("GONE");
  d.DefineUserVariable("COUNT");
  d.SetValue("SPEED", "12.5");
  d.SetValue("COUNT", "3");
  talvero::sim::FaultRecord r;
  r.faults = 0b1000010;
  r.inputs = 0;
  // Bit 10 is output 11, printed as "Outputs active: 11".
  r.outputs = 1 << 10;
  // The second record keeps these values: 1500.25 prints to one decimal as 1500.3 RPM, and 0.456
  // prints as 46%.
  r.velocity = 1500.25;
  r.current = 0.456;
  r.step = 3;
  r.text = "older";
  d.AddHistoryRecord(r);
  r.faults = 0b101;
  // Inputs 5 is bits 0 and 2, printed as "Inputs active: 1 3".
  r.inputs = 5;
  r.outputs = 0;
  r.text = "12:00:01, newer";
  d.AddHistoryRecord(r);
  ASSERT_TRUE(StartOnLine());
  win->Link.DelUVName(1, "GONE");  // an empty slot between two names
  Click("#1");
  const std::string rtf = Section("Status");
  Golden("drive_status", rtf);
  for (const char* part : {
           "Drive is: Enabled, Faulted, Running.\\par \\par Drive needs to be 'RESET'.\\par \\par Present Faults",
           "'End Program' Status: 3\r\\par \\par \\par I/O:\\par           01   02   03   04   05   06   07   08"
           "   09   10   11   12   \\par Inputs:   FOFF ON   OFF  ",
           "Outputs:  OFF  FON  OFF  ",
           "Variables:\\par   SPEED=12.5\\par   COUNT=3\\par \\par \\par Diagnostic History:",
           "\\par 000: ",
           "\\par 003: ",
           "   12:00:01, newer\\par      Inputs active: 1 3 No Outputs active. Vel: 1500.3 RPM Cur: 46%",
           " No Inputs active. Outputs active: 11 ",
       })
    EXPECT_TRUE(Contains(rtf, part)) << part;
  // Only the records that were added are listed.
  EXPECT_FALSE(Contains(rtf, "\\par 004: "));
}

TEST_F(SectionsTest, StatusReadsTheFaultWordAndEndStatusAsTheStatusTabDoes) {
  talvero::sim::SimDrive& d = Drive();
  d.SetFaultText(0, "Over Current");
  d.SetFaultText(29, "Last Fault");
  ASSERT_TRUE(StartOnLine());
  Click("#1");
  // FLT is read as a signed 32-bit word. -2147483647 is bits 0 and 31 and prints only text 0,
  // "Over Current". 536870912 is bit 29 and prints "Last Fault". 1073741824 is bit 30, which has
  // no text. RERR 2.5 prints as 3, -2.5 as -3, and 1e20 in full digits.
  const struct {
    const char* flt;
    const char* rerr;
    const char* printed;
  } cases[] = {
      // Bits 0 and 31: a negative 32-bit word.
      {"-2147483647", "2.5", "(if any):\\par      Over Current\\par \\par 'End Program' Status: 3\r"},
      {"536870912", "-2.5", "(if any):\\par      Last Fault\\par \\par 'End Program' Status: -3\r"},
      {"1073741824", "1e20", "(if any):\\par \\par 'End Program' Status: 100000000000000000000\r"},
  };
  for (const auto& c : cases) {
    d.SetValue("FLT", c.flt);
    d.SetValue("RERR", c.rerr);
    const std::string rtf = Section("Status");
    EXPECT_TRUE(Contains(rtf, c.printed)) << c.flt << " " << c.rerr;
  }
}

TEST_F(SectionsTest, TheResetLineFollowsBitTwoAlone) {
  Drive();
  ASSERT_TRUE(StartOnLine());
  Click("#1");
  const struct {
    uint16_t bits;
    const char* state;
  } cases[] = {
      {1 << 1, "Faulted, Stopped.\\par \\par Present Faults (if any):"},
      {1 << 2, "Stopped.\\par \\par Drive needs to be 'RESET'.\\par \\par Present Faults (if any):"},
  };
  for (const auto& c : cases) {
    // The drive is changed through the simulator because the reference from Drive() was not kept;
    // With returns what the lambda returns, hence the 0.
    sim.With(1, [&](talvero::sim::SimDrive& x) { x.SetStatusExtraBits(c.bits); return 0; });
    const std::string rtf = Section("Status");
    EXPECT_TRUE(Contains(rtf, c.state)) << c.bits;
    // RESET appears for bit 2 (value 4) and not for bit 1 (value 2).
    EXPECT_EQ(Contains(rtf, "RESET"), c.bits == 1 << 2) << c.bits;
  }
}

TEST_F(SectionsTest, StatusReadsTheLastUserVariableSlotAndHistoryRecord) {
  talvero::sim::SimDrive& d = Drive();
  // 48 names fill slots 0 to 47; UV47 is never given a value, so it prints as 0.
  for (int slot = 0; slot < 48; ++slot) ASSERT_TRUE(d.DefineUserVariable("UV" + std::to_string(slot)));
  talvero::sim::FaultRecord r;
  r.faults = 1;
  for (int k = 0; k < 16; ++k) {
    r.text = "record " + std::to_string(k);
    d.AddHistoryRecord(r);
  }
  ASSERT_TRUE(StartOnLine());
  Click("#1");
  const std::string rtf = Section("Status");
  EXPECT_TRUE(Contains(rtf, "\\par   UV47=0\\par \\par \\par Diagnostic History:"));
  for (const char* first : {"record 0\\par ", "record 15\\par "}) EXPECT_TRUE(Contains(rtf, first)) << first;
  // Sixteen records are numbered 000 through 015.
  EXPECT_TRUE(Contains(rtf, "\\par 015: ")) << "sixteen entries";
}

TEST_F(SectionsTest, ADriveThatStopsAnsweringCutsTheSectionWhereItStopped) {
  using talvero::sim::FaultKind;
  using talvero::sim::FaultRule;
  // Each case is a section, a request on which node 1 goes silent or answers with a bad checksum,
  // text read before the failure, the first text not printed, and the note that ends the section.
  struct Case {
    const char* item;
    FaultRule fault;
    const char* printed;    // read before the drive stopped
    const char* notPrinted; // the first thing it no longer said
    const char* note;
  } cases[] = {
      {"Parameters", FaultRule::Kind(FaultKind::Silence, 1, "=BSPD"), "Total Inertia (INER):", "(BSPD)",
       "Node 1 did not answer; the Parameters section is incomplete."},
      {"Parameters", FaultRule::Kind(FaultKind::BadChecksum, 1, "=BSPD"), "Total Inertia (INER):", "(BSPD)",
       "Node 1 gave no valid answer; the Parameters section is incomplete."},
      {"Active Program", FaultRule::Kind(FaultKind::Silence, 1, "=TR"), "----- Active Program from: ",
       "Translation Ratio:", "Node 1 did not answer; the Active Program section is incomplete."},
      {"Program: CUT", FaultRule::Kind(FaultKind::Silence, 1, std::string("l\x03", 2)), "000:       Home the axis",
       "003:  ", "Node 1 did not answer; the Program: CUT section is incomplete."},
      {"Events", FaultRule::Kind(FaultKind::Silence, 1, "T\x03"), "02:  (InActive)", "03:  (Active)",
       "Node 1 did not answer; the Events section is incomplete."},
      {"Status", FaultRule::Kind(FaultKind::Silence, 1, "I\x01"), "Kernel version: 2.07\\par \\par Node 1", "S/N : ",
       "Node 1 did not answer; the Status section is incomplete."},
      {"Status", FaultRule::Kind(FaultKind::Silence, 1, "=RERR"), "Present Faults (if any):", "'End Program'",
       "Node 1 did not answer; the Status section is incomplete."},
      {"Status", FaultRule::Kind(FaultKind::Silence, 1, std::string("}\x01", 2)), "Variables:",
       "Diagnostic History:", "Node 1 did not answer; the Status section is incomplete."},
      // A value or text the drive did not give is never printed as one.
      {"Status", FaultRule::Kind(FaultKind::Silence, 1, "FT\x02"), "Present Faults (if any):\\par ",
       "Present Faults (if any):\\par      ", "Node 1 did not answer; the Status section is incomplete."},
      {"Status", FaultRule::Kind(FaultKind::Silence, 1, "+UVB"), "Variables:\\par ", "UVB=",
       "Node 1 did not answer; the Status section is incomplete."},
  };
  talvero::sim::SimDrive& d = Drive();
  d.SetValue("FLT", "4");
  d.SetFaultText(2, "Over Current");
  ASSERT_TRUE(d.DefineUserVariable("UVB"));
  d.SetValue("UVB", "7");
  ASSERT_TRUE(StartOnLine());
  Click("#1");
  for (const Case& c : cases) {
    sim.ClearFaults();
    // Marks node 1 as answering again, so one case's silence does not carry into the next.
    win->Answers.Answered(1);  // as the tick hears it between two reports
    sim.AddFault(c.fault);
    const std::string note = c.note;
    std::string message = note;
    // The prompt wording is made from the note: the single space before "is incomplete." becomes "
    // of the report ", so "Parameters section is incomplete." becomes "Parameters section of the
    // report is incomplete.".
    message.replace(message.find(" is incomplete."), 1, " of the report ");
    prompter.ExpectMessage(message, talvero::Answer::Ok);
    const std::string rtf = Section(c.item);
    EXPECT_TRUE(Contains(rtf, c.printed)) << c.item << " / " << c.notPrinted;
    EXPECT_FALSE(Contains(rtf, c.notPrinted)) << c.item;
    // The note in the RTF keeps the short wording and closes the document.
    EXPECT_TRUE(Contains(rtf, note + "\\par }")) << c.item << " / " << c.notPrinted;
  }
  EXPECT_EQ(prompter.Boxes().back().icon, talvero::Icon::Exclamation);

  // The run ends at the cut: the sections after it send nothing and are named.
  sim.ClearFaults();
  win->Answers.Answered(1);
  sim.AddFault(FaultRule::Kind(FaultKind::Silence, 1, "=BSPD"));
  // Three sections are chosen and the fault hits the first, so Events and Status are named as left
  // out.
  Choose({"Parameters", "Events", "Status"});
  prompter.ExpectMessage(
      "Node 1 did not answer; the Parameters section of the report is incomplete, and the Events and Status "
      "sections were left out.",
      talvero::Answer::Ok);
  sim.ClearLog();
  const std::string rtf = Display();
  EXPECT_FALSE(Contains(rtf, "----- Events from: ")) << "no section after the cut";
  const std::vector<std::string> sent = sim.Requests(1);
  ASSERT_FALSE(sent.empty());
  // "=BSPD" being last shows that no request went out after the failure.
  EXPECT_EQ(sent.back(), "=BSPD") << "nothing after the request that failed";
}

class AppSectionsTest : public ReportTest {
 protected:
  // An application with axes in slots 1 and 3 and a program of steps 0, 1, 5.
  void MakeApp() {
    // Braces in the file name give the report text that has to be escaped; the temp folder also
    // varies from run to run.
    const std::string path = (dir.path() + "/Mill{1}.APP").toStdString();
    Applic a;
    ASSERT_TRUE(a.Create(path).ok());
    ASSERT_TRUE(a.AddAxis("X", "RHO", win->ParametersRS).ok());
    ASSERT_TRUE(a.AddAxis("Gone", "RHO", win->ParametersRS).ok());
    ASSERT_TRUE(a.AddAxis("Z", "RHO", win->ParametersRS).ok());
    // Deleting "Gone" leaves slot 2 empty between X in slot 1 and Z in slot 3.
    ASSERT_TRUE(a.DelAxis(2).ok());
    ASSERT_TRUE(a.PutParam(1, "INER", "0.5").ok());
    ASSERT_TRUE(a.AddPgm("P1").ok());
    const int16_t p = a.CurrentPgm;
    ASSERT_TRUE(a.UpdatePgmStep(p, 0, "ACL 100").ok());
    ASSERT_TRUE(a.UpdatePgmStep(p, 1, "MA 10,5").ok());
    ASSERT_TRUE(a.UpdatePgmStep(p, 5, "WT 0.5").ok());
    ASSERT_TRUE(a.UpdateSettings(p, "Cuts {edges} \\ 2\xC2\xB2", "2", "mm").ok());
    // An older file that lacks a parameter.
    ASSERT_TRUE(a.Database()->Execute("DELETE FROM \"AXIS:X\" WHERE Name = 'MPOL'").ok());
    // The file is closed so that the window opens it on its own.
    a.AClose();
    ASSERT_TRUE(win->OpenAnApp(path));
  }
};

TEST_F(AppSectionsTest, AxisParametersAndProgram) {
  ASSERT_TRUE(Start());
  MakeApp();
  ASSERT_TRUE(win->AppSelected);
  Applic& app = *win->CurApplic;
  Choose({"Axis: X", "Pgm: P1"});
  EXPECT_EQ(Dialog().Items(), (std::vector<std::string>{"Axis: X", "Axis: Z", "Pgm: P1"})) << "the hole is skipped";
  win->StepNumbers = true;
  std::string rtf = Display();
  // The application's path has no fixed place: the golden has it as APP.
  const std::string name = reports::deRTF(app.Name);
  // Replaces every occurrence of the de-escaped name, so the golden does not depend on the temp
  // path.
  for (size_t at; (at = rtf.find(name)) != std::string::npos;) rtf.replace(at, name.size(), "APP");
  Golden("app_axis_and_program", rtf);
  EXPECT_TRUE(Contains(rtf, "Total Inertia (INER):                        0.5 kg-m\\'b2"));
  EXPECT_TRUE(Contains(rtf, "Description: Cuts \\{edges\\} \\\\ 2\\'b2\\par \\par "));
  EXPECT_TRUE(Contains(rtf, "000:       Acceleration = 100 mm/sec\\'b2\\par 001:  "));
  EXPECT_TRUE(Contains(rtf, "\\par 005:       Wait 0.5 sec\\par }"));
  EXPECT_TRUE(win->StepNumbers);
  // The section leaves UnitsName set to the program's units.
  EXPECT_EQ(win->UnitsName, "mm");
  EXPECT_TRUE(Contains(rtf, "Motor Pole Count (MPOL):                     0 \\par "));
  EXPECT_FALSE(app.FindParam(1, "MPOL").has_value()) << "a report never writes to the file";
  EXPECT_TRUE(Contains(rtf, "----- Axis Parameters from: APP [X]"));
  EXPECT_TRUE(Contains(rtf, "----- Axis Library Program: P1 from: APP\\par \\par \\par Translation Ratio: 2 motor"));
}

TEST_F(AppSectionsTest, TheLastAxisSlotHasItsParameters) {
  ASSERT_TRUE(Start());
  const std::string path = (dir.path() + "/Full.APP").toStdString();
  Applic a;
  ASSERT_TRUE(a.Create(path).ok());
  // Every slot up to GetMaxAxis is filled, so the last slot number itself is used.
  for (int16_t s = 1; s <= Applic::GetMaxAxis(); ++s)
    ASSERT_TRUE(a.AddAxis("A" + std::to_string(s), "RHO", win->ParametersRS).ok());
  const std::string last = "A" + std::to_string(Applic::GetMaxAxis());
  ASSERT_TRUE(a.PutParam(Applic::GetMaxAxis(), "INER", "0.75").ok());
  a.AClose();
  ASSERT_TRUE(win->OpenAnApp(path));
  Choose({"Axis: " + last});
  EXPECT_EQ(Dialog().Items().back(), "Axis: " + last);
  const std::string rtf = Display();
  EXPECT_TRUE(Contains(rtf, "----- Axis Parameters from: ")) << "the section is written";
  EXPECT_TRUE(Contains(rtf, " [" + last + "]\\par "));
  EXPECT_TRUE(Contains(rtf, "Total Inertia (INER):                        0.75 kg-m"));
}

}  // namespace
