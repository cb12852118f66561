/*
 * Converts helper requests and answers to and from text of exactly one record. Both parsers first
 * take the fields through OnlyRecord, then check their number before using any by index, and
 * report bad text through the reader's Fail. The operation table gives the argument counts that
 * the request parser checks and that HelperArguments hands to other callers. Field order is fixed
 * by position, so a formatter and its parser have to change together.
 */
#include "platform/netware/HelperProtocol.h"

#include <array>
#include <limits>
#include <utility>

#include "platform/netware/NetFiles.h"
#include "platform/netware/Records.h"

namespace lanrover::netware {

namespace {

constexpr std::string_view kRequest = "REQUEST";
constexpr std::string_view kAnswer = "ANSWER";

struct Operation {
  std::string_view name;
  int arguments;
};

// The counts leave out the operation and the launcher that come before the arguments, so a LOGIN
// record has 4 + 2 = 6 fields.
constexpr std::array<Operation, 8> kOperations{{{"EXISTS", 1},
                                                {"CONNECTION", 1},
                                                {"LOGIN", 4},
                                                {"MAP", 4},
                                                {"UNMAP", 1},
                                                {"LOGOUT", 2},
                                                {"DONE", 0},
                                                {"KEEP", 0}}};

// One record and nothing else.
std::vector<std::string> OnlyRecord(std::string_view text, std::string_view kind) {
  RecordReader reader(text, kind, "lrnet " + std::string(kind == kRequest ? "request" : "answer"));
  std::vector<std::string> fields;
  if (!reader.Next(fields)) reader.Fail("no record");
  std::vector<std::string> more;
  // The second read is there only to refuse text that goes on after the first record.
  if (reader.Next(more)) reader.Fail("more than one record");
  return fields;
}

// The limits passed, 0 to 65535, are what keep the cast from dropping bits.
std::uint16_t Code(const RecordReader& reader, const std::string& field) {
  return static_cast<std::uint16_t>(
      NumberField(reader, field, 0, std::numeric_limits<std::uint16_t>::max()));
}

}  // namespace

int HelperArguments(std::string_view op) {
  for (const Operation& operation : kOperations) {
    if (operation.name == op) return operation.arguments;
  }
  // No argument list has this size, so a caller that compares sizes refuses an unknown operation
  // without a separate test.
  return -1;
}

std::string FormatHelperRequest(const HelperRequest& request) {
  RecordWriter writer(kRequest);
  // The argument count is not checked on this side; ParseHelperRequest does that.
  std::vector<std::string> fields{request.op, FormatProcessId(request.launcher)};
  fields.insert(fields.end(), request.args.begin(), request.args.end());
  writer.Add(fields);
  return writer.Finish();
}

HelperRequest ParseHelperRequest(std::string_view text) {
  std::vector<std::string> fields = OnlyRecord(text, kRequest);
  // This second reader reads no record; it serves to report errors found after OnlyRecord is done.
  const RecordReader where(text, kRequest, "lrnet request");
  if (fields.size() < 2) where.Fail("a request needs an operation and its launcher");
  HelperRequest request;
  request.op = fields[0];
  const int arguments = HelperArguments(request.op);
  if (arguments < 0) where.Fail("no such operation");
  // For MAP, 4 arguments make 6 fields; 5 or 7 are refused.
  if (fields.size() != static_cast<std::size_t>(arguments) + 2)
    where.Fail(request.op + " takes " + std::to_string(arguments) + " arguments");
  const auto launcher = ParseProcessId(fields[1]);
  if (!launcher) where.Fail("the launcher must be a process id and its start");
  request.launcher = *launcher;
  // Moves only the fields from the third on; the first two have been used by now.
  request.args.assign(std::make_move_iterator(fields.begin() + 2),
                      std::make_move_iterator(fields.end()));
  return request;
}

std::string FormatHelperAnswer(const HelperAnswer& answer) {
  RecordWriter writer(kAnswer);
  const NetOutcome& outcome = answer.outcome;
  // The problem's field is written even when empty, so the record keeps the 4 fields the parser
  // requires.
  writer.Add({std::to_string(Number(outcome.code)), std::to_string(answer.number), answer.name,
              outcome == kNetworkFailure ? outcome.problem : std::string()});
  return writer.Finish();
}

HelperAnswer ParseHelperAnswer(std::string_view text) {
  const std::vector<std::string> fields = OnlyRecord(text, kAnswer);
  const RecordReader where(text, kAnswer, "lrnet answer");
  if (fields.size() != 4) where.Fail("an answer has 4 fields");
  // The wire order is code, number, name, problem, but the problem belongs to the outcome, so the
  // last field is placed before the two in the middle.
  return {{CompletionCode{Code(where, fields[0])}, fields[3]}, Code(where, fields[1]), fields[2]};
}

}  // namespace lanrover::netware
