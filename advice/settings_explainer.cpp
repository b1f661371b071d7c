/*
 * Reports what a settings file does to the record, either as bare values or as a commentary on
 * each line. The commentary applies a line to its own record first, then works out the same line's
 * effect from the key tables and words it, remembering which line last set each field. That memory
 * feeds the notes on repeated settings and the sources in the final listing. A Failure thrown
 * while reading ends the commentary with the program's report, and neither the listing nor the
 * off-screen run follows. When the file cannot be opened, the defaults are listed with ERRFLAG
 * set.
 */
#include "advice/settings_explainer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "advice/failure_forecast.h"
#include "advice/key_suggestion.h"
#include "advice/record_listing.h"
#include "common/failure.h"
#include "settings/line_splitter.h"
#include "settings/number_text.h"
#include "settings/settings_file.h"
#include "settings/settings_line.h"
#include "settings/settings_reader.h"

namespace velmora {
namespace {

// Counts characters of the original text, not of the escaped output: 100 control bytes shown as
// \x01 take 400 characters.
constexpr std::size_t kShownCharacters = 100;

std::string_view problemText(OpenProblem problem) {
  switch (problem) {
    case OpenProblem::kNoName:
      return "no file is named";
    case OpenProblem::kNotFound:
      return "there is no such file";
    case OpenProblem::kNotRegularFile:
      return "it is not a regular file but a directory, a device, a FIFO or a socket";
    case OpenProblem::kRefused:
      return "access to it is refused";
  }
  // Stands after the switch, not in a default case, so it answers for an OpenProblem that has no
  // case above.
  return "it cannot be opened";
}

// Text in quotes as a terminal can show it: control bytes escaped, a long text cut short.
std::string quoted(std::string_view text) {
  std::string shown = "\"";
  for (std::size_t i = 0; i < text.size() && i < kShownCharacters; ++i) {
    // The cast keeps bytes from 128 up positive where char is signed. Without it byte EF would be
    // -17, and the %02X below would print FFFFFFEF, cut off by the buffer, instead of EF.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '"' || c == '\\') {
      shown += '\\';
      shown += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      shown += escape;
    } else {
      shown += static_cast<char>(c);
    }
  }
  shown += '"';
  // The closing quote is already in place, so the mark of a cut stands outside it and cannot be
  // taken for part of the text. The count is the full length.
  if (text.size() > kShownCharacters) {
    shown += "... (" + std::to_string(text.size()) + " characters)";
  }
  return shown;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Strips blanks and tabs only; line feeds and carriage returns stay, which explainNumber relies
// on. The result is a view into the same text and lives no longer than it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isTruthWord(std::string_view value) { return truthWord(value).has_value(); }

// Collects the field of each row the key names, in table order. One key may name several rows, so
// the result is a list; an empty one means the table does not know the key.
template <std::size_t N>
std::vector<std::string_view> fieldsNamedBy(const std::array<SettingKey, N>& table,
                                            std::string_view key) {
  std::vector<std::string_view> fields;
  for (const SettingKey& row : table) {
    if (row.isNamedBy(key)) fields.push_back(row.field);
  }
  return fields;
}

bool isFlagKey(std::string_view key) { return !fieldsNamedBy(kFlagKeys, key).empty(); }

// Looks at the key alone, whatever the value, so a flag key with an unusable value still counts as
// known.
bool namesAField(std::string_view key) {
  return isFlagKey(key) || !fieldsNamedBy(kNumberKeys, key).empty();
}

// What a line did, in the reader's terms (settings_line.h).
struct LineEffect {
  std::optional<KeyAndValue> split;            // nothing when the line has no key
  NumberText number{};                         // the value read as a number
  std::optional<float> word;                   // the value as a truth word
  std::vector<std::string_view> numberFields;  // the fields set to the number, in table order
  std::vector<std::string_view> flagFields;    // the fields set to the word, in table order
};

// The line has been applied to the record already, so its number reads.
LineEffect effectOf(std::string_view line) {
  LineEffect effect;
  effect.split = splitSettingsLine(line);
  // Without a key the other members stay empty, and readers of the effect must test split before
  // they dereference it.
  if (!effect.split) return effect;
  effect.number = readNumberText(effect.split->value);
  effect.word = truthWord(effect.split->value);
  effect.numberFields = fieldsNamedBy(kNumberKeys, effect.split->key);
  // A flag key whose value is no truth word leaves flagFields empty, just as an unknown key does.
  // explainUnusedValue tells the two apart by asking the table again.
  if (effect.word) effect.flagFields = fieldsNamedBy(kFlagKeys, effect.split->key);
  return effect;
}

// "DELTAX", "MAXRAD and MINRAD".
std::string fieldList(std::span<const std::string_view> fields) {
  std::string list;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The last name is joined with "and", the ones between with commas: A, B, C gives "A, B and
    // C", and two names give "A and B".
    if (i > 0) list += i + 1 == fields.size() ? " and " : ", ";
    list += fields[i];
  }
  return list;
}

// Words the cause for the codes the reader is expected to raise; another code gets the general
// text at the end.
std::string_view failureCause(const Failure& failure) {
  switch (failure.code()) {
    case ErrorCode::kOverflow:
      return "the number is beyond the program's numbers (about 3.4E38 either way), or an &H or "
             "&O number has more than 32 bits";
    case ErrorCode::kTypeMismatch:
      return "a \"%\" or \"&\" follows a number that cannot take it (one with a point or an "
             "exponent, or too large), or the value is just \"%\", or a sign stands before \"&\"";
    case ErrorCode::kIllegalFunctionCall:
      return "a line may hold at most 32767 characters";
    case ErrorCode::kOutOfStringSpace:
      return "the memory for text ran out";
    default:
      return "the reader failed";
  }
}

// Holds the record and the history of one reading. Call either read or cannotOpen first:
// listRecordWithSources and foreseeFailure use the record they leave, and after a failed read that
// record holds only the lines before the failing one.
class Explainer {
 public:
  // The record starts from the defaults, so fields that no line sets are listed with the values
  // the program would use.
  explicit Explainer(std::ostream& out) : out_(out) { setDefaults(settings_); }

  int read(SettingsFile& file);
  void cannotOpen(std::string_view commandTail, OpenProblem problem);
  void listRecordWithSources();
  int foreseeFailure(std::string_view commandTail, std::uint64_t polls);

 private:
  void explainLine(std::string_view line, const LineEffect& effect);
  void explainKeyLine(std::string_view line, const LineEffect& effect);
  void explainNumber(const LineEffect& effect);
  void explainUnusedValue(std::string_view line, const LineEffect& effect);
  void explainUnknownKey(std::string_view key);
  void explainRepeats(const LineEffect& effect, std::uint64_t number);
  void explainBytes(std::string_view line, std::uint64_t zeroBytes);
  void explainByteOrderMark(std::string_view line);
  void explainEnd(const LineSplitter& lines, const SettingsFile& file);
  int explainFailure(const Failure& failure, std::uint64_t number, std::string_view line,
                     std::uint64_t zeroBytes);
  void say(const std::string& text) { out_ << "  " << text << "\n"; }

  std::ostream& out_;
  Settings settings_;
  // The map's keys are views of the field names in the key tables, not of the line being read, so
  // they stay valid when the line's buffer is reused.
  std::map<std::string_view, std::uint64_t> setBy_;  // field -> the line that last set it
  // Lets explainBytes give its long warning on line feeds once per file.
  bool toldOfLineFeeds_ = false;
};

// Goes through the file line by line and returns kFileRead, or kFailureReport when a line raises a
// Failure.
int Explainer::read(SettingsFile& file) {
  LineSplitter lines = linesOf(file);
  std::string line;
  std::uint64_t number = 1;           // of the line being read
  std::uint64_t zeroBytesBefore = 0;  // dropped before it
  try {
    // zeroBytes() is a running total, so the total before a line is saved ahead of the next call
    // to next(). With 3 before a line and 5 after it, 2 zero bytes were dropped from that line.
    for (; lines.next(line); ++number, zeroBytesBefore = lines.zeroBytes()) {
      // Applying comes first because it throws on a value the program would fail on. The line's
      // heading is then still unprinted, and explainFailure prints it instead.
      applySettingsLine(settings_, line);
      const LineEffect effect = effectOf(line);
      out_ << "line " << number << ": " << quoted(line) << "\n";
      if (number == 1) explainByteOrderMark(line);
      explainLine(line, effect);
      // Must run before the loop below records this line in setBy_. Afterwards the entries would
      // carry this line's own number, and the note about the earlier line would be lost.
      explainRepeats(effect, number);
      explainBytes(line, lines.zeroBytes() - zeroBytesBefore);
      for (auto fields : {&effect.numberFields, &effect.flagFields}) {
        for (std::string_view field : *fields) setBy_[field] = number;
      }
    }
  } catch (const Failure& failure) {
    return explainFailure(failure, number, line, lines.zeroBytes() - zeroBytesBefore);
  }
  // The number is raised only after a line has been handled, so 1 here means that the first call
  // to next() found none.
  if (number == 1) out_ << "The file holds no line.\n";
  explainEnd(lines, file);
  return kFileRead;
}

void Explainer::explainLine(std::string_view line, const LineEffect& effect) {
  if (effect.split) {
    explainKeyLine(line, effect);
  } else if (line.empty()) {
    // The test for an empty line comes before front(), which needs at least one character.
    say("sets nothing: the line is empty");
  } else if (line.front() == '=') {
    say("sets nothing: the line begins with \"=\", so it has no key");
  } else {
    say("sets nothing: the line has no \"=\"; VELMORA skips it like a comment");
  }
}

// The number fields and the flag fields are told separately, so a key found in both tables gets
// both sentences. Only when neither list has an entry is the line reported as setting nothing.
void Explainer::explainKeyLine(std::string_view line, const LineEffect& effect) {
  if (!effect.numberFields.empty()) {
    say("sets " + fieldList(effect.numberFields) + " to " + shortestText(effect.number.value));
    explainNumber(effect);
  }
  if (!effect.flagFields.empty()) {
    // The word can be dereferenced because effectOf fills flagFields only when the value is a
    // truth word.
    const std::string meaning = *effect.word == TRUE ? " (TRUE: on)" : " (FALSE: off)";
    say("sets " + fieldList(effect.flagFields) + " to " + shortestText(*effect.word) + meaning);
  }
  if (effect.numberFields.empty() && effect.flagFields.empty()) explainUnusedValue(line, effect);
}

void Explainer::explainNumber(const LineEffect& effect) {
  const std::string_view value = effect.split->value;
  const std::string_view key = effect.split->key;
  // The position of the first character that is not a blank, tab or line feed. When there is none,
  // find_first_not_of gives npos, and std::min turns it into the value's size, which the
  // empty-value test below looks for.
  const auto start = std::min(value.find_first_not_of(" \t\n"), value.size());
  const std::string_view rest = trimmed(value.substr(effect.number.end));
  // Tested first because a word such as TRUE does not begin with a number either and would
  // otherwise get only the milder note further down.
  if (isTruthWord(value) || isTruthWord(trimmed(value))) {
    say("warning: " + std::string(key) + " takes a number, and the word " + quoted(trimmed(value)) +
        " reads as 0 (not as TRUE, -1)");
  } else if (start == value.size()) {
    say("note: the value is empty, so it reads as 0");
  } else if (effect.number.end == start) {
    // The number ended where the text starts, so not one character was read as part of it.
    say("note: the value " + quoted(value) + " does not begin with a number, so it reads as 0");
  } else if (rest.find_first_not_of("\n\r") != std::string_view::npos) {
    // trimmed leaves line ends in place, so a rest made only of them gets no note. For "12 cm",
    // with the number ending at offset 2, the rest is "cm" and is reported.
    say("note: the number ends before " + quoted(rest) + "; the rest of the value is ignored");
  }
}

// Called only for a line with a key that set no field. Three cases are tried in order: a flag key
// with an unusable value, a key that would be known without its surrounding blanks, and an unknown
// key.
void Explainer::explainUnusedValue(std::string_view line, const LineEffect& effect) {
  const std::string_view key = effect.split->key;
  const std::string_view value = effect.split->value;
  if (isFlagKey(key)) {
    say("sets nothing: " + std::string(key) + " takes only YES, TRUE, NO or FALSE");
    // The value as it stands is known to be no truth word, so a match after trimming means that
    // blanks or tabs alone spoilt it, as in " YES".
    if (isTruthWord(trimmed(value))) {
      say("warning: the value " + quoted(value) + " has a blank before or after its word; " +
          "VELMORA compares value words exactly, so it sets nothing");
    } else {
      say("warning: a flag given a number or other text does not change: " + quoted(line) +
          " leaves it as it is; write " + std::string(key) + "=YES or " + std::string(key) + "=NO");
    }
  } else if (namesAField(trimmed(key))) {
    // The untrimmed key set nothing and is no flag key, so only the blanks keep it from matching.
    // For "X =5" the key is "X " and the advice reads X=5.
    say("sets nothing: " + quoted(key) + " is no key");
    say("warning: the key " + quoted(key) + " has a blank before or after it; VELMORA compares " +
        "keys exactly, so it names no setting: write " + std::string(trimmed(key)) + "=" +
        std::string(trimmed(value)));
  } else {
    say("sets nothing: " + quoted(key) + " is no key");
    explainUnknownKey(key);
  }
}

void Explainer::explainUnknownKey(std::string_view key) {
  const std::vector<std::string_view> close = keysCloseTo(key);
  std::string meant;
  for (std::size_t i = 0; i < close.size(); ++i) {
    // The test for the first name comes before the test for the last, because a single name is
    // both. One name gives "; did you mean A", two give "; did you mean A or B", and the question
    // mark is added below.
    meant += (i == 0 ? "; did you mean " : i + 1 == close.size() ? " or " : ", ");
    meant += close[i];
  }
  say("warning: unknown key " + quoted(key) + ": VELMORA ignores this line" +
      (meant.empty() ? "" : meant + "?"));
}

// The fields that an earlier line set too: this later line wins.
void Explainer::explainRepeats(const LineEffect& effect, std::uint64_t number) {
  for (auto fields : {&effect.numberFields, &effect.flagFields}) {
    for (std::string_view field : *fields) {
      const auto earlier = setBy_.find(field);
      if (earlier == setBy_.end() || earlier->second == number) continue;
      say("note: line " + std::to_string(earlier->second) + " set " + std::string(field) +
          " too; this later line wins");
    }
  }
}

// A mark that some editors put at the start of a text file: VELMORA reads its bytes as text, the
// start of the first line's key.
void Explainer::explainByteOrderMark(std::string_view line) {
  static constexpr std::pair<std::string_view, std::string_view> kMarks[] = {
      {"\xEF\xBB\xBF", "a UTF-8 byte-order mark (EF BB BF)"},
      {"\xFF\xFE", "a UTF-16 byte-order mark (FF FE)"},
      {"\xFE\xFF", "a UTF-16 byte-order mark (FE FF)"}};
  for (const auto& [mark, name] : kMarks) {
    if (!line.starts_with(mark)) continue;
    say("warning: the file begins with " + std::string(name) +
        ", which VELMORA reads as the first characters of this line, so that a key there "
        "names nothing: save the file as plain ASCII text, without the mark");
    // The three marks begin with different bytes, so no second one can match.
    return;
  }
}

// The zero bytes dropped from the line, and the line feeds that stayed in it.
void Explainer::explainBytes(std::string_view line, std::uint64_t zeroBytes) {
  // Zero bytes are no longer in the line by now, so their number has to come from the caller.
  if (zeroBytes > 0) {
    say("note: " + std::to_string(zeroBytes) + " zero bytes were dropped from this line");
  }
  const auto count = std::count(line.begin(), line.end(), '\n');
  // The line-feed warning concerns the whole file, so later lines do not repeat it; the note on
  // zero bytes above belongs to its line and does.
  if (count == 0 || toldOfLineFeeds_) return;
  toldOfLineFeeds_ = true;
  const std::string lineFeeds =
      count == 1 ? "a line feed that does" : std::to_string(count) + " line feeds that do";
  say("warning: this line holds " + lineFeeds +
      " not end it: the file's lines end in bare line feeds, and VELMORA "
      "ends a line only at a carriage return, so it reads them all as this one line; only "
      "its first key counts, and the value runs on over the following lines. Convert the "
      "file to CR LF line ends, e.g. with: sed -i 's/\\r*$/\\r/' FILE");
}

void Explainer::explainEnd(const LineSplitter& lines, const SettingsFile& file) {
  // Past this test at least one byte follows the Ctrl-Z, so the subtraction below cannot wrap.
  // With a size of 20 and an offset of 10 it gives 9 unread bytes; with a size of 11 nothing is
  // said.
  if (lines.offset() + 1 >= file.size()) return;  // no Ctrl-Z, or one as the very last byte
  out_ << "warning: a Ctrl-Z (byte 26) at offset " << lines.offset() << " ends the file early; the "
       << file.size() - lines.offset() - 1 << " bytes after it are never read\n";
}

int Explainer::explainFailure(const Failure& failure, std::uint64_t number, std::string_view line,
                              std::uint64_t zeroBytes) {
  // This code is taken to mean a line over the length limit, and its heading gives the limit in
  // place of the text.
  const bool overLong = failure.code() == ErrorCode::kIllegalFunctionCall;
  out_ << "line " << number << ": " << (overLong ? "(longer than 32767 characters)" : quoted(line))
       << "\n";
  say("ends the program with \"" + std::string(errorMessage(failure.code())) +
      "\": " + std::string(failureCause(failure)));
  // read() left its loop before its own call to explainBytes, so the notes on this line's bytes
  // are given here.
  explainBytes(line, zeroBytes);
  // The report goes out without say(), whose indent and added line feed would change its bytes.
  out_ << "VELMORA ends here with this report:\n" << failureReport(failure);
  return kFailureReport;
}

void Explainer::cannotOpen(std::string_view commandTail, OpenProblem problem) {
  // Sets the flag as the program does, so that the listing that follows shows ERRFLAG=-1 beside
  // the defaults.
  settings_.ERRFLAG = TRUE;
  out_ << "The settings file " << quoted(typedSettingsFileName(commandTail))
       << " cannot be opened: " << problemText(problem) << ".\n"
       << "VELMORA then sets ERRFLAG and runs on its defaults.\n";
}

void Explainer::listRecordWithSources() {
  out_ << "\nThe record after reading:\n";
  for (const ListedField& field : kListedFields) {
    out_ << "  " << field.name << '=' << shortestText(settings_.*field.member);
    // Found by name, so a field must be spelled alike in kListedFields and in the key tables, or
    // its line goes missing from the listing. A field without a source still has the value it
    // started with.
    const auto source = setBy_.find(field.name);
    if (source != setBy_.end()) out_ << "  (line " << source->second << ")";
    out_ << "\n";
  }
}

int Explainer::foreseeFailure(std::string_view commandTail, std::uint64_t polls) {
  // The run gets the command tail, not this record; the record only tells whether the run starts
  // paused and needs resuming. PAUSED must therefore be final, which it is only after read().
  const auto failure = laterFailure(commandTail, settings_.PAUSED != FALSE, polls);
  out_ << "\nRun off-screen for its first " << polls << " keyboard polls"
       << (settings_.PAUSED != FALSE ? " (resumed at the first, as Tab does)" : "") << ", ";
  if (!failure) {
    out_ << "VELMORA draws them without a failure.\n";
    return kFileRead;
  }
  out_ << "VELMORA ends in frame " << failure->frame << " with this report:\n" << failure->report;
  return kFailureReport;
}

void reportCannotOpen(std::string_view commandTail, OpenProblem problem, std::ostream& err) {
  err << "velmora-settings: cannot open the settings file "
      << quoted(typedSettingsFileName(commandTail)) << ": " << problemText(problem) << "\n";
}

}  // namespace

// Writes the record alone, as the program's reader leaves it. If the reader fails, the report
// takes the record's place on `out`.
int printSettingsValues(std::string_view commandTail, std::ostream& out, std::ostream& err) {
  Settings settings;
  setDefaults(settings);
  try {
    readSettings(settings, commandTail);
  } catch (const Failure& failure) {
    out << failureReport(failure);
    return kFailureReport;
  }
  // Listed before ERRFLAG is looked at, so `out` gets the defaults even when the file could not be
  // opened.
  listRecord(settings, out);
  if (settings.ERRFLAG == FALSE) return kFileRead;
  OpenProblem problem = OpenProblem::kNotFound;
  // ERRFLAG tells only that opening failed, so the file is opened once more for the reason. The
  // kNotFound set above stands if this call writes none.
  SettingsFile::open(commandTail, &problem);
  reportCannotOpen(commandTail, problem, err);
  return kCannotOpen;
}

// Opens the file itself instead of calling readSettings, because the commentary needs the lines
// one at a time.
int explainSettings(std::string_view commandTail, std::ostream& out, std::ostream& err,
                    std::uint64_t forecastPolls) {
  Explainer explainer(out);
  OpenProblem problem = OpenProblem::kNotFound;
  auto file = SettingsFile::open(commandTail, &problem);
  if (!file) {
    explainer.cannotOpen(commandTail, problem);
    explainer.listRecordWithSources();
    reportCannotOpen(commandTail, problem, err);
    return kCannotOpen;
  }
  out << "Reading " << quoted(file->path());
  // The two differ when the file was found under another spelling of its name, so the reader is
  // told which file is really used.
  if (file->path() != file->name()) {
    out << ": there is no " << quoted(file->name()) << ", and names match without regard to case";
  }
  out << ".\n";
  const int exitCode = explainer.read(*file);
  // After a failure in the reader the program would not go on to run, so there is no final record
  // to list and nothing to forecast.
  if (exitCode != kFileRead) return exitCode;
  explainer.listRecordWithSources();
  return forecastPolls == 0 ? kFileRead : explainer.foreseeFailure(commandTail, forecastPolls);
}

}  // namespace velmora
