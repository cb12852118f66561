/*
 * Carries out the lrnet commands on the emulated network. Run picks one method by the verb and the
 * number of arguments, refuses to go on when the network configuration has a problem, and returns
 * that method's exit code. The methods ask network_ for state or changes, write results to out_
 * and complaints to err_, and end with kDone, kRefused or kUsage. Refused words a completion code
 * and Problem a plain reason; both return kRefused, so a method can return their result directly.
 * Commands that need a password get it from secrets_, after checking that the server exists.
 */
#include "Commands.h"

#include <pwd.h>
#include <sys/stat.h>

#include <charconv>
#include <ctime>
#include <functional>
#include <iomanip>
#include <ostream>
#include <vector>

#include "platform/netware/MiscFuncOBJ.h"
#include "platform/netware/NetCodes.h"
#include "platform/text/Strings.h"

namespace lanrover::lrnet {

namespace {

// Uses the local time zone. A time that cannot be split into a date gives "?". The usual text
// takes 19 characters, and 32 bytes leave room even for a ten-digit year.
std::string LoginTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) return "?";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Fills the digits from the right, four bits at a time, so leading zeros stay: 0x89 becomes
// "0089".
std::string Hex4(std::uint16_t code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i, code = static_cast<std::uint16_t>(code >> 4)) {
    text[static_cast<std::size_t>(i)] = kHex[code & 15];
  }
  return text;
}

// The name of a user id, or the number when it has none.
std::string UserName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // An id without an entry is no error for getpwuid_r: it returns 0 and leaves found null, so both
  // are tested. The name lies in buffer and is copied into the returned string before buffer goes.
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return std::to_string(uid);
}

}  // namespace

// "f" and "F:" both give 'F'. Anything longer, such as "F:\", or not a letter gives 0, which the
// callers answer with kUsage.
char DriveLetter(const std::string& text) {
  if (text.empty() || text.size() > 2 || (text.size() == 2 && text[1] != ':')) return 0;
  const char letter = text::UpcaseChar(text[0]);
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

Commands::Commands(netware::EmulatedNetwork& network, const dos::DriveTable& localDrives,
                   SecretReader& secrets, std::ostream& out, std::ostream& err, bool outIsTerminal)
    : network_(network),
      localDrives_(localDrives),
      secrets_(secrets),
      out_(out),
      err_(err),
      outIsTerminal_(outIsTerminal) {}

int Commands::Refused(const std::string& what, const netware::NetOutcome& outcome) {
  err_ << "lrnet: " << text::Shown(what) << ": completion code "
       << Hex4(netware::Number(outcome.code)) << "h (" << outcome.Meaning() << ")\n";
  // Only these three codes get a second line with the outcome's own words. Any other refusal shows
  // just the code and its meaning, even when it carries a problem text.
  const bool explained = outcome == netware::kNetworkFailure || outcome == netware::kServerBusy ||
                         outcome == netware::kOutOfMemory;
  if (explained && !outcome.problem.empty()) {
    err_ << "lrnet: " << text::Shown(outcome.problem) << '\n';
  }
  return kRefused;
}

int Commands::Problem(const std::string& problem) {
  err_ << "lrnet: " << text::Shown(problem) << '\n';
  return kRefused;
}

int Commands::Run(const std::vector<std::string>& args) {
  const std::size_t n = args.size();
  const std::string verb = n > 0 ? args[0] : "";
  // The command is only chosen here and runs at the end, so a wrong call gets the usage answer
  // before the configuration is looked at. The lambdas hold references to args and n, which last
  // until Run returns.
  std::function<int()> command;
  if (n == 1 && verb == "slist") command = [&] { return Slist(); };
  if (n == 1 && verb == "whoami") command = [&] { return Whoami(); };
  if (n == 1 && verb == "map") command = [&] { return MapList(); };
  // "map del F:" and "map F: SERVER/VOLUME:" both have three arguments; only the word "del" tells
  // them apart.
  if (n == 3 && verb == "map" && args[1] == "del") command = [&] { return MapDelete(args[2]); };
  if (n == 3 && verb == "map" && args[1] != "del") command = [&] { return Map(args[1], args[2]); };
  if (n == 2 && verb == "path") command = [&] { return Path(args[1]); };
  if (n == 3 && verb == "login") command = [&] { return Login(args[1], args[2]); };
  if ((n == 1 || n == 2) && verb == "logout") {
    // An empty name stands for every server that has a connection.
    command = [&] { return Logout(n == 2 ? args[1] : ""); };
  }
  if (n == 3 && verb == "setpass") command = [&] { return Setpass(args[1], args[2]); };
  if (n == 2 && verb == "connections") command = [&] { return Connections(args[1]); };
  if (n == 3 && verb == "clear") command = [&] { return Clear(args[1], args[2]); };
  if (!command) return kUsage;
  // A local drive's directory needs no network.
  if (!network_.ConfigProblem().empty() && verb != "path") {
    return Problem(network_.ConfigProblem());
  }
  return command();
}

int Commands::Slist() {
  const netware::NetworkConfig& config = network_.Config();
  // A workstation without a network is an answer, not a failure: the text goes to err_, but the
  // exit code is kDone.
  if (config.file.empty()) {
    err_ << "lrnet: no NET.CFG: this workstation has no network\n";
    return kDone;
  }
  // The free slots counted after this host's leftovers are taken back, as every operation does.
  network_.State();
  int result = kDone;
  for (const netware::ServerConfig& server : config.servers) {
    out_ << std::left << std::setw(20) << text::Shown(server.name) << ' ';
    if (!server.Up()) {
      out_ << "down\n";
      continue;
    }
    const auto table = network_.Table(server);
    if (!table) {
      out_ << "up, connection table unreadable\n";
      err_ << "lrnet: " << text::Shown(table.Outcome().problem) << '\n';
      // One unreadable table does not end the list. The other servers are still shown, and the
      // exit code tells of the failure at the end.
      result = kRefused;
      continue;
    }
    // With 50 connections of which 3 are taken, this prints "47 of 50 slots free".
    out_ << "up, " << server.connections - table->Taken(server.connections) << " of "
         << server.connections << " slots free"
         << (server.name == config.defaultServer ? " (default server)" : "") << '\n';
  }
  return result;
}

int Commands::Whoami() {
  const auto state = network_.State();
  if (!state) return Problem(state.Outcome().problem);
  if (state->connections.empty()) out_ << "no connections\n";
  for (const netware::StateConnection& c : state->connections) {
    // A width holds for the next item only, so each column sets its own, while std::left stays on.
    out_ << std::left << std::setw(20) << text::Shown(c.server) << ' ' << std::setw(20)
         << (c.user.empty() ? "(not logged in)" : text::Shown(c.user)) << " slot " << std::setw(4)
         << c.slot << ' ' << LoginTime(c.loginTime) << '\n';
  }
  return kDone;
}

int Commands::MapList() {
  const auto state = network_.State();
  // Checked before the local drives are printed, so a failure leaves no half list.
  if (!state) return Problem(state.Outcome().problem);
  for (const char letter : localDrives_.Letters()) {
    // Find is used without a null test, as the letter comes from the same table's Letters().
    out_ << letter << ":  " << std::left << std::setw(32) << "(local)" << ' '
         << text::Shown(localDrives_.Find(letter)->root.string()) << '\n';
  }
  for (const netware::StateMapping& m : state->mappings) {
    const std::string target = m.server + "/" + m.volume + ":" + m.path;
    out_ << m.letter << ":  " << std::left << std::setw(32) << text::Shown(target) << ' '
         << text::Shown(m.directory.string());
    if (m.owner) out_ << " (launcher " << m.owner->pid << ')';
    out_ << '\n';
  }
  return kDone;
}

int Commands::Map(const std::string& drive, const std::string& target) {
  const char letter = DriveLetter(drive);
  const std::size_t slash = target.find_first_of("/\\");
  // A slash in first place would mean an empty server name. "SRV/SYS:PUBLIC" splits into "SRV" and
  // "SYS:PUBLIC"; only the first slash of either kind splits, and later ones stay in the path.
  if (letter == 0 || slash == std::string::npos || slash == 0) return kUsage;
  const std::string server = target.substr(0, slash);
  const netware::NetOutcome outcome =
      network_.MapDrive(letter, target.substr(slash + 1), server, true);
  if (!outcome.Ok()) return Refused("cannot map " + std::string(1, letter) + ":", outcome);
  return kDone;
}

int Commands::MapDelete(const std::string& drive) {
  const char letter = DriveLetter(drive);
  if (letter == 0) return kUsage;
  const auto state = network_.State();
  if (!state) return Problem(state.Outcome().problem);
  // Asked first, so that a local or unused letter gets a plain message instead of a completion
  // code.
  if (state->Mapping(letter) == nullptr) {
    err_ << "lrnet: " << text::Shown(std::string(1, letter)) << ": is not a network drive\n";
    return kRefused;
  }
  const netware::NetOutcome outcome = network_.DeleteDriveMapping(letter);
  if (!outcome.Ok()) return Refused("cannot remove " + std::string(1, letter) + ":", outcome);
  return kDone;
}

int Commands::Path(const std::string& drive) {
  const char letter = DriveLetter(drive);
  if (letter == 0) return kUsage;
  const auto print = [&](const std::string& path) {
    // A terminal gets the path through Shown. A pipe or file gets its exact bytes, so that a
    // script can use the path as it is.
    out_ << (outIsTerminal_ ? text::Shown(path) : path) << '\n';
  };
  // The drives of launchers that no longer run are taken back first.
  network_.State();
  // Network drives are searched before local ones, so a mapping wins over a local drive of the
  // same letter.
  for (const dos::NetworkDrive& mapped : network_.Drives()) {
    if (mapped.letter == letter) {
      print(mapped.root.string());
      return kDone;
    }
  }
  if (const dos::Drive* local = localDrives_.Find(letter)) {
    print(local->root.string());
    return kDone;
  }
  err_ << "lrnet: " << text::Shown(std::string(1, letter)) << ": is not a drive\n";
  return kRefused;
}

int Commands::Login(const std::string& server, const std::string& user) {
  // Checked before the prompt, so that nobody types a password for a server that does not exist.
  if (!network_.FileServerExists(server)) {
    return Refused("cannot log in to " + server, netware::kUnknownFileServer);
  }
  const auto password = secrets_.Read("Password for " + text::Shown(text::StUpcase(user)) + " on " +
                                      text::Shown(text::StUpcase(server)) + ": ");
  if (!password) return kRefused;
  std::uint16_t slot = 0;
  std::string loggedInAs;
  const netware::NetOutcome outcome =
      network_.AutoLogin(user, password->Text(), server, slot, loggedInAs, true);
  // slot and loggedInAs are filled by AutoLogin and used only once the outcome is good.
  if (!outcome.Ok()) return Refused("login to " + text::StUpcase(server) + " refused", outcome);
  out_ << "Logged in to " << text::StUpcase(server) << " as " << text::Shown(loggedInAs)
       << ", connection " << slot << '\n';
  return kDone;
}

int Commands::Logout(const std::string& server) {
  const auto state = network_.State();
  if (!state) return Problem(state.Outcome().problem);
  std::vector<std::string> servers;
  for (const netware::StateConnection& c : state->connections) {
    // The names are gathered before the first logout, since the loop below changes the
    // connections. With no server named and no connections the loop has nothing to do, and the
    // result is kDone.
    if (server.empty() || c.server == netware::NetName(server)) servers.push_back(c.server);
  }
  if (servers.empty() && !server.empty()) {
    return Refused("cannot log out of " + server, netware::kNoConnection);
  }
  // Why a logout did not take: the words of the latest step to fail.
  std::string problem;
  const auto note = [&problem](const netware::NetOutcome& outcome) {
    // An outcome without words does not wipe out an earlier reason.
    if (!outcome.problem.empty()) problem = outcome.problem;
  };
  for (const std::string& name : servers) {
    note(network_.LogoutAndDetachFromFileServer(name, 0));
    // The logout's own outcome does not decide; what is left of the connection does. A number
    // other than 0 means it is still there. A number that cannot be read counts as 0 here, and the
    // state read next must then succeed before success is reported.
    const auto number = network_.GetConnectionNumberOnServer(name);
    note(number.Outcome());
    // The first failure ends the command; servers already logged out of stay so.
    if (number.ValueOr(0) != 0) return Problem(problem);
    const auto after = network_.State();
    note(after.Outcome());
    if (!after) return Problem(problem);
    out_ << "Logged out of " << text::Shown(name) << '\n';
  }
  return kDone;
}

int Commands::Setpass(const std::string& server, const std::string& user) {
  if (!network_.FileServerExists(server)) {
    return Refused("cannot set the password", netware::kUnknownFileServer);
  }
  const auto hasPassword = network_.UserHasPassword(server, user);
  if (!hasPassword) {
    const netware::NetOutcome& why = hasPassword.Outcome();
    // A problem text means that the lookup itself failed. Without one, the refusal is reported as
    // an unknown user.
    if (!why.problem.empty()) return Problem(why.problem);
    return Refused("cannot set the password", netware::kNoSuchObject);
  }
  // Stays as constructed when the user has no password yet, and is passed to SetPassword like
  // that, without a prompt.
  Secret old;
  if (*hasPassword) {
    auto typed = secrets_.Read("Old password: ");
    if (!typed) return kRefused;
    old = std::move(*typed);
  }
  auto fresh = secrets_.Read("New password: ");
  if (!fresh) return kRefused;
  // Typing at a terminal is asked for twice to catch a slip. Input from elsewhere supplies the new
  // password once, so a script must not send it again.
  if (secrets_.FromTerminal()) {
    const auto again = secrets_.Read("New password again: ");
    if (!again) return kRefused;
    if (again->Text() != fresh->Text()) {
      err_ << "lrnet: the new passwords differ; nothing changed\n";
      return kRefused;
    }
  }
  // The change takes every right of others away from the bindery; they are told so, as a
  // bindery others could read gave them the hashes until now.
  const netware::ServerConfig* config = network_.Config().Server(server);
  struct stat before {};
  // The last octal digit holds the rights of others: 0644 leaves 4 and counts as open, 0640 leaves
  // 0. It must be read before SetPassword, which changes those rights. A failed stat counts as not
  // open.
  const bool openToOthers = config != nullptr && ::stat(config->bindery.c_str(), &before) == 0 &&
                            (before.st_mode & 0007) != 0;
  const netware::NetOutcome outcome = network_.SetPassword(server, user, old.Text(), fresh->Text());
  if (!outcome.Ok()) return Refused("cannot set the password", outcome);
  // Told only after the change succeeded, as a refused one returns above.
  if (openToOthers) {
    err_ << "lrnet: warning: others could read " << text::Shown(config->bindery.string())
         << "; others may no longer read it\n";
  }
  out_ << "Password of " << text::StUpcase(user) << " on " << text::StUpcase(server)
       << " changed\n";
  return kDone;
}

int Commands::Connections(const std::string& server) {
  const netware::ServerConfig* config = network_.Config().Server(server);
  // A server that is configured but down gets the same answer as an unknown one.
  if (config == nullptr || !config->Up()) {
    return Refused("cannot list the connections of " + server, netware::kUnknownFileServer);
  }
  // Read after this host's leftovers are taken back, as every operation does.
  network_.State();
  const auto table = network_.Table(*config);
  if (!table) return Problem(table.Outcome().problem);
  if (table->slots.empty()) out_ << "no connections\n";
  for (const netware::ConnectionSlot& slot : table->slots) {
    // std::right and std::left stay set on the stream, so each row sets both again: numbers to the
    // right, names to the left.
    out_ << std::right << std::setw(4) << slot.number << "  " << std::left << std::setw(20)
         << (slot.user.empty() ? "(not logged in)" : text::Shown(slot.user)) << ' '
         << text::Shown(slot.holder.host) << ' ' << text::Shown(UserName(slot.holder.uid)) << ' '
         << LoginTime(slot.loginTime) << (slot.byLauncher ? " (launcher)" : "") << '\n';
  }
  return kDone;
}

int Commands::Clear(const std::string& server, const std::string& number) {
  int slot = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), slot);
  // from_chars stops at the first character that is no digit, so the end test refuses "12x". A
  // number too large for int comes back as an error, and the last test refuses 0 and negative
  // numbers.
  if (error != std::errc{} || end != number.data() + number.size() || slot < 1) return kUsage;
  if (!network_.FileServerExists(server)) {
    return Refused("cannot clear a connection", netware::kUnknownFileServer);
  }
  const auto password =
      secrets_.Read("Password for SUPERVISOR on " + text::Shown(text::StUpcase(server)) + ": ");
  if (!password) return kRefused;
  // The password read is handed over with the slot; whether it is accepted shows only in the
  // outcome.
  const netware::NetOutcome outcome = network_.ClearConnection(server, slot, password->Text());
  if (!outcome.Ok()) return Refused("cannot clear connection " + number, outcome);
  out_ << "Connection " << slot << " on " << text::StUpcase(server) << " cleared\n";
  return kDone;
}

}  // namespace lanrover::lrnet
