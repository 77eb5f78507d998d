// Every console message of a run, in one place: the readers and the driver
// print them from here, the fuzz target checks the console against them,
// and a test keeps the README's table of messages equal to them.
//
// A message is its fixed texts with a field between each two: a line
// number, a count or a name. The console prints it with its fields, checked
// in number and type when the program is compiled.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace rxnform {

// What fills a field of a message.
using line_field = int;               // a line number or a count
using name_field = std::string_view;  // a name, a file name, a letter

template <typename... Fields>
struct message {
  std::array<std::string_view, sizeof...(Fields) + 1> texts;  // around the fields
  std::array<std::string_view, sizeof...(Fields)> shown_as;   // each field as the README shows it
};

// A message of any shape, for walking the catalogue.
struct message_form {
  const std::string_view* texts;     // `fields` + 1 of them
  const std::string_view* shown_as;  // `fields` of them
  std::size_t fields;
};

template <typename... Fields>
constexpr message_form form_of(const message<Fields...>& m) {
  return {m.texts.data(), m.shown_as.data(), sizeof...(Fields)};
}

namespace msg {

// The banner every run of the program begins with; the field is the version.
inline constexpr message<name_field> kBanner{
    {"\n"
     "rxnform - turns a metabolic network kept in three text tables into an LP model\n"
     "Free software, provided as is, without any warranty.\n"
     "Creating MPS file from Excel spreadsheet (see doc) v.",
     ", by the rxnform developers\n"
     "\n"},
    {"V"}};
// The usage text, for fewer than three arguments.
inline constexpr message<> kUsage{
    {"Usage: rxnform [-c] [--free | --sbml] abbr_file react_file exch_file mps_file\n"
     "\n"
     "-c:         do not check chemical balance of reactions (check by default)\n"
     "--free:     free MPS: whole names, no table limits, all elements and charge\n"
     "--sbml:     SBML Level 3 with FBC 2 instead of MPS\n"
     "abbr_file:  text file, each line shall be <abbr [chemical_formula]>\n"
     "react_file: text file, each line shall be <name reaction>\n"
     "exch_file:  text file, each line shall be <name reaction lower upper>\n"
     "mps_file:   output text file in MPS format\n"
     "\n"
     "Thank you for using the program.\n"
     "\n"},
    {}};

// The switch and the files.
inline constexpr message<> kNoBalanceCheck{
    {"Warning: Chemical balance of reactions will not be checked!\n\n"}, {}};
inline constexpr message<> kCantOpenFiles{{"Can't read or create file(s) - check arguments\n"}, {}};
// The reason for the refusal above, on the next line.
inline constexpr message<name_field> kFileNotFound{{"File '", "' not found\n"}, {"F"}};
inline constexpr message<name_field> kFileNotReadable{{"File '", "' can't be opened for reading\n"},
                                                      {"F"}};
inline constexpr message<name_field> kMissingArgument{{"Missing argument: ", "\n"}, {"A"}};
inline constexpr message<name_field> kFolderAsTable{{"'", "' is a folder, not a table\n"}, {"F"}};
inline constexpr message<name_field> kModelIsTable{{"Model file '", "' is one of the tables\n"},
                                                   {"F"}};
inline constexpr message<name_field> kModelIsConsole{
    {"Model file '", "' is where the console goes\n"}, {"F"}};
inline constexpr message<name_field> kNotAModel{{"'", "' is not a model file and is kept\n"},
                                                {"F"}};
inline constexpr message<name_field> kModelUnknown{
    {"Can't tell model file '", "' apart from the tables\n"}, {"F"}};
inline constexpr message<name_field> kCantCreateModel{{"Can't create model file '", "'\n"}, {"F"}};
inline constexpr message<name_field> kModelNameTooLong{{"Model file name '", "' is too long\n"},
                                                       {"F"}};
inline constexpr message<name_field> kModelLinkLoop{
    {"Model file '", "' is a loop of symbolic links\n"}, {"F"}};
inline constexpr message<name_field> kModelFolderMissing{
    {"The folder of model file '", "' does not exist\n"}, {"F"}};
inline constexpr message<name_field> kModelFolderClosed{
    {"The folder of model file '", "' may not be searched\n"}, {"F"}};
inline constexpr message<name_field> kTooManyOpenFiles{
    {"Too many open files to write model file '", "'\n"}, {"F"}};
inline constexpr message<name_field> kNoSpaceForModel{{"No space left for model file '", "'\n"},
                                                      {"F"}};
inline constexpr message<name_field> kModelInUse{{"Model file '", "' is open in another program\n"},
                                                 {"F"}};
inline constexpr message<name_field> kModelDevice{
    {"Model file '", "' is a device that can't be written\n"}, {"F"}};
inline constexpr message<name_field> kTableIsModel{{"'", "' is a model file, not a table\n"},
                                                   {"F"}};
inline constexpr message<name_field> kUnknownOption{{"Unknown option '", "'\n"}, {"O"}};
inline constexpr message<name_field> kArgumentIgnored{
    {"Argument '", "' after mps_file is ignored\n"}, {"A"}};
inline constexpr message<> kCantAllocate{{"Can't allocate structure(s)\n"}, {}};

// The metabolite table.
inline constexpr message<line_field> kAbbreviationTooLong{
    {"Abbreviation too long in line ", " - truncated\n"}, {"N"}};
inline constexpr message<name_field, line_field> kRepeatedAbbreviation{
    {"Repeated abbreviation '", "' in line ", "\n"}, {"X", "N"}};
inline constexpr message<line_field> kFormulaTooLong{
    {"Formula too long in line ", " - truncated\n"}, {"N"}};
inline constexpr message<name_field, line_field> kUnknownAtom{{"Unknown atom ", " in line ", "\n"},
                                                              {"L", "N"}};
inline constexpr message<name_field, line_field> kRepeatedAtom{
    {"Repeated atom ", "... in line ", "\n"}, {"L", "N"}};
inline constexpr message<> kTooManyMetabolites{{"Too many metabolites - remainder ignored\n"}, {}};
inline constexpr message<line_field, name_field> kMetabolitesAccepted{
    {"", " metabolites accepted from file '", "'\n"}, {"N", "F"}};

// The reaction table.
inline constexpr message<line_field> kReactionNameTooLong{
    {"Reaction name too long in line ", " - truncated\n"}, {"N"}};
inline constexpr message<name_field, line_field> kRepeatedReactionName{
    {"Repeated reaction name '", "' in line ", "\n"}, {"X", "N"}};
inline constexpr message<line_field> kReactionTooLong{
    {"Reaction too long in line ", " - truncated\n"}, {"N"}};
inline constexpr message<line_field> kInvalidCompartment{
    {"Invalid reaction compartment in line ", "\n"}, {"N"}};
inline constexpr message<name_field, line_field> kInvalidCoefficient{
    {"Invalid coefficient '", "' in line ", "\n"}, {"X", "N"}};
inline constexpr message<line_field> kNoClosingParenthesis{{"No closing ) in line ", "\n"}, {"N"}};
inline constexpr message<line_field> kInvalidModifier{{"Invalid [ modifier in line ", "\n"}, {"N"}};
inline constexpr message<line_field> kNoName{{"No name or name too long in line ", "\n"}, {"N"}};
inline constexpr message<name_field, line_field> kUnknownName{
    {"Unknown name '", "' in line ", "\n"}, {"X", "N"}};
inline constexpr message<name_field, line_field> kRepeatedMetabolite{
    {"Repeated metabolite '", "' in line ", "\n"}, {"X", "N"}};
// The balance report is one line built in pieces: its opening, one item per
// element off balance, its closing.
inline constexpr message<line_field> kInequalBalance{{"Inequal balance in line ", " ( "}, {"N"}};
inline constexpr message<name_field, name_field> kBalanceItem{{"", "=", " "}, {"C", "x"}};
inline constexpr message<> kInequalBalanceEnd{{")\n"}, {}};
inline constexpr message<> kTooManyReactions{{"Too many reactions - remainder ignored\n"}, {}};
inline constexpr message<line_field, name_field, line_field> kReactionsAcceptedBalanced{
    {"", " reactions accepted from file '", "', ", " have proper chemical balance\n"},
    {"N", "F", "M"}};
inline constexpr message<line_field, name_field> kReactionsAccepted{
    {"", " reactions accepted from file '", "'\n"}, {"N", "F"}};

// The exchange table.
inline constexpr message<line_field> kInvalidExchangeName{
    {"Invalid exchange reaction name in line ", "\n"}, {"N"}};
inline constexpr message<line_field> kExchangeNameTooLong{
    {"Exchange reaction name too long in line ", " - truncated\n"}, {"N"}};
inline constexpr message<name_field, line_field> kRepeatedExchangeName{
    {"Repeated exchange name '", "' in line ", "\n"}, {"X", "N"}};
inline constexpr message<line_field> kNoExchangeCompartment{
    {"No [e] in exchange reaction in line ", "\n"}, {"N"}};
inline constexpr message<line_field> kInconsistentExchangeNames{
    {"Inconsistent exchange names in line ", "\n"}, {"N"}};
inline constexpr message<line_field> kNoExchangeSymbol{{"No exchange symbol in line ", "\n"},
                                                       {"N"}};
inline constexpr message<line_field> kInvalidExchangeSymbol{
    {"Invalid exchange symbol in line ", "\n"}, {"N"}};
inline constexpr message<line_field> kInvalidExchangeBounds{
    {"Invalid exchange bound(s) in line ", "\n"}, {"N"}};
inline constexpr message<name_field, line_field> kUnknownExchangeMetabolite{
    {"Unknown exchange metabolite '", "' in line ", "\n"}, {"X", "N"}};
// The same two, where the model can't hold the line (SBML): it is left out.
inline constexpr message<name_field, line_field> kUnknownExchangeMetaboliteLeftOut{
    {"Unknown exchange metabolite '", "' in line ", " - left out of the model\n"}, {"X", "N"}};
inline constexpr message<name_field, line_field> kRepeatedExchangeNameLeftOut{
    {"Repeated exchange name '", "' in line ", " - left out of the model\n"}, {"X", "N"}};
// SBML: a reaction whose terms all cancel, or stand only in the objective
// row, has no species, and SBML has no room for such a reaction. Told once
// the model is written, at the line of the reaction or exchange.
inline constexpr message<name_field, line_field> kReactionWithoutSpecies{
    {"Reaction '", "' in line ", " has no species - left out of the model\n"}, {"X", "N"}};
// SBML with FBC strict holds finite coefficients and bounds that are
// numbers, the lower no greater than the upper.
inline constexpr message<name_field, line_field> kReactionNotANumber{
    {"Reaction '", "' in line ", " has a value that is no finite number - left out of the model\n"},
    {"X", "N"}};
inline constexpr message<name_field, line_field> kReactionBoundsCrossed{
    {"Reaction '", "' in line ", " has its lower bound above its upper - left out of the model\n"},
    {"X", "N"}};
inline constexpr message<> kTooManyExchanges{{"Too many exchange reactions - remainder ignored\n"},
                                             {}};
inline constexpr message<line_field, name_field> kExchangesAccepted{
    {"", " exchange reactions with bounds accepted from file '", "'\n"}, {"N", "F"}};
inline constexpr message<line_field> kBoundPairsAdded{
    {"", " bound pairs added for reversible reactions\n"}, {"N"}};

// The end of the run.
inline constexpr message<name_field> kCantReadFile{{"Can't read file '", "'\n"}, {"F"}};
inline constexpr message<name_field> kCantWriteFile{{"Can't write file '", "'\n"}, {"F"}};
inline constexpr message<line_field, name_field> kTotalLines{
    {"Total ", " lines written into file '", "'\n\n"}, {"N", "F"}};
inline constexpr message<> kThankYou{{"Thank you for using the program.\n\n"}, {}};

}  // namespace msg

// Every message above but the banner and the usage text, in the order a run
// can print them: the messages the README's table lists. The balance
// report's three pieces stand as one line.
inline constexpr std::array kMessageCatalogue = {
    form_of(msg::kNoBalanceCheck),
    form_of(msg::kUnknownOption),
    form_of(msg::kArgumentIgnored),
    form_of(msg::kCantOpenFiles),
    form_of(msg::kFileNotFound),
    form_of(msg::kFileNotReadable),
    form_of(msg::kMissingArgument),
    form_of(msg::kFolderAsTable),
    form_of(msg::kModelIsTable),
    form_of(msg::kModelIsConsole),
    form_of(msg::kNotAModel),
    form_of(msg::kModelUnknown),
    form_of(msg::kCantCreateModel),
    form_of(msg::kModelNameTooLong),
    form_of(msg::kModelLinkLoop),
    form_of(msg::kModelFolderMissing),
    form_of(msg::kModelFolderClosed),
    form_of(msg::kTooManyOpenFiles),
    form_of(msg::kNoSpaceForModel),
    form_of(msg::kModelInUse),
    form_of(msg::kModelDevice),
    form_of(msg::kTableIsModel),
    form_of(msg::kCantAllocate),
    form_of(msg::kAbbreviationTooLong),
    form_of(msg::kRepeatedAbbreviation),
    form_of(msg::kFormulaTooLong),
    form_of(msg::kUnknownAtom),
    form_of(msg::kRepeatedAtom),
    form_of(msg::kTooManyMetabolites),
    form_of(msg::kMetabolitesAccepted),
    form_of(msg::kReactionNameTooLong),
    form_of(msg::kRepeatedReactionName),
    form_of(msg::kReactionTooLong),
    form_of(msg::kInvalidCompartment),
    form_of(msg::kNoClosingParenthesis),
    form_of(msg::kInvalidCoefficient),
    form_of(msg::kInvalidModifier),
    form_of(msg::kNoName),
    form_of(msg::kUnknownName),
    form_of(msg::kRepeatedMetabolite),
    form_of(msg::kInequalBalance),
    form_of(msg::kTooManyReactions),
    form_of(msg::kReactionsAcceptedBalanced),
    form_of(msg::kReactionsAccepted),
    form_of(msg::kInvalidExchangeName),
    form_of(msg::kExchangeNameTooLong),
    form_of(msg::kRepeatedExchangeName),
    form_of(msg::kNoExchangeCompartment),
    form_of(msg::kInconsistentExchangeNames),
    form_of(msg::kNoExchangeSymbol),
    form_of(msg::kInvalidExchangeSymbol),
    form_of(msg::kInvalidExchangeBounds),
    form_of(msg::kUnknownExchangeMetabolite),
    form_of(msg::kUnknownExchangeMetaboliteLeftOut),
    form_of(msg::kRepeatedExchangeNameLeftOut),
    form_of(msg::kReactionWithoutSpecies),
    form_of(msg::kReactionNotANumber),
    form_of(msg::kReactionBoundsCrossed),
    form_of(msg::kTooManyExchanges),
    form_of(msg::kExchangesAccepted),
    form_of(msg::kBoundPairsAdded),
    form_of(msg::kCantReadFile),
    form_of(msg::kCantWriteFile),
    form_of(msg::kTotalLines),
    form_of(msg::kThankYou),
};

}  // namespace rxnform
