// A command line read with the syntax and the messages of Qt's parser, which
// moskelt-curve has always accepted, with the standard library only, so that
// a text mode starts without loading Qt.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace moskelt::cli {

struct OptionSpec {
    std::string_view shortName; // "r", or empty
    std::string_view longName;  // "repetitions"; the option's name in lookups
    std::string_view valueName; // "REPETITIONS"; empty for an option without a value
    std::string_view description;
    // Whether it may be given more than once: a value given again would
    // otherwise replace the first without a word.
    bool repeats = false;
};

// The options found, in the order given, and the other arguments.
class ParsedArguments {
public:
    bool isSet(std::string_view longName) const;
    // The last value given, or empty.
    std::string value(std::string_view longName) const;
    std::vector<std::string> values(std::string_view longName) const;
    const std::vector<std::string>& positional() const { return positional_; }
    // The options given, each once, in the order first given.
    std::vector<std::string_view> names() const;

    void add(std::string_view longName, std::string value) { found_.emplace_back(longName, std::move(value)); }
    void addPositional(std::string argument) { positional_.push_back(std::move(argument)); }

private:
    std::vector<std::pair<std::string, std::string>> found_;
    std::vector<std::string> positional_;
};

// Reads the arguments after the program's name: "--name", "--name=value" or
// "--name value"; "-x", "-xvalue", "-x value" and short options run together
// ("-er" is "-e -r"); "--" ends the options and "-" is an argument. Returns
// what was found, or what is wrong ("Unknown option 'x'.").
std::variant<ParsedArguments, std::string> parseArguments(std::span<const OptionSpec> options,
                                                          std::span<const std::string> arguments);

// The first option with a value given more than once that may not repeat, as
// a usage error naming it.
std::optional<std::string> repeatRefusal(std::span<const OptionSpec> options, const ParsedArguments& given);

// The help: the usage line, the description, then the options and the one
// argument, each with its description wrapped to 79 columns.
std::string helpText(std::string_view usage, std::string_view description, std::span<const OptionSpec> options,
                     std::string_view argumentName, std::string_view argumentDescription);

// Whether a file name ends so, in any case of ASCII letters (".svg", ".CSV").
bool endsWithIgnoringCase(std::string_view text, std::string_view ending);

} // namespace moskelt::cli
