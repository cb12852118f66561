// The launcher's requests to lrnet, the writer of the server's files, and the forged ones it
// refuses.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/netware/ConnectionTable.h"
#include "platform/netware/EmulatedNetwork.h"
#include "platform/netware/HelperClient.h"
#include "platform/netware/HelperProtocol.h"
#include "platform/netware/HostNetwork.h"
#include "platform/netware/MiscFuncOBJ.h"
#include "platform/netware/NetCfg.h"
#include "platform/netware/NetCodes.h"
#include "platform/netware/NetFiles.h"
#include "platform/netware/WorkstationState.h"
#include "support/CaseTable.h"
#include "support/TempNetwork.h"
#include "support/Unprivileged.h"

namespace lanrover::netware {
namespace {

namespace fs = std::filesystem;
using testsupport::FileText;
using testsupport::TempNetwork;

const fs::path kHelper = fs::path(LANROVER_BINARY_DIR) / "tools/lrnet";

// The helper inherits this process's environment, as it inherits the launcher's.
class Setting {
 public:
  Setting(const char* name, const std::string& value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~Setting() {
    if (old_.empty()) {
      ::unsetenv(name_);
    } else {
      ::setenv(name_, old_.c_str(), 1);
    }
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  const char* name_;
  std::string old_;
};

// Workstation 1 of the network, as the launcher's process sees it through the helper.
class Helper : public testing::Test {
 protected:
  HelperAnswer Ask(const std::string& op, const std::vector<std::string>& args) {
    return AskHelper(kHelper, op, args);
  }
  // A request as text, not necessarily one the client would make.
  HelperAnswer Send(const std::string& request) {
    std::string problem;
    const auto text = RunHelper(kHelper, request, problem);
    if (!text) return {{kNetworkFailure, problem}, 0, ""};
    return ParseHelperAnswer(*text);
  }
  ConnectionTable Table() { return ParseConnectionTable(FileText(network_.Table()), "table"); }
  WorkstationState State() {
    return ParseWorkstationState(FileText(network_.StateDir(1) / "STATE"), "STATE");
  }

  TempNetwork network_;
  Setting net_{"LANROVER_NET", network_.NetCfg().string()};
  Setting state_{"LANROVER_STATE", network_.StateDir(1).string()};
  Setting drives_{"LANROVER_DRIVES", "C=/"};
};

TEST_F(Helper, TheLaunchersClientWorksTheServerThroughIt) {
  const auto host = MakeHostNetwork("/nowhere",
                                    {{"LANROVER_NET", network_.NetCfg().string()},
                                     {"LANROVER_STATE", network_.StateDir(1).string()},
                                     {"LANROVER_LRNET", kHelper.string()}},
                                    {.forLauncher = true});
  auto client = host->MakeClient();
  ASSERT_TRUE(client->Init(true));
  EXPECT_TRUE(client->FileServerExists("fs1"));
  EXPECT_FALSE(client->FileServerExists("FS2"));
  EXPECT_EQ(client->GetConnectionNumberOnServer("FS1"), 0);
  std::uint16_t slot = 0;
  std::string as;
  EXPECT_EQ(client->AutoLogin("ADMIN", OT_User, "wrong", "FS1", slot, as, false), kBadPassword);
  EXPECT_EQ(client->AutoLogin("ADMIN", OT_User, "Secret", "FS1", slot, as, false), kDone);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(as, "ADMIN");
  // The slot records this process: the helper took it from its parent.
  ASSERT_EQ(State().connections.size(), 1u);
  EXPECT_EQ(State().connections[0].users, std::vector<ProcessId>{ThisProcess()});
  EXPECT_EQ(Table().slots.at(0).user, "ADMIN");
  std::uint8_t handle = 0;
  EXPECT_EQ(client->MapDrive('Y', "SYS:APPS", "FS1", handle, false, true), kDone);
  EXPECT_EQ(handle, 25);
  ASSERT_EQ(host->Drives().size(), 1u);
  EXPECT_EQ(host->Drives()[0].letter, 'Y');
  EXPECT_EQ(client->DeleteDriveMapping(handle, 'Q'), kDone);
  EXPECT_TRUE(host->Drives().empty());
  client->LogoutAndDetachFromFileServer("FS1", slot);
  EXPECT_EQ(client->GetConnectionNumberOnServer("FS1"), 0);
  EXPECT_TRUE(Table().slots.empty());
  client->Done();
}

TEST_F(Helper, AHelperThatCannotRunFailsEveryOperationWithTheReason) {
  HelperClient client("/nowhere/lrnet");
  std::uint16_t slot = 0;
  std::string as;
  const NetOutcome login = client.AutoLogin("ADMIN", OT_User, "Secret", "FS1", slot, as, false);
  EXPECT_EQ(login, kNetworkFailure);
  EXPECT_EQ(login.problem, "cannot run /nowhere/lrnet: No such file or directory");
  EXPECT_FALSE(client.FileServerExists("FS1"));
}

// Each forged request is refused, and nothing of the server or the state changes.
TEST_F(Helper, RefusesForgedRequests) {
  // Another workstation holds slot 1; this one holds slot 2.
  const auto other = network_.Workstation(2);
  std::uint16_t slot = 0;
  std::string as;
  ASSERT_EQ(other->AutoLogin("GUEST", "", "FS1", slot, as, false), kDone);
  ASSERT_EQ(Ask("LOGIN", {"ADMIN", "Secret", "FS1", "ASK"}).number, 2);
  const std::string table = FileText(network_.Table());
  const std::string state = FileText(network_.StateDir(1) / "STATE");
  const std::string self = FormatProcessId(ThisProcess());
  const auto request = [&](const std::vector<std::string>& fields) {
    std::string text = "LANROVER REQUEST 1\n";
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i > 0 ? "\t" : "") + fields[i];
    return text + "\nEND 1\n";
  };
  const std::string init = FormatProcessId(ProcessId{1, 0});
  const testsupport::CaseTable<std::string, CompletionCode> cases = {
      // Speaking for another process: init, or this one with another start.
      {request({"LOGOUT", init, "FS1", "0"}), kNetworkFailure},
      {request({"LOGOUT", std::to_string(::getpid()) + ".1", "FS1", "0"}), kNetworkFailure},
      // A slot not its own: the other workstation's connection number.
      {request({"LOGOUT", self, "FS1", "1"}), kDone},
      // Server paths outside the configuration or the volume.
      {request({"MAP", self, "Y", "SYS:..\\..\\..\\etc", "FS1", "ROOTED"}), kInvalidPath},
      {request({"MAP", self, "Y", "SYS:APPS\\..\\..", "FS1", "ROOTED"}), kDone},
      {request({"MAP", self, "Y", "FS2/SYS:APPS", "FS1", "ROOTED"}), kInvalidPath},
      {request({"MAP", self, "Y", "ETC:", "FS1", "ROOTED"}), kNoSuchVolume},
      {request({"MAP", self, "Y", "/etc", "FS1", "ROOTED"}), kInvalidPath},
      {request({"MAP", self, "Y", "SYS:APPS", "FS9", "ROOTED"}), kNoConnection},
      {request({"MAP", self, "YY", "SYS:APPS", "FS1", "ROOTED"}), kNetworkFailure},
      // Not requests at all.
      {"", kNetworkFailure},
      {"garbage\n", kNetworkFailure},
      {request({"FROB", self}), kNetworkFailure},
      {request({"LOGOUT", self, "FS1"}), kNetworkFailure},
      {request({"LOGIN", self, "ADMIN", "Secret", "FS1", "MAYBE"}), kNetworkFailure},
      {request({"LOGIN", self, std::string(60, 'A'), "x", "FS1", "FORCE"}), kNetworkFailure},
      {request({"LOGOUT", self, "FS1", "-1"}), kNetworkFailure},
      {request({"DONE", self}) + request({"KEEP", self}), kNetworkFailure},
      {std::string(20000, 'x'), kNetworkFailure},
  };
  testsupport::ExpectEachCase(cases,
                              [&](const std::string& text) { return Send(text).outcome.code; });
  ASSERT_EQ(Table().slots.size(), 2u);
  EXPECT_EQ(Table().slots[0].user, "GUEST");
  EXPECT_EQ(Table().slots[1].user, "ADMIN");
  // The one mapping allowed stayed inside the volume: SYS:APPS\..\.. is the volume's root.
  ASSERT_EQ(State().mappings.size(), 1u);
  EXPECT_EQ(State().mappings[0].directory, fs::canonical(network_.Dir().Path() / "fs1/sys"));
  EXPECT_EQ(Ask("UNMAP", {"Y"}).outcome, kDone);
  EXPECT_EQ(FileText(network_.Table()), table);
}

// The workstation is the caller's: a state folder of another user's is neither read nor
// written, so no request speaks for that user's workstation.
TEST_F(Helper, AnotherUsersStateFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const fs::path theirs = network_.Dir().MakeDir("theirs");
  ::chmod(theirs.c_str(), 0700);
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  const Setting state("LANROVER_STATE", theirs.string());
  const HelperAnswer answer = Ask("LOGIN", {"ADMIN", "Secret", "FS1", "ASK"});
  EXPECT_EQ(answer.outcome, kNetworkFailure);
  EXPECT_EQ(answer.outcome.problem,
            theirs.string() + ": the state directory belongs to another user");
  EXPECT_FALSE(fs::exists(network_.Table()));
}

TEST_F(Helper, SaysWhyARequestIsRefused) {
  const std::string init = FormatProcessId(ProcessId{1, 0});
  EXPECT_EQ(Send(FormatHelperRequest({"DONE", {1, 0}, {}})).outcome.problem,
            "a request lrnet refuses: the launcher it names is not the process that runs it");
  EXPECT_EQ(Send("garbage\n").outcome.problem,
            "a request lrnet refuses: lrnet request:1: not a REQUEST file");
}

// A privileged lrnet reads the administrator's NET.CFG only: never the one the caller names,
// never one the caller may change.
TEST(HelperConfig, APrivilegedHelperReadsOnlyTheAdministratorsNetCfg) {
  TempNetwork network;
  const std::map<std::string, std::string> pointing{{"LANROVER_NET", network.NetCfg().string()}};
  EXPECT_EQ(FindNetCfg("/nowhere", pointing, false), network.NetCfg());
  const auto privileged = FindNetCfg("/nowhere", pointing, true);
  EXPECT_NE(privileged, network.NetCfg());
  EXPECT_EQ(FindNetCfg(network.Dir().Path(), pointing, true), network.NetCfg());

  // As a user other than root, a NET.CFG of that user's own, or in a folder that user may
  // write, is refused; the administrator's is read.
  testsupport::TempDir tree;
  const fs::path admin = tree.MakeDir("admin");
  tree.MakeFile("admin/NET.CFG", "[NETWORK]\n");
  const fs::path own = tree.MakeDir("own");
  tree.MakeFile("own/NET.CFG", "[NETWORK]\n");
  const fs::path open = tree.MakeDir("open");
  tree.MakeFile("open/NET.CFG", "[NETWORK]\n");
  ::chmod(open.c_str(), 01777);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown((own / "NET.CFG").c_str(), 65534, 65534), 0);
  }
  const testsupport::UnprivilegedRun run = testsupport::RunUnprivileged(tree, [&] {
    std::vector<std::string> outcomes;
    for (const fs::path& dir : {admin, own, open}) {
      try {
        LoadTrustedNetCfg(dir / "NET.CFG");
        outcomes.push_back("read");
      } catch (const NetFileError&) {
        outcomes.push_back("refused");
      }
    }
    return outcomes;
  });
  ASSERT_TRUE(run.ran) << run.failure;
  if (::geteuid() == 0) {
    EXPECT_EQ(run.values, (std::vector<std::string>{"read", "refused", "refused"}));
  } else {
    EXPECT_EQ(run.values, (std::vector<std::string>{"refused", "refused", "refused"}));
  }
}

}  // namespace
}  // namespace lanrover::netware
