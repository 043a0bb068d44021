/*
 * Checks the context menu ContextMenuFor builds for each kind of tree key by rendering whole menus
 * as text and comparing them. The fixture fills a node table with four drives, one of them with no
 * family, two applications with their axes, and stubbed answers for running state, free space and
 * serial number. MenuFor sets the selection fields, calls ContextMenuFor and returns "none" when
 * it builds no menu. Render writes one line per item with its off, hidden and checked states, and
 * one indented line per copy target.
 */
#include "mainwin/model/context_menus.h"

#include <gtest/gtest.h>

namespace talvero {
namespace {

// Short tags keep each target on one rendered line; "?" comes back only for a kind outside the
// switch.
const char* KindName(TargetKind k) {
  switch (k) {
    case TargetKind::Application: return "app";
    case TargetKind::AppAxis: return "axis";
    case TargetKind::Drive: return "drive";
    case TargetKind::DriveActiveProgram: return "active";
    case TargetKind::DriveProgramLibrary: return "library";
    case TargetKind::ParameterCopyBuffer: return "buffer";
  }
  return "?";
}

// One line per item: name "caption" plus its state; targets indented below.
std::string Render(const ContextMenu& m) {
  std::string s = m.name + "\n";
  for (const auto& i : m.items) {
    // Separators render as "--" with no name or state, so the expected menus show where each group
    // ends.
    if (i.separator) {
      s += "--\n";
      continue;
    }
    s += i.name + " \"" + i.caption + "\"";
    if (!i.enabled) s += " off";
    if (!i.visible) s += " hidden";
    if (i.checked) s += " checked";
    s += "\n";
    for (const auto& t : i.targets) {
      // A target renders as caption, kind tag and app/axis/node, e.g. "/w/a" app 1/0/-1: an
      // application target carries axis 0 and node -1.
      s += "  \"" + t.caption + "\" " + KindName(t.target.kind) + " " + std::to_string(t.target.app) +
           "/" + std::to_string(t.target.axis) + "/" + std::to_string(t.target.node);
      s += t.enabled ? "\n" : " off\n";
    }
  }
  return s;
}

class ContextMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first field is the tree text (test ApplicationProgramMenus clears it as driveText) and
    // the second the family; node 9 has no family.
    nodes.at(1) = {"KV110c LEFT (Node 1)", "RHO", "", "", false};
    nodes.at(4) = {"KV110i FEED (Node 4)", "TAU", "", "", false};
    nodes.at(7) = {"KV110i SILENT (Node 7)", "TAU", "", "", false};
    nodes.at(9) = {"SIMPLE (Node 9)", "", "", "", true};
    in.nodes = &nodes;
    // Application 3's axis 1 has neither a name nor a family; it never appears as a target in the
    // expected menus.
    in.apps = {{1, "/w/a", {{1, "X", "RHO"}, {2, "Y", "TAU"}}},
               {3, "/w/b", {{1, "", ""}, {2, "Z", "TAU"}}}};
    // Node 4 runs, node 7 gives no answer and every other node is stopped; the program tests
    // expect 4 and 7 to render alike.
    in.running = [](int n) -> std::optional<bool> {
      if (n == 4) return true;
      if (n == 7) return std::nullopt;  // does not answer
      return false;
    };
    // The "&" in the free-space text goes with the check that AA_Free is marked literalCaption;
    // 100 + node gives "Free: 104 & more" for node 4.
    in.freeText = [](int n) { return "Free: " + std::to_string(100 + n) + " & more"; };
    in.serial = [](int n) { return "SN" + std::to_string(n); };
  }

  // Defaults give application 1 with neither the application nor a program node selected.
  std::string MenuFor(const char* key, int curNode, int curApp = 1, bool app = false,
                      bool program = false) {
    in.selKey = key;
    in.curNode = curNode;
    in.curApp = curApp;
    in.appSelected = app;
    in.programNodeSelected = program;
    auto m = ContextMenuFor(in);
    return m ? Render(*m) : "none";
  }

  NodeTables nodes;
  ContextMenuInput in;
};

TEST_F(ContextMenus, DriveMenuFollowsFamilyAndServiceMode) {
  // Drive 4 outside service mode: date and time, configuration and File -> Axis Memory are off,
  // and the stubs give "Free: 104 & more" and "S/N : SN4".
  EXPECT_EQ(MenuFor("#4", 4),
            "AAMenu\n"
            "AA_Firm \"Firmware Information...\"\n"
            "AA_Free \"Free: 104 & more\"\n"
            "AA_Serial \"S/N : SN4\"\n"
            "--\n"
            "AA_SDT \"Set Axis Date and Time...\" off\n"
            "AA_SetConfig \"Set Axis Configuration...\" off\n"
            "AA_DriveName \"Set Drive Name...\"\n"
            "--\n"
            "AA_Cal \"Calibrate Analog Inputs...\"\n"
            "--\n"
            "AA_MEM2FILE \"Axis Memory -> File...\"\n"
            "AA_FILE2MEM \"File -> Axis Memory...\" off\n"
            "--\n"
            "AA_Zap \"Clear Programs and Parameters\"\n"
            "AA_KillUV \"Delete All User Variables\"\n");
  // No serial number (or no answer): no "S/N :" line.
  in.serial = [](int n) { return n == 4 ? std::string() : "SN" + std::to_string(n); };
  // An empty serial for node 4 keeps the S/N item but hides it; value() throws if no menu was
  // built.
  EXPECT_FALSE(ContextMenuFor(in).value().Find("AA_Serial")->visible);
  // Service mode on drive 1 turns the three items that were off on, and the serial line shows
  // again.
  in.serviceMode = true;
  in.selKey = "#1";
  in.curNode = 1;
  const ContextMenu m = ContextMenuFor(in).value();
  EXPECT_TRUE(m.Find("AA_Serial")->visible);
  EXPECT_TRUE(m.Find("AA_SDT")->enabled);
  EXPECT_TRUE(m.Find("AA_SetConfig")->enabled);
  EXPECT_TRUE(m.Find("AA_FILE2MEM")->enabled);
  EXPECT_TRUE(m.Find("AA_Free")->literalCaption);
}

TEST_F(ContextMenus, ProgramItemsAreOffWhileTheDriveRunsOrDoesNotAnswer) {
  const std::string running =
      "PPMenu\n"
      "PP_Copy \"Copy Program To...\"\n"
      "  \"/w/a\" app 1/0/-1\n"
      "  \"/w/b\" app 3/0/-1\n"
      "PP_Store \"Store Program in Axis' Library...\"\n"
      "PP_Clear \"Clear Program...\" off\n"
      "PP_EditProp \"Edit Properties...\" off\n";
  // The running drive and the silent one give the same menu: copying has both applications as
  // targets, while clearing and editing properties are off.
  EXPECT_EQ(MenuFor("PP4", 4), running);
  EXPECT_EQ(MenuFor("PP7", 7), running);
  // With no applications, copying has no targets and is off; the stopped drive 1 allows clearing
  // and properties.
  in.apps.clear();
  EXPECT_EQ(MenuFor("PP1", 1),
            "PPMenu\n"
            "PP_Copy \"Copy Program To...\" off\n"
            "PP_Store \"Store Program in Axis' Library...\"\n"
            "PP_Clear \"Clear Program...\"\n"
            "PP_EditProp \"Edit Properties...\"\n");
}

TEST_F(ContextMenus, LibraryMenus) {
  // A library entry of the running drive 4 cannot be activated; the next check finds activation on
  // for the stopped drive 1.
  EXPECT_EQ(MenuFor("LE4,0", 4),
            "LEMenu\n"
            "LE_Activate \"Copy to Active Program...\" off\n"
            "LE_Copy \"Copy Program To...\"\n"
            "  \"/w/a\" app 1/0/-1\n"
            "  \"/w/b\" app 3/0/-1\n"
            "LE_Rename \"Rename...\"\n"
            "LE_Delete \"Delete...\"\n"
            "LE_EditProp \"Edit Properties...\"\n");
  EXPECT_EQ(MenuFor("LE1,3", 1).find("Active Program...\" off"), std::string::npos);
  in.apps.clear();
  // With no applications both copy-all and delete-all are off; only New stays on.
  EXPECT_EQ(MenuFor("PL1", 1),
            "PLMenu\n"
            "PL_Copy \"Copy All Programs To...\" off\n"
            "PL_New \"New...\"\n"
            "PL_Delete \"Delete All Programs...\" off\n");
}

TEST_F(ContextMenus, EventMenusListNamedAxesAndDrives) {
  // Event copy targets are every named axis of every application, whatever its family: X (RHO) as
  // well as Y and Z (TAU).
  EXPECT_EQ(MenuFor("TH1", 1),
            "THMenu\n"
            "TH_Enable \"Enable All Events\"\n"
            "TH_Disable \"Disable All Events\"\n"
            "TH_Copy \"Copy Events To...\"\n"
            "  \"/w/a : X\" axis 1/1/-1\n"
            "  \"/w/a : Y\" axis 1/2/-1\n"
            "  \"/w/b : Z\" axis 3/2/-1\n");
  // From an application axis, events go to drives 1, 4 and 7, each by its tree text; node 9 is
  // left out.
  EXPECT_EQ(MenuFor("EV-2,3", -2, 3, true),
            "EVMenu\n"
            "EV_Copy \"Copy Events To...\"\n"
            "  \"KV110c LEFT (Node 1)\" drive 0/0/1\n"
            "  \"KV110i FEED (Node 4)\" drive 0/0/4\n"
            "  \"KV110i SILENT (Node 7)\" drive 0/0/7\n");
}

TEST_F(ContextMenus, ParameterTargetsMatchTheFamily) {
  // Parameters of the TAU drive 4 go only to the TAU axes Y and Z; X is RHO.
  EXPECT_EQ(MenuFor("PA4", 4),
            "PAMenu\n"
            "PA_Copy \"Copy All Parameters To...\"\n"
            "  \"/w/a : Y\" axis 1/2/-1\n"
            "  \"/w/b : Z\" axis 3/2/-1\n"
            "PA_Init \"Initialize Parameters To...\" off\n"
            "PA_Paste \"Paste from Parameter Copy Buffer...\" off\n");
  // A drive of no known family matches no axis, not the free slot's empty family.
  EXPECT_EQ(MenuFor("PA9", 9).find("axis"), std::string::npos);

  in.copyBufferCount = 3;
  in.copyBufferFamily = "RHO";
  // Axis 1 of application 1 is RHO, so its targets are the RHO drive 1 and the copy buffer, whose
  // three RHO entries make paste possible.
  EXPECT_EQ(MenuFor("PA-1,1", -1, 1, true),
            "PAMenu\n"
            "PA_Copy \"Copy All Parameters To...\"\n"
            "  \"KV110c LEFT (Node 1)\" drive 0/0/1\n"
            "  \"Parameter Copy Buffer\" buffer 0/0/-1\n"
            "PA_Init \"Initialize Parameters To...\" off\n"
            "PA_Paste \"Paste from Parameter Copy Buffer...\"\n");
  // A buffer of another family, or an empty one, cannot be pasted.
  EXPECT_NE(MenuFor("PA-2,1", -2, 1, true).find("Buffer...\" off"), std::string::npos);
  // An empty buffer turns paste off even for the matching RHO axis.
  in.copyBufferCount = 0;
  EXPECT_NE(MenuFor("PA-1,1", -1, 1, true).find("Buffer...\" off"), std::string::npos);
}

TEST_F(ContextMenus, ApplicationProgramMenus) {
  // With no program selected, each drive's program library is a target, node 9 included; only New
  // is shown besides copying.
  EXPECT_EQ(MenuFor("PR-1", 0, 1, true),
            "PRMenu\n"
            "PR_Copy \"Copy Program(s) To...\"\n"
            "  \"KV110c LEFT (Node 1), Program Library\" library 0/0/1\n"
            "  \"KV110i FEED (Node 4), Program Library\" library 0/0/4\n"
            "  \"KV110i SILENT (Node 7), Program Library\" library 0/0/7\n"
            "  \"SIMPLE (Node 9), Program Library\" library 0/0/9\n"
            "PR_New \"New...\"\n"
            "PR_Rename \"Rename...\" hidden\n"
            "PR_Delete \"Delete...\" hidden\n"
            "PR_Prop \"Properties...\" hidden\n");
  // With node 9's tree text cleared it drops out of the targets below.
  nodes.at(9).driveText.clear();
  // A selected program adds each drive's active program as a target; that target is off for the
  // running drive 4 and the silent drive 7, and New gives way to Rename, Delete and Properties.
  EXPECT_EQ(MenuFor("PR-1,2", 0, 1, true, true),
            "PRMenu\n"
            "PR_Copy \"Copy Program(s) To...\"\n"
            "  \"KV110c LEFT (Node 1), Active Program\" active 0/0/1\n"
            "  \"KV110c LEFT (Node 1), Program Library\" library 0/0/1\n"
            "  \"KV110i FEED (Node 4), Active Program\" active 0/0/4 off\n"
            "  \"KV110i FEED (Node 4), Program Library\" library 0/0/4\n"
            "  \"KV110i SILENT (Node 7), Active Program\" active 0/0/7 off\n"
            "  \"KV110i SILENT (Node 7), Program Library\" library 0/0/7\n"
            "PR_New \"New...\" hidden\n"
            "PR_Rename \"Rename...\"\n"
            "PR_Delete \"Delete...\"\n"
            "PR_Prop \"Properties...\"\n");
  // Without a node table, copying has no targets and is off.
  in.nodes = nullptr;
  EXPECT_NE(MenuFor("PR-1,2", 0, 1, true, true).find("PR_Copy \"Copy Program(s) To...\" off"),
            std::string::npos);
}

TEST_F(ContextMenus, ApplicationAxisAndNodesWithoutMenu) {
  // Application 3's menu shows its path in the Filename item, then Close and the four new-axis
  // items.
  EXPECT_EQ(MenuFor("AP3", 0, 3, true),
            "APMenu\n"
            "AP_RFN \"Filename: /w/b\"\n"
            "AP_Close \"Close Application\"\n"
            "AP_NewAxRho \"New KV110c Application Axis...\"\n"
            "AP_NewAxTau \"New KV110i/d Application Axis...\"\n"
            "AP_NewAxPHI \"New KV/KZ120i/d Application Axis...\"\n"
            "AP_NewAxPSI \"New KS130i/d Application Axis...\"\n");
  // An application axis menu holds only the delete item.
  EXPECT_EQ(MenuFor("AX-2,3", -2, 3, true), "AXMenu\nAX_Del \"Delete Application Axis...\"\n");
  // These keys get no menu at all, including the empty key and text that is no key.
  for (const char* key : {"!SY", "!AP", "SU4", "SS4", "TU-1,1", "", "junk"}) {
    EXPECT_EQ(MenuFor(key, 4), "none") << key;
  }
}

}  // namespace
}  // namespace talvero
