// talvero-drivesim: serves a line of simulated drives on a pseudo-terminal.
// The first line of output is the terminal's path; it serves until killed.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sim/line_description.h"
#include "sim/pty_server.h"

namespace {

// Prints to stderr and is called for every unknown argument, for an option given without its
// value, and for each setup error before the program exits with 2.
void Usage() {
  std::fprintf(stderr,
               "usage: talvero-drivesim --drives 1:RHO,2:TAU,5:PSI [--paced] [--modem|--node0]\n"
               "                        [--corrupt RATE] [--drop RATE] [--seed N] [--verbose]\n"
               "                        [--silent NODE[:AFTER[:MS]]]... [--fault NODE:CODE[,...]]\n"
               "                        [--untuned NODE]...\n"
               "  a family may carry a model prefix: 7:PHI/KZ\n"
               "  --silent: the drive answers AFTER requests, then nothing for MS ms (for good\n"
               "            without MS); --fault raises fault CODE (0..29) at the start;\n"
               "  --untuned: loop gains the tuning wizard does not recognise;\n"
               "  ending the program hangs the line up, as a pulled adapter does\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace talvero::sim;
  std::string drives;
  bool paced = false, verbose = false;
  LineMode mode = LineMode::Drives;
  unsigned seed = 12345;
  double corrupt = 0, drop = 0;
  std::vector<std::string> silences, faults;
  std::vector<int> untuned;
  // An option that takes a value but comes last has no value to take, so it falls through to the
  // usage branch.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--drives" && i + 1 < argc) {
      drives = argv[++i];
    } else if (a.rfind("--drives=", 0) == 0) {
      drives = a.substr(9);
    } else if (a == "--paced") {
      paced = true;
    } else if (a == "--modem") {
      mode = LineMode::Modem;
    } else if (a == "--node0") {
      mode = LineMode::NodeZero;
    } else if (a == "--seed" && i + 1 < argc) {
      // Numbers are read without checks, so text that is not a number gives 0.
      seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--corrupt" && i + 1 < argc) {
      corrupt = std::strtod(argv[++i], nullptr);
    } else if (a == "--drop" && i + 1 < argc) {
      drop = std::strtod(argv[++i], nullptr);
    } else if (a == "--silent" && i + 1 < argc) {
      silences.push_back(argv[++i]);
    } else if (a == "--fault" && i + 1 < argc) {
      faults.push_back(argv[++i]);
    } else if (a == "--untuned" && i + 1 < argc) {
      untuned.push_back(std::atoi(argv[++i]));
    } else if (a == "--verbose") {
      verbose = true;
    } else {
      Usage();
      return 2;
    }
  }
  SimLine line;
  std::string error;
  // In drive mode the spec is always handed to AddDrives, even when it is empty; in modem and
  // node-zero mode it is used only when given.
  if (mode == LineMode::Drives || !drives.empty()) {
    if (!AddDrives(line, drives, &error)) {
      std::fprintf(stderr, "talvero-drivesim: %s\n", error.c_str());
      Usage();
      return 2;
    }
  }
  // Untuned nodes are applied first, then silences, then faults; the first error stops the rest,
  // and only that error is reported.
  for (int node : untuned) {
    if (!line.HasDrive(node)) {
      error = "--untuned " + std::to_string(node) + ": no drive at that node";
      break;
    }
    line.Drive(node).SetUntunedLoop();
  }
  for (const std::string& spec : silences) {
    if (!error.empty()) break;
    if (!AddSilence(line, spec, &error)) break;
  }
  for (const std::string& spec : faults) {
    if (!error.empty() || !RaiseFaults(line, spec, &error)) break;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "talvero-drivesim: %s\n", error.c_str());
    Usage();
    return 2;
  }
  line.SetMode(mode);
  line.SeedFaults(seed);
  // Rules are added only for positive rates, so a rate of 0 or below leaves the line as it is.
  if (corrupt > 0) line.AddFault(FaultRule::Rate(FaultKind::CorruptBytes, 0, corrupt));
  if (drop > 0) line.AddFault(FaultRule::Rate(FaultKind::DropBytes, 0, drop));

  // Block the stop signals before the server thread starts, then wait for one.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGHUP);
  // The thread made in Start inherits this mask, so none of the three signals ends the process;
  // sigwait takes them instead, and Stop and the log still run.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  PtyServer server(line);
  PtyOptions options;
  options.paced = paced;
  if (!server.Start(options)) {
    std::fprintf(stderr, "talvero-drivesim: %s\n", server.Error().c_str());
    return 1;
  }
  // Flushed at once because stdout may be fully buffered when a parent reads it through a pipe.
  std::printf("%s\n", server.SlavePath().c_str());
  std::fflush(stdout);

  int sig = 0;
  // Blocks until one of the three signals arrives; which one does not matter.
  sigwait(&stopSignals, &sig);
  // The server thread is joined before the log is read, so nothing feeds the line while it is
  // printed.
  server.Stop();
  if (verbose) {
    // Each entry prints as, for example, "node 2 packet: 01 41 (unanswered)".
    for (const LoggedRequest& r : line.Log()) {
      std::fprintf(stderr, "node %d %s:", r.node, r.text ? "text" : "packet");
      for (unsigned char c : r.data) std::fprintf(stderr, " %02X", c);
      std::fprintf(stderr, "%s\n", r.answered ? "" : " (unanswered)");
    }
  }
  // Exit codes: 0 after a stop signal, 2 for usage errors, 1 when the pseudo-terminal could not be
  // started.
  return 0;
}
